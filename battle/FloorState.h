// The climb apart from its drawing: the floor being fought and the reach of this life, the kill
// and level-up counters, the members' experience, and the rules of a floor's end: what a fallen
// enemy drops, the party's growth at a victory, the next floor, the end of the climb and the wipe.
// Each rule reports what it did in the battle's events for the screen to draw, sound and save. The
// battle state holds one; tests use one alone. Every field starts at 0 when value-initialised.
#pragma once

#include <cstdint>

#include "battle/BattleEvents.h"
#include "battle/BattleRules.h"
#include "battle/Combatant.h"
#include "battle/VictoryRules.h"
#include "core/Purse.h"
#include "core/Records.h"

struct BattleState;

constexpr int kStoryRows = 16;
constexpr int kEventMilestones = 7;

struct FloorState {
    // An episode of the story: the floor it is shown on, its page, seen, the story treasure it
    // gives (-1 none).
    struct StoryRow {
        int32_t floor = 0;
        int32_t storyNo = 0;
        int32_t seen = 0;
        int32_t storyHihou = 0;
    };
    int32_t stageNo = 0;     // the floor being fought (key_select_sortie_stage)
    int32_t clearStage = 0;  // key_cr_clear_stage, the highest floor reachable in this life
    int32_t maxFloor = 0;    // key_max_floor, the highest floor ever reached
    int32_t killZako = 0, killBoss = 0, dayKillZako = 0, dayKillBoss = 0;
    int32_t eventKillCnt = 0;  // kills toward the next event points
    int32_t lvUpCnt = 0;
    int32_t needExp[kBattleSlots];    // experience still needed per party slot
    int32_t floorKill[kBattleSlots];  // enemies downed by each member on this floor
    float sandBonus[2];              // key_sand_item_0 / 100 (gold, gems), key_sand_item_1 / 100 (experience)
    StoryRow storyData[kStoryRows];  // the story table in its order
    int32_t storyCount = 0;
    // An event milestone: the floor that reaches it, its points, claimed (-1 not yet).
    struct EventMilestone {
        int32_t floor = 0;
        int32_t points = 0;
        int32_t claimed = 0;
    };
    EventMilestone eventMilestone[kEventMilestones];
    // The milestones' floors and points; claimed[i] as stored (-1 not yet).
    void setMilestones(const int32_t claimed[kEventMilestones]);
    // During an event: every milestone the floor being fought reaches and not claimed yet is
    // claimed and reported with its points. True when one was.
    bool claimMilestones(BattleEvents& events);

    // The bonuses on what the battle earns: treasure effect 3, the gold-up skill's percent and
    // the magic-sand bonus on gold and gems.
    struct Bonus {
        float treasure = 0;
        int32_t moneyUpPer = 0;
        float sand = 0;
    };
    // Gold and gems with their bonuses into the purse; each returns the amount added.
    static int32_t addGold(Purse& purse, int32_t amount, const Bonus& bonus);
    static int32_t addGems(Purse& purse, int gem, int32_t amount, const Bonus& bonus);

    // An enemy of normal mode fell: its counter (boss from rank 15), the gold of its experience and
    // its gem into the purse, and its drop reported (piece: the caller makes the piece). Draws:
    // VictoryRules::enemyDrop's. True in eventPoints when the kill completes a hundred.
    struct Fall {
        BattleEvents::Drop drop;
        int32_t killCount = 0;  // the kills toward event points, this one counted
        bool eventPoints = false;
    };
    Fall enemyDown(Combatant who, const charaStatusInfo& enemy, int32_t gemBase, const Bonus& bonus,
                   Purse& purse, const BattleRules::Draw& draw, BattleEvents& events);
    // The bonuses of the battle now: its treasures, its gold-up skill, the magic sand.
    Bonus earnBonus(const BattleState& s) const;
    // Enemy `slot` of the battle fell: enemyDown with the floor's gems, the bonuses of the moment,
    // the battle's purse and a fresh generator.
    Fall enemyFell(BattleState& s, int slot);
    // Nobody of the side is left in the line (the wipe).
    static bool sideOut(const charaStatusInfo now[kBattleSlots]);

    // The victory's growth: the floor's experience G shared by the kills among the members in the
    // line that may still grow; levels and master levels in the state's records. One growth
    // reported per member that may grow. True when a member levelled.
    bool growParty(BattleState& s, int32_t G, bool storyTreasure3, const VictoryRules::NeedFn& needForLv,
                   const VictoryRules::NeedFn& needForMsLv, BattleEvents& events);

    // The reward of a boss floor's victory (none on other floors): the special boss's piece, its
    // rank drawn from its row of the drop table; story treasure 3 on floor 8000 while it is not
    // owned; else two in three a treasure of the floor's rank, one in three the first skill not
    // owned. Each draw from a fresh generator. True (the reward reported) on a boss floor.
    bool bossReward(const BattleState& s, bool spBoss, const float spBossRow[11], bool storyTreasure3,
                    BattleEvents& events) const;

    // The story at a victory on floor f: the first unseen episode (of the table's first 14) is due
    // when it is on f and can be shown, and is then marked seen. `due` is its row (-1 none);
    // `nextFloor` the floor of the first episode still unseen after it (-1 none), which a floor
    // skip never passes.
    struct StoryCheck {
        int due = -1;
        int32_t nextFloor = -1;
    };
    StoryCheck storyCheck(int32_t f, bool canShow);

    // At a victory: the first clear of the ending floor reaches the floor after it, or the last
    // floor of this version stops the climb. True (the end reported) when the climb stops here.
    bool climbEnds(BattleEvents& events);
    // The next floor after a victory (a skip never passes a boss or the story floor, storyFloor -1
    // none), the reach raised to it, and the new floor's kills at zero. Draws: VictoryRules::nextFloor's.
    BattleEvents::FloorEnd advance(int32_t storyFloor, float skipChance, float skipChance2,
                                   const BattleRules::Draw& draw, BattleEvents& events);
    // The party fell: the floor the battle resumes on (the restart floor when the automatic sortie
    // restarts it, else this floor).
    BattleEvents::FloorEnd wiped(bool restart, BattleEvents& events);
};
