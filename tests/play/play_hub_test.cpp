// The play-through of the hub and the popups it opens.
#include <cmath>

#include "PlayFixture.h"
#include "core/StoreKeys.h"
#include "core/Tags.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/AfterReinLayer.h"
#include "home/DrillLayer.h"
#include "home/DrillSelectLayer.h"
#include "home/EnseiResultLayer.h"
#include "home/GatyaEffectLayer.h"
#include "home/GatyaMenuLayer.h"
#include "home/KakinLayer.h"
#include "home/LoginBonusLayer.h"
#include "home/MagicSandUseLayer.h"
#include "home/ReinLayer.h"
#include "home/ReviewReminderLayer.h"
#include "home/SelectFloorLayer.h"
#include "home/ShopLayer.h"
#include "home/StatusLayer.h"
#include "home/VillagerRules.h"
#include "host/DesktopHost.h"
#include "online/KoryujoLayer.h"
#include "support/SceneProbe.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

using PlayThrough = PlayFixture;

eng::Store* store() {
    return eng::Store::get();
}
int cubes() {
    return store()->getInt(SK::kStCrystal, 0);
}
HomeScene* hubNow() {
    eng::Node* n = PlayFixture::mainLayer();
    return dynamic_cast<HomeScene*>(n);
}

// A blow in the training fight, once the member's turn has come.
Step attack() {
    return [](PlayFixture& f, std::string& why) {
        const auto ready = [] {
            eng::MenuItem* b = scene_probe::findButton(PlayFixture::front(), DrillLayer::kBtnAttack);
            return b && b->isVisible() && b->isEnabled();
        };
        if (!PlayFixture::waitFor(ready, 300)) {
            why = "no turn to attack in";
            return PlayFixture::front() &&
                   className(PlayFixture::front()) == "EnseiResultLayer";  // already won
        }
        PlayFixture::waitFor([] { return false; }, 58);  // the gauge near its top
        return tap(DrillLayer::kBtnAttack)(f, why);
    };
}

const std::vector<Visit> kHub = {
    {"hub", {shot()}},
    {"floor-picker",
     {hub(HomeScene::kBtnSortie), opens("SelectFloorLayer"), touch(SelectFloorLayer::kTagDown),
      until("floor 59 chosen",
            [] { return dynamic_cast<SelectFloorLayer*>(PlayFixture::front())->selectSortieStage == 59; }),
      shot(), tap(SelectFloorLayer::kTagClose), closed()}},
    {"shop",
     {hub(HomeScene::kBtnShop), opens("ShopLayer"), shot(), tap(ShopLayer::kFirstRowBtn),
      opens("ItemDetailLayer"), shot(), note(cubes), tap(ItemDetailLayer::kTagBuy), falls("cubes", cubes),
      tap(ItemDetailLayer::kTagClose), opens("ShopLayer"), tap(ShopLayer::kTagClose), closed()}},
    {"gacha",
     {hub(HomeScene::kBtnGatya), opens("GatyaMenuLayer"), shot(), tap(GatyaMenuLayer::kTagFree),
      opens("GatyaEffectLayer"), tap(GatyaEffectLayer::kTagSkip), opens("ItemDetailLayer"), shot(),
      tap(ItemDetailLayer::kTagGatyaClose), closed()}},
    {"cube",
     {hub(HomeScene::kBtnCCube), opens("KakinLayer"), shot(), note(cubes), tap(KakinLayer::kTagMovie),
      rises("cubes", cubes), message("キューブをゲットしました。"), shot(), tap(KakinLayer::kTagClose),
      closed()}},
    {"status",
     {hub(HomeScene::kBtnStatus), opens("StatusLayer"), shot(), tap(StatusLayer::kTagRadio0 + 1), frames(2),
      shot(), tap(StatusLayer::kTagClose), closed()}},
    {"magic-sand",
     {hub(HomeScene::kBtnAnalyse), opens("MagicSandUseLayer"), shot(), tap(MagicSandUseLayer::kBtnStudy0),
      until("study 0 at level 1", [] { return store()->getInt(SK::indexed(SK::kSandItemPre, 0), 0) == 1; }),
      shot(), tap(MagicSandUseLayer::kBtnClose), closed()}},
    // A monster grown on a circle, then fought: three blows, then the result.
    {"circle",
     {hub(HomeScene::kBtnMahojin0),
      opens("DrillSelectLayer"),
      shot(),
      tap(DrillSelectLayer::kBtnCandidate0),
      closed(),
      until("a monster grows on circle 0", [] { return hubNow()->mahojinInfo[0].mahojinStatus == 1; }),
      shot(),
      act([] { eng::Clock::advance(hubNow()->mahojinInfo[0].needTime + 1); }),
      until(
          "it is grown", [] { return hubNow()->mahojinInfo[0].mahojinStatus == 2; }, 120),
      hub(HomeScene::kBtnMahojin0),
      opens("DrillLayer"),
      shot(),
      tap(DrillLayer::kBtnStart),
      attack(),
      attack(),
      attack(),
      opens("EnseiResultLayer"),
      shot(),
      tap(EnseiResultLayer::kBtnClose),
      closed()}},
    {"villager",
     {act([] { hubNow()->createVillager(); }),
      // Tapped in the middle of the hub, clear of the circles at its sides, whatever lane it took.
      until(
          "the villager walks to the middle",
          [] {
              eng::Node* v = hubNow()->getChildByTag(HomeScene::kTagVillager);
              return v && std::abs(v->getPositionX() - 320) < 60;
          },
          900),
      shot(), tapOn("villager", [] { return hubNow()->getChildByTag(HomeScene::kTagVillager); }),
      until("the villager was tapped", [] { return hubNow()->villagerTouchFlg == 1; })}},
    // The ad-offer villager, tapped while it walks on the screen: the offer, then its reward.
    {"ad-offer",
     {act([] {
          store()->setInt(SK::kLastDispInterad, int(eng::Clock::now()) - 181);
          store()->flush();
          hubNow()->createVillager();
      }),
      until(
          "an ad-offer villager", [] { return hubNow()->villagerKbn == villager::kAdOffer; }, 1),
      until(
          "the villager walks on the screen",
          [] {
              eng::Node* v = hubNow()->getChildByTag(HomeScene::kTagVillager);
              return v && std::abs(v->getPositionX() - 320) < 200;
          },
          900),
      tapOn("villager", [] { return hubNow()->getChildByTag(HomeScene::kTagVillager); }), opens("AlertLayer"),
      shot(), tap(AlertLayer::kTagAdConfirm),
      until("the reward", [] { return scene_probe::findButton(PlayFixture::front(), AlertLayer::kTagOk); }),
      until(
          "the ad is over",
          [] { return !eng::Director::get()->getRunningScene()->getChildByName(host::kAdPlaceholderName); }),
      frames(40), shot(), tap(AlertLayer::kTagOk), closed()}},
    // The review villager (floor 300, two reincarnations, no ad offer due), with the longest message.
    {"review",
     {act([] {
          store()->setInt(SK::kMaxFloor, 300);
          store()->setInt(SK::kLastDispInterad, int(eng::Clock::now()));
          store()->flush();
          hubNow()->createVillager();
      }),
      until(
          "a review villager", [] { return hubNow()->villagerKbn == villager::kReview; }, 1),
      act([] { eng::Random::script(std::vector<uint32_t>(8, home_test::seedOfReviewMessage(0))); }),
      tapOn("villager", [] { return hubNow()->getChildByTag(HomeScene::kTagVillager); }),
      opens("ReviewReminderLayer"),
      until(
          "the longest message",
          [] { return dynamic_cast<ReviewReminderLayer*>(PlayFixture::front())->messageNo == 0; }, 1),
      shot(), tap(ReviewReminderLayer::kTagClose), closed(), act([] {
          store()->setInt(SK::kMaxFloor, 61);
          store()->flush();
      })}},
    {"login-bonus",
     {act([] {
          store()->setInt(SK::kLastLoginBonusDate, home_test::kToday - 1);
          store()->flush();
      }),
      newHub(), opens("LoginBonusLayer"), frames(20), shot(), tap(LoginBonusLayer::kTagOk), closed()}},
    {"reincarnation",
     {act([] {
          // No forbidden key owned (the gacha may have given one): no warning before the result.
          for (int row = 9; row <= 14; ++row) store()->setInt(SK::indexed(SK::kShopItemCntPre, row), 0);
          store()->flush();
      }),
      hub(HomeScene::kBtnRein), opens("ReinLayer"), shot(), tap(ReinLayer::kTagRein), frames(2), shot(),
      opens("AfterReinLayer"), frames(45), shot(), tap(AfterReinLayer::kTagClose), frames(30),
      opens("AlertLayer"), shot(), tap(AlertLayer::kTagClose), closed(),
      until("three reincarnations", [] { return store()->getInt(SK::kReinCnt, 0) == 3; })}},
};

