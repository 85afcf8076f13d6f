// The battle scene built headless from a first-run store: set-up, the loop's timing, taps, the
// speed button, a long run and its replay.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "battle/BattleRules.h"
#include "battle/GameScene.h"
#include "battle_helpers.h"
#include "support/BattleFixture.h"

namespace {

using battle_test::BattleFixture;

// No one acts unless the test lets it.
using battle_helpers::holdEveryone;

// runningLoop(): a battle whose loop runs, on a floor without the tutorial's enemies.
class BattleSceneTest : public battle_helpers::LoopFixture {
protected:
    // What a replay must reproduce.
    static std::string snapshot(GameScene* g) {
        // The text starts with the floor number followed by a space, and the replay test searches
        // for that form. Counters for acts and frames are included so that two runs ending alike
        // but timed differently still compare as different.
        std::ostringstream o;
        o << "floor " << g->battle().floor.stageNo << " clear " << g->battle().floor.clearStage << " max "
          << g->battle().floor.maxFloor << " acts " << g->battle().actCounter << " frames " << g->frameCount
          << " money " << g->battle().purse.money.value << "/" << g->battle().purse.money.mega << " kills "
          << g->battle().floor.killZako << "/" << g->battle().floor.killBoss << " box "
          << g->battle().box.itemBox.size() << "\n";
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < kBattleSlots; ++i) {
                // baseInfo holds the full values and nowInfo the current ones, so hp is printed as
                // current over full. Side 0 is the party and side 1 the enemies.
                const charaStatusInfo& b = g->battle().baseInfo[s][i];
                const charaStatusInfo& n = g->battle().nowInfo[s][i];
                o << s << i << " lv " << b.lv << " hp " << n.hp << "/" << b.hp << " st " << n.battleSt
                  << " g " << g->battle().gauge[s][i] << " seq " << g->battle().actSeq[s][i] << "\n";
            }
        for (int j = 0; j < kBattleSlots; ++j)
            o << "enemy " << g->battle().enemySlot[j].no << " lv " << g->battle().enemySlot[j].lv << "\n";
        return o.str();
    }
};

TEST_F(BattleSceneTest, SetUpFromTheFirstRunStore) {
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);

    // The first run's party: characters 0, 1, 2 in slots 0, 1, 2 at level 1, order sets 0, 2, 0.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(g->battle().charaNo[0][slot], slot);
        EXPECT_EQ(g->battle().baseInfo[0][slot].lv, 1);
        EXPECT_GT(g->battle().baseInfo[0][slot].hp, 0);
        EXPECT_EQ(g->battle().nowInfo[0][slot].hp, g->battle().baseInfo[0][slot].hp);
        EXPECT_EQ(g->battle().baseInfo[0][slot].tacticsNo, slot == 1 ? 2 : 0);
        // The expected gauge is worked out from the battle's own wait and first strike, so this
        // checks how they are combined and does not depend on the characters' figures.
        EXPECT_EQ(
            g->battle().gauge[0][slot],
            BattleRules::firstGauge(g->battle().getWaitTimeForChara({0, slot}), g->battle().firstStrike[0]));
    }
    // No saved order sets: the package defaults, every order enabled.
    const OrderSets defaults = OrderSetStore::loadDefaultSets();
    for (int slot = 0; slot < 3; ++slot) {
        // The set comes from the character's tacticsNo and not from the slot: slot 1 is compared
        // with set 2.
        const int set = g->battle().baseInfo[0][slot].tacticsNo;
        for (int k = 0; k < kOrderCount; ++k) {
            EXPECT_EQ(g->battle().orders[0][slot][k].target, defaults[set][k].target);
            EXPECT_EQ(g->battle().orders[0][slot][k].action, defaults[set][k].action);
            EXPECT_TRUE(g->battle().orders[0][slot][k].enable);
        }
    }
    EXPECT_EQ(g->battle().floor.stageNo, 1);
    EXPECT_EQ(g->battle().floor.clearStage, 1);
    EXPECT_EQ(g->combatSpeed, 1);
    EXPECT_EQ(g->battle().restartCount, -1);
    EXPECT_EQ(g->nextTreasureBoxTag, 21);
    for (int t : g->treasureBoxTag) EXPECT_EQ(t, -1);
    for (int slot = 0; slot < 3; ++slot) {
        // Minus one means that no skill is set and, in the next line, that no cooldown is running.
        EXPECT_EQ(g->battle().setSkill[slot], -1);
        EXPECT_EQ(g->battle().cooldown[slot].remain, -1);
    }
    // The first run is in the tutorial: the training monsters.
    EXPECT_EQ(g->battle().enemySlot[0].no, 54);
    EXPECT_EQ(g->battle().enemySlot[1].no, 55);
    EXPECT_EQ(g->battle().enemySlot[2].no, 56);
    for (int j = 0; j < 3; ++j) {
        EXPECT_GT(g->battle().baseInfo[1][j].hp, 0);
        // The enemies' nodes hang on the scene under the tags 201 to 203, one for each slot.
        EXPECT_NE(g->getChildByTag(201 + j), nullptr);
    }
    EXPECT_TRUE(logged("createEnemy finish"));
    // The loop waits for the walk-ins.
    EXPECT_FALSE(g->updateScheduled);
    EXPECT_TRUE(g->enemyMovingFlg);
    EXPECT_TRUE(runUntilLoop(g));
    EXPECT_TRUE(logged("enemyMovingFlg = false"));
    EXPECT_TRUE(logged("checkUpdate() start"));
}

