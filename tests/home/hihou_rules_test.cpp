// The treasure and magic-sand numbers: gem prices around the level-200 and cap boundaries, the
// x10 sums, the awakening gates and costs, the effect values, the study prices and their cap.
#include <gtest/gtest.h>

#include "core/CommonUtils.h"
#include "home/HihouRules.h"

using namespace HihouRules;

// The expected values fix the price bands, each multiplied by rank + 1: 2 x lv up to 200, then
// 1000 + 300 x (lv - 200), from 300 on 50000 + 1000 x (lv - 300), from 400 on 500000 + 10000 x (lv
// - 400). Level 200 still has the cheap price, while 300 and 400 already open the next band.
TEST(HihouRules, GemPricesAroundTheBoundaries) {
    struct Case {
        int lv, rank;
        int64_t want;
    };
    const Case cases[] = {
        {1, 0, 2},       {200, 0, 400},        {200, 2, 1200},   {201, 0, 1300},        {299, 0, 30700},
        {300, 0, 50000}, {399, 1, 2 * 149000}, {400, 0, 500000}, {500, 4, 5 * 1500000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getNeedGemCntForLv(c.lv, c.rank), c.want) << c.lv << " rank " << c.rank;
}

// A step pays for the level it enters, so 199 to 200 costs the price of 200. The sum and
// levelAfter must stop at the same cap, or gems would be taken for levels not gained.
TEST(HihouRules, StepsStopAtTheCap) {
    struct Case {
        int lv, times, stage, rank;
        int64_t cost;
        int after;
    };
    const Case cases[] = {
        {199, 1, 0, 0, 400, 200},
        {195, 10, 0, 0, 2 * (196 + 197 + 198 + 199 + 200), 200},  // 1,980
        {195, 10, 0, 2, 3 * 1980, 200},
        {190, 10, 0, 0, 2 * (191 + 200) * 10 / 2, 200},
        {200, 10, 1, 0, 10 * 1000 + 300 * 55, 210},
        {495, 10, 3, 0, 5 * 500000 + 10000 * (96 + 97 + 98 + 99 + 100), 500},
        {200, 1, 0, 0, 0, 200},  // at the cap nothing is bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lv) + " x" + std::to_string(c.times));
        const int cap = getLvLimit(c.stage);
        EXPECT_EQ(getNextLvUpGem(c.lv, c.times, cap, c.rank), c.cost);
        EXPECT_EQ(levelAfter(c.lv, c.times, cap), c.after);
    }
    // Ten levels at the top of stage 3 for rank 4 stay exact in 64 bits.
    EXPECT_EQ(getNextLvUpGem(490, 10, 500, 4),
              int64_t{5} * (10 * 500000 + 10000 * (91 + 92 + 93 + 94 + 95 + 96 + 97 + 98 + 99 + 100)));
    // The arguments are level, stage, times and rank. Level 200 has no next price at stage 0, but
    // stage 1 lifts the cap and level 201 costs 1000 + 300.
    EXPECT_EQ(nextCostText(199, 0, 1, 0), "x 400");
    EXPECT_EQ(nextCostText(200, 0, 1, 0), "---");
    EXPECT_EQ(nextCostText(200, 1, 1, 0), "x 1300");
}

TEST(HihouRules, ButtonsAndAwakeningGates) {
    // MValue takes the millions first. The poor purse is one gem short of the 1980 for ten steps
    // from 195, yet covers the 392 for one.
    const MValue rich{1000, 0}, poor{0, 1979};
    EXPECT_EQ(rowButton(195, 0, 10, 0, rich), RowButton::LevelUp);
    EXPECT_EQ(rowButton(195, 0, 10, 0, poor), RowButton::Grey);
    EXPECT_EQ(rowButton(195, 0, 1, 0, poor), RowButton::LevelUp);
    // At the cap of stages 0 to 2 the button offers the awakening even with an empty purse; the
    // cost is checked later.
    EXPECT_EQ(rowButton(200, 0, 1, 0, MValue{}), RowButton::Kakusei);
    EXPECT_EQ(rowButton(400, 2, 1, 0, MValue{}), RowButton::Kakusei);
    EXPECT_EQ(rowButton(500, 3, 1, 0, rich), RowButton::Grey);
    EXPECT_EQ(getLvLimit(0), 200);
    EXPECT_EQ(getLvLimit(3), 500);

    struct Gate {
        int stage, soulRank;
        int64_t souls, spheres;
    };
    for (const Gate& g :
         {Gate{0, 40, 4114, 10000}, Gate{1, 70, 71795, 1000000}, Gate{2, 100, 1252783, 10000000}}) {
        EXPECT_EQ(kakuseiNeedSoul(g.stage).soulRank, g.soulRank);
        EXPECT_EQ(kakuseiNeedSoul(g.stage).souls, g.souls);
        EXPECT_EQ(getNeedMaterial(g.stage), g.spheres);
    }
    const MValue gems[3] = {{0, 30000}, {0, 30000}, {0, 30000}};
    const MValue short1[3] = {{0, 30000}, {0, 29999}, {0, 30000}};
    EXPECT_TRUE(kakuseiAffordable(0, MValue{0, 10000}, gems));
    EXPECT_FALSE(kakuseiAffordable(0, MValue{0, 9999}, gems));
    EXPECT_FALSE(kakuseiAffordable(0, MValue{0, 10000}, short1));
}

TEST(HihouRules, EffectValuesInPercent) {
    struct Case {
        int b, lv, stage;
        float effect, bonus;
    };
    // The effect is b x (1 + lv / 100) up to level 200 and grows half as fast above it: 10 at
    // level 300 gives 30 + 5. The bonus is b x stage / 2.
    for (const Case& c :
         {Case{10, 150, 0, 25.0f, 0}, Case{10, 200, 1, 30.0f, 5.0f}, Case{10, 300, 2, 35.0f, 10.0f},
          Case{7, 333, 3, 21.0f + 4.655f, 10.5f}, Case{3, 1, 0, 3.03f, 0}}) {
        EXPECT_FLOAT_EQ(CommonUtils::getHihouEffectValue(c.b, c.lv), c.effect) << c.b << " " << c.lv;
        EXPECT_FLOAT_EQ(CommonUtils::getHihouKakuseiBonus(c.b, c.stage), c.bonus) << c.b << " " << c.stage;
    }
}

TEST(SandRules, PricesAndTheCap) {
    const auto rows = CommonUtils::parseCsvText(
        "lv,needSand\n1,120\n2,140\n199,4080\n200,4100\n201,9\n-1,9\n", "sandLv.csv");
    const SandRules::PriceTable t = SandRules::priceTableFromRows(rows, "sandLv.csv");
    struct Case {
        int level;
        int64_t price;
        const char* text;
    };
    // The price for a level is in the row of the next one, so level 199 reads row 200. Row 201 is
    // ignored because 200 is the cap, and a gap in the table (level 5) gives 0, not -1.
    for (const Case& c :
         {Case{0, 120, "x 120"}, Case{1, 140, "x 140"}, Case{198, 4080, "x 4080"}, Case{199, 4100, "x 4100"},
          Case{200, -1, "---"}, Case{250, -1, "---"}, Case{-3, -1, "---"}, Case{5, 0, "x 0"}}) {
        EXPECT_EQ(SandRules::nextPrice(t, c.level), c.price) << c.level;
        EXPECT_EQ(SandRules::priceText(t, c.level), c.text) << c.level;
    }
    EXPECT_TRUE(SandRules::canStudy(t, 199, MValue{0, 4100}));
    EXPECT_FALSE(SandRules::canStudy(t, 199, MValue{0, 4099}));
    EXPECT_FALSE(SandRules::canStudy(t, 200, MValue{999, 0}));
}
