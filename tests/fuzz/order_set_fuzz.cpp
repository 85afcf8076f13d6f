// The order sets file ("tacticsData.plist").
#include "FuzzSupport.h"
#include "core/OrderSet.h"

// Writes the input to a file and reads it over fresh unset sets, with found starting all false;
// the read only has to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string path = fuzz::writeInput("tacticsData.plist", data, size);
    OrderSets sets = OrderSetStore::makeUnsetSets();
    std::array<std::array<bool, kOrderCount>, kTacticsCount> found{};
    OrderSetStore::readPlist(path, sets, &found);
    return 0;
}
