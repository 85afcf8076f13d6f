// The achievements' numbers: the goal of each cumulative level from "archieveData.csv", the values
// the store holds, and how many levels a value reaches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace achieve {

constexpr int kTypes = 8;       // cumulative kinds 0..7
constexpr int kDailyTypes = 3;  // daily kinds 0..2
constexpr int kRows = 100;      // archiveCnt 1..100
constexpr int kTopLevel = 99;   // levels claimed, 0..99
constexpr int kCubesPerLevel = 10;

// goals[type][archiveCnt - 1].
using GoalTable = std::array<std::array<int32_t, kRows>, kTypes>;
// "archieveData.csv": column archiveCnt (1..100) and columns "0".."7"; other rows are skipped with a
// log line; rows not given need 0.
GoalTable loadGoalTable();
// The goal shown for a type with `level` levels claimed: row level + 2 up to level 98, row 100 from
// level 99 on.
int32_t goalFor(const GoalTable& goals, int type, int level);
// The level reached from `level` by claiming every goal the value meets (at most 99).
int levelAfterClaims(const GoalTable& goals, int type, int level, int64_t value);

// The texts with their goal.
std::string cumulativeText(int type, int goal);
std::string dailyText(int type, int goal);
// The store's values (sums in 64 bits).
int64_t cumulativeValue(int type);
int64_t dailyValue(int type);
// The key of the levels claimed of a type.
std::string levelKey(int type);
int cubesForLevel(int level);

}  // namespace achieve
