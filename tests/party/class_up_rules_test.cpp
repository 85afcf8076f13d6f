// The class-up numbers: prices summed over levels, the buttons at the caps, awakening, the master
// level's display and the hold-to-repeat of its points.
#include <gtest/gtest.h>

#include "core/CommonUtils.h"
#include "party/ClassUpRules.h"

using namespace ClassUpRules;

namespace {

// Level i costs 1000 + i spheres.
NeedTable rising() {
    // Entry i is the price of the step from level i-1 to level i. The braces zero the rest, so
    // index 0 stays free, which the sum starting at a negative level relies on further down.
    NeedTable t{};
    for (int i = 1; i <= kClassLvTop; ++i) t[size_t(i)] = 1000 + i;
    return t;
}

// An unset visible means the rules leave the button as it was, so the caller supplies the earlier
// state. Hidden wins over enabled: a hidden button reads "hidden" whatever its other flag says.
std::string state(const Button& b, bool shownBefore = true) {
    const bool shown = b.visible.value_or(shownBefore);
    if (!shown) return "hidden";
    return b.enabled ? "on" : "grey";
}

}  // namespace

TEST(ClassUpRules, ButtonsAtTheCaps) {
    const NeedTable t = rising();
    struct Case {
        int classLv, kakuLv;
        MValue spheres;
        const char *kakusei, *plus1, *plus10, *cost1, *cost10;
    };
    // The first field counts millions, so this is 1,000,000,000 spheres, more than the dearest row
    // asks for. Rows that use it therefore test the caps alone, not the balance.
    const MValue rich{1000, 0};
    const Case cases[] = {
        // Ten levels from 89 cost 1090 + ... + 1099 = 10945.
        {89, 0, rich, "hidden", "on", "on", "x 1090", "x 10945"},
        {89, 0, {0, 10944}, "hidden", "on", "grey", "x 1090", "x 10945"},
        {89, 0, {0, 1089}, "hidden", "grey", "grey", "x 1090", "x 10945"},
        {90, 0, rich, "hidden", "on", "grey", "x 1091", "---"},
        {95, 0, rich, "hidden", "on", "grey", "x 1096", "---"},
        {99, 0, rich, "hidden", "on", "grey", "x 1100", "---"},
        {100, 0, rich, "on", "hidden", "hidden", "", ""},
        {100, 1, rich, "hidden", "on", "hidden", "x 1101", ""},
        {150, 1, {0, 1150}, "hidden", "grey", "hidden", "x 1151", ""},
        {199, 1, rich, "hidden", "on", "hidden", "x 1200", ""},
        {200, 1, rich, "hidden", "grey", "grey", "---", "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classLv) + " awakening " + std::to_string(c.kakuLv) + " spheres " +
                     std::to_string(c.spheres.value));
        // The cap is 100 before the awakening and 200 after it. From 90 a ten-step would end
        // exactly on 100 and still be refused here, while from 89 it ends on 99 and is allowed.
        const int cap = classLvMax(c.kakuLv);
        const Buttons b = classUpButtons(t, c.classLv, cap, c.spheres);
        // Class level 200 leaves the visibility as it was (hidden when the popup opens there).
        EXPECT_EQ(state(b.kakusei, false), c.kakusei);
        EXPECT_EQ(state(b.plus1), c.plus1);
        EXPECT_EQ(state(b.plus10), c.plus10);
        // An unset cost compares as empty, so a row with "" expects no text at all, which differs
        // from the "---" of a step that cannot be taken.
        EXPECT_EQ(b.cost1.value_or(""), c.cost1);
        EXPECT_EQ(b.cost10.value_or(""), c.cost10);
    }
}

TEST(ClassUpRules, WhatShowsWhenThePopupOpens) {
    struct Case {
        int classLv, kakuLv;
        bool kakusei, plus1, plus10;
    };
    // These flags are plain values with no "leave as is". At 200 all three buttons must be off
    // from the start, because classUpButtons does not change their visibility at that level.
    const Case cases[] = {
        {0, 0, false, true, true},    {89, 0, false, true, true},    {100, 0, true, false, false},
        {100, 1, false, true, false}, {200, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classLv);
        const Shown s = shownAtBuild(c.classLv, classLvMax(c.kakuLv), c.kakuLv);
        EXPECT_EQ(s.kakusei, c.kakusei);
        EXPECT_EQ(s.plus1, c.plus1);
        EXPECT_EQ(s.plus10, c.plus10);
    }
}

