/*
 * Reads the expedition table, lays saved runs over its rows, and works out times, bars, staffing,
 * success, rewards and the experience hand-out. No function keeps state between calls; the runs
 * live in the caller's vector of rows. readTable must come first, because runsFromPlist finds the
 * row of a saved run by its index in that vector. The staffing builds on score, sucPro and
 * staffOf, which omakase calls after each pick. The hand-out builds on canGain and giveExp, which
 * expAnimStep applies to three members and expHandOut repeats until nothing more can be given.
 */
#include "home/EnseiRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <set>

#include "core/CommonUtils.h"
#include "engine/Base.h"

namespace ensei {

namespace {

// The columns of "enseiData.csv"; a row without any of them ends the table.
const CsvField<enseiInfo> kFields[] = {
    {"name", &enseiInfo::name},
    {"file", &enseiInfo::file},
    {"time", &enseiInfo::time},
    {"recommendLv", &enseiInfo::recommendLv},
    {"getExp", &enseiInfo::getExp},
    {"getMoney", &enseiInfo::getMoney},
    {"getGem1", &enseiInfo::getGem1},
    {"getGem2", &enseiInfo::getGem2},
    {"getGem3", &enseiInfo::getGem3},
    {"getCrystal", &enseiInfo::getCrystal},
    {"getOpStone", &enseiInfo::getOpStone},
    {"enseiLvKbn", &enseiInfo::enseiLvKbn},
    {"needSoulRank", &enseiInfo::needSoulRank},
};

// The range tests come before the cast, since converting a double too large for int is undefined.
// The rest is truncated, so 99.9 shows as 99.
int clampPercent(double v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v > 100) return 100;
    return int(v);
}

constexpr const char* kPlistFile = "enseiData.plist";

// The row index of a plist key: decimal digits only; -1 otherwise.
int rowIndexOf(const std::string& key) {
    if (key.empty() || key.size() > 9) return -1;
    for (char c : key)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::stoi(key);
}

int entryInt(const eng::ValueMap& entry, const std::string& key) {
    auto it = entry.find(key);
    return it == entry.end() ? 0 : it->second.asInt(0);
}

// A member slot: a missing or non-integer value is an empty slot, never character 0.
int slotInt(const eng::ValueMap& entry, const std::string& key) {
    auto it = entry.find(key);
    return it == entry.end() || it->second.getType() != eng::Value::Type::Int ? -1 : it->second.asInt(-1);
}

}  // namespace

std::string plistSlotKey(int s) {
    return "startCharaNo" + std::to_string(s);
}

void runsFromPlist(const eng::ValueMap& root, std::vector<enseiInfo>& rows,
                   const std::function<int32_t(int i)>& collectedStart) {
    auto it = root.find("enseiListMap");
    const eng::ValueMap* list = it == root.end() ? nullptr : it->second.mapValue();
    if (!list) return;
    // Characters of the runs accepted so far. It is filled at the end of the loop body, so a
    // dropped entry reserves nobody against later entries.
    std::set<int> taken;
    for (const auto& [key, value] : *list) {
        const int i = rowIndexOf(key);
        if (i < 0 || i >= int(rows.size())) {
            eng::log("%s: entry \"%s\" has no expedition row, dropped", kPlistFile, key.c_str());
            continue;
        }
        const eng::ValueMap* entry = value.mapValue();
        if (!entry) {
            eng::log("%s: entry %d is not a dictionary, dropped", kPlistFile, i);
            continue;
        }
        // Work on a copy: a dropped entry leaves the row as it was, and fields not read from the
        // file keep the table's values.
        enseiInfo run = rows[size_t(i)];
        run.startTime = entryInt(*entry, "startTime");
        run.needTime = entryInt(*entry, "time");
        run.tanshukuKbn = entryInt(*entry, "tanshukuKbn");
        run.enseiStatus = entryInt(*entry, "enseiStatus");
        run.sucPro = entryInt(*entry, "sucPro");
        bool ok = run.enseiStatus >= kIdle && run.enseiStatus <= kFinished && run.tanshukuKbn >= 0 &&
                  run.tanshukuKbn <= kCubeFinish;
        for (int s = 0; s < 3 && ok; ++s) {
            run.startCharaNo[s] = slotInt(*entry, plistSlotKey(s));
            // The search covers the slots before s. With slots 4, -1, 4 the third finds the 4 at
            // index 0, ok turns false and the loop ends.
            const int c = run.startCharaNo[s];
            // A character goes on one expedition, in one slot.
            ok = c >= -1 && c < kCharaCount &&
                 (c < 0 || (!taken.count(c) &&
                            std::find(run.startCharaNo, run.startCharaNo + s, c) == run.startCharaNo + s));
        }
        if (!ok) {
            eng::log("%s: entry %d holds a state or character outside its table, dropped", kPlistFile, i);
            continue;
        }
        // The reset must come before the members go into taken: slots still filled in an idle
        // entry are emptied here and block no later run.
        if (run.enseiStatus == kIdle) {
            resetRun(run);
        } else if (std::all_of(run.startCharaNo, run.startCharaNo + 3, [](int32_t c) { return c < 0; })) {
            eng::log("%s: the run of entry %d has no member, dropped", kPlistFile, i);
            continue;
        } else if (run.startTime == collectedStart(i)) {
            eng::log("%s: the run of entry %d was already collected, dropped", kPlistFile, i);
            continue;
        }
        if (run.needTime < 0) {
            eng::log("%s: entry %d ends before it starts; it runs for its whole time", kPlistFile, i);
            run.needTime = run.time;
        }
        for (int32_t c : run.startCharaNo)
            if (c >= 0) taken.insert(c);
        run.charaLvSum = 0;
        run.charaClassLvSum = 0;
        rows[size_t(i)] = run;
    }
}

