// The battle's pure rules: gauges and timing, the per-second tick, combat speed, floors and the
// choice of enemies, treasure sums.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/BattleRules.h"
#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "engine/Engine.h"

namespace {

using namespace BattleRules;

// A scripted random source: the draws in order; drawing past the end fails the test.
class Script {
public:
    explicit Script(std::vector<uint32_t> v) : v_(std::move(v)) {}
    // The returned callable holds a pointer to this Script, so the Script must outlive every call.
    // Callables from the same Script share next_ and go on through one sequence instead of
    // starting again.
    Draw draw() {
        return [this]() -> uint32_t {
            if (next_ >= v_.size()) {
                // ADD_FAILURE marks the test failed without stopping it, so a 0 is still returned
                // and the rule under test can run to its end.
                ADD_FAILURE() << "more draws than scripted (" << v_.size() << ")";
                return 0;
            }
            return v_[next_++];
        };
    }
    // draw() can only notice too many draws. Comparing used() with the script's length also
    // catches a rule that takes too few.
    size_t used() const { return next_; }

private:
    std::vector<uint32_t> v_;
    size_t next_ = 0;
};

// Draw values for a float below / above 0.1.
constexpr uint32_t kFloatZero = 0;
constexpr uint32_t kFloatHigh = 0xFFFFFFFFu;

// The ranks of the package's monster table.
std::array<int32_t, kMonsterMstCount> packageRanks() {
    // The root and the search paths are set before the table is loaded, and the ranks are read
    // only after that. Files is a shared object, so these settings stay in force after the
    // function returns.
    eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
    eng::Files::get()->setSearchPaths(AppDelegate::searchPaths());
    CommonUtils::initSetupMonsterMst();
    std::array<int32_t, kMonsterMstCount> ranks{};
    for (int n = 0; n < kMonsterMstCount; ++n) ranks[n] = CommonUtils::getMonsterInfo(n).rank;
    return ranks;
}

// Rows come out in ascending monster number, so rows[0] is the lowest eligible one. A negative
// rank marks an absent row and is left out whatever the limit.
std::vector<int32_t> eligible(const std::array<int32_t, kMonsterMstCount>& ranks, int limit) {
    std::vector<int32_t> rows;
    for (int n = 0; n < kMonsterMstCount; ++n)
        if (ranks[n] >= 0 && ranks[n] <= limit) rows.push_back(n);
    return rows;
}

TEST(GaugeRules, AGaugeActsOnlyOnceBelowZero) {
    // Frames until a gauge acts, by its value and the speed.
    const struct {
        // Reaching exactly 0 does not count as acting, which costs one more frame: 180 at speed 4
        // is at 0 after 45 frames and acts on the 46th.
        int gauge, speed, frames;
    } cases[] = {
        {10, 4, 3},  // 10 -> 6 -> 2 -> -2
        {0, 1, 1},   // 0 -> -1
        {1, 1, 2},   // 1 -> 0 (not yet) -> -1
        {8, 4, 3},   // 8 -> 4 -> 0 -> -4
        {7, 2, 4},   // 7 -> 5 -> 3 -> 1 -> -1
        {6, 2, 4},   // 6 -> 4 -> 2 -> 0 -> -2
        {180, 1, 181}, {180, 2, 91}, {180, 4, 46},
    };
    for (const auto& c : cases) {
        int32_t g = c.gauge;
        int frames = 0;
        bool acted = false;
        // The cap of 1000 lies well above the longest case, 181, so a gauge that never acts fails
        // the comparison below instead of hanging the test.
        while (!acted && frames < 1000) {
            acted = stepGauge(g, c.speed);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "gauge " << c.gauge << " speed " << c.speed;
        // stepGauge leaves the gauge negative when it reports an action; refilling it is a
        // separate step.
        EXPECT_LT(g, 0);
    }
}

TEST(GaugeRules, ATapTakesTwoFromAGaugeAboveZero) {
    const struct {
        int before, after;
        // The result is not clamped at zero, so 1 becomes -1. A gauge at 0 or below is left alone
        // and the call returns false.
        bool changed;
    } cases[] = {{1, -1, true}, {2, 0, true}, {3, 1, true}, {100, 98, true}, {0, 0, false}, {-3, -3, false}};
    for (const auto& c : cases) {
        int32_t g = c.before;
        EXPECT_EQ(tapGauge(g), c.changed) << c.before;
        EXPECT_EQ(g, c.after) << c.before;
    }
    // A gauge of 1 tapped acts on the next frame at speed 1.
    int32_t g = 1;
    tapGauge(g);
    // The tap has already brought the gauge to -1, but the turn itself is still reported by
    // stepGauge, here going from -1 to -2.
    EXPECT_TRUE(stepGauge(g, 1));
}

TEST(GaugeRules, WaitsAndRefills) {
    EXPECT_FLOAT_EQ(waitTime(3.0f, 0, 0, 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(waitTime(3.0f, 50, 0, 0, 0), 1.5f);      // skill speed
    EXPECT_FLOAT_EQ(waitTime(3.0f, 0, 20, 0, 0), 2.4f);      // passive speed while fighting
    EXPECT_FLOAT_EQ(waitTime(3.0f, 0, 20, 1, 0), 3.0f);      // ... not while retreated
    EXPECT_FLOAT_EQ(waitTime(3.0f, 0, 0, 0, 0.1f), 3.3f);    // the other side's slow
    // Both percentages are taken from the base wait and not from each other. Compounded, they
    // would give 2 x 0.9 x 0.9 + 1 = 2.62 instead of 2.6.
    EXPECT_FLOAT_EQ(waitTime(2.0f, 10, 10, 0, 0.5f), 2.6f);  // 2 - 0.2 - 0.2 + 1
    EXPECT_EQ(gaugeFromWait(3.0f), 180);
    // One second is 60 gauge units and the fraction is cut off: 2.41 x 60 = 144.6 gives 144, where
    // rounding would give 145.
    EXPECT_EQ(gaugeFromWait(2.41f), 144);
    EXPECT_EQ(firstGauge(3.0f, 0), 180);
    // A first strike of 0.5 takes half off the first gauge, 180 to 90. A negative one does not
    // lengthen it, as the next line shows.
    EXPECT_EQ(firstGauge(3.0f, 0.5f), 90);
    EXPECT_EQ(firstGauge(3.0f, -0.5f), 180);
    EXPECT_EQ(enemyGauge(3.0f, 0), 180);
    // The enemy's slow stretches the wait before the conversion: 3 x 1.2 x 60 = 216.
    EXPECT_EQ(enemyGauge(3.0f, 0.2f), 216);
}

TEST(GaugeRules, ThePerSecondTickComesEvery62_32And17Frames) {
    // The periods are two frames longer than 60 / speed would give: 62 for 60, 32 for 30 and 17
    // for 15.
    for (const auto& [speed, period] : std::vector<std::pair<int, int>>{{1, 62}, {2, 32}, {4, 17}}) {
        int32_t acc = 0;
        std::vector<int> ticks;
        // Five periods in a row show that the accumulator starts each one afresh. At speed 4 the
        // ticks fall on 17, 34, 51, 68 and 85, with no drift from a remainder.
        for (int frame = 1; frame <= period * 5; ++frame)
            if (stepSecond(acc, speed)) ticks.push_back(frame);
        // This has to be an ASSERT, because the loop below indexes five ticks and would read past
        // the end of a shorter vector.
        ASSERT_EQ(ticks.size(), 5u) << "speed " << speed;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(ticks[k], period * (k + 1)) << "speed " << speed;
    }
}

TEST(GaugeRules, CombatSpeedButtonCycle) {
    // The second argument tells whether speed 4 is open. Without it the cycle is 1, 2, 1; with it
    // 1, 2, 4, 1. A speed outside the cycle, such as 3, goes to 1.
    EXPECT_EQ(nextCombatSpeed(1, false), 2);
    EXPECT_EQ(nextCombatSpeed(2, false), 1);
    EXPECT_EQ(nextCombatSpeed(1, true), 2);
    EXPECT_EQ(nextCombatSpeed(2, true), 4);
    EXPECT_EQ(nextCombatSpeed(4, true), 1);
    EXPECT_EQ(nextCombatSpeed(4, false), 1);
    EXPECT_EQ(nextCombatSpeed(3, true), 1);
    for (int s : {1, 2, 4}) EXPECT_EQ(checkedCombatSpeed(s), s);
    // An unknown speed becomes 1 and is not moved to the nearest valid one, so 8 gives 1 and not
    // 4.
    for (int s : {0, 3, -4, 8}) EXPECT_EQ(checkedCombatSpeed(s), 1);
}

TEST(FloorRules, TheSortieFloorStaysWithinTheClearedFloors) {
    const struct {
        // The floor is held between 1 and the cleared floor, and the lower bound wins: with 0 or
        // -3 floors cleared, floor 5 still becomes 1.
        int floor, clear, expect;
    } cases[] = {{1, 1, 1},   {20, 300, 20}, {300, 300, 300}, {301, 300, 300},         {0, 50, 1},
                 {-7, 50, 1}, {5, 0, 1},     {5, -3, 1},      {200000, 200000, 200000}};
    for (const auto& c : cases)
        EXPECT_EQ(checkedFloor(c.floor, c.clear), c.expect) << c.floor << " " << c.clear;
    EXPECT_TRUE(isBossFloor(20));
    // Boss floors are multiples of 20, and 99990 / 20 leaves a remainder of 10.
    EXPECT_FALSE(isBossFloor(99990));
}

TEST(FloorRules, Floor1PicksFromRanksUpToTwoAndLevelsOneToFive) {
    const auto ranks = packageRanks();
    const auto rows = eligible(ranks, 2);
    ASSERT_FALSE(rows.empty());
    const uint32_t E = static_cast<uint32_t>(rows.size());
    // Picks: the first eligible row; the table wraps (k = E is the first again); the second.
    Script s({0, E % 154, 1, 0, 4, 9});
    const EnemyChoice c = chooseEnemies(1, ranks, false, s.draw());
    EXPECT_EQ(s.used(), 6u);
    // The expected row is worked out from the table's own size, so the test holds however many
    // monsters are eligible. For E below 154, k1 equals E and k1 % E is 0, the first row again.
    const uint32_t k1 = E % 154;
    EXPECT_EQ(c.no[0], rows[0]);
    EXPECT_EQ(c.no[1], rows[k1 % E]);
    EXPECT_EQ(c.no[2], rows[1]);
    EXPECT_EQ(c.lv[0], 1);
    EXPECT_EQ(c.lv[1], 5);
    // Level draws wrap at 5: the draw 9 gives 1 + 9 % 5 = 5, the same level as the draw 4 in the
    // slot before.
    EXPECT_EQ(c.lv[2], 5);
    for (int j = 0; j < 3; ++j) {
        EXPECT_LE(ranks[c.no[j]], 2);
        EXPECT_EQ(c.plus[j], 0);
    }
    EXPECT_FALSE(c.spBoss);
    EXPECT_FALSE(c.fallback);
}

// The scripts follow the order of the draws: three picks, then on some boss floors above 10000 the
// special-boss float, with one more draw for which special boss if it succeeds, then one draw per
// slot for levels or, above 100000, for plus values.
TEST(FloorRules, BossFloorsAndLevels) {
    const auto ranks = packageRanks();
    const struct {
        int floor;
        std::vector<uint32_t> draws;
        int boss;  // slot 1's monster, -1 = an ordinary pick
        // The base b is floor / 10 and a draw adds 0 to 4. Floor 300 with the draw 2 gives 32, and
        // the boss gets 20 more, 52. The cap is 9999.
        int lv[3];
        // Above floor 100000 the plus is (floor - 100000) / 1000 plus the draw modulo 10. Floor
        // 200000 with the draw 19 gives 100 + 9 = 109.
        int plus[3];
        bool spBoss;
    } cases[] = {
        // b = 2: levels 2..6; the boss + 20.
        {20, {0, 0, 0, 0, 1, 4}, 118, {2, 23, 6}, {0, 0, 0}, false},
        // b = 30; boss (300 / 20 - 1) % 15 + 118 = 132.
        {300, {3, 4, 5, 2, 2, 2}, 132, {32, 52, 32}, {0, 0, 0}, false},
        {320, {3, 4, 5, 0, 0, 0}, 118, {32, 52, 32}, {0, 0, 0}, false},
        // b = 1000.
        {10000, {1, 2, 3, 0, 0, 0}, 133, {1000, 1020, 1000}, {0, 0, 0}, false},
        // A special boss (float below 0.1): h = 5 -> the sixth rank-50 monster, level + 120.
        {10020, {1, 2, 3, kFloatZero, 5, 0, 0, 0}, 139, {1002, 1122, 1002}, {0, 0, 0}, true},
        // Else the cycled boss (10020 / 20 - 1) % 15 + 118 = 123.
        {10020, {1, 2, 3, kFloatHigh, 0, 0, 0}, 123, {1002, 1022, 1002}, {0, 0, 0}, false},
        // b = 9999: no level draws, every level 9999; not a boss floor.
        {99990, {1, 2, 3}, -1, {9999, 9999, 9999}, {0, 0, 0}, false},
        // The boss stays at 9999; plus starts above 100000.
        {100000, {1, 2, 3}, 153, {9999, 9999, 9999}, {0, 0, 0}, false},
        {200000, {1, 2, 3, 0, 7, 19}, 153, {9999, 9999, 9999}, {100, 107, 109}, false},
        // A boss floor above 10000 draws the special-boss float first.
        {100500, {1, 2, 3, kFloatHigh, 0, 5, 9}, 132, {9999, 9999, 9999}, {0, 5, 9}, false},
        {150000, {1, 2, 3, 10, 3, 9}, 133, {9999, 9999, 9999}, {50, 53, 59}, false},
    };
    for (const auto& c : cases) {
        Script s(c.draws);
        const EnemyChoice e = chooseEnemies(c.floor, ranks, false, s.draw());
        // The count must match exactly, since one draw too many or too few would shift the meaning
        // of those after it.
        EXPECT_EQ(s.used(), c.draws.size()) << "floor " << c.floor;
        if (c.boss >= 0) {
            EXPECT_EQ(e.no[1], c.boss) << "floor " << c.floor;
        }
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(e.lv[j], c.lv[j]) << "floor " << c.floor << " slot " << j;
            EXPECT_EQ(e.plus[j], c.plus[j]) << "floor " << c.floor << " slot " << j;
            if (j != 1 || c.boss < 0) {
                // Ordinary picks stay at rank 14 or lower on these floors, however high the floor.
                // Slot 1 is left out when it holds a boss.
                EXPECT_LE(ranks[e.no[j]], 14) << "floor " << c.floor << " slot " << j;
            }
        }
        EXPECT_EQ(e.spBoss, c.spBoss) << "floor " << c.floor;
    }
}

TEST(FloorRules, TheTutorialFloorHoldsTheTrainingMonsters) {
    const auto ranks = packageRanks();
    // The picks 10, 20 and 30 have no influence on which monsters stand in the slots: the tutorial
    // puts 54, 55 and 56 there.
    Script s({10, 20, 30, 0, 1, 2});
    const EnemyChoice c = chooseEnemies(1, ranks, true, s.draw());
    EXPECT_EQ(c.no[0], 54);
    EXPECT_EQ(c.no[1], 55);
    EXPECT_EQ(c.no[2], 56);
    EXPECT_EQ(c.lv[0], 41);
    EXPECT_EQ(c.lv[1], 42);
    EXPECT_EQ(c.lv[2], 43);
}

TEST(FloorRules, NoEligibleMonsterFallsBackToTheWeakest) {
    std::array<int32_t, kMonsterMstCount> ranks;
    ranks.fill(-1);  // absent rows
    ranks[40] = 7;
    ranks[41] = 5;
    ranks[42] = 5;
    ranks[118] = 15;
    // Floor 1 allows ranks up to 2, so nothing is eligible. The lowest rank, 5, is shared by rows
    // 41 and 42, and the picks 0, 1, 2 wrap over these two to 41, 42, 41.
    Script s({0, 1, 2, 0, 0, 0});
    const EnemyChoice c = chooseEnemies(1, ranks, false, s.draw());
    EXPECT_TRUE(c.fallback);
    EXPECT_EQ(c.no[0], 41);
    EXPECT_EQ(c.no[1], 42);
    EXPECT_EQ(c.no[2], 41);

    // Only bosses: the weakest of them.
    ranks.fill(-1);
    ranks[120] = 17;
    ranks[119] = 16;
    Script s2({0, 1, 2, 0, 0, 0});
    const EnemyChoice c2 = chooseEnemies(5, ranks, false, s2.draw());
    // Rank 16 is below 17, so row 119 is the only candidate and each draw lands on it.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c2.no[j], 119);

    // Nothing at all: monster 0.
    ranks.fill(-1);
    Script s3({0, 1, 2, 0, 0, 0});
    const EnemyChoice c3 = chooseEnemies(5, ranks, false, s3.draw());
    // Monster 0 is returned although its own row is absent too, so the choice still holds a valid
    // index.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c3.no[j], 0);

    // A special boss with no rank-50 row: the floor's boss.
    ranks.fill(3);
    Script s4({0, 1, 2, kFloatZero, 4, 0, 0, 0});
    // The float asks for a special boss, but no row has rank 50. The choice goes back to the
    // cycled boss, (10020 / 20 - 1) % 15 + 118 = 123, and spBoss stays false.
    const EnemyChoice c4 = chooseEnemies(10020, ranks, false, s4.draw());
    EXPECT_FALSE(c4.spBoss);
    EXPECT_EQ(c4.no[1], 123);
}

TEST(FloorRules, ANewDungeonPictureEveryTwentyFloorsInACycleOfSeven) {
    const struct {
        int32_t floor;
        int picture;
    } cases[] = {{1, 1}, {20, 1}, {21, 2}, {40, 2}, {121, 7}, {140, 7}, {141, 1}, {100007, 3}, {100103, 1}};
    // The picture is (floor - 1) / 20 % 7 + 1. For 100007 that is 5000 % 7 + 1 = 3, and for 100103
    // it is 5005 % 7 + 1 = 1.
    for (const auto& c : cases) EXPECT_EQ(dungeonPicture(c.floor), c.picture) << c.floor;
}

TEST(FloorRules, Music) {
    auto never = []() -> uint32_t {
        ADD_FAILURE() << "a normal floor draws nothing";
        return 0;
    };
    EXPECT_EQ(bgmForStage(1, false, never), "battle1");
    EXPECT_EQ(bgmForStage(21, false, never), "battle2");
    EXPECT_EQ(bgmForStage(79, false, never), "battle4");
    // The four battle tracks change every 20 floors, so floor 81 is back at the first.
    EXPECT_EQ(bgmForStage(81, false, never), "battle1");
    // These boss floors take their track from the floor number and draw nothing either; the flag
    // is what brings in a draw.
    EXPECT_EQ(bgmForStage(20, false, never), "boss3");
    EXPECT_EQ(bgmForStage(40, false, never), "boss2");
    EXPECT_EQ(bgmForStage(60, false, never), "boss1");
    // With the flag set, floor 7 gets a boss track although it is no boss floor. The draw 4 gives
    // 4 % 3 + 1 = 2.
    EXPECT_EQ(bgmForStage(7, true, [] { return 4u; }), "boss2");
}

TEST(StatRules, TreasureSums) {
    EXPECT_FLOAT_EQ(hihouEffectValue(10, 0), 0.1f);
    EXPECT_FLOAT_EQ(hihouEffectValue(10, 100), 0.2f);
    EXPECT_FLOAT_EQ(hihouEffectValue(10, 200), 0.3f);                // b x 3 / 100
    EXPECT_FLOAT_EQ(hihouEffectValue(10, 201), (30 + 0.05f) / 100);  // (3b + b / 200) / 100
    // Up to level 200 each level adds b / 100, beyond it only b / 200: 30 + 200 x 10 / 200 = 40,
    // divided by 100.
    EXPECT_FLOAT_EQ(hihouEffectValue(10, 400), 0.4f);
    EXPECT_FLOAT_EQ(kakuseiBonus(10, 0), 0);
    // Each awakening level adds half the base effect in percent: 3 x 5 / 100 = 0.15.
    EXPECT_FLOAT_EQ(kakuseiBonus(10, 3), 0.15f);

    hihouInfo t[4];
    t[0].type = 1, t[0].baseEffect = 10, t[0].lv = 100, t[0].kakuseiLv = 2;  // 0.2 + 0.1
    t[1].type = 1, t[1].baseEffect = 10, t[1].lv = -1;                       // not owned
    t[2].type = 1, t[2].baseEffect = 10, t[2].lv = 0;                        // level 0 counts nothing
    t[3].type = 2, t[3].baseEffect = 5, t[3].lv = 1;
    // Only t[0] counts. t[2] adds nothing, although hihouEffectValue(10, 0) alone would give 0.1,
    // so the sum itself must leave out level 0.
    EXPECT_FLOAT_EQ(hihouEffect(t, 4, 1, false), 0.3f);
    EXPECT_FLOAT_EQ(hihouEffect(t, 4, 2, false), 0.0505f);
    // The last argument switches the whole sum off. A type that no entry has also gives 0, as in
    // the next line.
    EXPECT_FLOAT_EQ(hihouEffect(t, 4, 1, true), 0);
    EXPECT_FLOAT_EQ(hihouEffect(t, 4, 9, false), 0);
}

TEST(StatRules, GuildAndEquipment) {
    EXPECT_FLOAT_EQ(guildDamageModifier(10, -1), 0.025f);  // an investment rank of -1 counts as 50
    // The values fit 0.05 reduced by the rank in percent: 0.05 x 0.8 = 0.04 here, and 0.05 x 0.5 =
    // 0.025 for the rank counted as 50.
    EXPECT_FLOAT_EQ(guildDamageModifier(10, 20), 0.04f);
    EXPECT_FLOAT_EQ(guildDamageModifier(0, 20), 0);
    EXPECT_EQ(weaponTypeHihouKind(0), 5);
    EXPECT_EQ(weaponTypeHihouKind(1), 8);
    EXPECT_EQ(weaponTypeHihouKind(2), 6);
    EXPECT_EQ(weaponTypeHihouKind(3), 7);
    // A weapon type outside 0-3 gives -1, which callers must not take for a treasure kind.
    EXPECT_EQ(weaponTypeHihouKind(4), -1);
    // The bonuses are added before multiplying, 100 x 1.25 = 125; multiplied in turn they would
    // give 126. The result is cut to a whole number, so 7.7 below becomes 7.
    EXPECT_EQ(weaponAttack(100, 0.15f, 0.1f), 125);
    EXPECT_EQ(weaponAttack(7, 0.1f, 0), 7);
    EXPECT_FLOAT_EQ(floorSkipChance(0), 0);
    EXPECT_FLOAT_EQ(floorSkipChance(3), 0.15f);
    // Each level gives 5 percent up to a ceiling of 50 percent; 25 levels would otherwise give
    // 1.25.
    EXPECT_FLOAT_EQ(floorSkipChance(25), 0.5f);
}

}  // namespace
