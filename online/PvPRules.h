// The rules of the versus lobby, apart from drawing: the rate change and the streak bonus, how a
// result is settled, the daily present, the battle id, and the check of a rival's record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/PlayerRecords.h"
#include "core/Versus.h"

namespace PvPRules {

using Versus::kRateMax;
using Versus::kRateMin;
constexpr int32_t kRateStart = 1000;
constexpr int32_t kStreakMax = 999999;
constexpr int kBattleIdLength = 10;

using Versus::kDraw;
using Versus::kLoss;
using Versus::kNone;
using Versus::kWin;
using Versus::Result;

// Rate change of one battle: win 20 on equal rates, else clamp(20 + (rival - mine) / 10, 1, 300);
// loss -20 on equal rates, else clamp((rival - mine) / 10 - 20, -150, -5); anything else 0.
int32_t getChangeRate(int32_t mine, int32_t rival, int32_t result);
// Streak bonus: 0 up to a streak of 4; else change x min(2 streak / 100, 2.0), at least 1.
int32_t getRenshoBonus(int32_t change, int32_t streak);

// The record before and after a result.
struct Record {
    int32_t win = 0;
    int32_t lose = 0;
    int32_t draw = 0;
    int32_t rate = kRateStart;
    int32_t streak = 0;
};
struct Settled {
    Record after;
    int32_t change = 0;
    int32_t bonus = 0;
};
// Settles one result against the rival's rate. Counters are capped, the rate stays in 1-999,999.
Settled settle(const Record& before, int32_t rivalRate, int32_t result);

// Whether the streak-restore offer is shown: a loss that ended a streak of 5 or more, and a draw
// in [0, 1) below 0.3.
bool streakOfferShown(int32_t result, int32_t oldStreak, double draw);

// The daily present for a rate: gold, gems (each of the three), magic sand, red crystals.
struct Present {
    int32_t stage = 0;
    std::array<int32_t, 4> amounts{};
};
Present presentForRate(int32_t rate);
// Whether the present is offered: only on a good clock and when it was not taken today.
bool presentOffered(bool clockGood, int32_t lastTakenDate, int32_t today);

// "abcdefghijklmnopqrstuvwxyz0123456789"[draw % 36] for each of ten draws.
std::string battleIdFromDraws(const std::array<uint32_t, kBattleIdLength>& draws);

// The check of a rival's record (shared with the battle).
using Versus::checkRival;
using Versus::slotHasFighter;

}  // namespace PvPRules
