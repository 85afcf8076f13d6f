// The battle's state without a screen: value-initialised, reset per side, read by planning, and its
// gauge and turn steps.
#include <gtest/gtest.h>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"

namespace {

TEST(BattleState, ResetSidesClearsBothSidesAndTheViewReadsTheState) {
    BattleState s{};
    EXPECT_EQ(s.gauge[1][2], 0);
    EXPECT_EQ(s.planOrder[0][0], 0);
    for (int side = 0; side < 2; ++side) {
        s.damageUp[side] = s.damageCut[side] = s.slowPer[side] = 0.25f;
        s.firstStrike[side] = s.instantKillPer[side] = 0.5f;
        s.buffTurnBonus[side] = s.debuffTurnBonus[side] = 3;
        for (int slot = 0; slot < kBattleSlots; ++slot) {
            s.planOrder[side][slot] = 7;
            s.planTarget[side][slot] = 2;
            s.stunCnt[side][slot] = 90;
            s.gauge[side][slot] = 120 + slot;
        }
    }
    s.coolCut = 0.1f;
    s.resetSides();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(s.damageUp[side], 0);
        EXPECT_EQ(s.damageCut[side], 0);
        EXPECT_EQ(s.slowPer[side], 0);
        EXPECT_EQ(s.firstStrike[side], 0);
        EXPECT_EQ(s.instantKillPer[side], 0);
        EXPECT_EQ(s.buffTurnBonus[side], 0);
        EXPECT_EQ(s.debuffTurnBonus[side], 0);
        for (int slot = 0; slot < kBattleSlots; ++slot) {
            EXPECT_EQ(s.planOrder[side][slot], CombatRules::kPlanIdle);
            EXPECT_EQ(s.planTarget[side][slot], -1);
            EXPECT_EQ(s.stunCnt[side][slot], 0);
            EXPECT_EQ(s.gauge[side][slot], 120 + slot);  // gauges are the set-up's, not the reset's
        }
    }
    EXPECT_EQ(s.coolCut, 0);

    s.nowInfo[1][2].hp = 41;
    s.pvpFlg = 1;
    const CombatRules::BattleView v = s.view();
    EXPECT_EQ(v.now[1][2].hp, 41);
    EXPECT_EQ(v.base[0], s.baseInfo[0]);
    EXPECT_TRUE(v.versus);
}

// One frame of a gauge at speed S: a stun takes the frame (the gauge stands still) until it runs
// out (its end is reported); otherwise the gauge drops by S and the turn comes when it falls below 0.
TEST(BattleState, AGaugeStepsUnlessStunnedAndTheTurnComesBelowZero) {
    struct Case {
        int32_t gauge, stun, S;
        bool stunned, stunEnded, turn;
        int32_t gaugeAfter, stunAfter;
    } const cases[] = {
        {10, 0, 4, false, false, false, 6, 0}, {4, 0, 4, false, false, false, 0, 0},
        {3, 0, 4, false, false, true, -1, 0},  {0, 0, 1, false, false, true, -1, 0},
        {10, 9, 4, true, false, false, 10, 5}, {10, 4, 4, true, true, false, 10, 0},
        {-5, 3, 4, true, true, false, -5, 0},  {10, 300, 1, true, false, false, 10, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " stun " << c.stun << " S " << c.S);
        BattleState s{};
        const Combatant who{1, 2};
        s.gauge[1][2] = c.gauge;
        s.stunCnt[1][2] = c.stun;
        const BattleState::GaugeStep step = s.stepGauge(who, c.S);
        EXPECT_EQ(step.stunned, c.stunned);
        EXPECT_EQ(step.stunEnded, c.stunEnded);
        ASSERT_EQ(s.events.statuses.size(), c.stunEnded ? 1u : 0u) << "the stun's end is reported";
        if (c.stunEnded) {
            EXPECT_EQ(s.events.statuses[0].who, who);
            EXPECT_EQ(s.events.statuses[0].status, BattleEvents::Status::Stun);
            EXPECT_FALSE(s.events.statuses[0].applied);
        }
        EXPECT_EQ(step.turn, c.turn);
        EXPECT_EQ(step.before, c.gauge);
        EXPECT_EQ(step.after, c.gaugeAfter);
        EXPECT_EQ(s.gauge[1][2], c.gaugeAfter);
        EXPECT_EQ(s.stunCnt[1][2], c.stunAfter);
        EXPECT_EQ(s.gauge[0][2], 0) << "only the combatant's own gauge moves";
    }
}

// A turn refills the gauge and is counted in the order of turns.
TEST(BattleState, TurnsAreCountedInTheOrderTheyEnd) {
    BattleState s{};
    s.endTurn({0, 1}, 90);
    s.endTurn({1, 0}, 45);
    s.endTurn({0, 1}, 91);
    EXPECT_EQ(s.actCounter, 3);
    EXPECT_EQ(s.actSeq[0][1], 3);
    EXPECT_EQ(s.actSeq[1][0], 2);
    EXPECT_EQ(s.actSeq[0][0], 0);
    EXPECT_EQ(s.gauge[0][1], 91);
    EXPECT_EQ(s.gauge[1][0], 45);
}

// The wait reads the combatant's own speed and boosts and the other side's slow.
TEST(BattleState, TheWaitReadsTheCombatantAndTheOtherSidesSlow) {
    BattleState s{};
    s.baseInfo[0][1].attackSpeed = 2.0f;
    s.nowInfo[0][1].skillSpeed = 25;
    s.baseInfo[1][1].attackSpeed = 3.0f;
    s.slowPer[1] = 0.5f;  // the enemies slow the party
    s.slowPer[0] = 0.25f;
    EXPECT_FLOAT_EQ(s.getWaitTimeForChara({0, 1}), BattleRules::waitTime(2.0f, 25, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(s.getWaitTimeForChara({1, 1}), BattleRules::waitTime(3.0f, 0, 0, 0, 0.25f));
    s.nowInfo[0][1].battleSt = 1;
    EXPECT_FLOAT_EQ(s.getWaitTimeForChara({0, 1}), BattleRules::waitTime(2.0f, 25, 0, 1, 0.5f));
}

}  // namespace
