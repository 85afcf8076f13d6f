// What one step of the battle did, in the order it happened, for the screen to draw and sound:
// hits, heals, statuses that started or ended, combatants that fell, what fallen enemies dropped,
// the party's growth at a victory, the floor's end, the battle items' countdown and the event
// milestones. Plain lists of small
// records; clear() empties them for the next step (their room is kept).
#pragma once

#include <cstdint>
#include <vector>

#include "battle/Combatant.h"

struct BattleEvents {
    // Where a hit came from.
    enum class HitKind : uint8_t {
        Attack,        // the plain attack (also a counter strike)
        Special,       // the special strike
        SelfDestruct,  // self-destruct: the actor's hp on the target
        Enemy,         // a normal-mode enemy's attack (or a brainwashed enemy's on its own side)
        Reflect,       // a hit sent back by the target's passive
        Poison,        // the poison at the end of the combatant's turn (from itself)
        Cost,          // the special strike's hp cost (from itself)
        Skill,         // a party skill
        Passive,       // a passive's strike: the kill splash, the instant kill of a floor
    };
    struct Hit {
        Combatant from;
        Combatant to;
        int32_t damage = 0;
        HitKind kind = HitKind::Attack;
        bool doubled = false;      // the attacker's passive doubled its attack
        bool nullified = false;    // the target's passive took the whole hit (damage 0)
        bool instantKill = false;  // the attacker's passive felled the target whatever its hp
    };
    struct Heal {
        Combatant to;
        int32_t amount = 0;
    };
    enum class Status : uint8_t {
        Tame,       // charge
        Engo,       // cover
        Tyohatu,    // taunt (who: the taunted)
        Norou,      // curse
        Doku,       // poison
        Bikaihuku,  // slight regeneration
        Bogyo,      // defend
        Hangeki,    // counter stance
        Stun,
        BrainWash,
    };
    struct StatusChange {
        Combatant who;
        Status status = Status::Tame;
        bool applied = true;  // false: it ended
    };
    // A combatant that went down (a revive by its passive is none). by is the actor whose action
    // felled it, or kNobody (poison, a skill, a passive).
    static constexpr Combatant kNobody{-1, -1};
    struct Kill {
        Combatant victim;
        Combatant by = kNobody;
    };

    // What a fallen enemy dropped; its gold and gems are in the purse already.
    struct Drop {
        Combatant from;
        int32_t gold = 0;       // with its bonuses
        int32_t gem = -1;       // the gem (0-2), -1 none
        int32_t gemAmount = 0;  // with its bonus
        bool piece = false;     // a weapon or armour piece dropped
        int32_t pieceKind = 0;  // 0 weapon, 1 armour
        int32_t pieceNo = 0;
    };
    // A member's growth at a victory.
    struct Growth {
        Combatant who;
        int32_t lv = 0;
        int32_t msLv = 0;
        bool levelled = false;    // the level rose
        bool msLevelled = false;  // the master level rose
    };
    // What a boss floor's victory gives (the screen hands it over and shows it).
    enum class RewardKind : uint8_t {
        Piece,          // the special boss's piece of `rank`
        StoryTreasure,  // story treasure `n`
        Treasure,       // a treasure of `rank` (picked when handed over)
        Skill,          // party skill `n`; -1 when every one is owned
    };
    struct Reward {
        RewardKind kind = RewardKind::Treasure;
        int32_t rank = 0;
        int32_t n = -1;
    };
    enum class FloorEndKind : uint8_t {
        Cleared,    // won: the party goes on to `next`
        Ending,     // the first clear of the story's last floor: the ending
        LastFloor,  // the last floor of this version: back to the hub
        Wiped,      // the party fell: `next` is the floor the battle resumes on
    };
    struct FloorEnd {
        FloorEndKind kind = FloorEndKind::Cleared;
        int32_t floor = 0;  // the floor that ended
        int32_t next = 0;
    };

    // A battle item running after a victory: `left` floors of effect (0: it ended).
    struct ItemTurn {
        int32_t item = 0;
        int32_t left = 0;
    };
    // An event milestone claimed: its row and points.
    struct Milestone {
        int32_t row = 0;
        int32_t points = 0;
    };

    std::vector<Hit> hits;
    std::vector<Heal> heals;
    std::vector<StatusChange> statuses;
    std::vector<Kill> kills;
    std::vector<Drop> drops;
    std::vector<Growth> growths;
    std::vector<Reward> rewards;
    std::vector<FloorEnd> floorEnds;
    std::vector<ItemTurn> itemTurns;
    std::vector<Milestone> milestones;

    void clear() {
        hits.clear();
        heals.clear();
        statuses.clear();
        kills.clear();
        drops.clear();
        growths.clear();
        rewards.clear();
        floorEnds.clear();
        itemTurns.clear();
        milestones.clear();
    }
    bool empty() const {
        return hits.empty() && heals.empty() && statuses.empty() && kills.empty() && drops.empty() &&
               growths.empty() && rewards.empty() && floorEnds.empty() && itemTurns.empty() &&
               milestones.empty();
    }
};
