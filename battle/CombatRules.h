// The combat's pure rules: damage and its modifiers, the amounts of heals, poison and statuses,
// passive values and their chance tests, party-skill cooldowns, and the order evaluation (which
// order a member carries out, on whom). No scene, no store, no draw unless one is passed in:
// every input is explicit, so the rules can be tested and benchmarked alone. GameScene calls them.
#pragma once

#include <cstdint>

#include "battle/BattleRules.h"
#include "core/OrderSet.h"
#include "core/Records.h"

namespace CombatRules {

using BattleRules::Draw;

// --- damage ---
// atk / 2 - def / 4 + atk / 40 (each truncated toward zero), at least 1.
int32_t calcDamage(int32_t atk, int32_t def);
// The attack sum of a current record: attack + weapon + charge + cover + taunt + curse + skill +
// passive. The defence sum likewise, with the defend bonus. Both are kept inside the int32 range.
int32_t atkSum(const charaStatusInfo& now);
int32_t defSum(const charaStatusInfo& now);
// A hit by a side: its damage up (U), then the guild's damage up (GU), then the damage cut of the
// side that is hit (C); each applies only when above 0.
int32_t applyHitModifiers(int32_t k, float up, float guildUp, float otherCut);
// An enemy's hit on the party (normal mode): the party's damage cut, then the guild's damage cut.
int32_t applyEnemyHitModifiers(int32_t k, float partyCut, float guildCut);
// The cap of one hit in versus.
constexpr int32_t kVersusHitCap = 999999999;
// The special strike: ATK x 1.5 against the defence; the HP it costs the striker (a fifth of its
// maximum).
int32_t hissatuDamage(int32_t atk, int32_t def);
int32_t hissatuCost(int32_t maxHp);
// ATK against a poisoned or cursed target with passive 14 of value v: int(sum x (v / 100 + 1)).
int32_t atkAgainstAiling(int32_t sum, int32_t v);
// The stronger blow of a combatant in counter stance (its counter strikes).
int32_t counterAtk(int32_t atk);
// Reflect / absorb: max(1, int(K x v / 100)). Drain (passive 13) and shares: int(amount x v / 100).
int32_t reflectAmount(int32_t k, int32_t v);
int32_t percentOf(int32_t amount, int32_t v);
// int(maximum x v / 100) (passives 9, 10, 11, 19, 28; the kill splash of 20 on the victim's maximum).
int32_t percentOfMax(int32_t maxHp, int32_t v);

// --- heals, poison, statuses (T = the treasure effect of the kind named) ---
// Heal action: int(maximum x (0.3 + 0.3 x T12)).
int32_t healAmount(int32_t maxHp, float t12);
// Poison at the end of a turn: max(1, int(hp x 0.1)) for the party, max(1, int(hp x (0.1 + 0.1 x T14)))
// for an enemy.
int32_t poisonDamage(int32_t hp, bool enemy, float t14);
// Slight regeneration: max(1, int(maximum x (0.1 + T15 x 0.1))).
int32_t regenAmount(int32_t maxHp, float t15);
// The heal of a retreated combatant's turn: int(maximum x (0.1 + T9 x 0.1)), 10 when that is 0 or less.
int32_t retreatHealAmount(int32_t maxHp, float t9);
// Charge, cover and curse strength (x of the base value).
int32_t tameAtk(int32_t baseAtk, float t10);
int32_t hojoValue(int32_t baseValue, float t11);
int32_t norouValue(int32_t baseValue, float t13);  // the amount taken off (positive)
constexpr int kTameTurns = 4;                      // plus the side's buff-turn bonus
constexpr int kHojoTurns = 3;                      // plus the buff-turn bonus
constexpr int kRegenTurns = 3;                     // plus the buff-turn bonus
constexpr int kNorouTurns = 3;                     // plus the caster side's debuff-turn bonus
constexpr int kDokuTurns = 3;                      // plus the caster side's debuff-turn bonus
// Taunt: the taunted one's attack rises by half its base, its defence falls by half its base.
int32_t tyohatuAtk(int32_t baseAtk);
int32_t tyohatuDef(int32_t baseDef);  // negative

// --- HP ratio (real division: an integer one would read 0 after the first point of damage) ---
// hp / maximum; 0 for a maximum of 0 or less.
float hpRatio(int32_t hp, int32_t maxHp);
// hp x 100 / maximum, as the order conditions compare it; 0 for a maximum of 0 or less.
float hpPercent(int32_t hp, int32_t maxHp);

// --- passives ---
// The value of a passive at a class level: initper + (min(class level, 100) / 20) x addper.
int32_t passiveValue(int32_t initper, int32_t addper, int32_t classLv);
// Outside versus a chance passive fires when the draw % 100 is below its value.
bool chanceFires(uint32_t draw, int32_t v);
// In versus the accumulator grows by v; above 99 it keeps the remainder mod 100 and the passive fires.
bool accumulatorFires(int32_t& acc, int32_t v);
// The thresholds of the HP passives: full HP (kind 7); 30 % or less (kinds 22, 23), compared exactly
// (hp x 10 <= maximum x 3) so that exactly 30 % counts.
bool hpIsFull(int32_t hp, int32_t maxHp);
bool hpIsLow(int32_t hp, int32_t maxHp);
// The HP-threshold passives (kinds 7, 22, 23; v = the member's value of each, 0 when not its own).
struct HpEffect {
    int32_t passiveAtk = 0;
    int32_t passiveDef = 0;
    int32_t passiveSpeed = 0;
    bool speedKind = false;  // kind 23 decided (passiveSpeed is set, not the two values)
};
HpEffect hpEffect(int32_t v7, int32_t v22, int32_t v23, int32_t hp, int32_t maxHp, int32_t baseAtk,
                  int32_t baseDef);
// Brainwash: the slot reached first, walking k = 0..19 over 0, 1, 2, 0, ..., that is eligible and
// has k >= g % 10; -1 when none is eligible.
int brainwashSlot(uint32_t g, const bool eligible[3]);

// --- party skills and bars ---
// Cooldown of a set skill in speed-frames: int(time x (1 - cut) x 60), never below 0.
int32_t cooldownFrames(int32_t timeSec, float cut);
// The cooldown dial: (full - remaining) x 100 / full percent, 0..100; a cooldown of 0 frames is
// always ready (100).
int32_t cooldownPercent(int32_t full, int32_t remaining);
// The turn bar: (maximum - gauge) x 100 / maximum, 0..100; a maximum of 0 or less (a wait cut to
// nothing) shows a full bar.
int32_t turnBarPercent(int32_t maximum, int32_t gauge);
// The HP bar: hp / maximum in percent, 0..100; 0 for a maximum of 0 or less.
float hpBarPercent(int32_t hp, int32_t maxHp);
// A skill's percent of a value: int(value x p / 100), real division.
int32_t skillPercent(int32_t value, int32_t p);

// --- order evaluation ---
// What planning reads: both sides' base and current records (three each, not copied) and the mode.
// Planning makes no draw and changes nothing.
struct BattleView {
    const charaStatusInfo* base[2] = {nullptr, nullptr};
    const charaStatusInfo* now[2] = {nullptr, nullptr};
    bool versus = false;
};
// The view of a scene's [side][slot] record arrays.
inline BattleView makeView(const charaStatusInfo (&base)[2][3], const charaStatusInfo (&now)[2][3],
                           bool versus) {
    BattleView v;
    v.base[0] = base[0], v.base[1] = base[1];
    v.now[0] = now[0], v.now[1] = now[1];
    v.versus = versus;
    return v;
}
constexpr int kBossRank = 15;
// The plan of a member: order index 0..13, kPlanFallback (the plain attack), kPlanRetreat (the
// retreat heal) or kPlanIdle (nothing), with the target slot (-1 none).
constexpr int kPlanFallback = -1;
constexpr int kPlanRetreat = 999;
constexpr int kPlanIdle = -2;
struct Plan {
    int order = kPlanIdle;
    int target = -1;
};
// The side a target code aims at for a combatant of side s: s for 0, 1, 3, 4, 5; the other side
// for 2, 6, 7; -1 for any other code.
int targetSide(int side, int targetKind);
// Whether the action can be carried out on that target (charaAction with exec false).
bool actionFeasible(const BattleView& v, int action, int side, int actor, int targetKind, int target);
// The target slot an order finds for the member (side, slot), or -1.
int targetForCond(const BattleView& v, const orderInfo& order, int side, int slot);
// The plain attack's target: the lowest other-side slot that is fighting (and, on the enemy side
// in normal mode, not brainwashed); -1 when none.
int fallbackTarget(const BattleView& v, int side);
// The member's plan for its next action (orders: its 14 orders).
Plan planMember(const BattleView& v, const orderInfo* orders, int side, int slot);
// An enemy's targets in normal mode (not brainwashed): taunted: the taunter; the boss: every
// fighting member; otherwise the first fighting slot among up to 100 draws % 3 (none after 100).
// Returns the count written to targets.
int enemyTargets(const BattleView& v, int enemySlot, bool boss, const Draw& draw, int targets[3]);
// A brainwashed enemy's victim: the lowest other enemy slot that is fighting, has HP and is not
// brainwashed; -1 when none.
int brainwashVictim(const BattleView& v, int enemySlot);
// A combatant that takes part in the fight: a filled slot (base lv above 0) that is fighting
// (battleSt 0).
bool isFighting(const BattleView& v, int side, int slot);
// An enemy out of the fight in normal mode: an empty slot, down or retreated, or brainwashed (a
// brainwashed enemy is no longer fought; counting it in would leave a floor of brainwashed
// enemies unbeatable).
bool enemyOutOfFight(const charaStatusInfo& base, const charaStatusInfo& now);

}  // namespace CombatRules
