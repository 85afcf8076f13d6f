/*
 * Builds store keys from prefixes and indices, and changes stored counters within a cap through
 * CommonAmount.
 */
#include "core/StoreKeys.h"

#include <algorithm>

#include "core/CommonAmount.h"
#include "engine/Engine.h"

namespace StoreKeys {

std::string indexed(const std::string& prefix, int n) {
    return prefix + std::to_string(n);
}

// Pairs stay distinct only while one index keeps a fixed length: 1, 23 and 12, 3 both append 123.
std::string indexed2(const std::string& prefix, int a, int b) {
    return prefix + std::to_string(a) + std::to_string(b);
}

std::string tutorialKey(int k) {
    return "key_tutorial_" + std::to_string(k) + "_no";
}

std::string donationKey(const std::string& base, int kind) {
    static const char* const suffix[5] = {"", "_gem1", "_gem2", "_gem3", "_magic_sand"};
    if (kind < 0 || kind > 4) return base;
    return base + suffix[kind];
}

int32_t capped(int64_t v, int32_t cap) {
    return CommonAmount::addCapped(0, v, cap);
}

int32_t addCapped(const std::string& key, int64_t delta, int32_t cap, int32_t def) {
    eng::Store* store = eng::Store::get();
    // With a cap of 99, a stored 98 plus 5 becomes 99, and 3 minus 5 becomes 0.
    const int32_t v = CommonAmount::addCapped(store->getInt(key, def), delta, cap);
    store->setInt(key, v);
    return v;
}

}  // namespace StoreKeys
