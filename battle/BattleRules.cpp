/*
 * Computes the battle's timing, enemy line-ups, music names and bonus sums from arguments alone.
 * Gauges and the per-second accumulator belong to the caller and are changed through references,
 * so a frame is one step call on each. Randomness enters through the Draw passed in, which makes
 * the number and order of draws part of the result. Inputs that do not fit are mostly replaced by
 * a usable value, in several cases with a log line.
 */
#include "battle/BattleRules.h"

#include <algorithm>
#include <vector>

#include "core/CommonUtils.h"
#include "engine/Base.h"

namespace BattleRules {

float drawFloat(const Draw& draw) {
    // Dropping the low 8 bits leaves at most 16777215, so the result stays below 1; converting all
    // 32 bits could round up to 1. A draw of 0x80000000 gives 0.5.
    return static_cast<float>(draw() >> 8) * (1.0f / 16777216.0f);
}

float waitTime(float s, int32_t K, int32_t P, int32_t battleSt, float otherSlow) {
    // All three changes are shares of s, not of the running result, so they add up instead of
    // compounding. With s 4, K 20, P 10, battleSt 0 and otherSlow 0.5: 4 - 0.8 - 0.4 + 2 = 4.8.
    float w = s;
    if (K >= 1) w -= s * static_cast<float>(K) / 100;
    if (P >= 1 && battleSt == 0) w -= s * static_cast<float>(P) / 100;
    w += s * otherSlow;
    return w;
}

int32_t gaugeFromWait(float wait) {
    return static_cast<int32_t>(wait * 60);
}

int32_t firstGauge(float wait, float firstStrike) {
    // A first strike of 0.25 on a wait of 4 leaves 3 seconds, a gauge of 180. Zero or a negative
    // value changes nothing.
    return static_cast<int32_t>((wait - (firstStrike > 0 ? wait * firstStrike : 0)) * 60);
}

int32_t enemyGauge(float attackSpeed, float partySlow) {
    return static_cast<int32_t>((partySlow > 0 ? attackSpeed * (partySlow + 1) : attackSpeed) * 60);
}

bool stepGauge(int32_t& gauge, int32_t speed) {
    // A gauge at exactly 0 does not act yet: 150 at speed 1 takes 151 frames. The refill is left
    // to the caller.
    gauge -= speed;
    return gauge < 0;
}

bool tapGauge(int32_t& gauge) {
    // A tap can push a gauge of 1 to -1, but the combatant acts only when stepGauge next reports
    // it.
    if (gauge <= 0) return false;
    gauge -= kTapGaugeCut;
    return true;
}

bool stepSecond(int32_t& acc, int32_t speed) {
    // The frame that ticks adds no speed. At speed 1 the tick comes on the 62nd call; at speed 4
    // the sum reaches 64 after 16 calls and the 17th ticks.
    if (acc < kTickThreshold) {
        acc += speed;
        return false;
    }
    acc = 0;
    return true;
}

int32_t nextCombatSpeed(int32_t speed, bool storyTreasure2) {
    switch (speed) {
        case 1:
            return 2;
        case 2:
            return storyTreasure2 ? 4 : 1;
        default:
            return 1;
    }
}

int32_t checkedCombatSpeed(int32_t stored) {
    if (stored == 1 || stored == 2 || stored == 4) return stored;
    eng::log("combat speed %d is not 1, 2 or 4; using 1", stored);
    return 1;
}

int32_t checkedFloor(int32_t floor, int32_t clearStage) {
    // With nothing cleared the top is still 1, so the range is never empty.
    const int32_t top = std::max(clearStage, 1);
    if (floor < 1) {
        eng::log("sortie floor %d below 1; using 1", floor);
        return 1;
    }
    if (floor > top) {
        eng::log("sortie floor %d above the highest cleared floor %d; using %d", floor, top, top);
        return top;
    }
    return floor;
}

namespace {

// The rows a pick walks: the present monsters whose rank is at most the limit. When there are none,
// the weakest present ordinary monsters (rank <= 14), else the weakest present monsters at all.
std::vector<int32_t> eligibleRows(const std::array<int32_t, kMonsterMstCount>& ranks, int32_t limit,
                                  bool& fallback) {
    std::vector<int32_t> rows;
    // A rank of -1 marks an absent row and must be skipped, or it would pass the upper limit.
    for (int n = 0; n < kMonsterMstCount; ++n)
        if (ranks[n] >= 0 && ranks[n] <= limit) rows.push_back(n);
    fallback = rows.empty();
    if (!fallback) return rows;
    // The first pass keeps high-ranked monsters out as long as an ordinary one exists. If the
    // limit is 2 and the ranks present are 5, 5, 9 and 50, both monsters of rank 5 are returned.
    for (int32_t cap : {14, INT32_MAX}) {
        int32_t weakest = INT32_MAX;
        for (int n = 0; n < kMonsterMstCount; ++n)
            if (ranks[n] >= 0 && ranks[n] <= cap) weakest = std::min(weakest, ranks[n]);
        if (weakest == INT32_MAX) continue;
        for (int n = 0; n < kMonsterMstCount; ++n)
            if (ranks[n] == weakest) rows.push_back(n);
        eng::log("setEnemyInfo: no monster of rank <= %d; using the monsters of rank %d", limit, weakest);
        return rows;
    }
    eng::log("setEnemyInfo: the monster table is empty; using monster 0");
    // The list must not be empty, because chooseEnemies takes a remainder by its size.
    rows.push_back(0);
    return rows;
}

int32_t cycledBoss(int32_t floor) {
    // Expects a multiple of 20 from 20 up. Floor 20 gives 118, floor 300 gives 132, and floor 320
    // starts again at 118.
    return (floor / 20 - 1) % 15 + 118;
}

}  // namespace

EnemyChoice chooseEnemies(int32_t floor, const std::array<int32_t, kMonsterMstCount>& ranks, bool tutorial,
                          const Draw& draw) {
    EnemyChoice c;
    const int32_t f = floor;
    // The level band starts at a tenth of the floor and top is exclusive: floor 250 has b 25 and
    // top 30, so levels 25 to 29.
    const int32_t b = std::clamp(f / 10, 1, kMaxLevel);
    const int32_t top = b < 9994 ? b + 5 : kMaxLevel;

    uint32_t k[3];
    for (uint32_t& kj : k) kj = draw() % kMonsterMstCount;

    // Walking the table round and round, counting eligible rows, reaches row (k mod count).
    const std::vector<int32_t> rows = eligibleRows(ranks, std::min(f / 20 + 2, 14), c.fallback);
    // The slots are picked independently, so the same monster can appear more than once. With 12
    // eligible rows, a k of 30 takes the row at index 6. The rank limit behind the rows is 2 on
    // floor 1, 7 on floor 100 and 14 from floor 240.
    for (int j = 0; j < 3; ++j) {
        c.no[j] = rows[k[j] % rows.size()];
        eng::log("nextEnemyNo %d %d", j + 1, c.no[j]);
    }

    if (isBossFloor(f)) {
        // A boss replaces the middle slot only. Multiples of 100000 are tested first because they
        // also divide by 10000.
        if (f % 100000 == 0) {
            c.no[1] = 153;
        } else if (f % 10000 == 0) {
            c.no[1] = 133;
        } else if (f <= 10000) {
            c.no[1] = cycledBoss(f);
        } else if (drawFloat(draw) < 0.1f) {
            // Drawn before the special bosses are counted, so the draw is used up even when there
            // are none. With ten of them, an h of 13 wraps to index 3.
            const uint32_t h = draw() % 19;
            eng::log("spBossNo %u", h);
            std::vector<int32_t> special;
            for (int n = 0; n < kMonsterMstCount; ++n)
                if (ranks[n] == 50) special.push_back(n);
            if (special.empty()) {
                eng::log(
                    "setEnemyInfo: no special boss (rank 50) in the monster table; using the floor boss");
                c.no[1] = cycledBoss(f);
            } else {
                if (h >= special.size())
                    eng::log("setEnemyInfo: only %zu special bosses; taking %zu", special.size(),
                             static_cast<size_t>(h % special.size()));
                c.spBoss = true;
                c.no[1] = special[h % special.size()];
            }
        } else {
            c.no[1] = cycledBoss(f);
        }
    }

    for (int j = 0; j < 3; ++j) {
        // When the band has no width, at b 9999, no draw is made; a remainder by zero would follow
        // otherwise.
        int32_t lv = top == b ? b : b + static_cast<int32_t>(draw() % static_cast<uint32_t>(top - b));
        c.lv[j] = std::min(lv, kMaxLevel);
        c.plus[j] = 0;
    }
    if (isBossFloor(f)) c.lv[1] = std::min(c.lv[1] + (c.spBoss ? 120 : 20), kMaxLevel);
    // Floor 123000 gives a plus of 23 to 32.
    if (f > 100000)
        for (int j = 0; j < 3; ++j) c.plus[j] = (f - 100000) / 1000 + static_cast<int32_t>(draw() % 10);

    // Applied last, so the draws are consumed as on a normal floor. Monsters 54 to 56 replace the
    // picks, and their levels are raised by 40 after the cap.
    if (tutorial) {
        for (int j = 0; j < 3; ++j) {
            c.no[j] = 54 + j;
            c.lv[j] += 40;
        }
        c.spBoss = false;
    }
    return c;
}

std::string bgmForStage(int32_t floor, bool versus, const Draw& draw) {
    if (versus) return "boss" + std::to_string(draw() % 3 + 1);
    // Floors 1 to 19 play battle1, 21 to 39 battle2, and 81 is back at battle1. Boss floors 20, 40
    // and 60 play boss3, boss2 and boss1. Only versus uses a draw.
    if (!isBossFloor(floor)) return "battle" + std::to_string(((floor - 1) / 20) % 4 + 1);
    return "boss" + std::to_string(floor % 3 + 1);
}

float hihouEffectValue(int32_t baseEffect, int32_t lv) {
    return CommonUtils::getHihouEffectValue(baseEffect, lv) / 100;
}

float kakuseiBonus(int32_t baseEffect, int32_t stage) {
    return CommonUtils::getHihouKakuseiBonus(baseEffect, stage) / 100;
}

float hihouEffect(const hihouInfo* treasures, int count, int32_t kind, bool versus) {
    if (versus) return 0;
    float sum = 0;
    for (int n = 0; n < count; ++n) {
        const hihouInfo& t = treasures[n];
        if (t.type != kind || t.lv <= 0) continue;
        sum += hihouEffectValue(t.baseEffect, t.lv) + kakuseiBonus(t.baseEffect, t.kakuseiLv);
    }
    return sum;
}

float guildDamageModifier(int32_t officeRank, int32_t investRank) {
    // The factor 0.5 makes this floating-point arithmetic, so the divisions lose nothing. Ranks 10
    // and 20 give 10 x 0.5 x 80 / 10000 = 0.04.
    return static_cast<float>(officeRank * 0.5 * (100 - (investRank < 0 ? 50 : investRank)) / 100 / 100);
}

int32_t weaponTypeHihouKind(int32_t weaponType) {
    static constexpr int32_t kKinds[4] = {5, 8, 6, 7};
    return weaponType >= 0 && weaponType < 4 ? kKinds[weaponType] : -1;
}

int32_t weaponAttack(int32_t V, float general, float byType) {
    // Each bonus is cut to a whole number separately: V 15 with 0.25 twice gives 15 + 3 + 3 = 21,
    // where a joint 0.5 would give 22.
    return V + static_cast<int32_t>(V * general) + static_cast<int32_t>(V * byType);
}

float floorSkipChance(int32_t count) {
    // A count of 3 gives 0.15; ten or more stay at 0.5, and a negative count gives 0.
    return static_cast<float>(std::clamp(count, 0, 10) * 0.05);
}

}  // namespace BattleRules
