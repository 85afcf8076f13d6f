// The main road on a fresh data directory, played with taps as a player would: the launch, the
// opening, the hub's first tutorial pages, a sortie from floor 1 (the tutorial fight), back on the
// hub, a second sortie, a few floors fought, an escape back to the hub, and the store holding what
// the battle earned.
#include <functional>

#include "HomeFixture.h"
#include "battle/BattleStoryLayer.h"
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "battle/SelectFloorLayer.h"
#include "core/CommonUtils.h"
#include "core/SceneRegistry.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"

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

    // Sorties from floor 1 until a battle has climbed a few floors. (The first one is the
    // tutorial's: it may end on the hub with a wipe; the next one starts where the picker stands.)
    const int moneyBefore = store()->getInt("key_st_money", 0);
    const int killsBefore = store()->getInt("key_kill_zako", 0);
    GameScene* battle = nullptr;
    for (int sortie = 0; sortie < 3 && !battle; ++sortie) {
        SCOPED_TRACE(sortie);
        hub = runningHub();
        ASSERT_NE(hub, nullptr);
        playUntil([] { return false; }, 60);  // any tutorial page first
        tap(findButton(hub, HomeScene::kBtnSortie));
        step();
        auto* picker = dynamic_cast<SelectFloorLayer*>(hub->getChildByTag(popupTag));
        ASSERT_NE(picker, nullptr);
        if (sortie == 0) {
            EXPECT_EQ(picker->selectSortieStage, 1);
        }
        tap(findButton(picker, SelectFloorLayer::kTagSortie));
        ASSERT_TRUE(playUntil([] { return runningBattle() != nullptr; }, 10));
        GameScene* b = runningBattle();
        if (sortie == 0) {
            EXPECT_EQ(b->stageNo, 1);
        }
        ASSERT_TRUE(playUntil([&] { return runningBattle() != b || b->stageNo >= 4; }, 60 * 60 * 15))
            << "floor " << b->stageNo << " after 15 minutes";
        if (runningBattle() == b) {
            battle = b;
        } else {
            ASSERT_TRUE(playUntil([] { return runningHub() != nullptr; }, 600));
            deliverClock();
        }
    }
    ASSERT_NE(battle, nullptr) << "no battle reached floor 4";
    const int floorReached = battle->stageNo;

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
