/*
 * Computes how a versus battle changes a player's record, what the daily present holds and how a
 * battle id is spelled. settle() takes its rate change from getChangeRate() and, after a win, adds
 * the bonus from getRenshoBonus(). Random draws and today's date come in as arguments, and results
 * are returned for the caller to store.
 */
#include "online/PvPRules.h"

#include <algorithm>
#include <cmath>

#include "core/CommonFormula.h"
#include "core/Records.h"

namespace PvPRules {

namespace {

int32_t capped(int64_t v, int32_t lo, int32_t hi) {
    return int32_t(std::clamp<int64_t>(v, lo, hi));
}

}  // namespace

int32_t getChangeRate(int32_t mine, int32_t rival, int32_t result) {
    // Division drops the fraction toward zero, so a gap below 10 counts as none. At 1000 against
    // 1500 diff is 50: a win gives 70, and a loss gives 30, held to -5.
    const int64_t diff = (int64_t(rival) - mine) / 10;
    if (result == kWin) return mine == rival ? 20 : capped(20 + diff, 1, 300);
    if (result == kLoss) return mine == rival ? -20 : capped(diff - 20, -150, -5);
    return 0;
}

int32_t getRenshoBonus(int32_t change, int32_t streak) {
    if (streak <= 4) return 0;
    const double factor = std::min(2.0 * streak / 100.0, 2.0);
    return std::max<int32_t>(int32_t(std::trunc(change * factor)), 1);
}

Settled settle(const Record& before, int32_t rivalRate, int32_t result) {
    Settled s;
    s.after = before;
    s.change = getChangeRate(before.rate, rivalRate, result);
    if (result == kWin) {
        s.after.win = capped(int64_t(before.win) + 1, 0, INT32_MAX);
        s.after.streak = capped(int64_t(before.streak) + 1, 0, kStreakMax);
        // The streak already counts this win, so the fifth win in a row is the first to pay: on
        // equal rates 20 x 0.1 gives 2.
        s.bonus = getRenshoBonus(s.change, s.after.streak);
    } else {
        if (result == kLoss)
            s.after.lose = capped(int64_t(before.lose) + 1, 0, INT32_MAX);
        else
            s.after.draw = capped(int64_t(before.draw) + 1, 0, INT32_MAX);
        s.after.streak = 0;
    }
    s.after.rate = capped(int64_t(before.rate) + s.change + s.bonus, kRateMin, kRateMax);
    return s;
}

bool streakOfferShown(int32_t result, int32_t oldStreak, double draw) {
    return result == kLoss && oldStreak >= 5 && draw < 0.3;
}

Present presentForRate(int32_t rate) {
    Present p;
    const int64_t r = rate;
    p.stage = int32_t(r <= 10000 ? 2 * r : r <= 100000 ? r / 4 + 20000 : r / 20 + 40000);
    const int gold = CommonFormula::getBaseSozaiForStage(p.stage, sozaiKbnGold, -1);
    const int gem = CommonFormula::getBaseSozaiForStage(p.stage, sozaiKbnGem, -1);
    p.amounts[0] = capped(int64_t(gold) * 150, 0, INT32_MAX);
    // The integer division comes before the x 15: a base of 7 gives 70 / 3 = 23, then 345.
    p.amounts[1] = capped(int64_t(gem) * 10 / 3 * 15, 0, INT32_MAX);
    p.amounts[2] = p.amounts[0];
    p.amounts[3] = int32_t(r < 1000 ? 30 : r <= 99999 ? r / 1000 + 30 : r / 10000 + 130);
    return p;
}

bool presentOffered(bool clockGood, int32_t lastTakenDate, int32_t today) {
    return clockGood && lastTakenDate != today;
}

std::string battleIdFromDraws(const std::array<uint32_t, kBattleIdLength>& draws) {
    static constexpr const char* kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    for (uint32_t d : draws) id += kChars[d % 36];
    return id;
}

}  // namespace PvPRules
