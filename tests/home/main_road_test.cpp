// The main road on a fresh data directory, played with taps as a player would: the launch, the
// opening, the hub's first tutorial pages, a sortie from floor 1 (the tutorial fight, which the
// training monsters win), its page back to the hub, the hub's next tutorial step, a second sortie,
// a few floors fought, an escape back to the hub, and the store holding what the battle earned.
#include <functional>

#include "HomeFixture.h"
#include "battle/BattleStoryLayer.h"
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/SelectFloorLayer.h"

using namespace home_test;

namespace {

class MainRoadTest : public HomeFixture {
protected:
    MainRoadTest() { keepScenes_ = true; }

    static eng::Scene* running() { return eng::Director::get()->getRunningScene(); }
    static GameScene* runningBattle() {
        eng::Scene* s = running();
        return s ? dynamic_cast<GameScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
    }
    static PrologueScene* runningPrologue() {
        eng::Scene* s = running();
        if (!s) return nullptr;
        for (eng::Node* c : s->getChildren())
            if (auto* p = dynamic_cast<PrologueScene*>(c)) return p;
        return nullptr;
    }
    // The button a player presses to get a page out of the way: a tutorial page's OK, a story
    // page's close (or skip while it types), a reward popup's close; null when none is up.
    static eng::MenuItem* pageButton() {
        eng::MenuItem* ok = nullptr;
        collect(running(), [&](eng::Node* n) {
            if (ok) return;
            if (dynamic_cast<AlertLayer*>(n)) {
                ok = findButton(n, AlertLayer::kTagTutorialOk);
                if (!ok && n->getTag() == battleAlertTag) ok = findButton(n, AlertLayer::kTagClose);
                if (!ok && n->getTag() == battleAlertTag) ok = findButton(n, AlertLayer::kTagOk);
            } else if (dynamic_cast<BattleStoryLayer*>(n)) {
                ok = findButton(n, BattleStoryLayer::kTagCloseBtn);
                if (!ok) ok = findButton(n, BattleStoryLayer::kTagSkipBtn);
            } else if (n->getTag() == battleGetItemTag) {
                ok = findButton(n, ItemDetailLayer::kTagClose);
            }
        });
        return ok;
    }
    // A popup of the battle that takes the touches.
    static bool modalOnBattle(GameScene* b) {
        for (int tag : {battleGetItemTag, battleAlertTag, popupTag, battleItemLayerTag})
            if (b->getChildByTag(tag)) return true;
        for (eng::Node* c : b->getChildren())
            if (dynamic_cast<BattleStoryLayer*>(c) || dynamic_cast<AlertLayer*>(c)) return true;
        return false;
    }
    // Steps frames until cond holds (true) or the limit passes (false); pages that appear
    // meanwhile are read for a moment and put away.
    bool playUntil(const std::function<bool()>& cond, int limit, int* pagesRead = nullptr) {
        for (int f = 0; f < limit; ++f) {
            if (cond()) return true;
            if (pageButton()) {
                step(20);
                if (eng::MenuItem* b = pageButton()) {
                    tap(b);
                    if (pagesRead) ++*pagesRead;
                }
            }
            step();
        }
        return cond();
    }
};

TEST_F(MainRoadTest, LaunchSortieFightAndComeBack) {
    ASSERT_TRUE(SceneRegistry::has("GameScene")) << "the battle is not registered";

    // The first run opens on the prologue when it exists, else on the hub.
    if (SceneRegistry::has("PrologueScene")) {
        ASSERT_NE(runningPrologue(), nullptr);
        step(60);
        tap(findButton(running(), PrologueScene::kTagSkipBtn));
    }
    ASSERT_TRUE(playUntil([] { return runningHub() != nullptr; }, 600));
    HomeScene* hub = runningHub();
    deliverClock();

    // The hub's tutorial: two pages, then the pointer on the sortie button.
    int pages = 0;
    ASSERT_TRUE(playUntil([&] { return hub->getChildByTag(tutorialHandTag) != nullptr; }, 600, &pages));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(gm()->tutorialNo[0], 2);

    // The first sortie is the tutorial's: floor 1 against the training monsters, which wipe the
    // level-1 party; page (1, 4) says so, and its OK leads back to the hub.
    tap(findButton(hub, HomeScene::kBtnSortie));
    step();
    auto* firstPicker = dynamic_cast<SelectFloorLayer*>(hub->getChildByTag(popupTag));
    ASSERT_NE(firstPicker, nullptr);
    EXPECT_EQ(firstPicker->selectSortieStage, 1);
    tap(findButton(firstPicker, SelectFloorLayer::kTagSortie));
    ASSERT_TRUE(playUntil([] { return runningBattle() != nullptr; }, 10));
    GameScene* first = runningBattle();
    EXPECT_EQ(first->battle().floor.stageNo, 1);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(first->battle().enemySlot[j].no, 54 + j) << j;
    pages = 0;
    ASSERT_TRUE(playUntil([&] { return logged("zenmetuProc1"); }, 60 * 60, &pages)) << "no wipe in a minute";
    EXPECT_EQ(pages, 1);  // page (1, 3): the battle runs on its own
    EXPECT_EQ(gm()->tutorialNo[0], 3);
    EXPECT_EQ(store()->getInt("key_kill_zako", 0), 0);
    ASSERT_TRUE(playUntil([] { return pageButton() != nullptr; }, 60));
    EXPECT_EQ(gm()->tutorialNo[0], 4);
    EXPECT_EQ(store()->getInt("key_tutorial_1_no", 0), 4);
    step(120);
    EXPECT_EQ(runningBattle(), first) << "the battle waits for the page";
    tap(pageButton());
    ASSERT_TRUE(playUntil([] { return runningHub() != nullptr; }, 10));
    hub = runningHub();
    deliverClock();

    // The hub's tutorial goes on: page (1, 5), then the pointer on the member button.
    pages = 0;
    ASSERT_TRUE(playUntil([&] { return hub->getChildByTag(tutorialHandTag) != nullptr; }, 600, &pages));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(gm()->tutorialNo[0], 5);
    const eng::Vec2 hand = hub->getChildByTag(tutorialHandTag)->getPosition();  // hopping above (68, 160)
    EXPECT_EQ(hand.x, 68);
    EXPECT_TRUE(hand.y >= 160 && hand.y <= 200) << hand.y;

    // Sortie again from floor 1: ordinary monsters now, and the party climbs a few floors.
    const int moneyBefore = store()->getInt("key_st_money", 0);
    const int killsBefore = store()->getInt("key_kill_zako", 0);
    tap(findButton(hub, HomeScene::kBtnSortie));
    step();
    auto* secondPicker = dynamic_cast<SelectFloorLayer*>(hub->getChildByTag(popupTag));
    ASSERT_NE(secondPicker, nullptr);
    EXPECT_EQ(secondPicker->selectSortieStage, 1);
    tap(findButton(secondPicker, SelectFloorLayer::kTagSortie));
    ASSERT_TRUE(playUntil([] { return runningBattle() != nullptr; }, 10));
    GameScene* battle = runningBattle();
    EXPECT_EQ(battle->battle().floor.stageNo, 1);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(battle->battle().enemySlot[j].no < 54 || battle->battle().enemySlot[j].no > 56) << j;
        EXPECT_LE(CommonUtils::getMonsterInfo(battle->battle().enemySlot[j].no).rank, 2) << j;
    }
    ASSERT_TRUE(playUntil([&] { return runningBattle() != battle || battle->battle().floor.stageNo >= 4; },
                          60 * 60 * 15))
        << "floor " << battle->battle().floor.stageNo << " after 15 minutes";
    ASSERT_EQ(runningBattle(), battle) << "the second sortie did not stay in the battle";
    const int floorReached = battle->battle().floor.stageNo;

