// The CSV reader, the default order sets read from CSV text, and the monster table loader.
#include "FuzzSupport.h"
#include "core/CommonData.h"
#include "core/OrderSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const CsvRow& row : CommonData::parseCsvText(text, "fuzz.csv")) {
        CommonData::csvInt(row, "no");
        CommonData::csvFloat(row, "no");
        CommonData::csvText(row, "name");
    }
    OrderSets sets = OrderSetStore::makeUnsetSets();
    OrderSetStore::applyDefaultCsv(sets, text, "fuzz.csv");
    fuzz::writeInput("package/monsterData.csv", data, size);
    CommonData::initSetupMonsterMst();
    for (int no : {-1, 0, 1, 100000}) CommonData::getMonsterInfo(no);
    return 0;
}
