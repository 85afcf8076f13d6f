// The expeditions' save file ("enseiData.plist") read over the package's expedition table.
#include <set>

#include "FuzzSupport.h"
#include "home/EnseiRules.h"

// Loads the expedition table once per process, then applies each input to it as a save file and
// checks the rows that result. The row count must stay that of the table, and status, time and
// character numbers must stay in range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::setUp();
    static const std::vector<enseiInfo> table = [&dir] {
        eng::Files::get()->setSearchPaths({dir + "package", "data", "ensei"});
        return ensei::readTable("enseiData.csv");
    }();
    if (table.empty()) __builtin_trap();
    const eng::ValueMap root = fuzz::plistInput(data, size);
    // A copy, because the runs are written into the rows and the next input must start from the
    // unchanged table.
    std::vector<enseiInfo> rows = table;
    ensei::runsFromPlist(root, rows, [](int i) { return i == 0 ? 1767225600 : -1; });
    if (rows.size() != table.size()) __builtin_trap();
    std::set<int> away;
    for (const enseiInfo& r : rows) {
        if (r.enseiStatus < ensei::kIdle || r.enseiStatus > ensei::kFinished || r.needTime < 0)
            __builtin_trap();
        int members = 0;
        for (int32_t c : r.startCharaNo) {
            if (c < -1 || c >= ensei::kCharaCount) __builtin_trap();
            // The set spans every row, so one character cannot be in two runs; idle rows are left
            // out of it.
            if (c >= 0 && r.enseiStatus != ensei::kIdle && !away.insert(c).second) __builtin_trap();
            members += c >= 0;
        }
        // A run under way holds somebody.
        if (r.enseiStatus != ensei::kIdle && members == 0) __builtin_trap();
    }
    return 0;
}
