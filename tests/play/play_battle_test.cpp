// The play-through of the battle: the sortie from the floor picker, the fight, the speed, the won
// items and their sell rule, the battle items, and the escape back to the hub.
#include "PlayFixture.h"
#include "battle/BattleItemUseLayer.h"
#include "battle/GameGetItemListLayer.h"
#include "battle/GameScene.h"
#include "battle/SoldSettingLayer.h"
#include "core/StoreKeys.h"
#include "home/SelectFloorLayer.h"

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

eng::Store* store() { return eng::Store::get(); }
GameScene* battle() { return dynamic_cast<GameScene*>(PlayFixture::mainLayer()); }
int64_t kills() {
    GameScene* g = battle();
    return g ? g->killZako + g->killBoss : -1;
}
int64_t gold() {
    GameScene* g = battle();
    return g ? int64_t{g->moneyMega} * 1000000 + g->money : -1;
}
int64_t speed() { return store()->getInt(SK::kConbatSpeed, 1); }

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Sorties from the floor picker.
const std::vector<Step> sortie() {
    return {hub(HomeScene::kBtnSortie), opens("SelectFloorLayer"), tap(SelectFloorLayer::kTagSortie),
            screen("GameScene"), until("the fight runs", [] { return battle()->updateScheduled; })};
}
const std::vector<Step> escape() { return {opens("GameScene"), tap(kEscape), screen("HomeScene")}; }

const std::vector<Visit> kBattle = {
    {"fight",
     sortie() + std::vector<Step>{frames(120), shot(), note(kills),
                                  rises("enemies defeated", kills), shot(), note(speed), tap(kSpeed),
                                  rises("the combat speed", speed), frames(60), shot()} +
         escape()},
    {"won-items",
     sortie() + std::vector<Step>{tap(kWonItems), opens("GameGetItemListLayer"), shot(),
                                  tap(GameGetItemListLayer::kSoldSettingBtn), opens("SoldSettingLayer"), shot(),
                                  note(gold), tap(SoldSettingLayer::kActionBtn), rises("gold", gold),
                                  opens("GameGetItemListLayer"), shot(),
                                  tap(GameGetItemListLayer::kCloseBtn)} +
         escape()},
    {"battle-items",
     sortie() + std::vector<Step>{tap(kBattleItems), opens("BattleItemUseLayer"), shot(),
                                  tap(BattleItemUseLayer::kItemBtnBase + kHeldItem), opens("GameScene"),
                                  until("the item works for ten floors", [] { return battle()->itemTurn[kHeldItem] == 10; }),
                                  shot()} +
         escape()},
};

TEST_F(PlayThrough, Battle) {
    store()->setInt(SK::indexed(SK::kShopItemCntPre, kHeldItem), 1);
    store()->setInt(SK::kSelectSortieStage, 30);
    store()->flush();
    playAll("battle", kBattle);
}

}  // namespace