TEST_F(BattleSceneTest, OutsideValuesFromTheStoreAreBroughtInside) {
    // The tutorial has to be over before the battle is built, or the training monsters would take
    // the place of floor 300's boss.
    finishTutorial();
    // The store is filled before startBattle because the scene reads these values during set-up.
    // Floor 500 is cut to 300, the highest cleared one.
    store()->setInt("key_select_sortie_stage", 500);
    store()->setInt("key_cr_clear_stage", 300);
    store()->setInt("key_conbat_speed", 3);
    store()->setInt("key_set_skill_0", 99);
    store()->setInt("key_member_st_key_pre_1", 1);  // nobody holds party slot 1
    store()->setInt("key_party_member_tactics_key_pre_2", 9);
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->battle().floor.stageNo, 300);
    EXPECT_TRUE(logged("above the highest cleared floor"));
    // The stored speed 3 is not in the cycle and becomes 1.
    EXPECT_EQ(g->combatSpeed, 1);
    EXPECT_EQ(g->battle().setSkill[0], -1);
    EXPECT_EQ(g->battle().charaNo[0][1], -1);
    // An empty slot is marked by charaNo -1 and keeps level 0.
    EXPECT_EQ(g->battle().baseInfo[0][1].lv, 0);
    EXPECT_TRUE(logged("no character holds party slot 1"));
    // An order set number outside the range switches all the orders of that slot off; the default
    // set is not put in its place.
    for (int k = 0; k < kOrderCount; ++k) EXPECT_FALSE(g->battle().orders[0][2][k].enable);
    EXPECT_TRUE(logged("set 9 outside 0-5"));
    // Floor 300 is a boss floor: the boss in slot 1.
    EXPECT_EQ(g->battle().enemySlot[1].no, 132);
    EXPECT_TRUE(runUntilLoop(g));
    stepFrames(300);  // the empty slot never takes a turn
    // actSeq stays 0 until a slot has acted, so 0 after 300 frames shows that the empty slot was
    // passed over.
    EXPECT_EQ(g->battle().actSeq[0][1], 0);
}

