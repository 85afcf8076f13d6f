// The shop's and the gacha's rules: the rows of "shopData.csv" with their floor-grown amounts, the
// day's skill and treasure picks, what a purchase may do, the gacha tables, the draw and the prize
// of an equipment pull.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/MValue.h"
#include "core/ShopRecords.h"

// Store values written with a gacha pull's payout, only when it is paid (a free pull's day).
using StoreMarks = std::map<std::string, int32_t>;

namespace ShopRules {

constexpr int kRows = 20;
constexpr int kDailySkillRow = 5, kDailyHihouRow = 7;
constexpr int kMaxPickRank = 2;

// The rows of "shopData.csv" (row no at index no; a row numbered outside 0-19 is skipped and
// logged), with the owned counts read for kinds 2, 3, 4, 10 and 20 and the material rows grown with
// the highest floor.
std::array<shopItemInfo, kRows> loadRows(int32_t maxFloor);
// The floor growth of material row 0-4 (0 for other rows).
int32_t materialIncrement(int row, int32_t maxFloor);
// The owned-count cap of a row kind: 10 for kind 20, 99 otherwise.
int32_t ownedCap(int32_t kbn);
bool isMaterialRow(int row);
// The stored pair of material row 0-4 (gold, gem 0-2, magic sand).
MValueKeys materialKeys(int row);
// Whether the mega part m stays within 999,999 after getCnt x times more (64 bits).
bool materialBuyAble(int32_t mega, int64_t getCnt, int32_t times);

// The table index of the k-th (from 1) entry for which eligible holds, 0 when there is none.
int nthEligible(const std::vector<bool>& eligible, int k);
// Up to two distinct picks among the eligible entries, drawing with next(); -1 for none.
std::array<int32_t, 2> drawTwo(const std::vector<bool>& eligible, const std::function<uint32_t()>& next);

// --- the gacha ---
constexpr int kGatyaRows = 14;
constexpr int kGatyaPrice[2] = {30, 100};
// Cubes for count pulls (11 costs 10).
int32_t gatyaPrice(int kind, int count);
// Table t (0 item, 1 equipment) of "gatya_<t+1>_Data.csv"; rows outside 1-14 skipped and logged.
std::vector<gatyaItem> loadGatyaTable(int t);
// The floor-grown amounts of material rows (cnt -1) and the amount in the name.
void growGatyaMaterials(std::vector<gatyaItem>& table, int32_t maxFloor);
// The index of the prize for u in [0, 1]: the first row whose running sum of rates exceeds u.
// When the rates add up to 1 (within float rounding), a u at or past their sum gives the last row,
// so a draw of exactly 1 still wins a prize; a table adding up to less gives -1 (no prize) there.
int drawIndex(const std::vector<gatyaItem>& table, double u);
// An equipment prize from three further draws: rank, party slot, weapon (0) or armour (1).
gatyaItem equipmentPrize(const gatyaItem& row, uint32_t rankDraw, uint32_t slotDraw, uint32_t kindDraw,
                         const int32_t partyChara[3]);

}  // namespace ShopRules
