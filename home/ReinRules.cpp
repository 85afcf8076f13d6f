/*
 * Turns floors, soul totals and owned shop items into the numbers of a reincarnation, keeping no
 * state between calls. The caller loads a RankTable or the shop rows and passes them back into the
 * rank and key lookups. Sums are made in 64 bits and then truncated or capped, so large totals do
 * not wrap.
 */
#include "home/ReinRules.h"

#include <algorithm>
#include <cmath>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "engine/Base.h"
#include "engine/Store.h"

namespace rein {

namespace {

int64_t truncated(double v) {
    if (!(v > 0)) return 0;  // also NaN
    // Converting a double beyond the int64_t range is undefined, so large values stop at 9.0e18,
    // just below 2^63.
    return v >= 9.0e18 ? int64_t(9.0e18) : int64_t(v);
}

}  // namespace

RankTable loadSoulRankTable() {
    // Zero-filled, so a rank without a row needs 0. With no rows at all, soulRankForSoul finds no
    // need above a total of 0 or more and returns the top rank.
    RankTable need{};
    const char* file = "soulRank.csv";
    const auto rows = CommonUtils::loadTable(file, kRankCount, "soulRank");
    if (rows.empty()) eng::log("csv %s: no rows; every rank needs 0 souls", file);
    for (const auto& [rank, row] : rows) {
        if (!row.has("needSoul")) {
            eng::log("csv %s line %d: no column \"needSoul\", row skipped", file, row.line());
            continue;
        }
        need[size_t(rank)] = CommonUtils::csvInt(row, "needSoul");
    }
    return need;
}

int soulRankForSoul(const RankTable& need, int mega, int low) {
    if (mega >= kTopRankMega) return kTopRank;
    const int64_t total = int64_t(mega) * kMValueUnit + low;
    // The first need above the total ends the search, and the rank before it is the answer. With
    // needs 0, 100 and 300, a total of 250 stops at index 2 and gives 1, while exactly 300 goes
    // on.
    for (int i = 0; i < kRankCount; ++i)
        if (need[size_t(i)] > total) return std::max(i - 1, 0);
    return kTopRank;
}

int soulToNextRank(const RankTable& need, int rank, int mega, int low) {
    if (rank < 0 || rank >= kTopRank) return 0;
    const int64_t total = int64_t(mega) * kMValueUnit + low;
    return StoreKeys::capped(int64_t(need[size_t(rank + 1)]) - total, INT32_MAX);
}

MValue toMValue(int64_t amount) {
    return CommonUtils::addCapped(MValue{}, std::max<int64_t>(amount, 0));
}

Gains computeGains(int floor, int soulRank, int soulKeyGrade, int incenseCount, float movieRate,
                   float sandRate) {
    Gains g;
    g.base = CommonUtils::getSoulForStage(floor);
    const float keyRate = soulKeyGrade == 1 ? 0.25f : soulKeyGrade == 2 ? 0.5f : 0.0f;
    const float shopRate = float(std::clamp(incenseCount, 0, kSoulIncenseMax) * 0.05);
    const float base = float(g.base);
    // Each part is truncated on its own: base 10 with a grade 1 key and 5 incense gives 2 + 2 = 4,
    // not 5.
    g.bonus = truncated(base * keyRate) + truncated(base * shopRate);
    if (movieRate > 0) g.bonus += truncated(base * movieRate);
    g.baseSoul = toMValue(g.base);
    g.bonusSoul = toMValue(g.bonus);
    g.totalSoul = toMValue(g.base + g.bonus);
    // Rank 50 gives a factor of 1.0 and rank 100 gives 1.5, so 1500 souls make 1500 or 2250
    // spheres before sandRate is applied.
    const int64_t raw = truncated(double(g.base + g.bonus) * (soulRank / 100.0 + 0.5));
    g.spheres = truncated(double(float(raw) * (1 + sandRate)));
    g.sphere = toMValue(g.spheres);
    return g;
}

int restartFloor(int floor, int transferGrade) {
    int next = 1;
    if (transferGrade == 2) next = int(truncated(floor * 0.6));
    if (transferGrade == 1) next = int(truncated(floor * 0.3));
    // Floor 3 at grade 1 gives 0.9, which truncates to 0 and is raised to 1 here.
    return std::max(next, 1);
}

std::array<ShopRow, kShopRows> loadShopRows() {
    // Numbers the table lacks keep no = -1, by which keyRows leaves them out.
    std::array<ShopRow, kShopRows> rows{};
    eng::Store* store = eng::Store::get();
    const char* file = "shopData.csv";
    for (const auto& [no, row] : CommonUtils::loadTable(file, kShopRows)) {
        const shopItemInfo r = CommonUtils::shopItemFromRow(row);
        ShopRow& s = rows[size_t(no)];
        s = {no, r.name, r.file, r.discript, r.getCnt, r.needCube, r.kbn, 0};
        const bool counted = s.kbn == kKeyKindInherit || s.kbn == kKeyKindTransfer || s.kbn == kKeyKindSoul ||
                             s.kbn == 10 || s.kbn == 20;
        s.haveCnt = counted ? store->getInt(StoreKeys::indexed(StoreKeys::kShopItemCntPre, no), 0) : 0;
    }
    return rows;
}

std::vector<ShopRow> keyRows(const std::array<ShopRow, kShopRows>& rows, int kind) {
    std::vector<ShopRow> out;
    for (const ShopRow& r : rows)
        if (r.no >= 0 && r.kbn == kind) out.push_back(r);
    return out;
}

int keyShopRow(int option, int grade) {
    return grade + 6 + 2 * option;
}

int keyKindOfOption(int option) {
    // Picker list 12 becomes option 2, the transfer kind; 10 itself is not reduced and yields -1.
    if (option > 10) option -= 10;
    switch (option) {
        case 1:
            return kKeyKindInherit;
        case 2:
            return kKeyKindTransfer;
        case 3:
            return kKeyKindSoul;
        default:
            return -1;
    }
}

int32_t addDaySoul(int32_t stored, int mega, int low) {
    const int64_t gained = int64_t(mega) * kMValueUnit + low;
    return StoreKeys::capped(int64_t(stored) + std::min<int64_t>(gained, StoreKeys::kBigCounterCap),
                             StoreKeys::kBigCounterCap);
}

}  // namespace rein