TEST_F(BattleSceneTest, SavedOrderSetsAreReadWithTheirEnableFlags) {
    // Starting from unset orders means that only the two filled in below hold values, so whatever
    // else is read back must be unset.
    OrderSets sets = OrderSetStore::makeUnsetSets();
    sets[0][0].target = 2, sets[0][0].condKbn = 2, sets[0][0].condDetail = 6, sets[0][0].action = 0;
    // Set 2 is the one slot 1 uses on the first run, so this order is expected at orders[0][1][3].
    sets[2][3].target = 1, sets[2][3].condKbn = 0, sets[2][3].condDetail = 50, sets[2][3].action = 4;
    ASSERT_TRUE(OrderSetStore::writePlist(OrderSetStore::plistPath(), sets));
    // Writing the file is not enough: this flag says that saved sets exist, and it must be set
    // before the battle is built.
    store()->setBool("key_exist_tactics", true);
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->battle().orders[0][0][0].action, 0);
    EXPECT_TRUE(g->battle().orders[0][0][0].enable);
    EXPECT_EQ(g->battle().orders[0][0][1].target, -1);  // written unset: found, read as unset
    EXPECT_EQ(g->battle().orders[0][1][3].action, 4);
    EXPECT_EQ(g->battle().orders[0][1][3].condDetail, 50);
}

// The loop steps the battle at the combat speed (the gauges and the order of turns: the battle
// model's tests).
TEST_F(BattleSceneTest, TheLoopStepsTheBattleAtTheCombatSpeed) {
    // The scene takes its speed from the store at set-up, so the value has to be there before
    // runningLoop.
    store()->setInt("key_conbat_speed", 4);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->combatSpeed, 4);
    // Holding everyone puts the gauges at 1000000, too high to run out here, so only the slot
    // lowered afterwards can act.
    holdEveryone(g);
    g->battle().gauge[0][0] = 10;  // 10 -> 6 -> 2 -> -2
    stepFrames(2);
    EXPECT_EQ(g->battle().actSeq[0][0], 0);
    // The gauge stands at 2 after two frames, still not below zero, so no turn may have been
    // taken.
    EXPECT_EQ(g->battle().gauge[0][0], 2);
    stepFrames(1);
    EXPECT_GT(g->battle().actSeq[0][0], 0);
    // The turn and the refill fall in the same frame; the value of -2 is not visible from outside.
    EXPECT_GT(g->battle().gauge[0][0], 0) << "refilled from the wait";
}

TEST_F(BattleSceneTest, ATapTakesTwoWithTheHourglass) {
    // This treasure level is what makes taps count; the next test leaves it out and expects no
    // effect.
    store()->setInt("key_story_hihou_key_1", 1);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->battle().gauge[0][0] = 1;
    g->battle().gauge[0][1] = 0;
    eng::Director::get()->injectTap(eng::Vec2(320, 700));
    // The tap lowers the gauge at once but takes no turn. The act comes with the next frame
    // stepped below.
    EXPECT_EQ(g->battle().gauge[0][0], -1);
    EXPECT_EQ(g->battle().gauge[0][1], 0) << "a gauge at 0 is not cut";
    // One tap cuts the whole party, also the slots that are far from acting.
    EXPECT_EQ(g->battle().gauge[0][2], 1000000 - 2);
    stepFrames(1);
    EXPECT_GT(g->battle().actSeq[0][0], 0);
}

TEST_F(BattleSceneTest, ATapDoesNothingWithoutTheHourglass) {
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    eng::Director::get()->injectTap(eng::Vec2(320, 700));
    // No frame is stepped between the hold and this check, so a change could only come from the
    // tap.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->battle().gauge[0][i], 1000000);
}

