// The numbers of a reincarnation: the souls and spheres it gives, the soul rank of a soul total,
// the floor it restarts from, the forbidden keys of the shop and the day's soul total.
// Rules take explicit inputs; the screens call them and draw what they return.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MValue.h"

namespace rein {

constexpr int kRankCount = 1000;  // soul ranks 0 .. 999
constexpr int kTopRank = kRankCount - 1;
constexpr int kTopRankMega = 1800;   // from this many millions of souls the rank is the top one
constexpr int kShopRows = 20;        // shopData.csv rows 0 .. 19
constexpr int kSoulIncenseRow = 18;  // +5 % souls for each one owned, up to 10
constexpr int kSoulIncenseMax = 10;
constexpr int kCharaCount = 35;
constexpr int kNeedExpAfterRein = 60;

// Shop kinds of the three forbidden keys (options 1, 2, 3).
constexpr int kKeyKindInherit = 2;
constexpr int kKeyKindTransfer = 3;
constexpr int kKeyKindSoul = 4;

// The souls each rank needs, index = rank.
using RankTable = std::array<int32_t, kRankCount>;

// "soulRank.csv": columns soulRank and needSoul; rows outside 0..999 are skipped with a log line.
// Ranks the file does not name need 0.
RankTable loadSoulRankTable();

// The rank a soul total reaches: the highest rank whose need the total meets (the same rule for
// every rank, 999 included), 0 at least; 999 from 1800 millions on.
int soulRankForSoul(const RankTable& need, int mega, int low);
// Souls still needed for the next rank (0 at the top rank or when already met).
int soulToNextRank(const RankTable& need, int rank, int mega, int low);

// An amount as an MValue (low below 1,000,000; mega capped at 999,999).
MValue toMValue(int64_t amount);

// What reincarnating now gives.
struct Gains {
    int64_t base = 0;
    int64_t bonus = 0;
    int64_t spheres = 0;
    MValue baseSoul, bonusSoul, totalSoul, sphere;
    bool hasBonus() const { return bonusSoul.value > 0; }
};
// floor: floor reached in this life; soulRank: the rank now; soulKeyGrade: 0 none, 1 or 2;
// incenseCount: owned count of shop row 18; movieRate: 0 or 0.05; sandRate: study 5 / 100.
Gains computeGains(int floor, int soulRank, int soulKeyGrade, int incenseCount, float movieRate,
                   float sandRate);

// The floor a reincarnation restarts from (transfer key grade 0 none, 1 or 2); 1 at least.
int restartFloor(int floor, int transferGrade);

// A row of shopData.csv with its owned count.
struct ShopRow {
    int32_t no = -1;
    std::string name;
    std::string file;
    std::string discript;
    int32_t getCnt = 0;
    int32_t needCube = 0;
    int32_t kbn = -1;
    int32_t haveCnt = 0;
};
// The rows by their "no" (0..19; other rows skipped with a log line); owned counts read for kinds
// 2, 3, 4, 10 and 20.
std::array<ShopRow, kShopRows> loadShopRows();
// The rows of a key kind in the order of "no": list position + 1 is the grade.
std::vector<ShopRow> keyRows(const std::array<ShopRow, kShopRows>& rows, int kind);
// The shop row of grade g of option 1, 2 or 3 (9/10, 11/12, 13/14).
int keyShopRow(int option, int grade);
// The key kind of an option (1, 2, 3) / of a picker list (11, 12, 13).
int keyKindOfOption(int option);

// The day's soul total after adding a reincarnation's souls, capped at 2,000,000,000.
int32_t addDaySoul(int32_t stored, int mega, int low);

}  // namespace rein
