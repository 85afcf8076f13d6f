// The numbers of the treasure screen and the magic-sand study: gem prices of treasure levels, the
// caps and awakening of treasures, and the price table and cap of the studies. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CommonData.h"
#include "core/MValue.h"

namespace HihouRules {

constexpr int kStageTop = 3;  // awakening stages 0-3

// Level cap of a stage: 200 + 100 x stage.
int getLvLimit(int stage);
// Gems to reach level L of a treasure of the rank.
int64_t getNeedGemCntForLv(int lv, int rank);
// Gems of the next step from lv: one level, or up to ten without passing the cap.
int64_t getNextLvUpGem(int lv, int times, int cap, int rank);
// The level after a step: lv + times, at most the cap.
int levelAfter(int lv, int times, int cap);

// The awakening from stage s (0-2): the soul rank shown and the souls needed.
struct KakuseiGate {
    int soulRank;
    int64_t souls;
};
KakuseiGate kakuseiNeedSoul(int stage);
// Spheres x (and 3x of each gem) the awakening from stage s takes.
int64_t getNeedMaterial(int stage);
bool kakuseiAffordable(int stage, const MValue& spheres, const MValue gems[3]);

// What a row's button does.
enum class RowButton { LevelUp, Grey, Kakusei };
RowButton rowButton(int lv, int stage, int times, int rank, const MValue& gem);

// "x %d" of the next cost, or "---" at the cap.
std::string nextCostText(int lv, int stage, int times, int rank);

}  // namespace HihouRules

namespace SandRules {

constexpr int kStudyCount = 6;
constexpr int kLvTop = 200;

using PriceTable = std::array<int32_t, kLvTop + 1>;
// "sandLv.csv" rows ("lv", "needSand"); a level outside 0-200 is refused with a log line; entry 0
// is 0.
PriceTable priceTableFromRows(const std::vector<CsvRow>& rows, const std::string& fileName);
// The price of the next level, or -1 when the study is at 200 (or the level is out of range).
int64_t nextPrice(const PriceTable& table, int level);
// "x %d" of the next price, or "---".
std::string priceText(const PriceTable& table, int level);
// The button can study: below 200 and the sand covers the price.
bool canStudy(const PriceTable& table, int level, const MValue& sand);

}  // namespace SandRules
