/*
 * Prices class levels and decides what the class-up buttons may show. The price table read from
 * rows is summed over a level range, and classUpButtons turns those sums and the sphere balance
 * into texts and enabled flags. Levelling and awakening exclude each other: below the cap the
 * level buttons apply, at the cap awakening takes over.
 */
#include "party/ClassUpRules.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtils.h"
#include "party/PopupText.h"

namespace ClassUpRules {

NeedTable needTableFromRows(const std::vector<CsvRow>& rows, const std::string& fileName) {
    NeedTable t{};
    for (const auto& [lv, r] : CommonUtils::tableRows(rows, fileName, kClassLvTop + 1, "clLv"))
        t[lv] = CommonUtils::csvInt(r, "needExp");
    t[0] = 0;
    return t;
}

int64_t getSoulForClassUp(const NeedTable& table, int level, int n) {
    int64_t sum = 0;
    const int64_t last = std::min<int64_t>(int64_t{level} + n, kClassLvTop);
    // Both ends are clamped to the table: from 195 with n = 10 only levels 196 to 200 are summed,
    // and from 200 the sum is 0.
    for (int64_t i = std::max<int64_t>(int64_t{level} + 1, 1); i <= last; ++i) sum += table[size_t(i)];
    return sum;
}

int classLvMax(int kakuLv) {
    return int(std::min<int64_t>(100 * (int64_t{std::max(kakuLv, 0)} + 1), kClassLvTop));
}

int kakuseiStones(int kakuLv) {
    return int(std::clamp<int64_t>(100 * int64_t{kakuLv} + 100, 0, INT32_MAX));
}

bool kakuseiAffordable(const MValue& spheres, int magicStones, int kakuLv) {
    return CommonUtils::getHaveValue64(spheres, kKakuseiSpheres) && magicStones >= kakuseiStones(kakuLv);
}

int msDispKbn(int lv, int msLv) {
    // At level 9999 an msLv of -1 gives 1 and 0 gives 2; at lower levels 0 or -1 gives 0, while 5
    // gives 2.
    if (lv != kMsReleaseLv && msLv <= 0) return 0;
    return msLv < 0 ? 1 : 2;
}

using party_popup::costText;

Buttons classUpButtons(const NeedTable& table, int classLv, int cap, const MValue& spheres) {
    Buttons b;
    if (classLv >= kClassLvTop) {
        b.cost1 = "---";
        b.cost10 = "---";
        return b;
    }
    if (classLv >= cap) {
        b.kakusei = {true, true};
        b.plus1 = {false, false};
        b.plus10 = {false, false};
        return b;
    }
    b.kakusei = {false, false};
    const int64_t one = getSoulForClassUp(table, classLv, 1);
    b.cost1 = costText(one);
    b.plus1 = {true, CommonUtils::getHaveValue64(spheres, one)};
    if (classLv <= 99) {
        if (classLv < kTenLvLimit) {
            const int64_t ten = getSoulForClassUp(table, classLv, 10);
            b.cost10 = costText(ten);
            b.plus10 = {true, CommonUtils::getHaveValue64(spheres, ten)};
        } else {
            // From 90 to 99 the button stays visible but grey; from 100 on it is hidden.
            b.cost10 = "---";
            b.plus10 = {true, false};
        }
    } else {
        b.plus10 = {false, false};
    }
    return b;
}

Shown shownAtBuild(int classLv, int cap, int kakuLv) {
    Shown s;
    if (classLv >= kClassLvTop) return s;
    if (classLv >= cap) {
        s.kakusei = true;
        return s;
    }
    s.plus1 = true;
    s.plus10 = kakuLv == 0;
    return s;
}

Hold holdTick(Hold h) {
    ++h.cnt;
    // The 16th tick doubles the step. Doubling stops once the step passes 2^29, which keeps it
    // from overflowing.
    if (h.cnt > kHoldTicksPerStep) {
        h.step = h.step > (1 << 29) ? h.step : h.step * 2;
        h.cnt = 0;
    }
    return h;
}

Points changePoints(Points p, int delta) {
    if (delta > 0 && p.free > 0) {
        const int a = std::min(delta, p.free);
        p.row += a;
        p.free -= a;
    } else if (delta < 0 && p.row > 0) {
        // Widened before negating, since the lowest int has no positive counterpart.
        const int a = int(std::min<int64_t>(-int64_t{delta}, p.row));
        p.row -= a;
        p.free += a;
    }
    return p;
}

}  // namespace ClassUpRules
