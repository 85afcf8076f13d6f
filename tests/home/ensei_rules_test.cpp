// The expedition rules: time left and bars, the success rate in the game's arithmetic, the automatic
// staffing, the cube price, the draw, the rewards with the sand studies and the experience hand-out.
#include <gtest/gtest.h>

#include <random>

#include "core/CommonUtils.h"
#include "engine/Engine.h"
#include "home/EnseiRules.h"

namespace {

// Builds a row from its base time, the time it now runs for and its start. Time and needTime
// differ once a run is shortened: run(3600, 1800, t) is an hour's expedition cut to half an hour.
// An idle row has no start and takes -1.
enseiInfo run(int time, int needTime, int start, int status = ensei::kAway) {
    enseiInfo r;
    r.time = time;
    r.needTime = needTime;
    r.startTime = start;
    r.enseiStatus = status;
    return r;
}

TEST(EnseiRules, TimeLeftAndBars) {
    const int t = 1000000;
    struct Case {
        const char* name;
        enseiInfo row;
        int64_t now;
        int64_t left;
        int list, refresh;
    };
    // The two bars part once a run is halved. At +100 with 1800 of 3600 left to run, the list bar
    // gives 100 x 100 / 1800 = 5, while the refresh bar counts the 1800 saved as done: (3600 -
    // 1800 + 100) x 100 / 3600 = 52. Both truncate, so 3599 of 3600 seconds is 99 and a full bar
    // means the run is over.
    const std::vector<Case> cases = {
        {"idle shows the whole time", run(3600, 3600, -1, ensei::kIdle), t, 3600, 0, 100},
        {"just started", run(3600, 3600, t), t, 3600, 0, 0},
        {"half way", run(3600, 3600, t), t + 1800, 1800, 50, 50},
        {"one second before the end", run(3600, 3600, t), t + 3599, 1, 99, 99},
        {"over", run(3600, 3600, t), t + 3600, 0, 100, 100},
        {"long over", run(3600, 3600, t), t + 90000, 0, 100, 100},
        {"halved at +100: the refresh measures from the base time", run(3600, 1800, t), t + 100, 1700, 5, 52},
        {"finished with cubes: no time to divide by", run(3600, 0, t), t + 5, 0, 100, 100},
        {"base time 0", run(0, 0, t), t, 0, 100, 100},
        {"clock moved back: the time does not run", run(3600, 3600, t), t - 500, 3600, 0, 0},
        {"odd times truncate", run(7, 7, t), t + 3, 4, 42, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ensei::remaining(c.row, c.now), c.left);
        EXPECT_EQ(ensei::listBar(c.row, c.now), c.list);
        // The refresh bar is compared for started rows alone, so the 100 in the idle case is not
        // checked.
        if (c.row.enseiStatus != ensei::kIdle) {
            EXPECT_EQ(ensei::refreshBar(c.row, c.now), c.refresh);
        }
    }
    EXPECT_EQ(ensei::timeText(3600), "01:00:00");
    EXPECT_EQ(ensei::timeText(1800), "00:30:00");
    EXPECT_EQ(ensei::timeText(86399), "23:59:59");
    // Hours do not wrap into days and may grow to three digits.
    EXPECT_EQ(ensei::timeText(360000), "100:00:00");
}

// The class level sum weighs 1.2, and the score is cut to a whole number before it is divided by
// the recommended level. The percentage is truncated again, so moving the arithmetic to double
// precision or rounding could shift the rows for 53 and 59 by one.
TEST(EnseiRules, SuccessRateStepsInSinglePrecision) {
    struct Case {
        int lvSum, classLvSum, recommendLv, rate;
    };
    const std::vector<Case> cases = {
        {60, 10, 100, 72},                                           // int(60 + 12) = 72
        {53, 0, 100, 52},                                            // 0.53f x 100 = 52.99..
        {59, 0, 100, 58},                                            // 0.59f x 100 = 58.99..
        {70, 15, 200, 44},                                           // int(70 + 18) = 88 over 200
        {50, 0, 100, 50},  {100, 0, 100, 100}, {300, 50, 100, 100},  // capped
        {0, 0, 100, 0},    {1, 4, 3, 100},                           // int(1 + 4.8) = 5 over 3, capped
        {10, 1, 0, 100},                                             // a recommended level of 0 is read as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lvSum << "+" << c.classLvSum << "/" << c.recommendLv);
        EXPECT_EQ(ensei::sucPro(c.lvSum, c.classLvSum, c.recommendLv), c.rate);
    }
}

TEST(EnseiRules, OmakaseTakesTheFreeCharactersByScore) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, int, int>> chars;  // number, membership, level, class level
        int recommendLv;
        std::vector<int> slots;
        int rate;
    };
    // The score is the one of the success rate, int(level + 1.2 x class level), and the rate is
    // taken over the sums of those picked. In the first case that is 70 levels and 15 class
    // levels: 88 over 200 = 44. In the last but one, 40 + 40 gives 80, so a third member goes and
    // 110 is capped to 100.
    const std::vector<Case> cases = {
        {"two free characters fill two slots", {{4, 1, 40, 10}, {9, 1, 30, 5}}, 200, {4, 9, -1}, 44},
        {"one character alone reaching 100 stops the pick",
         {{3, 1, 200, 0}, {5, 1, 150, 0}},
         100,
         {3, -1, -1},
         100},
        {"equal scores: the lower number first",
         {{8, 1, 20, 0}, {2, 1, 20, 0}, {6, 1, 20, 0}},
         500,
         {2, 6, 8},
         12},
        {"party members, away, locked and value 0 never go",
         {{0, 11, 90, 0}, {1, 51, 90, 0}, {2, -1, 90, 0}, {3, 0, 90, 0}, {7, 1, 10, 0}},
         100,
         {7, -1, -1},
         10},
        {"a score of 0 is left out", {{10, 1, 0, 0}, {11, 1, 5, 0}}, 100, {11, -1, -1}, 5},
        {"the third slot stops at 100",
         {{1, 1, 40, 0}, {2, 1, 40, 0}, {3, 1, 30, 0}, {4, 1, 30, 0}},
         100,
         {1, 2, 3},
         100},
        {"nobody free", {{0, 11, 1, 0}, {1, 12, 1, 0}, {2, 13, 1, 0}}, 100, {-1, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t st[ensei::kCharaCount], lv[ensei::kCharaCount], cl[ensei::kCharaCount];
        // Characters a case does not name get membership -1, which keeps them out of the pick;
        // membership 1 is what makes one available.
        for (int n = 0; n < ensei::kCharaCount; ++n) {
            st[n] = -1;
            lv[n] = 1;
            cl[n] = 0;
        }
        for (const auto& [no, m, l, k] : c.chars) {
            st[no] = m;
            lv[no] = l;
            cl[no] = k;
        }
        const ensei::Staff s = ensei::omakase(st, lv, cl, c.recommendLv);
        // Slots are compared in the order of the pick, highest score first, with -1 for a slot
        // left empty.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.slot[k], c.slots[size_t(k)]) << "slot " << k;
        EXPECT_EQ(s.sucPro, c.rate);
    }
}

TEST(EnseiRules, CubePriceAndDraw) {
    // One cube buys 50 seconds, truncated but never below 1: 86399 / 50 = 1727.98 costs 1727, and
    // a run with no time left still costs 1.
    for (const auto& [time, cubes] : std::vector<std::pair<int, int>>{
             {30, 1}, {0, 1}, {49, 1}, {50, 1}, {100, 2}, {3600, 72}, {86399, 1727}})
        EXPECT_EQ(ensei::needCube(time), cubes) << time;

    // The draw takes the first output of the seeded engine modulo 100.
    for (uint32_t seed : {1u, 2u, 777u, 123456u}) {
        // A draw wins when the roll lies below the rate. Testing roll + 1 and roll pins that
        // border from both sides; a rate of 100 then wins for every roll from 0 to 99 and a rate
        // of 0 for none.
        std::mt19937 e(seed);
        const int roll = int(e() % 100u);
        EXPECT_TRUE(ensei::drawSuccess(seed, roll + 1)) << seed;
        EXPECT_FALSE(ensei::drawSuccess(seed, roll)) << seed;
        EXPECT_TRUE(ensei::drawSuccess(seed, 100));
        EXPECT_FALSE(ensei::drawSuccess(seed, 0));
    }
}

TEST(EnseiRules, RewardsWithTheSandStudies) {
    enseiInfo r;
    r.getExp = 1001;
    r.getMoney = 1000;
    r.getGem1 = 333;
    r.getGem2 = 0;
    r.getGem3 = 7;
    r.getCrystal = 50;
    r.getOpStone = 3;
    // The bonuses are passed as fractions: the first raises money and gems, the second the
    // experience. The stone count of 3 would truncate back to 3 under either of them.
    const ensei::Reward ok = ensei::reward(r, true, 10 / 100.0f, 25 / 100.0f);
    EXPECT_EQ(ok.money, 1100);  // int(1000 x 1.1f)
    EXPECT_EQ(ok.gem[0], 366);  // int(333 x 1.1f) = 366.3
    EXPECT_EQ(ok.gem[1], 0);
    EXPECT_EQ(ok.gem[2], 7);  // 7.7 truncated
    EXPECT_EQ(ok.exp, 1251);  // int(1001 x 1.25f)
    EXPECT_EQ(ok.magicStone, 3);
    // A failed run pays nothing, however large the bonuses are.
    const ensei::Reward none = ensei::reward(r, false, 2.0f, 2.0f);
    EXPECT_EQ(none.exp + none.money + none.gem[0] + none.gem[1] + none.gem[2] + none.magicStone, 0);
}

// The experience curve of the package.
class EnseiRulesExp : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
        // The paths have to be set before the tables are loaded. If the curve is still empty, the
        // assertion below ends the set-up and the test body does not run.
        eng::Files::get()->setSearchPaths({"data"});
        CommonUtils::initSetupNeedExpData();
        ASSERT_GT(CommonUtils::getNeedExpForLv(2), 0);
    }
    // The tables are static state of CommonUtils, so they are emptied here and not left to the
    // next test.
    void TearDown() override { CommonUtils::clearMasterTables(); }
};

