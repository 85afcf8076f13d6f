// Purse: the player's gold, three gems, magic sand, spheres and cubes in one holder. A battle loads
// one when it starts, earns and pays through it and saves it with the floor; outside a battle a
// screen loads one, changes it and saves it at once. Code shared by both (the ad bonus, gifts,
// presents) is handed the Purse it acts on, so a battle never saves and reloads around it.
#pragma once

#include <cstdint>

#include "core/MValue.h"

struct Purse {
    MValue money;
    MValue gem[3];  // 0 ruby, 1 emerald, 2 sapphire
    MValue magicSand;
    MValue sphere;
    int32_t crystal = 0;  // cubes

    // The amounts in the store (0 for a missing key).
    static Purse load();
    // Writes every amount to the store; the caller flushes.
    void save() const;

    // Adds n to an amount (a negative n subtracts), carrying into the millions and stopping at the
    // top (CommonAmount::addCapped).
    static void add(MValue& amount, int64_t n);
    // Cubes stay within 0 .. kCurrencyCap.
    void addCrystal(int64_t n);
};
