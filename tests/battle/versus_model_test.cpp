// The versus fight without a screen: the clock, the time-up and wipe outcomes, the damage totals,
// and a fight played to its end by the battle state alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/BattleRules.h"
#include "battle/BattleState.h"
#include "battle/VersusState.h"
#include "battle_helpers.h"
#include "core/Versus.h"
#include "support/TempDir.h"

namespace {

using battle_helpers::holdEveryone;

// The clock: a second passes on the frame after the accumulator has run past 60 speed-frames
// (62 frames at speed 1, 17 at speed 4), and the fight ends when it reaches 0.
TEST(VersusState, TheClockCountsSpeedFramesAndRunsOut) {
    struct Case {
        int32_t S, framesPerSecond;
    } const cases[] = {{1, 62}, {2, 32}, {4, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.S);
        VersusState v{};
        v.start();
        EXPECT_EQ(v.sec, 60);
        int frames = 0, seconds = 0;
        bool ended = false;
        while (!ended && frames < 10000) {
            const VersusState::ClockStep step = v.stepClock(c.S);
            ++frames;
            if (step.second) {
                ++seconds;
                EXPECT_EQ(frames, seconds * c.framesPerSecond);
                EXPECT_EQ(v.sec, 60 - seconds);
            }
            EXPECT_EQ(step.out, v.sec == 0);
            ended = step.ended;
        }
        EXPECT_EQ(seconds, 60);
        EXPECT_TRUE(v.ended);
        EXPECT_EQ(v.seconds(), 60);
        // The clock stays out and ends nothing again.
        for (int i = 0; i < 100; ++i) EXPECT_FALSE(v.stepClock(c.S).ended);
        EXPECT_EQ(v.sec, 0);
    }
}

TEST(VersusState, TimeUpDecidesByDamageAndEqualDamageIsADraw) {
    struct Case {
        int64_t give, taken;
        int32_t result, reason;
    } const cases[] = {
        {5001, 5000, Versus::kWin, Versus::kEndTimeUp},
        {4999, 5000, Versus::kLoss, Versus::kEndTimeUp},
        {5000, 5000, Versus::kDraw, Versus::kEndNone},
        {0, 0, Versus::kDraw, Versus::kEndNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.give);
        VersusState v{};
        v.start();
        v.sec = 1;
        v.hit(1, c.give);
        v.hit(0, c.taken);
        VersusState::ClockStep step;
        for (int i = 0; i < 62 && !step.ended; ++i) step = v.stepClock(1);
        ASSERT_TRUE(step.ended);
        const Versus::Outcome o = v.outcome();
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.endKbn, c.reason);
        EXPECT_EQ(o.seconds, 60);
        EXPECT_EQ(o.giveDamage, c.give);
        EXPECT_EQ(o.rivalDamage, c.taken);
    }
}