    // Escape back to the hub.
    eng::Node* buttons = battle->getChildByTag(9);
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(playUntil([&] { return !modalOnBattle(battle); }, 60 * 30)) << "a page stays over the battle";
    tap(findButton(buttons, 2));
    ASSERT_TRUE(playUntil([] { return runningHub() != nullptr; }, 600));
    hub = runningHub();
    deliverClock();

    // What the battle earned is in the store, and the hub shows it.
    EXPECT_GE(store()->getInt("key_max_floor", 0), floorReached);
    EXPECT_GE(store()->getInt("key_cr_clear_stage", 0), floorReached - 1);
    EXPECT_GT(store()->getInt("key_kill_zako", 0), killsBefore);
    const int money = store()->getInt("key_st_money", 0);
    EXPECT_GT(money, moneyBefore);
    EXPECT_EQ(hub->money.value, money);
    EXPECT_EQ(labelText(hub, HomeScene::kTagMoney), CommonUtils::formatNumber(hub->money.mega, money));
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", 0), floorReached);

    // The floor picker now offers the floors reached.
    tap(findButton(hub, HomeScene::kBtnSortie));
    step();
    auto* picker = dynamic_cast<SelectFloorLayer*>(hub->getChildByTag(popupTag));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->crClearStage, store()->getInt("key_cr_clear_stage", 0));
    tap(findButton(picker, SelectFloorLayer::kTagClose));
    step(30);

    useOffscreenView();
    step();
    screenshot("home_after_battles.png");
}

}  // namespace
