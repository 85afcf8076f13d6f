/*
 * Computes with amounts split into millions and a remainder, and turns numbers and the local clock
 * into texts and integers. The public functions widen their input to 64 bits and hand it to plus,
 * minus or normalise, which carry, borrow and narrow back. Additions stop at the top amount, while
 * subtractions have no floor, so a caller checks with getHaveValue or getHaveValue64 before taking
 * a cost. The only shared state is the store behind loadMValue and storeMValue.
 */
#include "core/CommonAmount.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/Services.h"

namespace {

// Stops at the int limits, where a plain cast would change the amount to an unrelated number.
int32_t clampToInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Carries the remainder into the millions; past the top the amount is the top. Works in 64 bits so
// that sums near the caps cannot wrap.
MValue normalise(int64_t mega, int64_t value) {
    // 2 millions and 1,500,000 become 3 millions and 500,000. This carries upwards only; borrowing
    // is done in minus.
    if (value > kMValueValueMax) {
        mega += value / kMValueUnit;
        value %= kMValueUnit;
    }
    if (mega > kMValueMegaCap) return {kMValueMegaCap, kMValueValueMax};
    return {clampToInt(mega), clampToInt(value)};
}

// Declared early because plus and minus call each other for a negative n. The second call gets a
// positive n, so it goes no deeper; n must not be the lowest 64-bit value, which has no opposite.
MValue minus(int64_t mega, int64_t value, int64_t n);

MValue plus(int64_t mega, int64_t value, int64_t n) {
    if (n < 0) return minus(mega, value, -n);
    return normalise(mega, value + n);
}

MValue minus(int64_t mega, int64_t value, int64_t n) {
    if (n < 0) return plus(mega, value, -n);
    // The remainder covers n, so nothing is borrowed.
    if (value >= n) return {clampToInt(mega), clampToInt(value - n)};
    mega -= n / kMValueUnit;
    value -= n % kMValueUnit;
    // Borrows one million. 3 millions and 200,000 less 1,500,000: mega 2, value -300,000, then 1
    // million and 700,000. Below zero the remainder stays positive: 0 and 5 less 10 gives -1 and
    // 999,995, a total of -5.
    if (value < 0) {
        value += kMValueUnit;
        mega -= 1;
    }
    return {clampToInt(mega), clampToInt(value)};
}

}  // namespace

MValue loadMValue(const MValueKeys& keys) {
    auto* store = eng::Store::get();
    return {store->getInt(keys.mega, 0), store->getInt(keys.value, 0)};
}

void storeMValue(const MValueKeys& keys, const MValue& v) {
    auto* store = eng::Store::get();
    store->setInt(keys.value, v.value);
    store->setInt(keys.mega, v.mega);
}

MValue CommonAmount::addCapped(const MValue& have, int64_t n) {
    // Far past the top either way, so that no sum below can overflow.
    constexpr int64_t kFar = int64_t{1} << 50;
    // 2^50 is about 1.1e15, some thousand times the top amount. A subtraction of that size still
    // leaves mega near -1.1 billion, which fits an int.
    return plus(have.mega, have.value, std::clamp(n, -kFar, kFar));
}

int32_t CommonAmount::addCapped(int32_t have, int64_t n, int32_t cap) {
    // Adds in 64 bits before limiting: with cap 999, 990 + 20 gives 999, and 5 - 8 gives 0. cap
    // must not be negative, since std::clamp needs its lower bound first.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{have} + n, 0, cap));
}

MValue CommonAmount::getMValueAfterPlus(int mega, int value, int n) {
    return plus(mega, value, n);
}

MValue CommonAmount::getMValueAfterPlusM(int mega, int value, int addMega, int addValue) {
    // 1 million and 600,000 plus 2 and 700,000 is first 3 and 1,300,000, then 4 and 300,000 after
    // the carry.
    return normalise(int64_t{mega} + addMega, int64_t{value} + addValue);
}

MValue CommonAmount::getMValueAfterMinus(int mega, int value, int n) {
    return minus(mega, value, n);
}

MValue CommonAmount::getMValueAfterZobun(int mega, int value, int n) {
    if (n < 0) return minus(mega, value, -int64_t{n});
    return plus(mega, value, n);
}

int64_t CommonAmount::getMValueTotal(const MValue& m) {
    // Holds for a negative amount too: -1 and 999,995 gives -5.
    return int64_t{m.mega} * kMValueUnit + m.value;
}

bool CommonAmount::getHaveValue64(const MValue& m, int64_t cost) {
    return getMValueTotal(m) >= cost;
}

MValue CommonAmount::getMValueAfterMinus64(const MValue& m, int64_t cost) {
    return minus(m.mega, m.value, cost);
}

bool CommonAmount::getHaveValue(int mega, int value, int n) {
    // Compares the millions first, so nothing is multiplied in int. With 2 and 300,000 against
    // 2,400,000 the millions are equal and 300,000 < 400,000 decides: false. value has to be below
    // one million.
    int q = n / kMValueUnit;
    if (q > mega) return false;
    if (q < mega) return true;
    return value >= n % kMValueUnit;
}

std::string CommonAmount::formatNumber(int64_t n) {
    const bool negative = n < 0;
    // Unsigned: the lowest value has no signed opposite.
    const uint64_t v = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out.push_back(',');
        out.append(digits, i, 3);
    }
    return out;
}

std::string CommonAmount::formatNumber(int mega, int value) {
    // From one million up the remainder is dropped: 12 and 345,678 shows as "12M".
    if (mega <= 0) return formatNumber(value);
    return formatNumber(mega) + "M";
}

std::string CommonAmount::getKiroMegaSt(int n) {
    char buf[64];
    if (n >= 1000000) {
        // %.1f rounds, so 1999 shows as "2.0K". Negative numbers fall into the branch below and
        // are shown in full.
        std::snprintf(buf, sizeof buf, "%.1fM", n / 1000000.0);
    } else if (n < 1000) {
        std::snprintf(buf, sizeof buf, "%d", n);
    } else {
        std::snprintf(buf, sizeof buf, "%.1fK", n / 1000.0);
    }
    return buf;
}

int CommonAmount::getNowDate() {
    std::tm t = eng::Clock::localTm();
    // tm counts years from 1900 and months from 0. With the year in the highest digits, comparing
    // two results as integers compares the dates.
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

int CommonAmount::getNowTime() {
    std::tm t = eng::Clock::localTm();
    // 09:05:07 gives 90507.
    return t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec;
}

std::string CommonAmount::getDateSlash(int yyyymmdd) {
    std::string s = std::to_string(yyyymmdd);
    // Cutting at fixed places needs eight characters; other input is logged and comes back as its
    // plain digits, so 0 gives "0".
    if (s.size() != 8) {
        eng::log("getDateSlash: %d is not an eight-digit date", yyyymmdd);
        return s;
    }
    return s.substr(0, 4) + "/" + s.substr(4, 2) + "/" + s.substr(6, 2);
}
