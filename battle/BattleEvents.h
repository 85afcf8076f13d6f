// What one step of the battle did, in the order it happened, for the screen to draw and sound:
// hits, heals, statuses that started or ended, and combatants that fell. Plain lists of small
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

    std::vector<Hit> hits;
    std::vector<Heal> heals;
    std::vector<StatusChange> statuses;
    std::vector<Kill> kills;

    void clear() {
        hits.clear();
        heals.clear();
        statuses.clear();
        kills.clear();
    }
    bool empty() const { return hits.empty() && heals.empty() && statuses.empty() && kills.empty(); }
};
