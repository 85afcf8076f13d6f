// The play-through of the battle: the sortie from the floor picker, the fight, the speed, the won
// items and their sell rule, the battle items, and the escape back to the hub.
#include <algorithm>
#include <map>

#include "PlayFixture.h"
#include "battle/BattleItemUseLayer.h"
#include "battle/BattleRules.h"
#include "battle/EndingReviewLayer.h"
#include "battle/GameGetItemDetailLayer.h"
#include "battle/GameGetItemListLayer.h"
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "battle/SoldSettingLayer.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/SelectFloorLayer.h"
#include "support/SceneProbe.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

using PlayThrough = PlayFixture;

// The battle screen's buttons.
constexpr int kEscape = 2;
constexpr int kSpeed = 6;
constexpr int kWonItems = 41;
constexpr int kBattleItems = 42;
// The battle item the player holds one of (a shop row).
constexpr int kHeldItem = 16;

eng::Store* store() {
    return eng::Store::get();
}
GameScene* battle() {
    return dynamic_cast<GameScene*>(PlayFixture::mainLayer());
}
int64_t kills() {
    GameScene* g = battle();
    return g ? g->battle().floor.killZako + g->battle().floor.killBoss : -1;
}
int64_t gold() {
    GameScene* g = battle();
    return g ? int64_t{g->battle().purse.money.mega} * 1000000 + g->battle().purse.money.value : -1;
}
int64_t speed() {
    return store()->getInt(SK::kConbatSpeed, 1);
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Sorties from the floor picker.
const std::vector<Step> sortie() {
    return {hub(HomeScene::kBtnSortie), opens("SelectFloorLayer"), tap(SelectFloorLayer::kTagSortie),
            screen("GameScene"), until("the fight runs", [] { return battle()->updateScheduled; })};
}
// The text roll of the opening or the ending, as the running scene holds it.
PrologueScene* roll() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* c : scene->getChildren())
        if (auto* p = dynamic_cast<PrologueScene*>(c)) return p;
    return nullptr;
}
// Shows the roll the game shows on the first run (0) or after the last floor (1).
Step showRoll(int kind) {
    return act([kind] {
        GameManager::sharedGameManager()->prologueKbn = kind;
        eng::Director::get()->replaceScene(SceneRegistry::create("PrologueScene"));
    });
}
Step tapOnRoll(int tag) {
    return tapOn("the roll's button",
                 [tag] { return roll() ? scene_probe::findButton(roll(), tag) : nullptr; });
}
// The party's level and the floor it sorties to.
void setParty(int lv, int floor) {
    for (int n = 0; n < 3; ++n) store()->setInt(SK::indexed(SK::kCharaLvPre, n), lv);
    store()->setInt(SK::kCrClearStage, std::max(floor, 60));
    store()->setInt(SK::kSelectSortieStage, floor);
    store()->flush();
}

// Every character wears pieces of the top rank, so a won piece compares lower (in blue); the old
// pieces come back afterwards.
Step wearTopRank(bool on) {
    return act([on] {
        static std::map<std::string, std::string> saved;
        for (int n = 0; n < kCharaMstCount; ++n) {
            for (const char* pre : {SK::kCharaWeaponInfoPre, SK::kCharaArmorInfoPre}) {
                const std::string key = SK::indexed(pre, n);
                if (!on) {
                    store()->setString(key, saved[key]);
                    continue;
                }
                saved[key] = store()->getString(key, kItemStDefault);
                GetItemInfo top = CommonUtils::getItemInfoForSt(saved[key]);
                top.itemRank = GameGetItemDetailLayer::kMaxRank;
                store()->setString(key, CommonUtils::getItemStFromItemInfo(top));
            }
        }
        store()->flush();
    });
}

const std::vector<Step> escape() {
    return {opens("GameScene"), tap(kEscape), screen("HomeScene")};
}

