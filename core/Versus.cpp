/*
 * Brings a rival's record into fightable ranges, decides a battle that ran out of time, and
 * carries the outcome through the key-value store to the screen that settles it. storePending
 * writes the fields, loadPending reads them back with range checks on the numbers, and
 * clearPending ends the cycle by resetting the result key. That key alone decides whether an
 * outcome is waiting.
 */
#include "core/Versus.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/OrderCodes.h"
#include "core/Records.h"
#include "core/StoreKeys.h"
#include "engine/Base.h"
#include "engine/Store.h"

namespace SK = StoreKeys;

namespace Versus {

namespace {

// A code counts as valid only if decoding it and encoding it again gives the same number. The
// empty order, -1, passes without being decoded; -2 and below fail.
bool validOrderCode(int32_t code) {
    if (code < 0) return code == -1;
    orderInfo o = OrderSetStore::getOrderInfoForDB(code);
    return o.target >= 0 && OrderSetStore::isValidOrder(o) && OrderSetStore::getOrderForDB(o) == code;
}

// Parses the whole text as a decimal number. "12x" leaves end on the x and reads as 0, as do
// negative and overflowing values; errno is cleared first because strtoll sets it only on error.
// The empty text needs its own test, since end then already points at the terminator.
int64_t readDamage(const char* key) {
    const std::string text = eng::Store::get()->getString(key, "0");
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || v < 0) {
        eng::log("Versus: stored %s \"%s\" is not a damage total; read as 0", key, text.c_str());
        return 0;
    }
    return v;
}

}  // namespace

bool slotHasFighter(const playerSt& rival, int slot) {
    return slot >= 0 && slot < 3 && rival.partyCharaNo[slot] >= 0 &&
           rival.partyCharaNo[slot] < kCharaMstCount;
}

bool checkRival(playerSt& p) {
    auto mend = [&p](const char* what, int slot, int32_t from, int32_t to) {
        eng::log("PvP: rival %s: %s of slot %d was %d, now %d", p.objId.c_str(), what, slot, from, to);
    };
    int fighters = 0;
    for (int j = 0; j < 3; ++j) {
        int32_t& no = p.partyCharaNo[j];
        if (no < -1 || no >= kCharaMstCount) {
            mend("character", j, no, -1);
            no = -1;
        }
        // An empty slot is skipped, so its levels and orders stay unchecked.
        if (no < 0) continue;
        ++fighters;
        const int32_t lv = std::clamp(p.partyLv[j], kCharaLvMin, kCharaLvMax);
        if (lv != p.partyLv[j]) mend("level", j, p.partyLv[j], lv), p.partyLv[j] = lv;
        const int32_t cl = std::clamp(p.partyClassLv[j], 0, kClassLvMax);
        if (cl != p.partyClassLv[j]) mend("class level", j, p.partyClassLv[j], cl), p.partyClassLv[j] = cl;
        for (int o = 0; o < kDbPartyOrders; ++o) {
            int32_t& code = p.partyOrder[j][o];
            if (!validOrderCode(code)) mend("order", j, code, -1), code = -1;
        }
    }
    const int32_t rate = std::clamp(p.pvpRate, kRateMin, kRateMax);
    // The rate belongs to no slot, so the log line gets slot -1.
    if (rate != p.pvpRate) mend("rate", -1, p.pvpRate, rate), p.pvpRate = rate;
    if (fighters == 0) {
        eng::log("PvP: rival %s has no fighter and is refused", p.objId.c_str());
        return false;
    }
    return true;
}

Outcome timeUp(int64_t giveDamage, int64_t rivalDamage) {
    Outcome o;
    o.giveDamage = giveDamage;
    o.rivalDamage = rivalDamage;
    o.seconds = kBattleSeconds;
    if (giveDamage > rivalDamage) {
        o.result = kWin;
        o.endKbn = kEndTimeUp;
    } else if (giveDamage < rivalDamage) {
        o.result = kLoss;
        o.endKbn = kEndTimeUp;
    } else {
        o.result = kDraw;
    }
    return o;
}

void storePending(const Outcome& o) {
    eng::Store* s = eng::Store::get();
    s->setInt(SK::kPvpPendingResult, o.result);
    s->setInt(SK::kPvpPendingEndKbn, o.endKbn);
    // Damage is 64-bit and is stored as decimal text, the form readDamage parses.
    s->setString(SK::kPvpPendingGiveDamage, std::to_string(o.giveDamage));
    s->setString(SK::kPvpPendingRivalDamage, std::to_string(o.rivalDamage));
    s->setInt(SK::kPvpPendingTime, o.seconds);
    s->setInt(SK::kPvpPendingRivalRate, o.rivalRate);
    s->setString(SK::kPvpPendingRivalName, o.rivalName);
    s->flush();
}

Outcome loadPending() {
    eng::Store* s = eng::Store::get();
    Outcome o;
    o.result = s->getInt(SK::kPvpPendingResult, kNone);
    if (o.result == kNone) return o;
    if (o.result < kWin || o.result > kDraw) {
        eng::log("Versus: stored result %d is not a result; nothing to settle", o.result);
        o.result = kNone;
        return o;
    }
    o.endKbn = s->getInt(SK::kPvpPendingEndKbn, kEndNone);
    if (o.endKbn < kEndNone || o.endKbn > kEndEscape) {
        eng::log("Versus: stored end reason %d is not a reason; read as none", o.endKbn);
        o.endKbn = kEndNone;
    }
    o.giveDamage = readDamage(SK::kPvpPendingGiveDamage);
    o.rivalDamage = readDamage(SK::kPvpPendingRivalDamage);
    // A stored 75 becomes 60 and a stored -5 becomes 0.
    o.seconds = std::clamp(s->getInt(SK::kPvpPendingTime, 0), 0, kBattleSeconds);
    o.rivalRate = std::clamp(s->getInt(SK::kPvpPendingRivalRate, kRateMin), kRateMin, kRateMax);
    o.rivalName = s->getString(SK::kPvpPendingRivalName, "");
    return o;
}

// The other keys keep their old values, which loadPending does not read because it returns as soon
// as the result is kNone.
void clearPending() {
    eng::Store::get()->setInt(SK::kPvpPendingResult, kNone);
}

}  // namespace Versus
