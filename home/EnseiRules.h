// The rules of the expeditions and of the result popup they share with the training: the expedition
// record, its time and bar, the success rate, the automatic staffing, the cube price, the reward
// amounts, and the experience hand-out of the result popup. Pure functions of their inputs; the
// screens call them and draw what they return.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Value.h"

class CsvRow;

// One expedition: its row of "enseiData.csv" and the state of its current run.
struct enseiInfo {
    std::string name;
    std::string file;         // list icon
    int32_t time = 0;         // base duration (s)
    int32_t needTime = 0;     // duration of the current run: time, time / 2 halved, 0 finished
    int32_t tanshukuKbn = 0;  // 0 none, 1 halved, 2 finished with cubes
    int32_t recommendLv = 0;  // divisor of the success rate
    int32_t getExp = 0;
    int32_t getMoney = 0;
    int32_t getGem1 = 0;
    int32_t getGem2 = 0;
    int32_t getGem3 = 0;
    int32_t getCrystal = 0;  // kept; pays nothing
    int32_t getOpStone = 0;
    int32_t startTime = -1;  // epoch second of the start; -1 idle
    int32_t startCharaNo[3] = {-1, -1, -1};
    int32_t charaLvSum = 0;
    int32_t charaClassLvSum = 0;
    int32_t sucPro = 0;      // success rate fixed at the start (%)
    int32_t enseiLvKbn = 0;  // tab: 1 low-level, 2 high-level
    int32_t needSoulRank = 0;
    int32_t enseiStatus = 0;  // 0 idle, 1 away, 2 finished
};

namespace ensei {

constexpr int kCharaCount = 35;
enum Status { kIdle = 0, kAway = 1, kFinished = 2 };
enum Shortening { kNone = 0, kHalved = 1, kCubeFinish = 2 };

// The rows of "enseiData.csv" (file order, each idle with needTime = time). A row without one of
// the thirteen columns stops the reading there (logged); a recommended level below 1 reads as 1
// (logged), so the success rate never divides by zero.
std::vector<enseiInfo> readTable(const std::string& fileName);
// The idle state of a row (its sucPro is kept).
void resetRun(enseiInfo& row);

// --- the save file "enseiData.plist" ---
// The key of member slot s (0-2) in a run's entry.
std::string plistSlotKey(int s);
// The runs of the file (its whole root) put over the rows of the table. A missing or non-integer
// slot is empty (-1). An entry without a row, not a dictionary, with a state, shortening or
// character outside its table, with a character already away on another entry or in two of its
// slots, or a run with no member is dropped (logged); a run whose start equals
// collectedStart(i) was already paid and is dropped; a negative time left runs for its whole time.
void runsFromPlist(const eng::ValueMap& root, std::vector<enseiInfo>& rows,
                   const std::function<int32_t(int i)>& collectedStart);

// Seconds of the run already gone; 0 when the clock stands before the start (moved back).
int64_t elapsed(const enseiInfo& row, int64_t now);
// Time left to show: needTime for an idle row, else max(0, needTime - elapsed).
int64_t remaining(const enseiInfo& row, int64_t now);
// The bar of a row when the list is drawn: 0 idle, else elapsed * 100 / needTime within 0..100
// (100 for a run with no time left to wait, needTime 0).
int listBar(const enseiInfo& row, int64_t now);
// The bar the refresh moves to: (time - needTime + elapsed) * 100 / time within 0..100 (100 for a
// row of base time 0).
int refreshBar(const enseiInfo& row, int64_t now);
// "%02d:%02d:%02d" of hours, minutes, seconds.
std::string timeText(int64_t seconds);

// The success rate of the level and class-level sums against the recommended level, in the
// game's arithmetic (double sum truncated, single-precision ratio, capped at 100).
int sucPro(int lvSum, int classLvSum, int recommendLv);
// The staffing score of one character: int(level + class level x 1.2).
int score(int lv, int classLv);

struct Staff {
    int32_t slot[3] = {-1, -1, -1};
    int32_t lvSum = 0;
    int32_t classLvSum = 0;
    int32_t sucPro = 0;
};
// The sums and rate of the characters in the slots (-1 = empty; a number outside 0..34 counts as
// empty).
Staff staffOf(const int32_t slot[3], const int32_t lv[kCharaCount], const int32_t classLv[kCharaCount],
              int recommendLv);
// The automatic staffing: the free characters (membership 1) by score, highest first and the lower
// number first among equals, into slots 0, 1, 2 while their score is above 0, stopping once the
// rate reaches 100.
Staff omakase(const int32_t memberSt[kCharaCount], const int32_t lv[kCharaCount],
              const int32_t classLv[kCharaCount], int recommendLv);

// Cubes that finish a run at once: max(1, int(time x 0.02)).
int needCube(int time);

// What an expedition pays (amounts of 0 or less are not paid).
struct Reward {
    int32_t exp = 0;
    int32_t money = 0;
    int32_t gem[3] = {};
    int32_t magicStone = 0;
};
// The draw: success when (first output of the engine seeded with seed) mod 100 < sucPro.
bool drawSuccess(uint32_t seed, int sucPro);
// The rewards of a run: nothing on a failure; else experience x (1 + study 3), gold and gems x
// (1 + study 2), each in single precision and truncated; magic stones as they are.
Reward reward(const enseiInfo& row, bool success, float study2, float study3);

// --- the experience hand-out of the result popup ---
struct ExpMember {
    int32_t charaNo = -1;  // -1: empty slot
    int32_t lv = 1;
    int32_t msLv = -1;    // master level, -1 locked
    int32_t needExp = 0;  // experience still needed for the next level
};
// The step size of a pool.
int expStep(int pool);
// Whether the member can still take experience (level under the cap, or master levels open).
bool canGain(const ExpMember& m, bool masterFlg);
// Hands b to the member (who can gain). True when a level or master level was reached.
bool giveExp(ExpMember& m, int b, bool masterFlg);
// The member's bar: (N - needExp) * 100 / N of the level's (or master level's) need N.
int progress(const ExpMember& m);
// One step of the animation: every member that can gain takes expStep(pool), then the pool
// shrinks by it. False (nothing changes) when the pool is empty or nobody can gain.
bool expAnimStep(int& pool, ExpMember members[3], bool masterFlg);
// The members after the whole pool has been handed out step by step.
void expHandOut(int pool, ExpMember members[3], bool masterFlg);

}  // namespace ensei