std::vector<enseiInfo> readTable(const std::string& fileName) {
    std::vector<enseiInfo> rows;
    for (const CsvRow& r : CommonUtils::getCsvData(fileName)) {
        for (const CsvField<enseiInfo>& f : kFields) {
            if (!r.has(f.column)) {
                eng::log("csv %s line %d: no column \"%s\", reading stops", fileName.c_str(), r.line(),
                         f.column);
                return rows;
            }
        }
        enseiInfo e;
        CommonUtils::readFields(r, e, kFields);
        e.time = std::max(0, e.time);
        if (e.recommendLv < 1) {
            eng::log("csv %s line %d: recommendLv %d read as 1", fileName.c_str(), r.line(), e.recommendLv);
            e.recommendLv = 1;
        }
        e.needTime = e.time;
        rows.push_back(e);
    }
    return rows;
}

void resetRun(enseiInfo& row) {
    row.startTime = -1;
    for (int32_t& c : row.startCharaNo) c = -1;
    row.charaLvSum = 0;
    row.charaClassLvSum = 0;
    row.enseiStatus = kIdle;
    row.tanshukuKbn = kNone;
    row.needTime = row.time;
}

// An idle row has a start of -1 and would give now + 1, so remaining and listBar test for idle
// before calling this.
int64_t elapsed(const enseiInfo& row, int64_t now) {
    return std::max<int64_t>(0, now - row.startTime);
}

int64_t remaining(const enseiInfo& row, int64_t now) {
    if (row.enseiStatus == kIdle) return row.needTime;
    return std::max<int64_t>(0, row.needTime - elapsed(row, now));
}

int listBar(const enseiInfo& row, int64_t now) {
    if (row.enseiStatus == kIdle) return 0;
    if (row.needTime <= 0) return 100;
    return clampPercent(double(elapsed(row, now)) * 100 / row.needTime);
}

// Counts the time cut by a shortening as already gone. With 3600 halved to 1800 and 900 seconds
// elapsed it gives (3600 - 1800 + 900) * 100 / 3600 = 75, where listBar gives 900 * 100 / 1800 =
// 50.
int refreshBar(const enseiInfo& row, int64_t now) {
    if (row.time <= 0) return 100;
    return clampPercent(double(row.time - row.needTime + elapsed(row, now)) * 100 / row.time);
}

std::string timeText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

int score(int lv, int classLv) {
    return int(double(lv) + double(classLv) * 1.2);
}

// The weighting is applied to the sums, not to single scores. Two characters of level 10 and class
// level 3 score 13 each, but their sums 20 and 6 give 27.2, cut to 27; against a recommended level
// of 40 that is 67 percent.
int sucPro(int lvSum, int classLvSum, int recommendLv) {
    const int s = score(lvSum, classLvSum);
    float x = static_cast<float>(double(s) / double(std::max(1, recommendLv)));
    if (x > 1) x = 1;
    return static_cast<int>(x * 100.0f);
}

Staff staffOf(const int32_t slot[3], const int32_t lv[kCharaCount], const int32_t classLv[kCharaCount],
              int recommendLv) {
    Staff s;
    for (int k = 0; k < 3; ++k) {
        const int c = slot[k];
        if (c < 0 || c >= kCharaCount) continue;
        s.slot[k] = c;
        s.lvSum += lv[c];
        s.classLvSum += classLv[c];
    }
    s.sucPro = sucPro(s.lvSum, s.classLvSum, recommendLv);
    return s;
}

Staff omakase(const int32_t memberSt[kCharaCount], const int32_t lv[kCharaCount],
              const int32_t classLv[kCharaCount], int recommendLv) {
    struct Pair {
        int chara;
        int score;
    };
    std::vector<Pair> pairs;
    pairs.reserve(kCharaCount);
    // Characters that are not free get -1, so they sort behind the free ones and fail the test for
    // a score above 0 in the loop below.
    for (int n = 0; n < kCharaCount; ++n)
        pairs.push_back({n, memberSt[n] == 1 ? score(lv[n], classLv[n]) : -1});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.score > b.score; });
    int32_t slot[3] = {-1, -1, -1};
    Staff s = staffOf(slot, lv, classLv, recommendLv);
    for (int k = 0; k < 3; ++k) {
        if (pairs[k].score <= 0) continue;
        slot[k] = pairs[k].chara;
        s = staffOf(slot, lv, classLv, recommendLv);
        // Further members would not raise a full rate. Against a recommended level of 50, scores
        // of 40 and 30 from level alone give 80, then 100, and slot 2 stays -1.
        if (s.sucPro >= 100) break;
    }
    return s;
}

