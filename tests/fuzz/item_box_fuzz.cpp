// The item box file ("dropItemListData.plist") as the launch reads it.
#include "FuzzSupport.h"
#include "core/ItemBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const eng::ValueMap root = fuzz::plistInput(data, size);
    int32_t id = 0;
    const auto box = ItemBox::fromPlist(root, ItemBox::kMax + 5, [&id] { return id++; });
    if (box.size() > size_t(ItemBox::kMax)) __builtin_trap();
    return 0;
}
