/*
 * Works out prices, caps and button states for a weapon or an armour alike. The price table gives
 * the cost of one level or a run of levels, and pieceButtons compares those costs with the gold
 * and the cap to decide between levelling, awakening and neither.
 */
#include "party/EquipmentRules.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "party/PopupText.h"

namespace EquipmentRules {

PriceTable priceTableFromRows(const std::vector<CsvRow>& rows, const std::string& fileName) {
    PriceTable t{};
    for (const auto& [lv, r] : CommonUtils::tableRows(rows, fileName, kLvTop + 1, "lv"))
        t[lv] = CommonUtils::csvInt(r, "needMoney");
    t[0] = 0;
    return t;
}

int64_t getNeedMoneyForLvup(const PriceTable& table, int lv) {
    if (lv < 0 || lv > kLvTop) return 0;
    return table[size_t(lv)];
}

int64_t getNeedMoneyForLvup(const PriceTable& table, int lv, int target) {
    int64_t sum = 0;
    const int last = std::min(target, kLvTop);
    // From 195 to 205 this adds entries 196 to 205; a target at or below lv adds nothing and gives
    // 0.
    for (int i = std::max(lv + 1, 1); i <= last; ++i) {
        sum += table[size_t(i)];
        eng::log("targetLv = %d needMoneySum = %lld needMoney = %d", i, static_cast<long long>(sum),
                 table[size_t(i)]);
    }
    return sum;
}

int lvMax(int stage) {
    // Stage 8 gives 1000, the same as kLvTop, so the last cap is also the end of the table.
    return 200 + 100 * std::clamp(stage, 0, kStageTop);
}

int64_t getNeedMoneyForKakusei(int n) {
    return 50000000 * int64_t{n};
}

int getNeedMagicStoneForKakusei(int n) {
    // Stage 1 takes 100 stones, stage 2 takes 700 and stage 8 takes 4300.
    return 600 * n - 500;
}

int kakuseiSoulRank(int n) {
    return 60 * n;
}

using party_popup::costText;

PieceButtons pieceButtons(const PriceTable& table, int lv, int cap, const MValue& gold) {
    PieceButtons b;
    // At level 1000 both flags are false, since there is neither a level nor a stage left to buy.
    b.kakuseiShown = lv != kLvTop && lv >= cap;
    b.levelShown = lv != kLvTop && lv < cap;
    const bool oneInTable = lv + 1 <= kLvTop;
    const int64_t one = getNeedMoneyForLvup(table, lv + 1);
    b.cost1 = oneInTable ? costText(one) : "---";
    const int64_t ten = getNeedMoneyForLvup(table, lv, lv + 10);
    // With cap 200, level 190 still fits a +10 exactly, while 191 shows "---".
    const bool tenFits = lv + 10 <= cap && lv + 10 <= kLvTop;
    b.cost10 = ten > kCostShownMax || !tenFits ? "---" : costText(ten);
    // The cost texts are already filled in by now; only the enabled flags stay false.
    if (!b.levelShown) return b;
    b.plus1Enabled = CommonUtils::getHaveValue64(gold, one);
    b.plus10Enabled = ten <= kCostShownMax && tenFits && CommonUtils::getHaveValue64(gold, ten);
    return b;
}

int effectValue(int lv, int rank, int stage) {
    return CommonUtils::getWeaponCorrectValue(lv, rank, stage);
}

}  // namespace EquipmentRules
