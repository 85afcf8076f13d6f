// The versus fight apart from its drawing: the 60-second clock, the two damage totals, and how and
// when the fight ended. The battle state holds one; the battle screen steps it, draws the clock and
// hands the outcome to the lobby. Every field starts at 0 when value-initialised; start() sets the
// clock.
#pragma once

#include <cstdint>

#include "core/Versus.h"

struct VersusState {
    int32_t sec = 0;          // seconds left on the clock
    int32_t frameAcc = 0;     // speed-frames toward the next second
    int64_t giveDamage = 0;   // dealt by the party (64 bits: a minute of hits capped at 999,999,999 each)
    int64_t rivalDamage = 0;  // dealt by the rival
    bool ended = false;       // the fight is over (or was never fought): no further step
    int32_t result = Versus::kNone;
    int32_t endKbn = Versus::kEndNone;

    // A fresh fight: the full clock, no damage, not ended.
    void start();
    // What one frame at speed S did to the clock.
    struct ClockStep {
        bool second = false;  // a second passed (the clock shows a new value)
        bool out = false;     // the clock stands at 0: the fight runs no further step
        bool ended = false;   // this step ended the fight (time up)
    };
    ClockStep stepClock(int32_t S);
    // A hit of `amount` points on a combatant of `side` (0 the party, 1 the rival); heals count nothing.
    void hit(int side, int64_t amount);
    // A side with nobody left in the line loses (wipe); true when this ended the fight.
    bool wipe(int side);
    // The player leaves: a loss (escape); true when this ended the fight.
    bool escape();
    // The outcome as the lobby settles it (the rival's rate and name are the caller's).
    Versus::Outcome outcome() const;
    // Seconds the fight took.
    int32_t seconds() const { return Versus::kBattleSeconds - sec; }

private:
    bool end(int32_t r, int32_t kbn);
};