TEST_F(BattleSceneTest, TheSpeedButtonCyclesOnlyWhenNothingMoves) {
    GameScene* g = startBattle();
    ASSERT_NE(g, nullptr);
    g->pushCombatSpeedChangeBtn();  // during the walk-ins
    // A press while the enemies walk in is dropped, not queued: after the loop starts, the first
    // press gives 2.
    EXPECT_EQ(g->combatSpeed, 1);
    ASSERT_TRUE(runUntilLoop(g));
    g->pushCombatSpeedChangeBtn();
    EXPECT_EQ(g->combatSpeed, 2);
    // Each change is written to the store straight away, which is how it reaches the next battle.
    EXPECT_EQ(store()->getInt("key_conbat_speed", 0), 2);
    g->pushCombatSpeedChangeBtn();  // no hourglass of speed: back to 1
    EXPECT_EQ(g->combatSpeed, 1);
    // The button is rebuilt with the speed's picture at tag 6.
    eng::Node* btn = g->getChildByTag(6);
    ASSERT_NE(btn, nullptr);
    g->storyHihou[2].lv = 1;
    // The speed is put back to 2 by hand, because 4 follows only from 2; a press at 1 would give 2
    // even with the treasure.
    g->combatSpeed = 2;
    g->pushCombatSpeedChangeBtn();
    EXPECT_EQ(g->combatSpeed, 4);
    EXPECT_EQ(store()->getInt("key_conbat_speed", 0), 4);
}

TEST_F(BattleSceneTest, TenMinutesAtSpeedFourRunWithoutACrash) {
    // With automatic sortie a wipe restarts the battle, so the climb goes on for the ten minutes.
    store()->setInt("key_conbat_speed", 4);
    store()->setBool("key_auto_sortie_flg", true);
    GameScene* g = runningLoop();
    ASSERT_NE(g, nullptr);
    int loopFrames = 0, battles = 1, topFloor = 1;
    int64_t acts = 0;
    // The pointer is only compared and never followed, since a restart replaces the scene it
    // points to.
    GameScene* last = g;
    // Ten minutes at 60 frames a second are 36000 frames.
    for (int frame = 0; frame < 36000; ++frame) {
        stepFrames(1);
        GameScene* now = runningBattle();
        if (!now) continue;  // the restart screen
        if (now != last) {
            ++battles;
            last = now;
        }
        // Walk-ins and restart screens are not counted. More than half of all frames must still be
        // spent in the loop, so a battle stuck in a transition fails the check below.
        if (now->updateScheduled) ++loopFrames;
        // The largest count seen is kept, not the sum over all battles.
        acts = std::max(acts, now->battle().actCounter);
        topFloor = std::max(topFloor, now->battle().floor.stageNo);
        // A restarted battle must come up at the stored speed too, so this is checked in every
        // frame and not just at the start.
        ASSERT_EQ(now->combatSpeed, 4);
    }
    EXPECT_NE(runningBattle(), nullptr) << "still fighting after ten minutes";
    EXPECT_GT(loopFrames, 18000) << "battles " << battles << " top floor " << topFloor;
    EXPECT_GT(acts, 100);
    EXPECT_GT(topFloor, 1);
}

TEST_F(BattleSceneTest, TheSameSeedsReplayTheSameBattle) {
    auto run = [this]() {
        store()->setInt("key_conbat_speed", 4);
        GameScene* g = runningLoop();
        // ASSERT_NE would not compile here, since it returns no value and the lambda returns a
        // string. Hence EXPECT_NE with an explicit return.
        EXPECT_NE(g, nullptr);
        if (!g) return std::string();
        stepFrames(3000);
        // The battle is looked up again because g may have been replaced during the 3000 frames.
        GameScene* now = runningBattle();
        return now ? snapshot(now) : std::string("left the battle");
    };
    const std::string first = run();
    // The fixture is taken down and built again by hand so that the second run starts from the
    // same state as the first. The order matters, and the framework's own TearDown at the end then
    // closes the second set-up.
    TearDown();
    SetUp();
    const std::string second = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Two equal runs prove little if both stay on the first floor. The space after the 1 keeps
    // floor 10 or 12 from matching.
    EXPECT_EQ(first.find("floor 1 "), std::string::npos) << "the replay should cover floor changes:\n"
                                                         << first;
}

}  // namespace
