/*
 * Converts the circle records to and from their save map, computes growth, prices and rewards, and
 * draws the monsters offered to a party. The two plist functions share the key table, so a field
 * added there is both written and read. The draw turns the class sum into a rank band, widens that
 * band if needed, then picks monsters from a seeded engine, so equal inputs give equal offers.
 * Results that could outgrow 32 bits are computed wider and clamped.
 */
#include "home/DrillRules.h"

#include <algorithm>
#include <climits>
#include <random>

#include "engine/Base.h"

namespace drill {

namespace {

// Full passes over the table before the rest is taken in table order (the draw cannot stall).
constexpr int kMaxPasses = 200;

int32_t clampInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// How far a rank lies outside the window [b, b + 2).
int distance(int rank, int b) {
    // With b = 4, ranks 4 and 5 give 0, while ranks 3 and 6 both give 1.
    if (rank < b) return b - rank;
    if (rank >= b + 2) return rank - (b + 1);
    return 0;
}

constexpr const char* kPlistFile = "drillMonsterData.plist";
constexpr const char* kListKey = "drillMonsterListMap";

// The eight fields with their keys.
struct Field {
    const char* key;
    int32_t mahojinRecord::*member;
};
// Pairs each save key with its member, so one loop can copy the fields either way. Renaming a key
// would make existing saves lose that field on load.
const Field kFields[] = {
    {"mahojinStatus", &mahojinRecord::mahojinStatus},
    {"enemyNo", &mahojinRecord::enemyNo},
    {"enemyRank", &mahojinRecord::enemyRank},
    {"enemyLv", &mahojinRecord::enemyLv},
    {"createStartTime", &mahojinRecord::createStartTime},
    {"needTime", &mahojinRecord::needTime},
    {"initNeedTime", &mahojinRecord::initNeedTime},
    {"tanshukuKbn", &mahojinRecord::tanshukuKbn},
};

}  // namespace

eng::ValueMap circlesToPlist(const mahojinRecord (&circles)[kCircles]) {
    eng::ValueMap list;
    for (int n = 0; n < kCircles; ++n) {
        eng::ValueMap entry;
        for (const Field& f : kFields) entry[f.key] = circles[n].*f.member;
        list[std::to_string(n)] = entry;
    }
    eng::ValueMap root;
    root[kListKey] = list;
    return root;
}

void circlesFromPlist(const eng::ValueMap& root, mahojinRecord (&circles)[kCircles],
                      const std::function<int32_t(int n)>& paidStart) {
    auto it = root.find(kListKey);
    const eng::ValueMap* list = it == root.end() ? nullptr : it->second.mapValue();
    if (!list) return;
    // The map may hold any keys, so each entry is checked by itself; a dropped one leaves its
    // circle as the caller passed it in.
    for (const auto& [key, value] : *list) {
        int n = -1;
        // Just the one-character keys "0" to "5" name a circle; "06" or "6" leaves n at -1.
        if (key.size() == 1 && key[0] >= '0' && key[0] < '0' + kCircles) n = key[0] - '0';
        const eng::ValueMap* entry = value.mapValue();
        if (n < 0 || !entry) {
            eng::log("%s: entry \"%s\" has no circle, dropped", kPlistFile, key.c_str());
            continue;
        }
        // Starts from the caller's record, so a field absent from the file keeps its present
        // value.
        mahojinRecord m = circles[n];
        for (const Field& f : kFields) {
            auto e = entry->find(f.key);
            if (e != entry->end()) m.*f.member = e->second.asInt(m.*f.member);
        }
        const bool inUse = m.mahojinStatus != kEmpty;
        // The monster fields are checked for a circle in use only, because an empty one
        // legitimately holds -1 there.
        if (m.mahojinStatus < kEmpty || m.mahojinStatus > kReady || m.tanshukuKbn < 0 || m.tanshukuKbn > 2 ||
            (inUse && (m.enemyNo < 0 || m.enemyNo >= kMonsterMstCount || m.enemyLv < 1))) {
            eng::log("%s: entry %d holds a state or monster outside its table, dropped", kPlistFile, n);
            continue;
        }
        if (inUse && m.createStartTime == paidStart(n)) {
            eng::log("%s: the fight of circle %d was already paid, emptied", kPlistFile, n);
            reset(m);
        }
        if (inUse && m.needTime < 0) {
            eng::log("%s: circle %d ends before it starts; it grows for its whole time", kPlistFile, n);
            m.needTime = std::max(0, m.initNeedTime);
        }
        if (!inUse) reset(m);
        circles[n] = m;
    }
}

void reset(mahojinRecord& m) {
    m.mahojinStatus = kEmpty;
    m.enemyNo = -1;
    m.enemyRank = -1;
    m.enemyLv = -1;
    m.createStartTime = -1;
    m.needTime = -1;
}

int64_t remaining(const mahojinRecord& m, int64_t now) {
    // Widened before adding, since start plus duration could overflow 32 bits.
    return int64_t{m.createStartTime} + m.needTime - now;
}

int opacity(int needTime, int64_t left) {
    const int n = needTime > 0 ? needTime : 1;
    left = std::clamp<int64_t>(left, 0, n);
    // The elapsed share in percent: needTime 200 with 50 left gives 75, which becomes opacity 191.
    // A finished growth gives 255.
    const float pct = static_cast<float>(double(n - left) * 100 / n);
    return static_cast<int>(pct * 255 / 100) % 256;
}

int needCube(int needTime) {
    // 1020 seconds cost 20 cubes; below 50 seconds the product truncates to 0 and the minimum of 1
    // applies.
    return std::max(1, int(needTime * 0.02));
}

int sandReward(const mahojinRecord& m) {
    return clampInt(int64_t{6} * std::max(0, m.initNeedTime));
}

int band(int classSum) {
    // A sum of 47 gives band 2, so ranks 2 and 3 fit. Sums from 300 up share band 15.
    return std::clamp(classSum, 0, 300) / 20;
}

std::vector<Candidate> drawCandidates(uint32_t seed, int classSum, int atkSum, int monsterCount,
                                      const MonsterAt& monsterAt) {
    const int b = band(classSum);
    const int count = std::max(0, monsterCount);
    std::vector<int> rank(size_t(count), 0);
    // Ranks are read at level 1, before any level has been drawn.
    for (int k = 0; k < count; ++k) rank[size_t(k)] = monsterAt(k, 1).rank;

    // The window, widened to the nearest ranks when it holds fewer than six monsters.
    int reach = 0;
    auto fitCount = [&](int d) {
        return int(std::count_if(rank.begin(), rank.end(), [&](int r) { return distance(r, b) <= d; }));
    };
    // The largest distance in the table bounds the widening: at that reach every monster fits, so
    // the loop ends even when the table has fewer than six.
    int maxReach = 0;
    for (int r : rank) maxReach = std::max(maxReach, distance(r, b));
    while (fitCount(reach) < kCandidates && reach < maxReach) ++reach;
    if (reach > 0)
        eng::log("DrillSelectLayer: fewer than %d monsters of ranks %d-%d; ranks %d away are taken in",
                 kCandidates, b, b + 1, reach);
    std::vector<bool> fits(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) fits[size_t(k)] = distance(rank[size_t(k)], b) <= reach;
    const int wanted = std::min(kCandidates, fitCount(reach));
    if (wanted < kCandidates) eng::log("DrillSelectLayer: the monster table offers only %d monsters", wanted);

    std::vector<Candidate> out;
    std::vector<bool> picked(static_cast<size_t>(count), false);
    auto choose = [&](int k, int lv) {
        charaStatusInfo rec = monsterAt(k, lv);
        // Lowers the level until the party's summed attack reaches the monster's HP or level 1 is
        // hit: 250 can fall to 150, 50 and then 1. The record is fetched again each time, so time
        // and difficulty belong to the final level.
        while (atkSum < rec.hp && lv != 1) {
            lv = std::max(1, lv - 100);
            rec = monsterAt(k, lv);
        }
        Candidate c;
        c.no = k;
        c.name = rec.name;
        c.lv = lv;
        // HP 2000 at rank 4 takes 1000 seconds and has difficulty 8.
        c.makeTime = clampInt(int64_t{rec.hp} * rec.rank / 8);
        c.difficulty = std::clamp(rec.hp / 250, 1, 20);
        out.push_back(c);
        picked[size_t(k)] = true;
    };

    std::mt19937 engine(seed);
    for (int pass = 0; pass < kMaxPasses && int(out.size()) < wanted; ++pass) {
        for (int k = 0; k < count && int(out.size()) < wanted; ++k) {
            if (picked[size_t(k)]) continue;
            // Both numbers are drawn before the fit is tested, so monsters that don't fit also use
            // up the engine. Moving the test ahead would change the offers for a given seed.
            const int lv = int(engine() % 999u) + 1;
            const uint32_t u = engine();
            // Scales the draw to 0..1; a fitting monster is taken about one time in five on each
            // pass.
            if (static_cast<float>(u) * (1.0f / 4294967296.0f) < 0.2f && fits[size_t(k)]) choose(k, lv);
        }
    }
    // Fills places still open after the last pass with fitting monsters at level 1.
    for (int k = 0; k < count && int(out.size()) < wanted; ++k)
        if (fits[size_t(k)] && !picked[size_t(k)]) choose(k, 1);
    return out;
}

int damage(int attack, double percent) {
    // The fraction is cut off: attack 150 at 33 percent deals 49.
    return clampInt(int64_t(double(attack) * (percent / 100)));
}

int hpBar(int hp, int maxHp) {
    if (maxHp <= 0) return 0;
    // Truncation means a monster with 1 of 300 HP left already shows 0.
    return std::clamp(int(double(hp) / maxHp * 100), 0, 100);
}

int fightExp(bool won, int monsterExp, int study4Level) {
    if (!won) return 0;
    // Level 25 turns 1000 experience into 1250.
    const float r = static_cast<float>(study4Level / 100.0);
    return clampInt(int64_t(static_cast<float>(monsterExp) * (r + 1)));
}

}  // namespace drill