// A floor past 100000 fought in front of the stage picture pic (1..7): the enemies carry their
// "+" strength labels.
int deepFloor(int pic) {
    int floor = 100001;
    while (BattleRules::dungeonPicture(floor) != pic) floor += 20;
    return floor;
}
// The battle at rest in front of each stage picture, the enemies' labels on its wall and floor.
const std::vector<Step> everyStage() {
    std::vector<Step> steps;
    for (int pic = 1; pic <= 7; ++pic)
        steps = steps + std::vector<Step>{act([pic] { setParty(150, deepFloor(pic) + 2 * pic); }), newHub()} +
                sortie() +
                std::vector<Step>{
                    until("the stage's picture and a strength label",
                          [pic] {
                              const int64_t stage = battle()->battle().floor.stageNo;
                              const auto shown = scene_probe::labelsOf(battle());
                              return stage > 100000 && BattleRules::dungeonPicture(int32_t(stage)) == pic &&
                                     std::any_of(shown.begin(), shown.end(),
                                                 [](const std::string& t) { return t.rfind('+', 0) == 0; });
                          }),
                    shot()} +
                escape();
    return steps + std::vector<Step>{act([] { setParty(150, 121); }), newHub()};
}

const std::vector<Visit> kBattle = {
    {"fight",
     sortie() +
         std::vector<Step>{frames(120), shot(), note(kills), rises("enemies defeated", kills), shot(),
                           note(speed), tap(kSpeed), rises("the combat speed", speed), frames(60), shot()} +
         escape()},
    {"won-items",
     sortie() +
         std::vector<Step>{tap(kWonItems), opens("GameGetItemListLayer"), shot(),
                           tap(GameGetItemListLayer::kSoldSettingBtn), opens("SoldSettingLayer"), shot(),
                           note(gold), tap(SoldSettingLayer::kActionBtn), rises("gold", gold),
                           opens("GameGetItemListLayer"), shot(), tap(GameGetItemListLayer::kCloseBtn)} +
         escape()},
    // A won piece against the worn one: the lower numbers in blue.
    {"equip-compare",
     sortie() +
         std::vector<Step>{
             until(
                 "a piece is won", [] { return !battle()->battle().box.itemBox.empty(); }, 60 * 60),
             wearTopRank(true), tap(kWonItems), opens("GameGetItemListLayer"),
             tapFirst(GameGetItemListLayer::kTileBase), opens("ItemDetailLayer"),
             tap(ItemDetailLayer::kTagEquip), opens("GameGetItemDetailLayer"), shot(),
             tap(GameGetItemDetailLayer::kCloseBtn), opens("ItemDetailLayer"),
             tap(ItemDetailLayer::kTagClose), opens("GameGetItemListLayer"),
             tap(GameGetItemListLayer::kCloseBtn), wearTopRank(false)} +
         escape()},
    {"battle-items",
     sortie() +
         std::vector<Step>{tap(kBattleItems), opens("BattleItemUseLayer"), shot(),
                           tap(BattleItemUseLayer::kItemBtnBase + kHeldItem), opens("GameScene"),
                           until("the item works for ten floors",
                                 [] { return battle()->battle().itemTurn[kHeldItem] == 10; }),
                           shot()} +
         escape()},
    // A weak party high up with the automatic sortie on: wiped out, it starts again through the loading
    // screen.
    {"restart",
     {act([] { setParty(1, 2000); }), newHub(), hub(HomeScene::kBtnSortie), opens("SelectFloorLayer"),
      tap(SelectFloorLayer::kTagCheckBox), frames(2), shot(), tap(SelectFloorLayer::kTagSortie),
      screen("GameScene"),
      until(
          "the restart's loading screen",
          [] { return className(PlayFixture::mainLayer()) == "LoadingScene"; }, 60 * 60),
      shot(), screen("GameScene"), tap(kEscape), act([] { setParty(150, 30); }), screen("HomeScene")}},
    {"deep", everyStage()},
    {"opening",
     {showRoll(0), until("the opening rolls", [] { return roll() != nullptr; }), frames(240), shot(),
      tapOnRoll(PrologueScene::kTagSkipBtn), screen("HomeScene")}},
    {"ending",
     {showRoll(1), until("the ending rolls", [] { return roll() != nullptr; }), frames(240), shot(),
      tapOnRoll(PrologueScene::kTagEndingBtn),
      until("the review popup",
            [] { return roll() && scene_probe::findButton(roll(), EndingReviewLayer::kTagCloseBtn); }),
      shot(), tapOnRoll(EndingReviewLayer::kTagCloseBtn), screen("HomeScene")}},
};

TEST_F(PlayThrough, Battle) {
    store()->setInt(SK::indexed(SK::kShopItemCntPre, kHeldItem), 1);
    setParty(150, 121);  // two-digit enemy levels, their labels under the corner buttons
    playAll("battle", kBattle);
}

}  // namespace