int needCube(int time) {
    return std::max(1, int(time * 0.02));
}

bool drawSuccess(uint32_t seed, int sucPro) {
    std::mt19937 engine(seed);
    // The C++ standard fixes the raw engine output for a seed, while its distributions may differ
    // between libraries. The remainder is 0 to 99, so a rate of 0 fails for any seed and 100
    // succeeds for any seed.
    const uint32_t out = engine();
    return int64_t{out % 100u} < sucPro;
}

Reward reward(const enseiInfo& row, bool success, float study2, float study3) {
    Reward r;
    if (!success) return r;
    const float goldRate = study2 + 1;
    r.exp = static_cast<int32_t>(static_cast<float>(row.getExp) * (study3 + 1));
    r.money = static_cast<int32_t>(static_cast<float>(row.getMoney) * goldRate);
    r.gem[0] = static_cast<int32_t>(static_cast<float>(row.getGem1) * goldRate);
    r.gem[1] = static_cast<int32_t>(static_cast<float>(row.getGem2) * goldRate);
    r.gem[2] = static_cast<int32_t>(static_cast<float>(row.getGem3) * goldRate);
    r.magicStone = row.getOpStone;
    return r;
}

int expStep(int a) {
    static const std::pair<int, int> steps[] = {{50000000, 25000000},
                                                {25000000, 10000000},
                                                {10000000, 5000000},
                                                {5000000, 2500000},
                                                {2500000, 1000000},
                                                {1000000, 500000},
                                                {500000, 250000},
                                                {250000, 100000},
                                                {100000, 50000},
                                                {50000, 25000},
                                                {25000, 10000},
                                                {10000, 5000},
                                                {5000, 2500},
                                                {2500, 1000},
                                                {700, 300},
                                                {200, 100},
                                                {100, 50}};
    // The first match wins, so the table must stay in falling order. Each size is below its bound,
    // so a step cannot overdraw the pool. The bounds are exclusive: 800 goes to 500, 400, 300,
    // 200, 150, 100, then down by 1.
    for (const auto& [above, size] : steps)
        if (a > above) return size;
    return 1;
}

bool canGain(const ExpMember& m, bool masterFlg) {
    if (m.charaNo < 0) return false;
    const int cap = masterFlg ? 9999 : 999;
    if (m.lv < cap) return true;
    return masterFlg && m.lv == 9999 && m.msLv >= 0 && m.msLv <= 998;
}

bool giveExp(ExpMember& m, int b, bool masterFlg) {
    const int cap = masterFlg ? 9999 : 999;
    // 64-bit while summing: a remainder plus the next need stays in range.
    int64_t need = int64_t{m.needExp} - b;
    if (need > 0) {
        m.needExp = static_cast<int32_t>(need);
        return false;
    }
    // At most one master level is gained per call; a need still at or below 0 waits for the next
    // call.
    if (m.lv == 9999) {
        need += CommonUtils::getNeedExpForMsLv(m.msLv + 2);
        m.msLv += 1;
    } else {
        int newLv = cap;
        // need is now 0 or the negative overshoot. With 30 needed and 100 given it is -70; if the
        // next two levels add 50 and 80 it becomes -20, then 60, so the member rises two levels.
        // Without a break the member lands on the cap.
        for (int j = m.lv + 1; j < cap; ++j) {
            need += CommonUtils::getNeedExpForLv(j);
            if (need > 0) {
                newLv = j;
                break;
            }
        }
        m.lv = newLv;
        if (newLv == 9999) need = CommonUtils::getNeedExpForMsLv(1);
    }
    m.needExp = static_cast<int32_t>(std::clamp<int64_t>(need, INT32_MIN, INT32_MAX));
    return true;
}

int progress(const ExpMember& m) {
    const int n = m.lv == 9999 ? CommonUtils::getNeedExpForMsLv(m.msLv) : CommonUtils::getNeedExpForLv(m.lv);
    if (n == 0) return 100;
    return int(double(n - double(m.needExp)) * 100 / n);
}

bool expAnimStep(int& pool, ExpMember members[3], bool masterFlg) {
    if (pool <= 0) return false;
    bool any = false;
    for (int i = 0; i < 3; ++i) any = any || canGain(members[i], masterFlg);
    if (!any) return false;
    // The step is fixed before anyone takes it, and it is not split: at a pool of 800, three
    // members gain 300 each while the pool drops once, to 500.
    const int b = expStep(pool);
    for (int i = 0; i < 3; ++i)
        if (canGain(members[i], masterFlg)) giveExp(members[i], b, masterFlg);
    pool -= b;
    return true;
}

void expHandOut(int pool, ExpMember members[3], bool masterFlg) {
    // Ends because each step takes at least 1 from the pool. The step sizes affect the outcome,
    // since giveExp raises at most one master level per call, so one large gift could end
    // elsewhere.
    while (expAnimStep(pool, members, masterFlg)) {
    }
}

}  // namespace ensei
