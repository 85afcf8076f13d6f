// Story pages inside a running battle: the page of a floor shows at its first victory only, types
// at its own pace whatever the combat speed, hands out its story treasure once, closes itself and
// lets the fight go on; the first clear of floor 10000 opens the ending.
#include <algorithm>

#include "battle/BattleStoryLayer.h"
#include "battle/PrologueScene.h"
#include "battle_helpers.h"
#include "core/SceneRegistry.h"
#include "core/ui/ItemDetailLayer.h"
#include "support/BattleFixture.h"

namespace {

using battle_helpers::killEnemies;

class StoryBattleTest : public battle_test::BattleFixture {
protected:
    // A battle on `floor` (tutorial done, floor reachable, `latest` the floor of the last page
    // shown), the loop running.
    GameScene* battleAt(int floor, int latest, int speed = 1) {
        finishTutorial();
        store()->setInt("key_select_sortie_stage", floor);
        store()->setInt("key_cr_clear_stage", std::max(floor, 1));
        store()->setInt("key_max_floor", floor);
        store()->setInt("key_latest_story_floor", latest);
        store()->setInt("key_conbat_speed", speed);
        store()->flush();
        GameScene* g = startBattle();
        if (!g) return nullptr;
        EXPECT_TRUE(runUntilLoop(g));
        return g;
    }
    static BattleStoryLayer* pageOf(GameScene* g) {
        for (eng::Node* c : g->getChildren())
            if (auto* p = dynamic_cast<BattleStoryLayer*>(c)) return p;
        return nullptr;
    }
    static int visibleLetters(BattleStoryLayer* p) {
        int n = 0;
        for (int j = 0; j < p->lineCnt; ++j) {
            auto* label = p->getChildByTag<eng::Label>(BattleStoryLayer::kTagFirstLine + j);
            for (int k = 0; label && k < label->getStringLength(); ++k)
                if (label->getLetter(k)->isVisible()) ++n;
        }
        return n;
    }
    // Kills the floor's enemies and steps until the battle has left the floor; returns the page
    // opened on the way (null when none) and the frames it took.
    BattleStoryLayer* winFloor(GameScene* g, int& frames) {
        const int floor = g->battle().floor.stageNo;
        killEnemies(g);
        frames = 0;
        BattleStoryLayer* page = nullptr;
        while (frames < 600 && !(page = pageOf(g)) && g->battle().floor.stageNo == floor) {
            stepFrames(1);
            ++frames;
        }
        return page;
    }
};

TEST_F(StoryBattleTest, APageShowsOnItsFloorTypesClosesItselfAndHandsOutItsTreasureOnce) {
    // Episode 1 (floor 3) seen; episode 2 on floor 30 gives story treasure 0. Combat speed 4: the
    // page keeps its own pace.
    GameScene* g = battleAt(30, 3, 4);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->combatSpeed, 4);
    EXPECT_EQ(store()->getInt("key_story_hihou_key_0", -1), -1);
    int frames = 0;
    eng::RefPtr<BattleStoryLayer> page(winFloor(g, frames));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getLocalZOrder(), 19);
    EXPECT_EQ(page->storyNo, 2);
    EXPECT_EQ(page->storyHihou, 0);
    EXPECT_EQ(page->callScreen, 0);
    EXPECT_EQ(page->lineCnt, int(BattleStoryLayer::readStoryLines(2).size()));
    // The treasure is the player's at once, stored and in the battle's table.
    EXPECT_EQ(g->storyLayerFlg, 1);
    EXPECT_EQ(store()->getInt("key_latest_story_floor", 0), 30);
    EXPECT_EQ(store()->getInt("key_story_hihou_key_0", -1), 1);
    EXPECT_EQ(g->battle().storyHihou[0].lv, 1);
    EXPECT_FALSE(g->getCheckMoving());

    // From here on, frame k of the page is k / 60 s into its timeline.
    int popups = 0, k = 0;
    bool popupShown = false, loopRanWhileOpen = false;
    const int closeFrame = int(page->closeTime() * 60 + 0.5f);
    while (page->getParent() && k < 60 * 40) {
        stepFrames(1);
        ++k;
        const float t = float(k) / 60;
        if (k == 78) {
            EXPECT_EQ(visibleLetters(page.get()), 3) << t;  // 1.3 s: letters 0-2
        }
        if (k == 300) {
            EXPECT_EQ(visibleLetters(page.get()), 27) << t;  // 5 s: letters 0-26
        }
        const bool now = page->getChildByTag<ItemDetailLayer>(popupTag) != nullptr;
        if (now && !popupShown) {
            ++popups;
            EXPECT_NEAR(t, 6.0f, 0.05f);
        }
        popupShown = now;
        if (page->getParent() && g->updateScheduled) loopRanWhileOpen = true;
    }
    EXPECT_FALSE(page->getParent());
    EXPECT_NEAR(k, closeFrame, 2);
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(loopRanWhileOpen);
    // Closed by itself: the fight goes on on the next floor.
    EXPECT_EQ(g->storyLayerFlg, 0);
    EXPECT_TRUE(runUntilLoop(g));
    EXPECT_GE(g->battle().floor.stageNo, 31);
    EXPECT_TRUE(g->updateScheduled);
    EXPECT_EQ(store()->getInt("key_story_hihou_key_0", -1), 1);
}

