// The order enable flags file ("orderAbleInfo.plist") applied to the default sets.
#include "FuzzSupport.h"
#include "battle/VictoryRules.h"
#include "core/OrderSet.h"

// Loads the default sets once, copies sets 0, 1 and 5 into three slots and applies the input to
// them. The copy is made anew per input, so changed flags don't carry over. The returned count
// must lie between 0 and 3 * kOrderCount.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static const OrderSets defaults = OrderSetStore::loadDefaultSets();
    const eng::ValueMap root = fuzz::plistInput(data, size);
    const int32_t tacticsNo[3] = {0, 1, 5};
    orderInfo orders[3][kOrderCount];
    for (int slot = 0; slot < 3; ++slot)
        for (int k = 0; k < kOrderCount; ++k) orders[slot][k] = defaults[tacticsNo[slot]][k];
    const int taken = OrderAbleFile::apply(root, tacticsNo, orders);
    if (taken < 0 || taken > 3 * kOrderCount) __builtin_trap();
    return 0;
}
