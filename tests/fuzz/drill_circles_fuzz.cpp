// The magic circles' save file ("drillMonsterData.plist") as the hub reads it.
#include "FuzzSupport.h"
#include "home/DrillRules.h"

// Reads the input as a property list into the circles, checks the ranges of what came out, then
// writes the circles back and reads them again. The second read must give the same status and
// enemyNo.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const eng::ValueMap root = fuzz::plistInput(data, size);
    mahojinRecord circles[drill::kCircles];
    drill::circlesFromPlist(root, circles, [](int n) { return n == 1 ? 1767225600 : -1; });
    for (const mahojinRecord& m : circles) {
        if (m.mahojinStatus < drill::kEmpty || m.mahojinStatus > drill::kReady) __builtin_trap();
        if (m.mahojinStatus != drill::kEmpty &&
            (m.enemyNo < 0 || m.enemyNo >= kMonsterMstCount || m.enemyLv < 1 || m.needTime < 0))
            __builtin_trap();
    }
    // What is read writes back and reads the same.
    mahojinRecord again[drill::kCircles];
    // The start time given here differs from the circle's own in the lowest bit (1767225600
    // becomes 1767225601), and start times are not compared below.
    drill::circlesFromPlist(drill::circlesToPlist(circles), again,
                            [&circles](int n) { return circles[n].createStartTime ^ 1; });
    for (int n = 0; n < drill::kCircles; ++n)
        if (again[n].mahojinStatus != circles[n].mahojinStatus || again[n].enemyNo != circles[n].enemyNo)
            __builtin_trap();
    return 0;
}
