/*
 * Works out prices, caps and button states from the values passed in, storing nothing. The cap of
 * a stage limits the steps that are summed, and the sum decides both the cost text and the button,
 * so label and button agree. The study half does the same from a price table, with -1 as its sign
 * for no next level.
 */
#include "home/HihouRules.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"

namespace {

std::string costText(int64_t cost) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "x %lld", static_cast<long long>(cost));
    return buf;
}

}  // namespace

namespace HihouRules {

int getLvLimit(int stage) {
    return 200 + 100 * std::clamp(stage, 0, kStageTop);
}

// lv is the level to be reached, not the current one. At rank 0, level 200 costs 400 and level 250
// costs 16000; rank 2 triples both.
int64_t getNeedGemCntForLv(int lv, int rank) {
    const int64_t L = lv;
    int64_t base;
    if (L <= 200)
        base = 2 * L;
    else if (L < 300)
        base = 1000 + 300 * (L - 200);
    else if (L < 400)
        base = 50000 + 1000 * (L - 300);
    else
        base = 500000 + 10000 * (L - 400);
    return base * (int64_t{rank} + 1);
}

// From 195 with times 10 and cap 200, only levels 196 to 200 are summed: 1980 at rank 0.
int64_t getNextLvUpGem(int lv, int times, int cap, int rank) {
    int64_t sum = 0;
    const int steps = times == 10 ? 10 : 1;
    for (int k = 1; k <= steps && lv + k <= cap; ++k) {
        eng::log("targetLv = %d", lv + k);
        sum += getNeedGemCntForLv(lv + k, rank);
    }
    return sum;
}

int levelAfter(int lv, int times, int cap) {
    return int(std::min<int64_t>(int64_t{lv} + times, cap));
}

KakuseiGate kakuseiNeedSoul(int stage) {
    static constexpr KakuseiGate kTable[3] = {{40, 4114}, {70, 71795}, {100, 1252783}};
    return kTable[std::clamp(stage, 0, 2)];
}

int64_t getNeedMaterial(int stage) {
    static constexpr int64_t kTable[3] = {10000, 1000000, 10000000};
    return kTable[std::clamp(stage, 0, 2)];
}

bool kakuseiAffordable(int stage, const MValue& spheres, const MValue gems[3]) {
    const int64_t x = getNeedMaterial(stage);
    if (!CommonUtils::getHaveValue64(spheres, x)) return false;
    for (int g = 0; g < 3; ++g)
        if (!CommonUtils::getHaveValue64(gems[g], 3 * x)) return false;
    return true;
}

RowButton rowButton(int lv, int stage, int times, int rank, const MValue& gem) {
    const int cap = getLvLimit(stage);
    if (lv < cap)
        return CommonUtils::getHaveValue64(gem, getNextLvUpGem(lv, times, cap, rank)) ? RowButton::LevelUp
                                                                                      : RowButton::Grey;
    // At the cap, stages 0 to 2 can awaken; stage 3 has nothing further and stays grey.
    return stage <= 2 ? RowButton::Kakusei : RowButton::Grey;
}

std::string nextCostText(int lv, int stage, int times, int rank) {
    const int cap = getLvLimit(stage);
    if (lv >= cap) return "---";
    return costText(getNextLvUpGem(lv, times, cap, rank));
}

}  // namespace HihouRules

namespace SandRules {

PriceTable priceTableFromRows(const std::vector<CsvRow>& rows, const std::string& fileName) {
    PriceTable t{};
    for (const auto& [lv, r] : CommonUtils::tableRows(rows, fileName, kLvTop + 1, "lv"))
        t[size_t(lv)] = CommonUtils::csvInt(r, "needSand");
    t[0] = 0;
    return t;
}

// Level 199 reads entry 200, the last; level 200 gives -1.
int64_t nextPrice(const PriceTable& table, int level) {
    if (level < 0 || level >= kLvTop) return -1;
    return table[size_t(level) + 1];
}

std::string priceText(const PriceTable& table, int level) {
    const int64_t p = nextPrice(table, level);
    return p < 0 ? "---" : costText(p);
}

bool canStudy(const PriceTable& table, int level, const MValue& sand) {
    const int64_t p = nextPrice(table, level);
    // The sign is tested first, so -1 is not compared as a price.
    return p >= 0 && CommonUtils::getHaveValue64(sand, p);
}

}  // namespace SandRules
