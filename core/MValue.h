// MValue: an amount too large for one int, held as a count of millions (mega) and a remainder
// (value), worth mega * 1,000,000 + value. After an addition value lies in 0 .. 999,999 and mega is
// at most 999,999.
#pragma once

#include <cstdint>
#include <string>

#include "core/StoreKeys.h"

struct MValue {
    int32_t mega = 0;
    int32_t value = 0;
    bool operator==(const MValue& o) const { return mega == o.mega && value == o.value; }
    bool operator!=(const MValue& o) const { return !(*this == o); }
};

constexpr int32_t kMValueUnit = 1000000;     // one mega
constexpr int32_t kMValueMegaCap = 999999;   // highest count of millions
constexpr int32_t kMValueValueMax = 999999;  // highest remainder

// The two store keys of an MValue (the remainder and the millions).
struct MValueKeys {
    std::string value;
    std::string mega;

    // "key_st_" + name and "key_st_" + name + "_mega".
    static MValueKeys named(const std::string& name) {
        return {StoreKeys::kStPre + name, StoreKeys::kStPre + name + "_mega"};
    }
    static MValueKeys money() { return named("money"); }
    static MValueKeys magicSand() { return named("magic_sand"); }
    static MValueKeys sphere() { return named("sphere"); }
    static MValueKeys soul() { return named("soul"); }
    // Gem g: 0 ruby, 1 emerald, 2 sapphire.
    static MValueKeys gem(int g) {
        return {StoreKeys::kStGemPre + std::to_string(g), StoreKeys::kStGemMegaPre + std::to_string(g)};
    }
    // Souls gained today (daily ranking).
    static MValueKeys soulForDay() { return {StoreKeys::kNewGetsoulForDay, StoreKeys::kNewGetsoulmForDay}; }
};

// Reads both keys (default 0 each).
MValue loadMValue(const MValueKeys& keys);
// Writes both keys; the caller flushes.
void storeMValue(const MValueKeys& keys, const MValue& v);
