/*
 * Works out what a victory or a wipe leads to: floors, experience, levels, drops, gold and
 * treasure. The rules keep no state; random ones take a draw function or numbers already drawn.
 * Some draw only when earlier conditions hold, so reordering those conditions changes what a
 * generator yields later. Experience and money are summed in 64 bits and cut to int32 by clampInt.
 * The second half keeps battle order flags: toPlist writes each flag with its order's contents,
 * and apply restores it where those still match.
 */
#include "battle/VictoryRules.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/Base.h"
#include "engine/Files.h"

namespace VictoryRules {

namespace {

int32_t clampInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Bands run 1 to 20, 21 to 40 and so on: 47 gives 48 - 7 = 41, 40 gives 21, and 41, a first floor,
// drops to 21.
int32_t restartFloor(int32_t floor) {
    if (floor <= 1) return 1;
    int32_t r;
    if (floor % 20 == 1)
        r = floor - 20;
    else if (floor % 20 == 0)
        r = floor - 19;
    else
        r = floor + 1 - floor % 20;
    return std::max(r, 1);
}

int32_t nextFloor(int32_t floor, int32_t storyFloor, float skipChance, float skipChance2, const Draw& draw) {
    const int32_t n = floor + 1;
    if (n == storyFloor || BattleRules::isBossFloor(n)) return n;
    const float u = BattleRules::drawFloat(draw);
    if (u > skipChance) return n;
    const int32_t over = floor + 2;
    // The second draw is made only when floor + 2 may be passed. From 7 with the story at 9, and 8
    // no boss floor, a skip stops at 9 without it.
    if (skipChance2 > 0 && over != storyFloor && !BattleRules::isBossFloor(over) &&
        BattleRules::drawFloat(draw) < skipChance2)
        return floor + 3;
    return floor + 2;
}

int32_t floorExp(int64_t E, const ExpBonus& b) {
    const double e = static_cast<double>(E);
    // Each bonus is taken from the plain E and cut to an integer by itself, so bonuses add up and
    // do not compound. E 100 with treasure 0.5, skill 25 and the reincarnation bonus gives 100 +
    // 50 + 25 + 100 = 275, doubled 550.
    int64_t g = E;
    g += static_cast<int64_t>(e * b.treasure);
    if (b.skillPer >= 1) g += static_cast<int64_t>(b.skillPer / 100.0 * e);
    g += static_cast<int64_t>(e * b.sand);
    if (b.reinBonus) g += E;
    g += static_cast<int64_t>(e * b.guild);
    if (b.doubled) g *= 2;
    return clampInt(std::max<int64_t>(g, 0));
}

void fillKills(int32_t kills[3]) {
    const int64_t total = int64_t{kills[0]} + kills[1] + kills[2];
    // Kills of 0, 1, 0 total 1, so member 0 gets 2 more: 2, 1, 0.
    if (total <= 2) kills[0] += static_cast<int32_t>(3 - total);
}

int32_t memberExp(int32_t G, int32_t kills) {
    // Half of G comes without a kill: G 101 gives 50 for none and 50.5 + 151.5 = 202 for three.
    return clampInt(static_cast<int64_t>(G * 0.5 + G * 0.5 * kills));
}

bool canGrow(int32_t lv, int32_t msLv, bool storyTreasure3) {
    if (!storyTreasure3) return lv <= kLvCap - 1;
    if (lv < kLvCapStory) return true;
    return lv == kLvCapStory && msLv >= 0 && msLv <= kMsLvCap - 1;
}

Growth grow(int32_t lv, int32_t msLv, int32_t need, int32_t gain, bool storyTreasure3,
            const NeedFn& needForLv, const NeedFn& needForMsLv) {
    Growth g;
    g.lv = lv;
    g.msLv = msLv;
    // Need 100 at level 5 with gain 250 leaves -150. If levels 6 and 7 ask 100 and 120, n goes to
    // -50 and then 70: level 7, two levels gained, 70 still needed. An n of exactly 0 also levels
    // up.
    int64_t n = int64_t{need} - gain;
    if (n <= 0) {
        // At most one master level is gained per call; a larger surplus stays in the returned need
        // as 0 or less.
        if (lv == kLvCapStory) {
            g.msLv = msLv + 1;
            n += needForMsLv(msLv + 2);
            g.msLevelled = true;
        } else {
            const int32_t cap = storyTreasure3 ? kLvCapStory : kLvCap;
            int32_t L = lv + 1;
            g.levels = 1;
            while (L < cap) {
                n += needForLv(L);
                if (n > 0) break;
                ++L;
                ++g.levels;
            }
            // Reaching 9999 drops the surplus and starts on the first master-level need. At the
            // cap of 999 the loop just stops, and need stays at 0 or below.
            if (L == kLvCapStory) n = needForMsLv(1);
            g.lv = L;
            g.levelled = true;
        }
    }
    g.need = clampInt(n);
    return g;
}

int32_t spBossDropRow(int32_t floor) {
    return std::clamp(floor / 10000, 0, 9);
}

int32_t spBossRank(const float row[11], const Draw& draw) {
    const float u = BattleRules::drawFloat(draw);
    // With a row starting 50, 30, 20, a u of 0.6 passes 50 but not 80, so band 1 gives ranks 100
    // to 199. If the sum never exceeds u x 100, band stays 0.
    int32_t band = 0;
    float sum = 0;
    for (int c = 0; c < 11; ++c) {
        sum += row[c];
        if (u * 100 < sum) {
            band = c;
            break;
        }
    }
    const int32_t rank = band * 100 + static_cast<int32_t>(draw() % 100u);
    // The first band can give rank 0; no piece has rank 0.
    return std::clamp(rank, 1, 1000);
}

int32_t hihouRankFromCrStage(int32_t floor, int32_t clearStage, float u) {
    const int32_t b = floor > 5000 ? 2 : (floor > 1000 ? 1 : 0);
    // Floor 6000 with clear stage 7000 has b 2 and base 1; a u of 0.6 adds 1, giving rank 2.
    const int32_t base = floor >= clearStage ? b : std::max(b - 1, 0);
    const int32_t plus = u < 0.5f ? 0 : (u < 0.8f ? 1 : 2);
    return base + plus;
}

int hihouPick(const hihouInfo* table, int count, int32_t rank, uint32_t d) {
    // A d of 18 asks for position 2, the third treasure of that rank; with just two of them the
    // result is -1.
    const int want = static_cast<int>(d & 15u);
    int seen = 0;
    for (int n = 0; n < count; ++n) {
        if (table[n].rank != rank) continue;
        if (seen == want) return n;
        ++seen;
    }
    return -1;
}

int skillPick(const skillInfo* skills, int count) {
    for (int rank = 0; rank <= 4; ++rank)
        for (int n = 0; n < count; ++n)
            if (skills[n].rank == rank && skills[n].haveFlg != 1) return n;
    return -1;
}

EnemyDrop enemyDrop(int32_t floor, int32_t gemBase, const Draw& draw) {
    EnemyDrop drop;
    // d runs from 0 to 100 and serves twice: 0 to 4 mean a drop, and d % 3 picks the gem, so gems
    // 0 and 1 have two values each and gem 2 has one.
    const uint32_t d = draw() % 101u;
    if (d < 5) {
        drop.gem = static_cast<int32_t>(d % 3);
        drop.gemAmount = gemBase / 150 + 1;
    }
    if (floor > 20) drop.equipment = draw() % 101u <= 9;
    return drop;
}

int32_t buguRank(int32_t floor, uint32_t d1, uint32_t d2) {
    // Floor 1234 with d1 45 and d2 200 gives 12 + 5 + 1 + 20 = 38.
    const int64_t r = std::max(floor / 100, 1) + static_cast<int64_t>(d1 % 20) + 1 + (d2 % 100 == 0 ? 20 : 0);
    return static_cast<int32_t>(std::min<int64_t>(r, 500));
}

int32_t moneyWithBonus(int32_t a, float treasure3, int32_t moneyUpPer, float sand0) {
    if (a <= 0) return a;
    int64_t v = a;
    v += static_cast<int64_t>(a * static_cast<double>(treasure3));
    if (moneyUpPer >= 1) v += static_cast<int64_t>(a * (moneyUpPer / 100.0));
    v += static_cast<int64_t>(a * static_cast<double>(sand0));
    return clampInt(v);
}

int32_t gemWithBonus(int32_t a, float sand0) {
    return clampInt(int64_t{a} + static_cast<int64_t>(a * static_cast<double>(sand0)));
}

int32_t nextDropItemNo(int32_t previous) {
    if (previous < 0 || previous >= 100000000) return 0;
    return previous + 1;
}

bool treasureBoxAppears(float u, bool item15) {
    return u < (item15 ? 0.9f : 0.1f);
}

}  // namespace VictoryRules

namespace OrderAbleFile {

namespace {

std::optional<int64_t> intOf(const eng::ValueMap& m, const std::string& name) {
    auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    return it->second.intValue();
}

}  // namespace

std::string plistPath() {
    return eng::Files::get()->getWritablePath() + kPlistName;
}

eng::ValueMap toPlist(const int32_t tacticsNo[3], const orderInfo orders[3][kOrderCount]) {
    eng::ValueMap list;
    for (int slot = 0; slot < 3; ++slot) {
        eng::ValueMap member;
        member["tacticsno"] = eng::Value(tacticsNo[slot]);
        for (int j = 0; j < kOrderCount; ++j) {
            const orderInfo& o = orders[slot][j];
            eng::ValueMap order;
            order["target"] = eng::Value(o.target);
            order["condKbn"] = eng::Value(o.condKbn);
            order["condDetail"] = eng::Value(o.condDetail);
            order["action"] = eng::Value(o.action);
            order["enable"] = eng::Value(o.enable ? 1 : 0);
            member[std::to_string(j)] = eng::Value(order);
        }
        list[std::to_string(slot)] = eng::Value(member);
    }
    eng::ValueMap root;
    root[kRootKey] = eng::Value(list);
    return root;
}

int apply(const eng::ValueMap& root, const int32_t tacticsNo[3], orderInfo orders[3][kOrderCount]) {
    auto rootIt = root.find(kRootKey);
    if (rootIt == root.end()) return 0;
    const eng::ValueMap* list = rootIt->second.mapValue();
    if (!list) {
        eng::log("restoreOrderAble: \"%s\" is not a dictionary; flags left as loaded", kRootKey);
        return 0;
    }
    int restored = 0;
    for (int slot = 0; slot < 3; ++slot) {
        auto memberIt = list->find(std::to_string(slot));
        if (memberIt == list->end()) continue;
        const eng::ValueMap* member = memberIt->second.mapValue();
        if (!member) {
            eng::log("restoreOrderAble: slot %d is not a dictionary; ignored", slot);
            continue;
        }
        const auto set = intOf(*member, "tacticsno");
        if (!set) {
            eng::log("restoreOrderAble: slot %d has no integer \"tacticsno\"; ignored", slot);
            continue;
        }
        if (*set != tacticsNo[slot]) continue;  // the set changed since: every order keeps its flag
        for (int j = 0; j < kOrderCount; ++j) {
            auto orderIt = member->find(std::to_string(j));
            if (orderIt == member->end()) continue;
            const eng::ValueMap* order = orderIt->second.mapValue();
            if (!order) {
                eng::log("restoreOrderAble: slot %d order %d is not a dictionary; ignored", slot, j);
                continue;
            }
            const auto target = intOf(*order, "target");
            const auto condKbn = intOf(*order, "condKbn");
            const auto condDetail = intOf(*order, "condDetail");
            const auto action = intOf(*order, "action");
            const auto enable = intOf(*order, "enable");
            // All five values are required before the order is touched, so a partial entry changes
            // nothing.
            if (!target || !condKbn || !condDetail || !action || !enable) {
                eng::log("restoreOrderAble: slot %d order %d lacks an integer field; ignored", slot, j);
                continue;
            }
            orderInfo& o = orders[slot][j];
            if (*target != o.target || *condKbn != o.condKbn || *condDetail != o.condDetail ||
                *action != o.action)
                continue;  // edited since: keeps its flag
            o.enable = *enable == 1;
            // Counts a match even when the flag already had that value.
            ++restored;
        }
    }
    return restored;
}

}  // namespace OrderAbleFile
