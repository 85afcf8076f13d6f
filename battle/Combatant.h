// One combatant of the battle: side 0 the party, 1 the enemies or the rival; slot 0..2; and the
// checks of the two.
#pragma once

constexpr int kBattleSlots = 3;

struct Combatant {
    int side = 0;
    int slot = 0;
    bool operator==(const Combatant&) const = default;
};

inline bool validSide(int side) {
    return side == 0 || side == 1;
}
inline bool validSlot(int slot) {
    return slot >= 0 && slot < kBattleSlots;
}