TEST(ClassUpRules, PricesAreSummedInSixtyFourBits) {
    NeedTable huge{};
    // 2,000,000,000 still fits a 32-bit entry, so the overflow can come only from adding entries
    // up.
    for (auto& e : huge) e = 2000000000;
    huge[0] = 0;
    // Ten levels at 2e9 each: a 32-bit sum would wrap to a small or negative number.
    EXPECT_EQ(getSoulForClassUp(huge, 50, 10), 20000000000LL);
    // The 10,000,000,000 held lies between one level at 2e9 and ten at 2e10, so +1 is on and +10
    // grey.
    const Buttons b = classUpButtons(huge, 50, 100, MValue{10000, 0});
    EXPECT_FALSE(b.plus10.enabled);  // 1e10 held
    EXPECT_EQ(*b.cost10, "x 20000000000");
    EXPECT_TRUE(b.plus1.enabled);
    // The sum stops at 200 and a level outside the table adds nothing.
    const NeedTable t = rising();
    // From 198 only levels 199 and 200 exist; the other eight steps add nothing.
    EXPECT_EQ(getSoulForClassUp(t, 198, 10), 1199 + 1200);
    EXPECT_EQ(getSoulForClassUp(t, 200, 1), 0);
    // Six steps from -5 cover levels -4 to 1, and only level 1 has a price.
    EXPECT_EQ(getSoulForClassUp(t, -5, 6), 1001);
}

TEST(ClassUpRules, TheTableSkipsLevelsOutsideIt) {
    const auto rows =
        CommonUtils::parseCsvText("clLv,needExp\n1,10\n3,30\n201,99\n-1,7\n0,5\n", "csLvData.csv");
    const NeedTable t = needTableFromRows(rows, "csLvData.csv");
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 10);
    EXPECT_EQ(t[2], 0);  // no row: that level is free
    EXPECT_EQ(t[3], 30);
    EXPECT_EQ(getSoulForClassUp(t, 0, 3), 40);
}

TEST(ClassUpRules, AwakeningAndMasterLevel) {
    EXPECT_EQ(classLvMax(0), 100);
    EXPECT_EQ(classLvMax(1), 200);
    EXPECT_EQ(kakuseiStones(0), 100);
    EXPECT_EQ(kakuseiStones(1), 200);
    EXPECT_TRUE(kakuseiAffordable({100, 0}, 100, 0));
    // 99,999,999 is one unit below the price of 100,000,000.
    EXPECT_FALSE(kakuseiAffordable({99, 999999}, 100, 0));
    EXPECT_FALSE(kakuseiAffordable({100, 0}, 99, 0));
    struct Case {
        int lv, msLv, want;
    };
    // Level 9999 gives 1 with a master level of -1 and 2 from 0 upwards. Below 9999 the result is
    // 0 unless the master level is positive.
    for (const Case& c : {Case{9998, -1, 0}, Case{9998, 0, 0}, Case{9998, 3, 2}, Case{9999, -1, 1},
                          Case{9999, 0, 2}, Case{9999, 40, 2}}) {
        SCOPED_TRACE(std::to_string(c.lv) + "/" + std::to_string(c.msLv));
        EXPECT_EQ(msDispKbn(c.lv, c.msLv), c.want);
    }
}

TEST(ClassUpRules, TheHeldStepDoublesEverySixteenTicks) {
    Hold h;
    std::vector<int> steps;
    for (int i = 0; i < 50; ++i) {
        // The step is recorded before the tick, so steps[i] is the value after i ticks. Fifty
        // rounds just reach the fourth size, 8, at indexes 48 and 49.
        steps.push_back(h.step);
        h = holdTick(h);
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(steps[size_t(i)], i < 16 ? 1 : i < 32 ? 2 : i < 48 ? 4 : 8) << i;
}

TEST(ClassUpRules, PointsNeverGoBelowZero) {
    struct Case {
        Points from;
        int delta;
        Points want;
    };
    // Row and free points keep their sum in each case. A move larger than the supply is cut short,
    // not refused: 8 asked with 3 free moves 3. A free count already below zero is left alone.
    const Case cases[] = {
        {{0, 100}, 1, {1, 99}}, {{5, 3}, 8, {8, 0}},  {{5, 0}, 4, {5, 0}},   {{5, 2}, -3, {2, 5}},
        {{2, 5}, -8, {0, 7}},   {{0, 7}, -1, {0, 7}}, {{0, -3}, 1, {0, -3}},
    };
    for (const Case& c : cases) {
        const Points p = changePoints(c.from, c.delta);
        EXPECT_EQ(p.row, c.want.row) << c.from.row << " " << c.delta;
        EXPECT_EQ(p.free, c.want.free) << c.from.row << " " << c.delta;
    }
}