TEST_F(EnseiRulesExp, StepSizes) {
    // A pool of 800: 800 -> 500 -> 400 -> 300 -> 200 -> 150 -> 100, then 1 at a time.
    std::vector<int> pools;
    int pool = 800;
    // From 100 down the step is 1, so the loop stops there and the list holds just the larger
    // steps.
    while (pool > 100) {
        pools.push_back(pool);
        pool -= ensei::expStep(pool);
    }
    EXPECT_EQ(pools, (std::vector<int>{800, 500, 400, 300, 200, 150}));
    EXPECT_EQ(pool, 100);
    EXPECT_EQ(ensei::expStep(100), 1);
    // The limits belong to the smaller step: 50000001 takes 25000000, but exactly 50000000 takes
    // 10000000.
    EXPECT_EQ(ensei::expStep(50000001), 25000000);
    EXPECT_EQ(ensei::expStep(50000000), 10000000);
    EXPECT_EQ(ensei::expStep(2501), 1000);
    EXPECT_EQ(ensei::expStep(2500), 300);
    EXPECT_EQ(ensei::expStep(701), 300);
    EXPECT_EQ(ensei::expStep(700), 100);
}

TEST_F(EnseiRulesExp, LevelsUpToTheCap) {
    const int need2 = CommonUtils::getNeedExpForLv(2);
    struct Case {
        const char* name;
        // The fields run: character number, level, master level, experience still needed. A master
        // level of -1 means locked, and the need counts down.
        ensei::ExpMember m;
        int b;
        bool master;
        ensei::ExpMember want;
    };
    // What happens to the excess depends on the level reached. From 9998, 100 against a need of 50
    // leaves 50 over, which is dropped: the first master need starts whole. From master level 3,
    // 30 against 10 leaves 20, which is taken off the next need.
    const std::vector<Case> cases = {
        {"stays within the level", {0, 1, -1, 100}, 40, false, {0, 1, -1, 60}},
        {"exactly the need levels up", {0, 1, -1, 100}, 100, false, {0, 2, -1, need2}},
        {"998 with 50 needed stops at 999 and keeps the remainder",
         {0, 998, -1, 50},
         10000,
         false,
         {0, 999, -1, -9950}},
        {"with the master treasure 9998 reaches 9999 and its first master need",
         {0, 9998, 0, 50},
         100,
         true,
         {0, 9999, 0, CommonUtils::getNeedExpForMsLv(1)}},
        {"master levels: one a step, the rest carried",
         {0, 9999, 3, 10},
         30,
         true,
         {0, 9999, 4, CommonUtils::getNeedExpForMsLv(5) - 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // giveExp changes the member in place, so each case works on a copy.
        ensei::ExpMember m = c.m;
        ASSERT_TRUE(ensei::canGain(m, c.master));
        ensei::giveExp(m, c.b, c.master);
        EXPECT_EQ(m.lv, c.want.lv);
        EXPECT_EQ(m.msLv, c.want.msLv);
        EXPECT_EQ(m.needExp, c.want.needExp);
    }
    // The cap is 999 without the master treasure and 9999 with it; past that, only unlocked master
    // levels below 999 can still gain.
    EXPECT_FALSE(ensei::canGain({0, 999, -1, 5}, false));
    EXPECT_FALSE(ensei::canGain({0, 9999, -1, 5}, true));   // master levels locked
    EXPECT_FALSE(ensei::canGain({0, 9999, 999, 5}, true));  // master level 999
    EXPECT_FALSE(ensei::canGain({-1, 1, -1, 5}, false));    // empty slot
}

TEST_F(EnseiRulesExp, EveryMemberTakesTheWholePool) {
    // The pool is not shared out: a need of 1000000 is too large to level up, so the full 800
    // shows as a plain subtraction.
    ensei::ExpMember ms[3] = {{4, 1, -1, 1000000}, {-1, 1, -1, 0}, {9, 999, -1, 7}};
    ensei::expHandOut(800, ms, false);
    EXPECT_EQ(ms[0].needExp, 1000000 - 800);
    EXPECT_EQ(ms[2].needExp, 7);  // at the cap: nothing
    int pool = 500;
    ensei::ExpMember capped[3] = {{1, 999, -1, 7}, {-1, 1, -1, 0}, {-1, 1, -1, 0}};
    // A loop that draws the pool down has to end on this false, since the pool no longer shrinks.
    EXPECT_FALSE(ensei::expAnimStep(pool, capped, false));  // nobody can gain: the pool stays
    EXPECT_EQ(pool, 500);
}

}  // namespace
