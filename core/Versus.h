// What the versus battle and the versus lobby share: the check of a rival's record before it is
// fought, and the outcome of a battle as the battle hands it to the lobby. The outcome is stored
// before the battle leaves, so that neither a lobby opened twice nor a kill between the two
// screens settles it twice or loses it.
#pragma once

#include <cstdint>
#include <string>

#include "core/PlayerRecords.h"

namespace Versus {

constexpr int32_t kRateMin = 1;
constexpr int32_t kRateMax = 999999;
constexpr int32_t kCharaLvMin = 1;
constexpr int32_t kCharaLvMax = 9999;
constexpr int32_t kClassLvMax = 200;
constexpr int32_t kBattleSeconds = 60;

// The rival's record as it may be fought: character numbers outside the master table empty their
// slot (-1), levels and class levels are clamped, order codes that do not decode are dropped (-1),
// the rate is clamped. Each mend is logged. False when no slot holds a fighter: the rival is refused.
bool checkRival(playerSt& rival);
// Whether a party slot of a checked rival holds a fighter.
bool slotHasFighter(const playerSt& rival, int slot);

// Results and end reasons of a versus battle.
enum Result : int32_t { kNone = 0, kWin = 1, kLoss = 2, kDraw = 3 };
enum EndKbn : int32_t { kEndNone = 0, kEndWipe = 1, kEndTimeUp = 2, kEndEscape = 3 };

struct Outcome {
    int32_t result = kNone;
    int32_t endKbn = kEndNone;
    int64_t giveDamage = 0;   // dealt by the player's party
    int64_t rivalDamage = 0;  // dealt by the rival
    int32_t seconds = 0;      // seconds the battle took
    int32_t rivalRate = 0;
    std::string rivalName;
};

// The outcome when the clock runs out: more damage wins, less loses, equal is a draw (no reason).
Outcome timeUp(int64_t giveDamage, int64_t rivalDamage);

// Writes the outcome into the store and flushes.
void storePending(const Outcome& o);
// The stored outcome; result kNone when nothing waits. Values outside their ranges are logged and
// read as nothing waiting (result) or clamped.
Outcome loadPending();
// Marks the stored outcome settled (no flush: the caller flushes it with what it settled).
void clearPending();

}  // namespace Versus
