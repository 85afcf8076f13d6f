// The rules of the magic circles and the training: a circle's record and its growth on the wall
// clock, the training monsters a party is offered, the damage of a timed attack and the rewards.
// Pure functions of their inputs; the hub and its popups call them and draw what they return.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Records.h"
#include "engine/Value.h"

// One magic circle (the field names are the keys of its save file).
struct mahojinRecord {
    int32_t mahojinStatus = 0;  // 0 empty, 1 growing, 2 ready
    int32_t enemyNo = -1;
    int32_t enemyRank = -1;
    int32_t enemyLv = -1;
    int32_t createStartTime = -1;
    int32_t initNeedTime = 0;  // growth time chosen; kept when emptied
    int32_t needTime = -1;     // this run: initNeedTime, halved, 0 finished with cubes
    int32_t tanshukuKbn = 0;   // kept when emptied
};

namespace drill {

constexpr int kCircles = 6;
constexpr int kCandidates = 6;
enum Status { kEmpty = 0, kGrowing = 1, kReady = 2 };
// Cube price to release circle n.
constexpr int32_t kReleasePrice[kCircles] = {0, 30, 100, 300, 800, 1500};

// Empties a circle (initNeedTime and tanshukuKbn stay).
void reset(mahojinRecord& m);
// Seconds of growth left: createStartTime + needTime - now (negative once over).
int64_t remaining(const mahojinRecord& m, int64_t now);
// The monster's opacity for the seconds left (clamped to 0..needTime) out of needTime (1 when 0).
int opacity(int needTime, int64_t remaining);
// Cubes that finish a growth at once: max(1, int(needTime x 0.02)).
int needCube(int needTime);
// The magic sand a won fight pays: 6 x the chosen growth time.
int sandReward(const mahojinRecord& m);

// --- the save file "drillMonsterData.plist" ---
// The whole file of the six circles.
eng::ValueMap circlesToPlist(const mahojinRecord (&circles)[kCircles]);
// The circles of the file (its whole root) put over circles. An entry without a circle, with a
// state, shortening or monster outside its table is dropped (logged); an empty one is emptied
// whole; a circle whose start equals paidStart(n) had its fight paid and is emptied; a negative
// time left grows for its whole time.
void circlesFromPlist(const eng::ValueMap& root, mahojinRecord (&circles)[kCircles],
                      const std::function<int32_t(int n)>& paidStart);

// --- the monster choice ---
struct Candidate {
    int32_t no = 0;
    std::string name;
    int32_t lv = 1;
    int32_t makeTime = 0;    // growth time (s)
    int32_t difficulty = 1;  // 1..20
};
// A monster's record at a level (CommonUtils::getMonsterInfoForLv(no, lv, 0, 0) in the game).
using MonsterAt = std::function<charaStatusInfo(int no, int lv)>;
// The rank band of a party's class-level sum: min(sum, 300) / 20.
int band(int classSum);
// Six different monsters for the party, drawn from the engine seeded with seed: a monster fits when
// its rank lies in [band, band + 2); when fewer than six of the table fit, the window takes in the
// nearest ranks until six do (logged), so the draw always ends. Fewer than six only when the table
// itself has fewer monsters.
std::vector<Candidate> drawCandidates(uint32_t seed, int classSum, int atkSum, int monsterCount,
                                      const MonsterAt& monsterAt);

// --- the fight ---
// Damage of an attack with the gauge at percent: int(attack x percent / 100).
int damage(int attack, double percent);
// The HP bar in percent: int(hp / maxHp x 100); 0 when maxHp is 0.
int hpBar(int hp, int maxHp);
// The experience a fight pays: the monster's when it fell, raised by study 4 (level / 100).
int fightExp(bool won, int monsterExp, int study4Level);

}  // namespace drill
