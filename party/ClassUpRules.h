// The numbers of the class-up popup: sphere prices of class levels, the caps, awakening, the
// master level and the hold-to-repeat of its points. Pure functions of their inputs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CommonData.h"
#include "core/MValue.h"

namespace ClassUpRules {

constexpr int kClassLvTop = 200;
constexpr int kTenLvLimit = 90;        // +10 is usable below this class level
constexpr int kKakuseiSoulRank = 400;  // soul rank an awakening needs
constexpr int64_t kKakuseiSpheres = 100000000;
constexpr int kMsReleaseStones = 5000;  // magic stones the master level's release takes
constexpr int kMsReleaseLv = 9999;      // level from which the master level can be released
constexpr int kHoldTicksPerStep = 15;   // the held step doubles once the ticks exceed this

// Spheres to reach class level i from the one below (entry 0 is 0).
using NeedTable = std::array<int32_t, kClassLvTop + 1>;

// The table of "csLvData.csv" rows ("clLv", "needExp"); a row whose level lies outside 0-200 is
// skipped with a log line, a level without a row stays 0.
NeedTable needTableFromRows(const std::vector<CsvRow>& rows, const std::string& fileName);

// Spheres for the levels level + 1 .. level + n (those within 1-200), summed in 64 bits.
int64_t getSoulForClassUp(const NeedTable& table, int level, int n);

// Class-level cap of an awakening level: 100 x (awakening + 1), at most 200.
int classLvMax(int kakuLv);
// Magic stones the next awakening takes.
int kakuseiStones(int kakuLv);
// Whether the spheres and stones cover an awakening from kakuLv.
bool kakuseiAffordable(const MValue& spheres, int magicStones, int kakuLv);

// 0 class up only, 1 the master level can be released, 2 the master points are shown.
int msDispKbn(int lv, int msLv);

// What a button shows: visible unset = left as it is.
struct Button {
    std::optional<bool> visible;
    bool enabled = false;
};
struct Buttons {
    Button kakusei, plus1, plus10;
    std::optional<std::string> cost1, cost10;  // unset = left as it is
};
// The buttons for class level c under the cap with these spheres (the cost icons follow their
// buttons' visibility).
Buttons classUpButtons(const NeedTable& table, int classLv, int cap, const MValue& spheres);

// Which buttons show when the popup is built.
struct Shown {
    bool kakusei = false, plus1 = false, plus10 = false;
};
Shown shownAtBuild(int classLv, int cap, int kakuLv);

// One tick of hold-to-repeat: the count grows, and once it exceeds 15 the step doubles and the
// count starts again.
struct Hold {
    int step = 1;
    int cnt = 0;
};
Hold holdTick(Hold h);

// A change of delta points on a row with free points left: the row never below 0, the free points
// never below 0.
struct Points {
    int row = 0;
    int free = 0;
};
Points changePoints(Points p, int delta);

}  // namespace ClassUpRules
