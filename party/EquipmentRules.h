// The numbers of the equipment level-up popup: gold prices of levels, the caps of the awakening
// stages, awakening costs and gates, the buttons of one piece and its effect. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CommonData.h"
#include "core/MValue.h"

namespace EquipmentRules {

constexpr int kLvTop = 1000;
constexpr int kStageTop = 8;
constexpr int64_t kCostShownMax = 999999999;  // a ten-level price above this is shown as "---"

// Gold to reach level i from the one below (entry 0 is 0).
using PriceTable = std::array<int32_t, kLvTop + 1>;

// The table of "equipmentData.csv" rows ("lv", "needMoney"); a row whose level lies outside
// 0-1000 is skipped with a log line, a level without a row costs 0.
PriceTable priceTableFromRows(const std::vector<CsvRow>& rows, const std::string& fileName);

// Gold for level lv alone (0 outside the table).
int64_t getNeedMoneyForLvup(const PriceTable& table, int lv);
// Gold for the levels lv + 1 .. target, stopping at 1000, summed in 64 bits.
int64_t getNeedMoneyForLvup(const PriceTable& table, int lv, int target);

// Level cap of a stage: 200 + 100 x stage (stage taken within 0-8).
int lvMax(int stage);
// Costs and gate of reaching stage n (1-8) from stage n - 1.
int64_t getNeedMoneyForKakusei(int n);
int getNeedMagicStoneForKakusei(int n);
int kakuseiSoulRank(int n);

// What one piece's buttons show.
struct PieceButtons {
    bool levelShown = false;  // +1, +10, their icons and labels
    bool plus1Enabled = false;
    bool plus10Enabled = false;
    std::string cost1, cost10;  // the two cost labels
    bool kakuseiShown = false;  // shown and enabled
};
PieceButtons pieceButtons(const PriceTable& table, int lv, int cap, const MValue& gold);

// The effect a piece adds: level x max(rank, 1) x 0.2 x (1 + the stage's factor), truncated.
int effectValue(int lv, int rank, int stage);

}  // namespace EquipmentRules
