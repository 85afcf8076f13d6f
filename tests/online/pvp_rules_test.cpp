// The versus rules: rate change, streak bonus, settling, the daily present, the rival check.
#include <gtest/gtest.h>

#include "core/CommonFormula.h"
#include "online/PvPRules.h"

using namespace PvPRules;

// A win changes the rate by a tenth of the gap plus 20, held to 1..300; a loss by a tenth of the
// gap minus 20, held to -150..-5. Losing at 1000 to 1300 gives 30 - 20 = 10, which the limit turns
// into -5. The tenth is cut toward zero: a rival at 991 still gives 20, one at 989 gives 19.
TEST(PvPRules, RateChangeOverAGridOfRates) {
    struct Case {
        int32_t mine, rival, result, change;
    } cases[] = {
        {1000, 1000, kWin, 20},   {1000, 1300, kWin, 50},  {1000, 4000, kWin, 300},  {1000, 500, kWin, 1},
        {1000, 1009, kWin, 20},   {1000, 991, kWin, 20},   {1000, 989, kWin, 19},    {1, 999999, kWin, 300},
        {1000, 1000, kLoss, -20}, {1000, 1300, kLoss, -5}, {1000, 100, kLoss, -110}, {2000, 1, kLoss, -150},
        {1000, 1011, kLoss, -19}, {1000, 1000, kDraw, 0},  {1000, 4000, kDraw, 0},   {1000, 4000, kNone, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getChangeRate(c.mine, c.rival, c.result), c.change)
            << c.mine << " vs " << c.rival << " r" << c.result;
}

// From a streak of 5 the bonus is 2 % of the change per win, cut down, at least 1 and at most
// twice the change: 33 at a streak of 7 is 14 % = 4.62, so 4.
TEST(PvPRules, StreakBonus) {
    struct Case {
        int32_t change, streak, bonus;
    } cases[] = {{20, 4, 0},    {300, 4, 0},   {20, 5, 2}, {1, 5, 1},
                 {20, 100, 40}, {20, 150, 40}, {33, 7, 4}, {300, 999999, 600}};
    for (const Case& c : cases)
        EXPECT_EQ(getRenshoBonus(c.change, c.streak), c.bonus) << c.change << "/" << c.streak;
}

// The record is written as win, lose, draw, rate, streak.
TEST(PvPRules, SettleKeepsRateInRangeAndResetsStreak) {
    // A win making a streak of 5 earns the bonus on top of the change.
    Settled s = settle({3, 1, 0, 1000, 4}, 1000, kWin);
    EXPECT_EQ(s.after.win, 4);
    EXPECT_EQ(s.after.streak, 5);
    EXPECT_EQ(s.change, 20);
    EXPECT_EQ(s.bonus, 2);
    EXPECT_EQ(s.after.rate, 1022);
    // Floor and ceiling.
    EXPECT_EQ(settle({0, 0, 0, 5, 0}, 5, kLoss).after.rate, 1);
    // 999990 + 20 would pass the ceiling.
    EXPECT_EQ(settle({0, 0, 0, 999990, 0}, 999990, kWin).after.rate, 999999);
    // A draw keeps the rate and resets the streak; a loss counts and resets.
    Settled d = settle({1, 2, 3, 1500, 9}, 1200, kDraw);
    EXPECT_EQ(d.after.rate, 1500);
    EXPECT_EQ(d.after.streak, 0);
    EXPECT_EQ(d.after.draw, 4);
    EXPECT_EQ(d.after.lose, 2);
    Settled l = settle({1, 2, 3, 1500, 9}, 1500, kLoss);
    EXPECT_EQ(l.after.lose, 3);
    EXPECT_EQ(l.after.streak, 0);
    EXPECT_EQ(l.bonus, 0);
    EXPECT_EQ(l.after.rate, 1480);
    // The streak is capped.
    EXPECT_EQ(settle({0, 0, 0, 1000, kStreakMax}, 1000, kWin).after.streak, kStreakMax);
}

// The streak passed in is the one before the loss, as settling leaves 0. The offer needs a loss, a
// streak of at least 5 and a draw below 0.3.
TEST(PvPRules, StreakOffer) {
    EXPECT_FALSE(streakOfferShown(kLoss, 4, 0.0));
    EXPECT_TRUE(streakOfferShown(kLoss, 5, 0.299));
    EXPECT_FALSE(streakOfferShown(kLoss, 5, 0.3));
    EXPECT_FALSE(streakOfferShown(kDraw, 9, 0.0));
    EXPECT_FALSE(streakOfferShown(kWin, 9, 0.0));
}

// The stage is twice the rate up to 10000, then 20000 + rate / 4, and from 100000 on 40000 + rate
// / 20. Crystals are 30 + rate / 1000 below 100000 and 130 + rate / 10000 from there, hence the
// step from 129 to 140.
TEST(PvPRules, PresentByRate) {
    struct Case {
        int32_t rate, stage, crystals;
    } cases[] = {{1, 2, 30},           {999, 1998, 30},     {1000, 2000, 31},     {10000, 20000, 40},
                 {10001, 22500, 40},   {99999, 44999, 129}, {100000, 45000, 140}, {100001, 45000, 140},
                 {150000, 47500, 145}, {999999, 89999, 229}};
    for (const Case& c : cases) {
        Present p = presentForRate(c.rate);
        EXPECT_EQ(p.stage, c.stage) << c.rate;
        EXPECT_EQ(p.amounts[3], c.crystals) << c.rate;
        const int gold = CommonFormula::getBaseSozaiForStage(c.stage, sozaiKbnGold, -1);
        const int gem = CommonFormula::getBaseSozaiForStage(c.stage, sozaiKbnGem, -1);
        EXPECT_EQ(p.amounts[0], gold * 150) << c.rate;
        EXPECT_EQ(p.amounts[2], gold * 150) << c.rate;
        // The division by 3 comes before the factor 15, so its remainder is lost: a gem value of 4
        // gives 13 * 15 = 195, not 200.
        EXPECT_EQ(p.amounts[1], (gem * 10 / 3) * 15) << c.rate;
    }
}

TEST(PvPRules, PresentOncePerDayAndNeverOnABadClock) {
    EXPECT_TRUE(presentOffered(true, 20261228, 20261229));
    EXPECT_FALSE(presentOffered(true, 20261229, 20261229));
    EXPECT_TRUE(presentOffered(true, 20261229, 20261230));
    EXPECT_FALSE(presentOffered(false, 20261228, 20261229));
}

TEST(PvPRules, BattleIdFromDraws) {
    // Each draw is taken modulo 36, with a to z first and then 0 to 9: 36 wraps to a, and
    // 4294967295 leaves 3, which is d.
    EXPECT_EQ(battleIdFromDraws({0, 25, 26, 35, 36, 71, 1, 2, 3, 4294967295u}), "az09a9bcdd");
}

TEST(PvPRules, RivalCheckClampsDropsAndRefuses) {
    playerSt p;
    p.objId = "r1";
    p.pvpRate = -50;
    p.partyCharaNo[0] = 3;
    p.partyLv[0] = 0;
    p.partyClassLv[0] = 500;
    p.partyCharaNo[1] = 35;  // outside the master table
    p.partyCharaNo[2] = -1;
    for (int o = 0; o < kDbPartyOrders; ++o) p.partyOrder[0][o] = -1;
    p.partyOrder[0][0] = 10000001;  // target 1, cond 0, detail 0, action 1
    p.partyOrder[0][1] = 90000001;  // target 9: outside
    p.partyOrder[0][2] = -7;
    p.partyOrder[0][3] = 10000099;  // action 99: outside
    // One usable fighter is enough to accept the rival; bad slots and orders become -1 one by one,
    // and levels and rate are pulled into range.
    ASSERT_TRUE(checkRival(p));
    EXPECT_EQ(p.partyLv[0], 1);
    EXPECT_EQ(p.partyClassLv[0], Versus::kClassLvMax);
    EXPECT_EQ(p.partyCharaNo[1], -1);
    EXPECT_TRUE(slotHasFighter(p, 0));
    EXPECT_FALSE(slotHasFighter(p, 1));
    EXPECT_FALSE(slotHasFighter(p, 2));
    EXPECT_EQ(p.partyOrder[0][0], 10000001);
    EXPECT_EQ(p.partyOrder[0][1], -1);
    EXPECT_EQ(p.partyOrder[0][2], -1);
    EXPECT_EQ(p.partyOrder[0][3], -1);
    EXPECT_EQ(p.pvpRate, 1);

    // With no usable slot left the rival is refused.
    playerSt none;
    none.partyCharaNo[0] = 99;
    none.partyCharaNo[1] = -1;
    none.partyCharaNo[2] = -3;
    EXPECT_FALSE(checkRival(none));
}
