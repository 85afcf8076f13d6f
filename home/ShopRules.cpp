/*
 * Turns the shop and gacha tables into records whose material amounts grow with the highest floor,
 * and decides prices, caps and draws. loadRows also reads the owned counts from the store; nothing
 * here writes to it. Random numbers come in from the caller, so equal inputs give equal picks. A
 * gacha table goes through loadGatyaTable, then growGatyaMaterials, then drawIndex, and
 * equipmentPrize turns a drawn equipment row into a concrete item.
 */
#include "home/ShopRules.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"

namespace ShopRules {

// The result is cut to a whole number: a gold base of 1000 gives 1000 * 10 * 0.05 = 500, and a gem
// base of 1000 gives 166 because of the extra division by 3.
int32_t materialIncrement(int row, int32_t maxFloor) {
    switch (row) {
        case 0:
            return int32_t(CommonUtils::getBaseSozaiForStage(maxFloor, sozaiKbnGold) * 10 * 0.05);
        case 1:
        case 2:
        case 3:
            return int32_t((CommonUtils::getBaseSozaiForStage(maxFloor, sozaiKbnGem) * 10 / 3) * 0.05);
        case 4:
            return int32_t(CommonUtils::getBaseSozaiForStage(maxFloor, sozaiKbnMagicSand) * 10 * 0.05);
        default:
            return 0;
    }
}

std::array<shopItemInfo, kRows> loadRows(int32_t maxFloor) {
    std::array<shopItemInfo, kRows> rows{};
    // Rows absent from the table keep their own number and a getCnt of -1.
    for (int i = 0; i < kRows; ++i) rows[i].no = i, rows[i].getCnt = -1;
    eng::Store* st = eng::Store::get();
    // Outlives one pass on purpose of the rows above 4: a kind 0 row there takes the increment
    // last computed for a row 0-4, or 0 if none was read before it.
    int32_t lastIncrement = 0;
    for (const auto& [no, r] : CommonUtils::loadTable("shopData.csv", kRows)) {
        shopItemInfo& s = rows[no];
        s = CommonUtils::shopItemFromRow(r);
        if (s.kbn == 0) {
            if (no <= 4) lastIncrement = materialIncrement(no, maxFloor);
            s.getCnt = int32_t(std::min<int64_t>(int64_t{s.getCnt} + lastIncrement, INT32_MAX));
            s.discript = "x " + CommonUtils::formatNumber(s.getCnt);
        }
        // The stored count is keyed by row number, not by kind.
        if (s.kbn == 2 || s.kbn == 3 || s.kbn == 4 || s.kbn == 10 || s.kbn == 20)
            s.haveCnt = st->getInt(StoreKeys::indexed(StoreKeys::kShopItemCntPre, no), 0);
    }
    return rows;
}

int32_t ownedCap(int32_t kbn) {
    return kbn == 20 ? StoreKeys::kShopItemCapKind20 : StoreKeys::kShopItemCap;
}

bool isMaterialRow(int row) {
    return row >= 0 && row <= 4;
}

// Gem rows 1-3 use store indexes 0-2. Rows outside 0-4 also fall through to magic sand, so check
// isMaterialRow first.
MValueKeys materialKeys(int row) {
    switch (row) {
        case 0:
            return MValueKeys::named("money");
        case 1:
        case 2:
        case 3:
            return {StoreKeys::indexed(StoreKeys::kStGemPre, row - 1),
                    StoreKeys::indexed(StoreKeys::kStGemMegaPre, row - 1)};
        default:
            return MValueKeys::named("magic_sand");
    }
}

// Only whole units of kMValueUnit count, so a purchase below one unit passes whenever mega is
// under 1000000.
bool materialBuyAble(int32_t mega, int64_t getCnt, int32_t times) {
    return int64_t{mega} + getCnt * times / kMValueUnit < 1000000;
}

// The 0 for "none" is also a real index, so k must lie between 1 and the number of eligible
// entries.
int nthEligible(const std::vector<bool>& eligible, int k) {
    int seen = 0;
    for (size_t i = 0; i < eligible.size(); ++i)
        if (eligible[i] && ++seen == k) return int(i);
    return 0;
}

// With entries 1, 4 and 6 eligible, a draw of 7 gives 7 % 3 + 1 = 2, the second entry, index 4.
// With none eligible the loop is skipped, so there is no modulo by zero.
std::array<int32_t, 2> drawTwo(const std::vector<bool>& eligible, const std::function<uint32_t()>& next) {
    std::array<int32_t, 2> picks{-1, -1};
    const int n = int(std::count(eligible.begin(), eligible.end(), true));
    for (int i = 0; i < std::min(n, 2); ++i) {
        int pick;
        // A repeated pick is drawn again, which needs next() to vary. A single eligible entry
        // never gets here twice, as the outer loop then runs once.
        do {
            pick = nthEligible(eligible, int(next() % uint32_t(n)) + 1);
        } while (i == 1 && pick == picks[0]);
        picks[i] = pick;
    }
    return picks;
}

int32_t gatyaPrice(int kind, int count) {
    return (count == 11 ? 10 : count) * kGatyaPrice[kind == 1 ? 1 : 0];
}

std::vector<gatyaItem> loadGatyaTable(int t) {
    const std::string file = "gatya_" + std::to_string(t + 1) + "_Data.csv";
    std::vector<gatyaItem> table(kGatyaRows);
    for (const auto& [n, r] : CommonUtils::loadTable(file, kGatyaRows, "no", 1)) {
        gatyaItem& g = table[n];
        g.name = CommonUtils::csvText(r, "name");
        g.rate = CommonUtils::csvFloat(r, "rate");
        g.kbn = CommonUtils::csvInt(r, "kbn");
        g.detail = CommonUtils::csvInt(r, "detail");
        g.cnt = CommonUtils::csvInt(r, "cnt");
        if (g.kbn == 3 && g.cnt < 1) {
            eng::log("csv %s line %d: a rank spread below 1 read as 1", file.c_str(), r.line());
            g.cnt = 1;
        }
    }
    return table;
}

// Run it once per loaded table, since each run appends the amount to the name again.
void growGatyaMaterials(std::vector<gatyaItem>& table, int32_t maxFloor) {
    // Kept between rows: a detail outside 1-5 reuses the increment of the row before.
    int32_t b = 0;
    for (gatyaItem& g : table) {
        if (g.kbn != 1) continue;
        if (g.cnt == -1) {
            // The shop's growth of the same material (gold row 0, gems row 1, magic sand row 4).
            if (g.detail >= 1 && g.detail <= 5)
                b = materialIncrement(g.detail == 1 ? 0 : g.detail == 5 ? 4 : 1, maxFloor);
            g.cnt = int32_t(std::min<int64_t>(int64_t{20} * b, INT32_MAX));
        }
        g.name += "(" + CommonUtils::getKiroMegaSt(g.cnt) + ")";
    }
}

// With rates 0.5, 0.25 and 0.25, u = 0.5 gives index 1, because the sum must exceed u. Rows of
// kind -1 or without a positive rate can't be won.
int drawIndex(const std::vector<gatyaItem>& table, double u) {
    double sum = 0;
    int last = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].kbn == -1 || table[i].rate <= 0) continue;
        sum += table[i].rate;
        last = int(i);
        if (sum > u) return int(i);
    }
    // Rates that add up to 1 within float rounding: the top of the range still wins the last row.
    return sum >= 1.0 - 1e-4 ? last : -1;
}

// In the table row, detail is the lowest rank and cnt the spread; in the prize, cnt is the rank
// and detail the packed item. Detail 10, cnt 5 and a rankDraw of 13 give rank 10 + 3 = 13.
gatyaItem equipmentPrize(const gatyaItem& row, uint32_t rankDraw, uint32_t slotDraw, uint32_t kindDraw,
                         const int32_t partyChara[3]) {
    gatyaItem g = row;
    const int32_t spread = std::max(row.cnt, 1);
    g.cnt = std::clamp<int32_t>(row.detail + int32_t(rankDraw % uint32_t(spread)), 1, 1000);
    const int32_t slot = int32_t(slotDraw % 3);
    const int32_t armour = int32_t(kindDraw & 1);
    // Slot 1, character 12 and armour pack to 101201. The clamp to 999 keeps the character digits
    // from running into the slot digit.
    g.detail = slot * 100000 + std::clamp(partyChara[slot], 0, 999) * 100 + armour;
    return g;
}

}  // namespace ShopRules
