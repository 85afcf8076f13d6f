/*
 * Turns combat numbers and combatant records into amounts, chance results and plans, keeping no
 * state of its own between calls. Amounts are worked out in 64-bit or real arithmetic and brought
 * back to int32 with a cut at the range ends, so big inputs saturate instead of wrapping. Planning
 * starts in planMember, which walks the orders by index: targetForCond lists candidates for the
 * target code, applies the condition and asks actionFeasible, and fallbackTarget supplies a plain
 * attack when no order holds. Enemies without orders take their targets from enemyTargets or
 * brainwashVictim. Plans read the records as they stand at the call, so a later change of hp,
 * battleSt or a status needs a new plan.
 */
#include "battle/CombatRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CombatRules {

namespace {

// Truncation toward zero, kept inside the int32 range (NaN reads as 0).
int32_t trunc32(double x) {
    // NaN fails both range comparisons below, so it has to be caught first. Casting NaN or an
    // out-of-range double to an integer is undefined in C++, which is why the cast comes last.
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

int32_t clamp32(int64_t x) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool validSlot(int slot) {
    return slot >= 0 && slot < 3;
}

// The base record supplies lv, rank and, through its hp, the maximum HP; the current record
// supplies the present hp, battleSt and the statuses. Neither accessor checks its indexes, so side
// must be 0 or 1 and slot 0 to 2.
const charaStatusInfo& baseOf(const BattleView& v, int side, int slot) {
    return v.base[side][slot];
}
const charaStatusInfo& nowOf(const BattleView& v, int side, int slot) {
    return v.now[side][slot];
}

// An empty slot is recognised by the base record's level, not by its HP, so a combatant at 0 HP
// still counts as filled.
bool filled(const BattleView& v, int side, int slot) {
    return baseOf(v, side, slot).lv > 0;
}

// Brainwash exists only for enemies in normal mode.
bool brainwashed(const BattleView& v, int side, int slot) {
    return !v.versus && side == 1 && nowOf(v, side, slot).brainWashFlg != 0;
}

// Actions aimed at the other side; the support actions and defend / counter stance aim at the own
// side; charge and retreat act on the actor alone.
bool offensiveAction(int action) {
    switch (action) {
        case orderActionAttack:
        case orderActionHissatu:
        case orderActionTyohatu:
        case orderActionNorou:
        case orderActionDoku:
        case orderActionJibaku:
            return true;
        default:
            return false;
    }
}
bool actorOnlyAction(int action) {
    return action == orderActionTame || action == orderActionTaihi;
}

struct Candidate {
    int side;
    int slot;
};

// Step 1 of the target search: the candidates of the target code, in list order.
int candidatesFor(const BattleView& v, int targetKind, int side, int slot, Candidate out[3]) {
    const int own = side, other = 1 - side;
    int n = 0;
    auto add = [&](int s, int k) {
        if (filled(v, s, k)) out[n++] = {s, k};
    };
    switch (targetKind) {
        case orderTargetSelf:
            add(own, slot);
            break;
        case orderTargetOwnSide:
            for (int k = 0; k < 3; ++k) add(own, k);
            break;
        case orderTargetOtherSide:
            for (int k = 0; k < 3; ++k) add(other, k);
            break;
        case orderTargetMain:
        case orderTargetSub1:
        case orderTargetSub2:
            // Works because the main, sub 1 and sub 2 codes are consecutive: subtracting the main
            // code gives slot 0, 1 or 2.
            add(own, targetKind - orderTargetMain);
            break;
        case orderTargetBoss:
            // Rank marks a boss only outside versus. In versus this code finds nobody here, while
            // the not-boss code below accepts the whole other side.
            if (!v.versus)
                for (int k = 0; k < 3; ++k)
                    if (baseOf(v, other, k).rank >= kBossRank) add(other, k);
            break;
        case orderTargetNotBoss:
            for (int k = 0; k < 3; ++k)
                if (v.versus || baseOf(v, other, k).rank < kBossRank) add(other, k);
            break;
        default:
            break;
    }
    return n;
}

bool alive(const BattleView& v, const Candidate& c) {
    return nowOf(v, c.side, c.slot).battleSt == 0;
}

// Judges battleSt itself, unlike the other conditions, because the retreat status has to match a
// combatant that alive would reject.
bool hasStatus(const BattleView& v, const Candidate& c, int status, int targetKind) {
    const charaStatusInfo& n = nowOf(v, c.side, c.slot);
    if (n.battleSt == 2) return false;
    if (status == orderStatusTaihi) {
        // A retreated combatant is found only through the own-side, main or sub codes. The self
        // code is left out, and so are the codes for the other side.
        const bool ownCode = targetKind == orderTargetOwnSide || targetKind == orderTargetMain ||
                             targetKind == orderTargetSub1 || targetKind == orderTargetSub2;
        return n.battleSt == 1 && ownCode;
    }
    if (n.battleSt != 0) return false;
    // The turn counters mean active while above 0, but the two taunt fields hold a slot number.
    // Slot 0 is a real taunter or target there, so the test is >= 0 and a negative value means
    // none.
    switch (status) {
        case orderStatusTame:
            return n.tameTurn > 0;
        case orderStatusBikaihuku:
            return n.regenTurn > 0;
        case orderStatusEngo:
            return n.hojoTurn > 0;
        case orderStatusTyohatu:
            return n.tyohatuTarget >= 0;
        case orderStatusTyohatuSare:
            return n.tyohatuFrom >= 0;
        case orderStatusSento:
            return true;
        case orderStatusNorou:
            return n.norouTurn > 0;
        case orderStatusDoku:
            return n.dokuTurn > 0;
        default:
            return false;
    }
}

}  // namespace

// --- damage ---

int32_t calcDamage(int32_t atk, int32_t def) {
    // Each quotient is truncated on its own before the sum. ATK 100 against DEF 60 gives 50 - 15 +
    // 2 = 37; a defence that outweighs the attack still lets 1 through.
    const int64_t k = int64_t{atk} / 2 - int64_t{def} / 4 + int64_t{atk} / 40;
    return k < 1 ? 1 : clamp32(k);
}

int32_t atkSum(const charaStatusInfo& c) {
    // Widening the first operand makes the whole chain 64-bit, so the sum cannot overflow before
    // clamp32 cuts it. The curse part is added like the others, whereas norouValue returns a
    // positive amount, so it lowers the sum only when the record holds it negated.
    return clamp32(int64_t{c.attack} + c.weaponAtk + c.tameAtk + c.hojoAtk + c.tyohatuAtk + c.norouAtk +
                   c.skillAtk + c.passiveAtk);
}

int32_t defSum(const charaStatusInfo& c) {
    return clamp32(int64_t{c.deffence} + c.armorDef + c.hojoDef + c.tyohatuDef + c.norouDef + c.skillDef +
                   c.passiveDef + c.defendDef);
}

int32_t applyHitModifiers(int32_t k, float up, float guildUp, float otherCut) {
    // Float arithmetic throughout: a 10 % cut of 100 is 90.
    if (up > 0) k = trunc32(static_cast<float>(k) * (1 + up));
    // Each step truncates before the next, so the factors must not be merged: 5 with two rises of
    // 0.5 goes 5, 7, 10, while 5 x 2.25 at once would give 11. No minimum of 1 is restored, so a
    // cut can bring a hit of 1 down to 0.
    if (guildUp > 0) k = trunc32(static_cast<float>(k) * (1 + guildUp));
    if (otherCut > 0) k = trunc32(static_cast<float>(k) * (1.0f - otherCut));
    return k;
}

int32_t applyEnemyHitModifiers(int32_t k, float partyCut, float guildCut) {
    if (partyCut > 0) k = trunc32(static_cast<float>(k) * (1 - partyCut));
    if (guildCut > 0) k = trunc32(static_cast<float>(k) * (1 - guildCut));
    return k;
}

int32_t hissatuDamage(int32_t atk, int32_t def) {
    // The factor is applied to the attack, not to the finished damage, so the defence counts just
    // once. ATK 100 against DEF 60 becomes 150, then 75 - 15 + 3 = 63.
    return calcDamage(trunc32(atk * 1.5), def);
}

int32_t hissatuCost(int32_t maxHp) {
    // Truncation makes the strike free for a maximum below 5: 4 x 0.2 is 0.8, which becomes 0.
    return trunc32(maxHp * 0.2);
}

int32_t atkAgainstAiling(int32_t sum, int32_t v) {
    // Dividing by 100.0 keeps the fraction; an integer division would drop any v below 100. A sum
    // of 200 with v 50 gives 300.
    return trunc32(sum * (v / 100.0 + 1));
}

int32_t counterAtk(int32_t atk) {
    return trunc32(atk * 1.2);
}

int32_t reflectAmount(int32_t k, int32_t v) {
    // The minimum also holds for small shares: 5 % of 10 is 0.5, truncates to 0 and is raised to
    // 1.
    return std::max(1, percentOf(k, v));
}

int32_t percentOf(int32_t amount, int32_t v) {
    // The product is formed in double, so a large amount times v cannot overflow int32 before the
    // division.
    return trunc32(static_cast<double>(amount) * v / 100);
}

int32_t percentOfMax(int32_t maxHp, int32_t v) {
    return trunc32(static_cast<double>(maxHp) * v / 100);
}

// --- heals, poison, statuses ---

int32_t healAmount(int32_t maxHp, float t12) {
    // With T12 at 0 a maximum of 1000 heals 300; with T12 at 1 it heals 600. The result is not
    // capped at the HP still missing.
    return trunc32(static_cast<double>(maxHp) * (0.3 + 0.3 * t12));
}

int32_t poisonDamage(int32_t hp, bool enemy, float t14) {
    // The treasure effect strengthens poison on enemies only; for the party t14 is ignored. At 5
    // HP a tenth truncates to 0, so the minimum of 1 keeps the poison working.
    const int32_t p = enemy ? trunc32(hp * (0.1 + 0.1 * t14)) : trunc32(hp * 0.1);
    return std::max(1, p);
}

int32_t regenAmount(int32_t maxHp, float t15) {
    const float x = static_cast<float>(0.1 + t15 * 0.1);
    return std::max(1, trunc32(static_cast<double>(maxHp) * x));
}

int32_t retreatHealAmount(int32_t maxHp, float t9) {
    const int32_t h = trunc32(maxHp * (0.1 + t9 * 0.1));
    // Only a result of 0 or less is replaced by 10; it is not a minimum of 10. A maximum of 50
    // with T9 at 0 heals 5, while a maximum of 9 truncates to 0 and heals 10.
    return h <= 0 ? 10 : h;
}

int32_t tameAtk(int32_t baseAtk, float t10) {
    // With T10 at 0 the charge adds half the base attack, with T10 at 1 the full base. The cover
    // and curse amounts below follow the same pattern from 30 % and 20 %.
    const float x = (50 + t10 * 50) / 100;
    return trunc32(static_cast<double>(baseAtk) * x);
}

int32_t hojoValue(int32_t baseValue, float t11) {
    const float x = (30 + t11 * 30) / 100;
    return trunc32(static_cast<double>(baseValue) * x);
}

int32_t norouValue(int32_t baseValue, float t13) {
    const float x = (20 + t13 * 20) / 100;
    return trunc32(static_cast<double>(x) * baseValue);
}

int32_t tyohatuAtk(int32_t baseAtk) {
    return trunc32(baseAtk * 0.5);
}

int32_t tyohatuDef(int32_t baseDef) {
    // Negative because defSum adds this part like the others.
    return -trunc32(0.5 * baseDef);
}

// --- HP ratio ---

float hpRatio(int32_t hp, int32_t maxHp) {
    if (maxHp <= 0) return 0;
    return static_cast<float>(static_cast<double>(hp) / maxHp);
}

float hpPercent(int32_t hp, int32_t maxHp) {
    if (maxHp <= 0) return 0;
    // Not limited to 0..100, unlike hpBarPercent, because order conditions compare the raw ratio.
    return static_cast<float>(hp * 100.0 / maxHp);
}

// --- passives ---

int32_t passiveValue(int32_t initper, int32_t addper, int32_t classLv) {
    // Integer division gives one step per 20 class levels, at most 5. Level 45 makes 2 steps, so
    // initper 10 and addper 5 give 20.
    const int32_t steps = std::clamp(classLv, 0, 100) / 20;
    return clamp32(int64_t{initper} + int64_t{steps} * addper);
}

bool chanceFires(uint32_t draw, int32_t v) {
    // The sign test has to come first: a negative v cast to unsigned would be huge and fire on
    // every draw. From 100 up the passive fires each time.
    return v > 0 && draw % 100 < static_cast<uint32_t>(v);
}

bool accumulatorFires(int32_t& acc, int32_t v) {
    if (v <= 0) return false;
    // With v 40 the accumulator goes 40, 80, then 120, which fires and leaves 20. One call fires
    // at most once, even for v above 100, and a v of 0 or less leaves acc untouched.
    acc = clamp32(int64_t{acc} + v);
    if (acc > 99) {
        acc %= 100;
        return true;
    }
    return false;
}

bool hpIsFull(int32_t hp, int32_t maxHp) {
    // The test on the maximum keeps an empty record, 0 of 0, from counting as full HP.
    return maxHp > 0 && hp >= maxHp;
}

bool hpIsLow(int32_t hp, int32_t maxHp) {
    // Widened to 64 bits because hp x 10 leaves the int32 range above 214748364.
    return int64_t{hp} * 10 <= int64_t{maxHp} * 3;
}

HpEffect hpEffect(int32_t v7, int32_t v22, int32_t v23, int32_t hp, int32_t maxHp, int32_t baseAtk,
                  int32_t baseDef) {
    HpEffect e;
    const bool full = hpIsFull(hp, maxHp);
    const bool low = hpIsLow(hp, maxHp);
    // One kind decides, in the order 7, 22, 23; a later value is ignored once an earlier one is
    // above 0. When the threshold is not met the amounts come back as 0, so storing the result
    // also ends a bonus that no longer applies.
    if (v7 > 0) {
        e.passiveAtk = full ? percentOf(baseAtk, v7) : 0;
        e.passiveDef = full ? percentOf(baseDef, v7) : 0;
    } else if (v22 > 0) {
        e.passiveAtk = low ? percentOf(baseAtk, v22) : 0;
        e.passiveDef = low ? percentOf(baseDef, v22) : 0;
    } else if (v23 > 0) {
        e.speedKind = true;
        e.passiveSpeed = low ? v23 : 0;
    }
    return e;
}

int brainwashSlot(uint32_t g, const bool eligible[3]) {
    // The start is 0 to 9 and the walk runs to 19, so at least 11 steps remain and each slot is
    // reached. For g = 14 the walk starts at k = 4, slot 1; if only slots 0 and 2 are eligible, k
    // = 5 gives slot 2.
    const uint32_t from = g % 10;
    for (uint32_t k = 0; k < 20; ++k) {
        const int s = static_cast<int>(k % 3);
        if (eligible[s] && k >= from) return s;
    }
    return -1;
}

// --- party skills and bars ---

int32_t cooldownFrames(int32_t timeSec, float cut) {
    // Float arithmetic, as the set-up computes it (60 s with a cut of 0.2 gives 2880).
    const float frames = static_cast<float>(timeSec) * (1 - cut) * 60;
    // A cut above 1 would make the product negative; it counts as no cooldown.
    return std::max(0, trunc32(frames));
}

int32_t cooldownPercent(int32_t full, int32_t remaining) {
    if (full <= 0) return 100;
    // With 2880 frames in full and 720 remaining this gives 2160 x 100 / 2880 = 75. The 64-bit
    // product avoids overflow, and the clamp covers a remaining count above full or below 0.
    return static_cast<int32_t>(std::clamp<int64_t>((int64_t{full} - remaining) * 100 / full, 0, 100));
}

int32_t turnBarPercent(int32_t maximum, int32_t gauge) {
    if (maximum <= 0) return 100;
    // The gauge counts down while the bar fills: a gauge of 50 out of 200 shows 75.
    return static_cast<int32_t>(std::clamp<int64_t>((int64_t{maximum} - gauge) * 100 / maximum, 0, 100));
}

float hpBarPercent(int32_t hp, int32_t maxHp) {
    if (maxHp <= 0) return 0;
    return static_cast<float>(std::clamp(hp * 100.0 / maxHp, 0.0, 100.0));
}

int32_t skillPercent(int32_t value, int32_t p) {
    return trunc32(static_cast<double>(value) * p / 100.0);
}

// --- order evaluation ---

int targetSide(int side, int targetKind) {
    switch (targetKind) {
        case orderTargetSelf:
        case orderTargetOwnSide:
        case orderTargetMain:
        case orderTargetSub1:
        case orderTargetSub2:
            return side;
        case orderTargetOtherSide:
        case orderTargetBoss:
        case orderTargetNotBoss:
            return 1 - side;
        default:
            return -1;
    }
}

// The tests run from the general to the particular, and the order matters: unknown and actor-only
// actions are settled before the target is looked at, and side and slot are checked before they
// index the records. Whether the target still fights is not tested here; targetForCond sees to
// that through alive or hasStatus.
bool actionFeasible(const BattleView& v, int action, int side, int actor, int targetKind, int target) {
    if (action < 0) return false;                  // an unset action is no order
    if (action >= kOrderActionKinds) return true;  // unknown actions do nothing
    if (actorOnlyAction(action)) {
        if (action == orderActionTame) return nowOf(v, side, actor).tameTurn == 0;
        return true;
    }
    const int ts = targetSide(side, targetKind);
    if (ts < 0 || !validSlot(target) || !filled(v, ts, target)) return false;
    // An order whose target code does not fit its action (never written by the editor) does nothing.
    if (offensiveAction(action) != (ts != side)) return false;
    const charaStatusInfo& t = nowOf(v, ts, target);
    switch (action) {
        case orderActionAttack:
        case orderActionHissatu:
        case orderActionJibaku:
            return v.versus || !brainwashed(v, ts, target);
        case orderActionEngo:
            // Cover, curse, poison and regeneration are refused while the same status still runs,
            // so orders do not renew it early and planning moves on to the next order.
            return t.hojoTurn <= 0;
        case orderActionKaihuku:
            return t.hp != baseOf(v, ts, target).hp;
        case orderActionTyohatu:
            // Only a target already taunted by this same actor is refused; one taunted by somebody
            // else can still be chosen.
            return t.tyohatuFrom != actor && !brainwashed(v, ts, target);
        case orderActionNorou:
            return t.norouTurn <= 0 && !brainwashed(v, ts, target);
        case orderActionDoku:
            return t.dokuTurn <= 0 && !brainwashed(v, ts, target);
        case orderActionBikaihuku:
            return t.regenTurn <= 0;
        case orderActionKotai:
        case orderActionBogyo:
        case orderActionHangeki:
            return true;
        default:
            return true;
    }
}

// Except under the maximum-HP condition, the first candidate in slot order that meets the
// condition and can take the action wins, so a match that is not feasible passes the search on to
// the next one.
int targetForCond(const BattleView& v, const orderInfo& order, int side, int slot) {
    Candidate cand[3];
    int n = candidatesFor(v, order.target, side, slot, cand);
    const int d = order.condDetail;
    auto feasible = [&](const Candidate& c) {
        return actionFeasible(v, order.action, side, slot, order.target, c.slot);
    };
    switch (order.condKbn) {
        case orderCondHpBelow:
            for (int i = 0; i < n; ++i) {
                if (!alive(v, cand[i])) continue;
                const charaStatusInfo& now = nowOf(v, cand[i].side, cand[i].slot);
                const charaStatusInfo& base = baseOf(v, cand[i].side, cand[i].slot);
                // A detail of 100 means exactly full HP; the plain comparison would accept
                // practically everyone. With a detail of 50, a combatant at 40 of 100 matches.
                const bool match =
                    d == 100 ? now.hp == base.hp : hpPercent(now.hp, base.hp) <= static_cast<float>(d);
                if (match && feasible(cand[i])) return cand[i].slot;
            }
            return -1;
        case orderCondMaxHp: {
            if (d != 0 && d != 1) return -1;
            // The list is rebuilt: a single own-side code looks at the whole own side, the boss code at
            // the whole other side.
            switch (order.target) {
                case orderTargetSelf:
                case orderTargetMain:
                case orderTargetSub1:
                case orderTargetSub2:
                    n = candidatesFor(v, orderTargetOwnSide, side, slot, cand);
                    break;
                case orderTargetBoss:
                    n = candidatesFor(v, orderTargetOtherSide, side, slot, cand);
                    break;
                default:
                    break;
            }
            int pick = -1;
            // The comparison below is strict, so on equal maxima the lowest slot stays picked. The
            // start values are limits too: a maximum must be above 0 for the highest and below
            // 999999999 for the lowest.
            int32_t best = d == 0 ? 0 : 999999999;
            for (int i = 0; i < n; ++i) {
                if (!alive(v, cand[i])) continue;
                const int32_t hp = baseOf(v, cand[i].side, cand[i].slot).hp;
                if (d == 0 ? hp > best : hp < best) {
                    best = hp;
                    pick = i;
                }
            }
            if (pick < 0) return -1;
            const Candidate& c = cand[pick];
            // The extreme of the whole side must be the one the order names. With own maxima of
            // 300, 500 and 400 and detail 0, slot 1 is picked, so the sub 1 code matches while
            // main and sub 2 find nobody.
            bool match = false;
            switch (order.target) {
                case orderTargetSelf:
                    match = c.slot == slot;
                    break;
                case orderTargetMain:
                case orderTargetSub1:
                case orderTargetSub2:
                    match = c.slot == order.target - orderTargetMain;
                    break;
                case orderTargetBoss:
                    match = baseOf(v, c.side, c.slot).rank >= kBossRank;
                    break;
                default:
                    match = true;
                    break;
            }
            // There is no second choice: when the picked one does not match or cannot take the
            // action, the order fails.
            return match && feasible(c) ? c.slot : -1;
        }
        case orderCondStatus:
            for (int i = 0; i < n; ++i)
                if (hasStatus(v, cand[i], d, order.target) && feasible(cand[i])) return cand[i].slot;
            return -1;
        case orderCondLevel: {
            const int32_t myLv = baseOf(v, side, slot).lv;
            for (int i = 0; i < n; ++i) {
                if (!alive(v, cand[i])) continue;
                const int32_t lv = baseOf(v, cand[i].side, cand[i].slot).lv;
                // Equal levels fall under detail 0, so the member itself matches there when it is
                // a candidate and never under detail 1.
                const bool match = (d == 0 && lv >= myLv) || (d == 1 && lv < myLv);
                if (match && feasible(cand[i])) return cand[i].slot;
            }
            return -1;
        }
        case orderCondHpAbove:
            for (int i = 0; i < n; ++i) {
                if (!alive(v, cand[i])) continue;
                const charaStatusInfo& now = nowOf(v, cand[i].side, cand[i].slot);
                const charaStatusInfo& base = baseOf(v, cand[i].side, cand[i].slot);
                // Both HP conditions include their limit, so a combatant at exactly 50 % meets
                // below 50 as well as above 50.
                if (static_cast<float>(d) <= hpPercent(now.hp, base.hp) && feasible(cand[i]))
                    return cand[i].slot;
            }
            return -1;
        default:
            return -1;
    }
}

int fallbackTarget(const BattleView& v, int side) {
    const int other = 1 - side;
    for (int k = 0; k < 3; ++k) {
        const charaStatusInfo& now = nowOf(v, other, k);
        // HP and battleSt are both tested, so a combatant at 0 HP whose battleSt is still 0 is not
        // chosen.
        if (filled(v, other, k) && now.hp > 0 && now.battleSt == 0 && !brainwashed(v, other, k)) return k;
    }
    return -1;
}

Plan planMember(const BattleView& v, const orderInfo* orders, int side, int slot) {
    const charaStatusInfo& me = nowOf(v, side, slot);
    if (me.battleSt == 1) return {kPlanRetreat, -1};
    if (me.battleSt != 0) return {kPlanIdle, -1};
    // A taunt outranks the orders: none of them is read, and the plain attack goes to the
    // taunter's slot.
    if (validSlot(me.tyohatuFrom)) return {kPlanFallback, me.tyohatuFrom};
    // The array must hold kOrderCount entries. The lowest index that finds a target wins, so the
    // position of an order is its priority.
    for (int i = 0; i < kOrderCount; ++i) {
        const orderInfo& o = orders[i];
        if (o.target == -1 || !o.enable) continue;
        const int t = targetForCond(v, o, side, slot);
        if (t == -1) continue;
        const int chosen = o.target == orderTargetSelf ? slot : t;
        if (actionFeasible(v, o.action, side, slot, o.target, chosen)) return {i, chosen};
    }
    const int t = fallbackTarget(v, side);
    if (t < 0) return {kPlanIdle, -1};
    return {kPlanFallback, t};
}

// Only the counted entries of targets are written; the rest keep what they held. A taunt is tested
// before the boss flag, so a taunted boss strikes the taunter alone instead of every fighting
// member.
int enemyTargets(const BattleView& v, int enemySlot, bool boss, const Draw& draw, int targets[3]) {
    const charaStatusInfo& me = nowOf(v, 1, enemySlot);
    if (validSlot(me.tyohatuFrom)) {
        targets[0] = me.tyohatuFrom;
        return 1;
    }
    int n = 0;
    if (boss) {
        for (int k = 0; k < 3; ++k)
            if (isFighting(v, 0, k)) targets[n++] = k;
        return n;
    }
    // Checked before drawing, so that a party with nobody fighting uses up no draws.
    bool any = false;
    for (int k = 0; k < 3; ++k) any = any || nowOf(v, 0, k).battleSt == 0;
    if (!any) return 0;
    // Redrawing leaves the choice even among those still fighting, and the limit guarantees an
    // end. The number of draws used varies, which shifts whatever the same source yields next.
    for (int i = 0; i < 100; ++i) {
        const int k = static_cast<int>(draw() % 3);
        if (nowOf(v, 0, k).battleSt == 0) {
            targets[0] = k;
            return 1;
        }
    }
    return 0;
}

int brainwashVictim(const BattleView& v, int enemySlot) {
    for (int k = 0; k < 3; ++k) {
        // The attacker is skipped by slot, whatever its own brainwash flag says.
        if (k == enemySlot) continue;
        const charaStatusInfo& now = nowOf(v, 1, k);
        if (filled(v, 1, k) && now.hp > 0 && now.battleSt == 0 && now.brainWashFlg == 0) return k;
    }
    return -1;
}

bool isFighting(const BattleView& v, int side, int slot) {
    // The slot is tested before it indexes the records, so a slot of -1, meaning no target, simply
    // gives false.
    return validSlot(slot) && filled(v, side, slot) && nowOf(v, side, slot).battleSt == 0;
}

bool enemyOutOfFight(const charaStatusInfo& base, const charaStatusInfo& now) {
    return base.lv <= 0 || now.battleSt > 0 || now.brainWashFlg != 0;
}

}  // namespace CombatRules
