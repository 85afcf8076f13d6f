// The play-through of the hub and the popups it opens.
#include "PlayFixture.h"
#include "core/MValue.h"
#include "core/StoreKeys.h"
#include "core/Tags.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/AfterReinLayer.h"
#include "home/DrillSelectLayer.h"
#include "home/EnseiResultLayer.h"
#include "home/GatyaEffectLayer.h"
#include "home/GatyaMenuLayer.h"
#include "home/KakinLayer.h"
#include "home/LoginBonusLayer.h"
#include "home/MagicSandUseLayer.h"
#include "home/ReinLayer.h"
#include "home/SelectFloorLayer.h"
#include "home/ShopLayer.h"
#include "home/StatusLayer.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

using PlayThrough = PlayFixture;

eng::Store* store() { return eng::Store::get(); }
int cubes() { return store()->getInt(SK::kStCrystal, 0); }
int64_t amount(const MValue& m) { return int64_t{m.mega} * 1000000 + m.value; }
HomeScene* hubNow() {
    eng::Node* n = PlayFixture::mainLayer();
    return dynamic_cast<HomeScene*>(n);
}

const std::vector<Visit> kHub = {
    {"hub", {shot()}},
    {"floor-picker",
     {hub(HomeScene::kBtnSortie), opens("SelectFloorLayer"), touch(SelectFloorLayer::kTagDown),
      until("floor 59 chosen",
            [] { return dynamic_cast<SelectFloorLayer*>(PlayFixture::front())->selectSortieStage == 59; }),
      shot(), tap(SelectFloorLayer::kTagClose), closed()}},
    {"shop",
     {hub(HomeScene::kBtnShop), opens("ShopLayer"), shot(), tap(ShopLayer::kFirstRowBtn), opens("ItemDetailLayer"),
      shot(), note(cubes), tap(ItemDetailLayer::kTagBuy), falls("cubes", cubes), tap(ItemDetailLayer::kTagClose),
      opens("ShopLayer"), tap(ShopLayer::kTagClose), closed()}},
    {"gacha",
     {hub(HomeScene::kBtnGatya), opens("GatyaMenuLayer"), shot(), tap(GatyaMenuLayer::kTagFree),
      opens("GatyaEffectLayer"), tap(GatyaEffectLayer::kTagSkip), opens("ItemDetailLayer"), shot(),
      tap(ItemDetailLayer::kTagGatyaClose), closed()}},
    {"cube",
     {hub(HomeScene::kBtnCCube), opens("KakinLayer"), shot(), note(cubes), tap(KakinLayer::kTagMovie),
      rises("cubes", cubes), message("キューブをゲットしました。"), shot(), tap(KakinLayer::kTagClose), closed()}},
    {"status",
     {hub(HomeScene::kBtnStatus), opens("StatusLayer"), shot(), tap(StatusLayer::kTagRadio0 + 1), frames(2), shot(),
      tap(StatusLayer::kTagClose), closed()}},
    {"magic-sand",
     {hub(HomeScene::kBtnAnalyse), opens("MagicSandUseLayer"), shot(), tap(MagicSandUseLayer::kBtnStudy0),
      until("study 0 at level 1", [] { return store()->getInt(SK::indexed(SK::kSandItemPre, 0), 0) == 1; }), shot(),
      tap(MagicSandUseLayer::kBtnClose), closed()}},
    {"circle",
     {hub(HomeScene::kBtnMahojin0), opens("DrillSelectLayer"), shot(), tap(DrillSelectLayer::kBtnCandidate0),
      closed(), until("a monster grows on circle 0", [] { return hubNow()->mahojinInfo[0].mahojinStatus == 1; }),
      shot()}},
    {"villager",
     {act([] { hubNow()->createVillager(); }), frames(90), shot(),
      tapOn("villager", [] { return hubNow()->getChildByTag(HomeScene::kTagVillager); }),
      until("the villager was tapped", [] { return hubNow()->villagerTouchFlg == 1; })}},
    {"login-bonus",
     {act([] {
          store()->setInt(SK::kLastLoginBonusDate, home_test::kToday - 1);
          store()->flush();
      }),
      newHub(), opens("LoginBonusLayer"), frames(20), shot(),
      tap(LoginBonusLayer::kTagOk), closed()}},
    {"reincarnation",
     {hub(HomeScene::kBtnRein), opens("ReinLayer"), shot(), tap(ReinLayer::kTagRein), frames(2), shot(),
      opens("AfterReinLayer"), shot(), tap(AfterReinLayer::kTagClose), frames(30), opens("AlertLayer"), shot(),
      tap(AlertLayer::kTagClose), closed(),
      until("three reincarnations", [] { return store()->getInt(SK::kReinCnt, 0) == 3; })}},
};

TEST_F(PlayThrough, Hub) {
    playAll("hub", kHub);
}

}  // namespace
