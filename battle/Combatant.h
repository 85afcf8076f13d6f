// One combatant of the battle: side 0 the party, 1 the enemies or the rival; slot 0..2.
#pragma once

constexpr int kBattleSlots = 3;

struct Combatant {
    int side = 0;
    int slot = 0;
    bool operator==(const Combatant&) const = default;
};
