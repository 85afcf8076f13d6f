/*
 * Turns the counters in the store into achievement progress and texts. A caller loads the goal
 * table once and passes it back to goalFor and levelAfterClaims, while the value functions read
 * the store afresh at each call. Nothing here writes to the store: the caller saves claimed levels
 * under the key from levelKey. A cumulative type is a bare index, so the table's columns, the
 * texts, the cases in cumulativeValue and the keys must keep the same order.
 */
#include "home/AchievementRules.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "engine/Base.h"
#include "engine/Store.h"

namespace achieve {

GoalTable loadGoalTable() {
    // The braces zero the table; without them, goals for rows not in the file would be
    // indeterminate.
    GoalTable goals{};
    const char* file = "archieveData.csv";
    for (const auto& [level, row] : CommonUtils::loadTable(file, kRows, "archiveCnt", 1)) {
        // The key from loadTable is used directly as an index, so it must lie in 0..kRows - 1.
        for (int t = 0; t < kTypes; ++t)
            goals[size_t(t)][size_t(level)] = CommonUtils::csvInt(row, std::to_string(t));
    }
    return goals;
}

int32_t goalFor(const GoalTable& goals, int type, int level) {
    if (type < 0 || type >= kTypes) return 0;
    // Level 0 reads row 2 (index 1), and level 98 reads row 100 (index 99). Without the top-level
    // case, level 99 would read past the end. Negative levels count as 0.
    const int row = level >= kTopLevel ? kRows : std::max(level, 0) + 2;
    return goals[size_t(type)][size_t(row - 1)];
}

// With goals 10, 50 and 100 in rows 2 to 4, a value of 60 moves level 0 to 2 and stops at 100. The
// type must be valid: goalFor gives 0 for others, which would carry a non-negative value to the
// top.
int levelAfterClaims(const GoalTable& goals, int type, int level, int64_t value) {
    while (level < kTopLevel && value >= goalFor(goals, type, level)) ++level;
    return level;
}

// Each format must keep exactly one %d, as goal is the only argument passed.
std::string cumulativeText(int type, int goal) {
    static const char* const formats[kTypes] = {
        "倒した敵の数が%d", "倒したボスの数が%d", "訓練の回数が%d",         "転生した回数が%d",
        "遠征した回数が%d", "到達した階層が%d",   "動画広告を見た回数が%d", "プレイ日数が%d"};
    if (type < 0 || type >= kTypes) return "";
    char text[96];
    std::snprintf(text, sizeof text, formats[type], goal);
    return text;
}

std::string dailyText(int type, int goal) {
    static const char* const formats[kDailyTypes] = {"本日の倒した敵の数が%d", "本日の倒したボスの数が%d",
                                                     "本日の転生した回数が%d"};
    if (type < 0 || type >= kDailyTypes) return "";
    char text[96];
    std::snprintf(text, sizeof text, formats[type], goal);
    return text;
}

int64_t cumulativeValue(int type) {
    eng::Store* s = eng::Store::get();
    switch (type) {
        case 0:
            // One operand is widened before the addition, so two large counters cannot overflow.
            // Bosses count here too: 5 and 2 give 7.
            return int64_t(s->getInt(StoreKeys::kKillZako, 0)) + s->getInt(StoreKeys::kKillBoss, 0);
        case 1:
            return s->getInt(StoreKeys::kKillBoss, 0);
        case 2:
            return s->getInt(StoreKeys::kDrillCnt, 0);
        case 3:
            return s->getInt(StoreKeys::kReinCnt, 0);
        case 4:
            return s->getInt(StoreKeys::kEnseiCnt, 0);
        case 5:
            // Floor and play days start from 1 when nothing is stored; the other counters start
            // from 0.
            return s->getInt(StoreKeys::kMaxFloor, 1);
        case 6:
            return s->getInt(StoreKeys::kMovieAd, 0);
        case 7:
            return s->getInt(StoreKeys::kPlayDayCnt, 1);
        default:
            return 0;
    }
}

int64_t dailyValue(int type) {
    eng::Store* s = eng::Store::get();
    switch (type) {
        case 0:
            return int64_t(s->getInt(StoreKeys::kDayKillZako, 0)) + s->getInt(StoreKeys::kDayKillBoss, 0);
        case 1:
            return s->getInt(StoreKeys::kDayKillBoss, 0);
        case 2:
            return s->getInt(StoreKeys::kDayRein, 0);
        default:
            return 0;
    }
}

std::string levelKey(int type) {
    static const char* const keys[kTypes] = {StoreKeys::kGetLvKillZako, StoreKeys::kGetLvKillBoss,
                                             StoreKeys::kGetLvDrillCnt, StoreKeys::kGetLvReinCnt,
                                             StoreKeys::kGetLvEnseiCnt, StoreKeys::kGetLvMaxFloor,
                                             StoreKeys::kGetLvMovieAd,  StoreKeys::kGetLvPlayDayCnt};
    return type >= 0 && type < kTypes ? keys[type] : "";
}

// Callers pass the level held before the claim, once for each level claimed.
int cubesForLevel(int level) {
    (void)level;
    return kCubesPerLevel;
}

}  // namespace achieve
