/*
 * Keeps a timed fight's clock and damage totals and settles how it ended. Time running out, a wipe
 * and an escape all go through end, where the first to arrive fixes the result.
 */
#include "battle/VersusState.h"

#include <algorithm>

namespace {

constexpr int32_t kClockFrames = 60;  // the accumulator runs past this, then a second passes

}  // namespace

void VersusState::start() {
    *this = VersusState{};
    sec = Versus::kBattleSeconds;
}

VersusState::ClockStep VersusState::stepClock(int32_t S) {
    ClockStep r;
    // At S 1 the accumulator climbs from 0 to 61 in 61 calls and the 62nd passes the second; any
    // excess is dropped.
    if (frameAcc <= kClockFrames) {
        frameAcc += S;
        return r;
    }
    frameAcc = 0;
    sec = std::max(sec - 1, 0);
    r.second = true;
    if (sec > 0) return r;
    r.out = true;
    if (!ended) {
        const Versus::Outcome o = Versus::timeUp(giveDamage, rivalDamage);
        r.ended = end(o.result, o.endKbn);
    }
    return r;
}

// A hit on the rival counts as damage the party gave.
void VersusState::hit(int side, int64_t amount) {
    if (amount <= 0) return;
    (side == 1 ? giveDamage : rivalDamage) += amount;
}

bool VersusState::wipe(int side) {
    return end(side == 1 ? Versus::kWin : Versus::kLoss, Versus::kEndWipe);
}

bool VersusState::escape() {
    return end(Versus::kLoss, Versus::kEndEscape);
}

bool VersusState::end(int32_t r, int32_t kbn) {
    if (ended) return false;
    ended = true;
    result = r;
    endKbn = kbn;
    return true;
}

Versus::Outcome VersusState::outcome() const {
    Versus::Outcome o;
    o.result = result;
    o.endKbn = endKbn;
    o.giveDamage = giveDamage;
    o.rivalDamage = rivalDamage;
    o.seconds = seconds();
    return o;
}