// A wipe or an escape ends the fight once: the clock's end and a later wipe or escape change nothing.
TEST(VersusState, TheFirstEndStandsAndTheSecondsAreTheClocks) {
    struct Case {
        const char* first;
        int32_t result, reason;
    } const cases[] = {
        {"wipe1", Versus::kWin, Versus::kEndWipe},
        {"wipe0", Versus::kLoss, Versus::kEndWipe},
        {"escape", Versus::kLoss, Versus::kEndEscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        VersusState v{};
        v.start();
        v.sec = 37;
        const std::string first = c.first;
        EXPECT_TRUE(first == "escape" ? v.escape() : v.wipe(first == "wipe1" ? 1 : 0));
        EXPECT_TRUE(v.ended);
        EXPECT_EQ(v.seconds(), 23);
        EXPECT_FALSE(v.wipe(0));
        EXPECT_FALSE(v.wipe(1));
        EXPECT_FALSE(v.escape());
        v.sec = 1;
        v.frameAcc = 61;
        const VersusState::ClockStep step = v.stepClock(1);
        EXPECT_TRUE(step.out);
        EXPECT_FALSE(step.ended);
        EXPECT_EQ(v.result, c.result);
        EXPECT_EQ(v.endKbn, c.reason);
    }
}

TEST(VersusState, DamageTotalsPassTheThirtyTwoBitRangeAndHealsCountNothing) {
    VersusState v{};
    v.start();
    for (int i = 0; i < 3; ++i) {
        v.hit(1, 999999999);
        v.hit(0, 999999999);
    }
    v.hit(1, 0);
    v.hit(0, -500);
    EXPECT_EQ(v.giveDamage, 3 * int64_t{999999999});
    EXPECT_EQ(v.rivalDamage, 3 * int64_t{999999999});
    EXPECT_TRUE(v.escape());
    EXPECT_EQ(v.outcome().giveDamage, 3 * int64_t{999999999});
}

// A battle state alone plays a versus fight to its end through its own step: the clock runs, the
// hits count, a side with nobody left in the line loses, else time up decides by damage.
TEST(VersusState, ABattleStateAlonePlaysAFightToItsEnd) {
    struct Case {
        int32_t hp0, hp1, atk0, atk1;
        int32_t result, reason;
    } const cases[] = {
        {4000, 4000, 900, 100, Versus::kWin, Versus::kEndWipe},
        {4000, 4000, 100, 900, Versus::kLoss, Versus::kEndWipe},
        {2000000, 2000000, 110, 100, Versus::kWin, Versus::kEndTimeUp},
        {2000000, 2000000, 100, 110, Versus::kLoss, Versus::kEndTimeUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atk0 * 10000 + c.hp0);
        BattleState s{};
        s.pvpFlg = 1;
        s.resetSides();
        s.versus.start();
        const int32_t hp[2] = {c.hp0, c.hp1}, atk[2] = {c.atk0, c.atk1};
        for (int side = 0; side < 2; ++side)
            for (int slot = 0; slot < kBattleSlots; ++slot) {
                charaStatusInfo& b = s.baseInfo[side][slot];
                b.lv = 1;
                b.hp = hp[side];
                b.attack = atk[side];
                b.attackSpeed = 1.5f;
                s.nowInfo[side][slot] = b;
                s.gauge[side][slot] = BattleRules::firstGauge(s.getWaitTimeForChara({side, slot}), 0);
            }
        int frames = 0;
        int64_t hits = 0;
        while (!s.versus.ended && frames < 10000) {
            s.step(1);
            hits += static_cast<int64_t>(s.events.hits.size());
            ++frames;
        }
        ASSERT_TRUE(s.versus.ended);
        EXPECT_GT(hits, 0);
        EXPECT_EQ(s.versus.result, c.result);
        EXPECT_EQ(s.versus.endKbn, c.reason);
        EXPECT_GT(s.versus.giveDamage, 0);
        EXPECT_GT(s.versus.rivalDamage, 0);
        if (c.reason == Versus::kEndWipe) {
            EXPECT_LT(s.versus.seconds(), 60);
            const int loser = c.result == Versus::kWin ? 1 : 0;
            for (int k = 0; k < kBattleSlots; ++k) EXPECT_NE(s.nowInfo[loser][k].battleSt, 0) << k;
        } else {
            EXPECT_EQ(s.versus.seconds(), 60);
            EXPECT_EQ(frames, 60 * 62);
        }
        // An ended fight steps no further.
        const int64_t give = s.versus.giveDamage;
        for (int i = 0; i < 200; ++i) EXPECT_TRUE(s.step(1).stopped);
        EXPECT_EQ(s.versus.giveDamage, give);
    }
}

// Three a side in versus mode, the clock started, nobody acting until a test lets them.
class VersusModelTest : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void fresh() {
        b = std::make_unique<BattleState>();
        BattleState& s = *b;
        s.pvpFlg = 1;
        s.resetSides();
        s.versus.start();
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kBattleSlots; ++i) {
                charaStatusInfo c;
                c.lv = 1;
                c.hp = 1000 + 10 * i;
                c.attack = 120 + 7 * i;
                c.deffence = 25;
                c.attackSpeed = 1.5f;
                c.tyohatuTarget = c.tyohatuFrom = -1;
                s.baseInfo[side][i] = s.nowInfo[side][i] = c;
                s.charaNo[side][i] = 3 + i;
            }
        for (int& k : s.setSkill) k = -1;
        s.restartCount = -1;
        holdEveryone(b.get());
    }
    void TearDown() override { eng::setDebugLog(false); }

    std::unique_ptr<BattleState> b;
    test_support::LogCapture log;
};

TEST_F(VersusModelTest, CountersBetweenTheTwoPartiesEnd) {
    eng::setDebugLog(true);
    battle_helpers::expectCounterChainEnds(
        b.get(), [this](const std::string& part) { return log.count(part); }, [this] { log.lines.clear(); });
}

// The hits of both sides add up past the 32-bit range.
TEST_F(VersusModelTest, HitsAddUpPastTheThirtyTwoBitRange) {
    BattleState& s = *b;
    s.baseInfo[1][0].hp = s.nowInfo[1][0].hp = 2000000000;
    s.baseInfo[0][0].hp = s.nowInfo[0][0].hp = 2000000000;
    for (int i = 0; i < 3; ++i) s.updateEnemyHp(0, -999999999);
    for (int i = 0; i < 3; ++i) s.updateMyCharaHp(0, -999999999);
    const int64_t three = 3 * int64_t{999999999};
    EXPECT_EQ(s.versus.giveDamage, three);
    EXPECT_EQ(s.versus.rivalDamage, three);
    EXPECT_FALSE(s.versus.ended);
}

// The last of a side to fall ends the fight at once, without a step: the rival wiped is a win, the
// party a loss; the seconds are the clock's; an escape after it changes nothing.
TEST_F(VersusModelTest, AWipedSideEndsTheFightAtOnce) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        fresh();
        BattleState& s = *b;
        s.versus.sec = 37;
        for (int k = 0; k < kBattleSlots; ++k) {
            EXPECT_FALSE(s.versus.ended) << k;
            s.updateCharaHp({side, k}, -(s.nowInfo[side][k].hp + 1));
        }
        EXPECT_TRUE(s.versus.ended);
        EXPECT_EQ(s.versus.result, side == 1 ? Versus::kWin : Versus::kLoss);
        EXPECT_EQ(s.versus.endKbn, Versus::kEndWipe);
        EXPECT_EQ(s.versus.seconds(), 23);
        EXPECT_FALSE(s.versus.escape());
        EXPECT_EQ(s.versus.result, side == 1 ? Versus::kWin : Versus::kLoss);
        EXPECT_EQ(s.versus.endKbn, Versus::kEndWipe);
        EXPECT_TRUE(s.step(1).stopped);
    }
}

}  // namespace
