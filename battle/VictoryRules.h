// The victory's pure rules: the floor's experience and its sharing, level and master-level growth,
// floor skips, the boss rewards' ranks and picks, the drops of a fallen enemy, gold and gem
// bonuses, treasure-box chances, event milestones and the restart floor after a wipe. No scene, no
// store: every input is explicit (draws come from a fresh generator the caller passes in), so the
// rules can be tested and benchmarked alone. GameScene calls them.
#pragma once

#include <cstdint>
#include <functional>

#include "battle/BattleRules.h"
#include "core/OrderSet.h"
#include "core/Records.h"
#include "core/StoreKeys.h"
#include "engine/Value.h"

namespace VictoryRules {

using BattleRules::Draw;

// --- floors ---
constexpr int32_t kEndingFloor = 10000;  // its first clear ends the story
constexpr int32_t kLastFloor = 200000;   // clearing it shows the "wait for an update" message
constexpr int32_t kCacheClearFloors = 100;

// The floor after a wipe with automatic sortie: the first floor of the band of 20, or one band
// lower when the party fell on a band's first floor (floor 1 stays 1).
int32_t restartFloor(int32_t floor);

// The next floor after a victory on `floor`. storyFloor is the floor of the next unseen episode
// (-1 none); skipChance = floor-skip chance 1 (plus 0.5 in the teleport window); skipChance2 =
// floor-skip chance 2. Draws (one generator): u, then (only for a skip by 3) a second float.
// The party never jumps over a boss floor or the story floor: a skip by 2 lands at most on it.
int32_t nextFloor(int32_t floor, int32_t storyFloor, float skipChance, float skipChance2, const Draw& draw);

// --- experience ---
struct ExpBonus {
    float treasure = 0;      // treasure effect 4
    int32_t skillPer = 0;    // the exp-up skill's percent (counts from 1)
    float sand = 0;          // magic-sand bonus 1
    bool reinBonus = false;  // clock OK and the reincarnation bonus window open: + E
    float guild = 0;         // the guild experience bonus
    bool doubled = false;    // battle item 16 running
};
// G = int((E + int(E x T4) + int(X / 100 x E) + int(E x M) + R + int(E x GX)) x (2 with item 16)),
// limited to the int32 range.
int32_t floorExp(int64_t E, const ExpBonus& bonus);
// When the three counts add up to 2 or less, member 0's is raised so that the total is 3.
void fillKills(int32_t kills[3]);
// A member's share: int(G x 0.5 + G x 0.5 x kills), limited to the int32 range.
int32_t memberExp(int32_t G, int32_t kills);

// --- levels ---
constexpr int32_t kLvCap = 999;        // without story treasure 3
constexpr int32_t kLvCapStory = 9999;  // with it
constexpr int32_t kMsLvCap = 999;      // master levels above 9999
// Whether a member may still grow: without story treasure 3 its level is at most 998; with it
// below 9999, or at 9999 with a master level of 0 to 998.
bool canGrow(int32_t lv, int32_t msLv, bool storyTreasure3);
struct Growth {
    int32_t lv = 0;
    int32_t msLv = 0;
    int32_t need = 0;         // experience still needed
    int32_t levels = 0;       // levels gained (the level-up counter's increase)
    bool levelled = false;    // the level rose
    bool msLevelled = false;  // the master level rose (at 9999)
};
using NeedFn = std::function<int32_t(int32_t)>;
// One victory's growth of a member that may grow (canGrow) and gains `gain`: need drops by the
// gain; at or below 0 the member levels up once or several times up to the cap (or, at 9999, gains
// one master level). needForLv(L) = experience from L to L + 1; needForMsLv(m) likewise for
// master levels.
Growth grow(int32_t lv, int32_t msLv, int32_t need, int32_t gain, bool storyTreasure3,
            const NeedFn& needForLv, const NeedFn& needForMsLv);

// --- boss rewards ---
constexpr int32_t kHihouLvCap = 200;  // a treasure won again at this level pays gems instead
// Gems paid for a treasure won again at its level cap.
inline int32_t hihouCapGems(int32_t rank) {
    return rank * 100 + 100;
}
// The row of the special-boss drop table for a floor: min(floor / 10000, 9).
int32_t spBossDropRow(int32_t floor);
// A special boss's drop rank from its row of 11 percents: u walks the running sum to a band of
// 100 ranks, then band x 100 + draw % 100, within 1..1000. Draws: u, then the rank draw.
int32_t spBossRank(const float row[11], const Draw& draw);
// The treasure rank a boss gives: b = 2 above floor 5000, 1 above 1000, else 0; b - 1 (not below
// 0) when the floor lies below the clear stage; plus 0, 1 or 2 for u below 0.5, 0.8, 1.
int32_t hihouRankFromCrStage(int32_t floor, int32_t clearStage, float u);
// The treasure of that rank at position d & 15 in table order; -1 when the rank has fewer.
int hihouPick(const hihouInfo* table, int count, int32_t rank, uint32_t d);
// The first skill (by number) not owned, rank 0 first, then 1 .. 4; -1 when every one is owned.
int skillPick(const skillInfo* skills, int count);

// --- drops of a fallen enemy ---
struct EnemyDrop {
    int32_t gem = -1;  // the gem (0-2) dropped, -1 none
    int32_t gemAmount = 0;
    bool equipment = false;  // a weapon or armour piece drops
};
// Draws (one generator): d % 101 < 5 drops gem d % 3 of gemBase / 150 + 1; above floor 20 a second
// draw % 101 <= 9 drops equipment. gemBase = the floor's base gem amount.
EnemyDrop enemyDrop(int32_t floor, int32_t gemBase, const Draw& draw);
// A dropped piece's rank: min(max(floor / 100, 1) + d1 % 20 + 1 + (d2 % 100 = 0 ? 20 : 0), 500).
int32_t buguRank(int32_t floor, uint32_t d1, uint32_t d2);
// Gold with bonuses: a + int(a x T3) + int(a x up / 100) (up from 1) + int(a x sand); a <= 0 as is.
int32_t moneyWithBonus(int32_t a, float treasure3, int32_t moneyUpPer, float sand0);
// Gems with the magic-sand bonus: a + int(a x sand).
int32_t gemWithBonus(int32_t a, float sand0);
// The running id of the next dropped piece: previous + 1, 0 after 100000000.
int32_t nextDropItemNo(int32_t previous);

// --- treasure boxes ---
// A new box after a victory: u below 0.1, or below 0.9 while battle item 15 runs.
bool treasureBoxAppears(float u, bool item15);
// Seconds after an interstitial ad during which a box gives gold or gems instead of an ad offer.
constexpr int64_t kInterAdSeconds = 181;

// --- counters ---
constexpr int32_t kEventKillStep = 100;  // every 100 kills: 10 event points
constexpr int32_t kEventKillPoints = 10;

}  // namespace VictoryRules

// The order enable flags the player switched in battle, kept across battles in
// "orderAbleInfo.plist" (writable directory):
//   root "orderAbleList" -> { "0", "1", "2" (party slots) -> { "tacticsno": the slot's set,
//        "0" .. "13" -> { "target", "condKbn", "condDetail", "action", "enable" (0/1) } } }
// key_exist_order_able is set true only after a successful write.
namespace OrderAbleFile {

inline constexpr const char* kPlistName = "orderAbleInfo.plist";
inline constexpr const char* kRootKey = "orderAbleList";
inline constexpr const char* kExistKey = StoreKeys::kExistOrderAble;

std::string plistPath();
eng::ValueMap toPlist(const int32_t tacticsNo[3], const orderInfo orders[3][kOrderCount]);
// Restores saved flags: for each slot whose entry names the slot's current set, each order whose
// four parts equal the loaded order's takes the stored flag (enable = 1); every other order keeps
// its flag. Outside input: a slot, order or field of another type is left alone and logged.
// Returns the number of orders whose flag was taken from the file.
int apply(const eng::ValueMap& root, const int32_t tacticsNo[3], orderInfo orders[3][kOrderCount]);

}  // namespace OrderAbleFile