TEST_F(StoryBattleTest, AFloorWhosePageWasSeenShowsNothingAgain) {
    GameScene* g = battleAt(30, 30);
    ASSERT_NE(g, nullptr);
    store()->setInt("key_story_hihou_key_0", 1);
    int frames = 0;
    EXPECT_EQ(winFloor(g, frames), nullptr);
    EXPECT_GE(g->battle().floor.stageNo, 31);
    EXPECT_EQ(store()->getInt("key_latest_story_floor", 0), 30);
    EXPECT_EQ(g->storyLayerFlg, 0);
}

TEST_F(StoryBattleTest, AnUnseenEarlierPageBlocksTheLaterOnes) {
    // Episode 1 (floor 3) not seen yet: winning floor 30 shows nothing.
    GameScene* g = battleAt(30, 0);
    ASSERT_NE(g, nullptr);
    int frames = 0;
    EXPECT_EQ(winFloor(g, frames), nullptr);
    EXPECT_EQ(store()->getInt("key_latest_story_floor", 0), 0);
    EXPECT_EQ(store()->getInt("key_story_hihou_key_0", -1), -1);
}

TEST_F(StoryBattleTest, SkipAndCloseInBattleResumeTheFight) {
    GameScene* g = battleAt(3, 0);
    ASSERT_NE(g, nullptr);
    int frames = 0;
    eng::RefPtr<BattleStoryLayer> page(winFloor(g, frames));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->storyNo, 1);
    EXPECT_EQ(page->storyHihou, -1);
    stepFrames(120);
    eng::Director* d = eng::Director::get();
    // A tap on the battle below is swallowed by the page.
    const int gauge = g->battle().gauge[0][0];
    d->injectTap(eng::Vec2(320, 600));
    EXPECT_EQ(g->battle().gauge[0][0], gauge);
    d->injectTapOnNode(page->getChildByTag(BattleStoryLayer::kTagSkipBtn)->getChildren().front());
    EXPECT_EQ(visibleLetters(page.get()), page->letterCnt);
    stepFrames(30);  // the floor scroll and the walk-in end while the page is open
    EXPECT_EQ(g->storyLayerFlg, 1);
    EXPECT_FALSE(g->updateScheduled);
    auto* close = page->getChildByTag(BattleStoryLayer::kTagCloseBtn);
    ASSERT_NE(close, nullptr);
    d->injectTapOnNode(close->getChildren().front());
    EXPECT_FALSE(page->getParent());
    EXPECT_EQ(g->storyLayerFlg, 0);
    EXPECT_TRUE(runUntilLoop(g));
    EXPECT_EQ(store()->getInt("key_latest_story_floor", 0), 3);
}

TEST_F(StoryBattleTest, TheBattleReadsTheWholeStoryTable) {
    GameScene* g = battleAt(3, 0);
    ASSERT_NE(g, nullptr);
    const auto table = BattleStoryLayer::readStoryTable(kStoryRows);
    ASSERT_EQ(g->battle().floor.storyCount, int(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(g->battle().floor.storyData[i].floor, table[i].floor);
        EXPECT_EQ(g->battle().floor.storyData[i].storyNo, table[i].storyNo);
        EXPECT_EQ(g->battle().floor.storyData[i].storyHihou, table[i].storyHihou);
    }
}

TEST_F(StoryBattleTest, TheFirstClearOfFloor10000OpensTheEnding) {
    // The real prologue screen for the ending (the fixture's launch stands one in).
    SceneRegistry::add("PrologueScene", &PrologueScene::createScene);
    GameScene* g = battleAt(10000, 9990);
    ASSERT_NE(g, nullptr);
    killEnemies(g);
    PrologueScene* ending = nullptr;
    for (int i = 0; i < 600 && !ending; ++i) {
        stepFrames(1);
        eng::Scene* s = eng::Director::get()->getRunningScene();
        for (eng::Node* c : s->getChildren())
            if (auto* p = dynamic_cast<PrologueScene*>(c)) ending = p;
    }
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->prologueKbn, 1);
    EXPECT_NE(ending->getChildByTag(PrologueScene::kTagEndingBtn), nullptr);
    EXPECT_EQ(gm()->prologueKbn, 1);
}

}  // namespace