TEST_F(PlayThrough, Hub) {
    playAll("hub", kHub);
}

}  // namespace

namespace {

// What moves on the hub (the party, a villager with its balloon, a floating gain) stays under each
// popup the hub opens and its dimming; a part of the hub drawn above the popup is found.
TEST_F(PlayThrough, TheHubsMovingPartsStayUnderItsPopups) {
    HomeScene* h = openHub();
    ASSERT_NE(h, nullptr);
    struct Case {
        int button;
        const char* popup;
        int close;
    };
    const Case cases[] = {
        {HomeScene::kBtnSortie, "SelectFloorLayer", SelectFloorLayer::kTagClose},
        {HomeScene::kBtnShop, "ShopLayer", ShopLayer::kTagClose},
        {HomeScene::kBtnGatya, "GatyaMenuLayer", GatyaMenuLayer::kTagClose},
        {HomeScene::kBtnCCube, "KakinLayer", KakinLayer::kTagClose},
        {HomeScene::kBtnStatus, "StatusLayer", StatusLayer::kTagClose},
        {HomeScene::kBtnAnalyse, "MagicSandUseLayer", MagicSandUseLayer::kBtnClose},
        {HomeScene::kBtnRein, "ReinLayer", ReinLayer::kTagClose},
        {HomeScene::kBtnKoryujo, "KoryujoLayer", KoryujoLayer::kTagClose},
    };
    std::string why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        if (!h->getChildByTag(HomeScene::kTagVillager)) h->createVillager();
        ASSERT_TRUE(hub(c.button)(*this, why)) << why;
        ASSERT_TRUE(opens(c.popup)(*this, why)) << why;
        h->createMaterialEffect(HomeScene::kTagMoney, 1234);
        step(10);
        scene_probe::screenshot(std::string("hub_moving_under_") + c.popup + ".png");
        EXPECT_EQ(drawnAbovePopup(), std::vector<std::string>{});
        ASSERT_TRUE(play::tap(c.close)(*this, why)) << why;
        ASSERT_TRUE(closed()(*this, why)) << why;
    }

    ASSERT_TRUE(hub(HomeScene::kBtnShop)(*this, why)) << why;
    ASSERT_TRUE(opens("ShopLayer")(*this, why)) << why;
    h->getChildByTag(HomeScene::kTagVillager)->setLocalZOrder(HomeScene::kZPopup + 1);
    const std::vector<std::string> above = drawnAbovePopup();
    ASSERT_FALSE(above.empty());
    EXPECT_NE(above.front().find("chara_home_"), std::string::npos) << above.front();
}

}  // namespace
