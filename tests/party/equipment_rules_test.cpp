// The equipment numbers: prices summed over levels, one piece's buttons at the caps, awakening
// costs and gates, and the effect a piece adds.
#include <gtest/gtest.h>

#include "core/CommonUtils.h"
#include "party/EquipmentRules.h"

using namespace EquipmentRules;

namespace {

// Level i costs 10 x i gold.
PriceTable tenTimes() {
    // The braces zero every slot and the loop starts at 1, so slot 0 stays 0 and a sum that
    // touches it adds nothing.
    PriceTable t{};
    for (int i = 1; i <= kLvTop; ++i) t[size_t(i)] = 10 * i;
    return t;
}

// A hidden button reports "hidden" whatever its enabled flag holds, so the table makes no claim
// about the flag of a button that is not shown.
std::string state(bool shown, bool enabled) {
    if (!shown) return "hidden";
    return enabled ? "on" : "grey";
}

}  // namespace

// The cap comes from the stage through lvMax: 200 at stage 0, 300 at stage 1, 1000 at stage 8. At
// 190 ten levels land exactly on 200 and are allowed; at 195 they would pass it, so +10 turns grey
// with "---" while +1 stays on. At 200 with stage 0 both buttons give way to the awakening, yet
// the price of level 201 is still filled in.
TEST(EquipmentRules, ButtonsAtTheCaps) {
    const PriceTable t = tenTimes();
    // The second field is 0, so whatever this purse pays has to come out of the first; the "on"
    // rows therefore also check that both fields count.
    const MValue rich{1000, 0};
    struct Case {
        int lv, stage;
        MValue gold;
        const char *plus1, *plus10, *cost1, *cost10;
        bool kakusei;
    };
    const Case cases[] = {
        // From 185, ten levels cost 10 x (186 + ... + 195) = 19050.
        {185, 0, rich, "on", "on", "x 1860", "x 19050", false},
        {185, 0, {0, 19049}, "on", "grey", "x 1860", "x 19050", false},
        {190, 0, rich, "on", "on", "x 1910", "x 19550", false},
        {195, 0, rich, "on", "grey", "x 1960", "---", false},
        {199, 0, {0, 1999}, "grey", "grey", "x 2000", "---", false},
        {200, 0, rich, "hidden", "hidden", "x 2010", "---", true},
        {200, 1, rich, "on", "on", "x 2010", "x 20550", false},
        {995, 8, rich, "on", "grey", "x 9960", "---", false},
        {999, 8, rich, "on", "grey", "x 10000", "---", false},
        {1000, 8, rich, "hidden", "hidden", "---", "---", false},
        {1000, 7, rich, "hidden", "hidden", "---", "---", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lv) + " stage " + std::to_string(c.stage));
        const PieceButtons b = pieceButtons(t, c.lv, lvMax(c.stage), c.gold);
        EXPECT_EQ(state(b.levelShown, b.plus1Enabled), c.plus1);
        EXPECT_EQ(state(b.levelShown, b.plus10Enabled), c.plus10);
        EXPECT_EQ(b.cost1, c.cost1);
        EXPECT_EQ(b.cost10, c.cost10);
        EXPECT_EQ(b.kakuseiShown, c.kakusei);
    }
}

// Levels 11 to 20 at 2,000,000,000 each make 20,000,000,000, which no 32-bit sum can hold. The
// start level is not charged and the target level is.
TEST(EquipmentRules, PricesAreSummedInSixtyFourBitsAndCappedOnScreen) {
    PriceTable huge{};
    for (auto& e : huge) e = 2000000000;
    EXPECT_EQ(getNeedMoneyForLvup(huge, 10, 20), 20000000000LL);
    const PieceButtons b = pieceButtons(huge, 10, 200, MValue{999999, 999999});
    EXPECT_EQ(b.cost10, "---");  // above 999,999,999
    EXPECT_FALSE(b.plus10Enabled);
    EXPECT_TRUE(b.plus1Enabled);
    // Stops at 1000; levels outside the table cost nothing.
    const PriceTable t = tenTimes();
    // Only levels 999 and 1000 are left to buy above 998, so the sum has two terms although ten
    // levels were asked for.
    EXPECT_EQ(getNeedMoneyForLvup(t, 998, 1008), 9990 + 10000);
    EXPECT_EQ(getNeedMoneyForLvup(t, 1001), 0);
    EXPECT_EQ(getNeedMoneyForLvup(t, -1), 0);
}

TEST(EquipmentRules, TheTableSkipsLevelsOutsideIt) {
    const auto rows =
        CommonUtils::parseCsvText("lv,needMoney\n1,5\n1001,9\n-2,9\n3,7\n", "equipmentData.csv");
    const PriceTable t = priceTableFromRows(rows, "equipmentData.csv");
    // Level 1 costs 5, level 2 has no row and costs 0, level 3 costs 7: 12 in all.
    EXPECT_EQ(getNeedMoneyForLvup(t, 0, 3), 12);
    EXPECT_EQ(t[2], 0);
}

// The expected rows follow straight lines: gold is 50,000,000 x n, stones are 100 + 600 x (n - 1),
// soul rank is 60 x n. For n = 8 that gives 400,000,000, 4300 and 480.
TEST(EquipmentRules, AwakeningCostsAndGates) {
    struct Case {
        int n;
        int64_t gold;
        int stones, soulRank;
    };
    for (const Case& c : {Case{1, 50000000, 100, 60}, Case{2, 100000000, 700, 120},
                          Case{3, 150000000, 1300, 180}, Case{8, 400000000, 4300, 480}}) {
        EXPECT_EQ(getNeedMoneyForKakusei(c.n), c.gold) << c.n;
        EXPECT_EQ(getNeedMagicStoneForKakusei(c.n), c.stones) << c.n;
        EXPECT_EQ(kakuseiSoulRank(c.n), c.soulRank) << c.n;
    }
    EXPECT_EQ(lvMax(0), 200);
    EXPECT_EQ(lvMax(1), 300);
    EXPECT_EQ(lvMax(8), 1000);
    EXPECT_EQ(lvMax(12), 1000);  // a damaged stage never lifts the cap past 1000
}

// The effect is level x rank x 0.2 x (1 + 0.1 x stage) with the fraction dropped, not rounded:
// 1298.7 becomes 1298. Exact arithmetic would give 359640 for the last-but-one row, so changing
// the type or order of the factors can shift a result by one.
TEST(EquipmentRules, EffectOfAPiece) {
    struct Case {
        int lv, rank, stage, want;
    };
    const Case cases[] = {
        {1, 0, 0, 0},                            // 1 x 1 x 0.2
        {5, 0, 0, 1},                            // a rank-0 item counts as rank 1
        {5, 1, 0, 1},           {37, 3, 0, 22},  // 37 x 3 x 0.2 = 22.2
        {200, 7, 1, 308},                        // 1400 x 0.2 x 1.1
        {1000, 999, 8, 359639},                  // the stage factor is a float: 1 + 0.8f is a hair below 1.8
        {333, 13, 5, 1298},                      // 4329 x 0.2 x 1.5 = 1298.7
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectValue(c.lv, c.rank, c.stage), c.want) << c.lv << " " << c.rank << " " << c.stage;
}
