// The battle's pure rules: gauges and timing, combat speed, the per-second tick, the choice of a
// floor's enemies, treasure sums and guild modifiers. No scene, no store: every input is explicit,
// so the rules can be tested and benchmarked alone. GameScene calls them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/Records.h"

namespace BattleRules {

// One 32-bit draw of a generator (a fresh mt19937 seeded by eng::Random::seed(), or a test script).
using Draw = std::function<uint32_t()>;
// A uniform float in [0, 1) from one draw (the top 24 bits, exact in a float).
float drawFloat(const Draw& draw);

// --- gauges and timing (counted in speed-frames) ---
constexpr int kTickThreshold = 61;  // the per-second accumulator runs 0..61, then the tick
constexpr int kTapGaugeCut = 2;     // a tap takes this much from a gauge above 0
constexpr int kStunFrames = 300;
constexpr int kRestartFrames = 75;  // plain frames

// Wait in seconds between two actions: s = base attackSpeed, K = current skillSpeed,
// P = current passiveSpeed, battleSt = current, otherSlow = the other side's slow modifier.
float waitTime(float s, int32_t K, int32_t P, int32_t battleSt, float otherSlow);
// The gauge refilled after an action: int(wait x 60).
int32_t gaugeFromWait(float wait);
// The first gauge of a party member (or a versus rival): int((w - (F > 0 ? w x F : 0)) x 60).
int32_t firstGauge(float wait, float firstStrike);
// An enemy's gauge (first, and after each attack) in normal mode: int((O > 0 ? s x (O + 1) : s) x 60)
// with O the party's slow modifier.
int32_t enemyGauge(float attackSpeed, float partySlow);
// One frame of a gauge: it drops by the speed; true when it is now below 0 (the combatant acts).
bool stepGauge(int32_t& gauge, int32_t speed);
// A tap on the battle: a gauge above 0 loses 2; true when it changed.
bool tapGauge(int32_t& gauge);
// One frame of the per-second accumulator: true when the tick runs this frame (accumulator reset).
bool stepSecond(int32_t& acc, int32_t speed);
// The speed button: 1 -> 2; 2 -> 4 with story treasure 2 owned, else 1; 4 -> 1. Anything else -> 1.
int32_t nextCombatSpeed(int32_t speed, bool storyTreasure2);
// A stored speed: 1, 2 or 4; anything else reads as 1 (logged).
int32_t checkedCombatSpeed(int32_t stored);

// --- floors ---
constexpr int kMaxLevel = 9999;
inline bool isBossFloor(int32_t floor) {
    return floor % 20 == 0;
}
// The dungeon picture of a floor, 1..7 ("bkDungeonSc<n>.png"): a new one every 20 floors.
inline int dungeonPicture(int32_t floor) {
    return ((floor - 1) / 20) % 7 + 1;
}
// The floor the battle starts on: outside 1 .. max(clearStage, 1) it is brought inside (logged).
int32_t checkedFloor(int32_t floor, int32_t clearStage);

// The three enemies of a floor.
struct EnemyChoice {
    int32_t no[3] = {};
    int32_t lv[3] = {};
    int32_t plus[3] = {};
    bool spBoss = false;
    bool fallback = false;  // no monster fitted the floor's band; the weakest were used (logged)
};
// ranks[n] = rank of monster n, or -1 for a row the package lacks. tutorial: the first tutorial's
// step is at most 3. Draws, in order: three picks; on a boss floor above 10000 the special-boss
// float (and the special boss's pick); one per slot for the level when the band has a range; one
// per slot for the plus above floor 100000.
EnemyChoice chooseEnemies(int32_t floor, const std::array<int32_t, kMonsterMstCount>& ranks, bool tutorial,
                          const Draw& draw);

// The music of a floor ("battle1".."battle4", "boss1".."boss3"); versus: "boss" + draw % 3 + 1.
std::string bgmForStage(int32_t floor, bool versus, const Draw& draw);

// --- stat sums ---
// A treasure's effect at level L: L <= 200: b x (L / 100 + 1); above: 3b + b x (L - 200) / 200;
// divided by 100.
float hihouEffectValue(int32_t baseEffect, int32_t lv);
// Its awakening bonus at stage s: b x 0.5 x s / 100.
float kakuseiBonus(int32_t baseEffect, int32_t stage);
// The sum over the owned treasures (lv above 0) of the kind; 0 in versus.
float hihouEffect(const hihouInfo* treasures, int count, int32_t kind, bool versus);
// Guild damage up / cut: R x 0.5 x (100 - (I < 0 ? 50 : I)) / 100 / 100.
float guildDamageModifier(int32_t officeRank, int32_t investRank);
// The weapon-power treasure kind for a weapon type (0-3: 5, 8, 6, 7); -1 for any other type.
int32_t weaponTypeHihouKind(int32_t weaponType);
// Weapon attack: V + int(V x general) + int(V x byType).
int32_t weaponAttack(int32_t V, float general, float byType);
// Floor-skip chance of a shop count: min(count, 10) x 0.05.
float floorSkipChance(int32_t count);

}  // namespace BattleRules
