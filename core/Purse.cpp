/*
 * Copies seven amounts from the store into a Purse and back. Changes stay in memory until save,
 * and of two purses loaded side by side the one saved last overwrites the other's changes.
 */
#include "core/Purse.h"

#include "core/CommonAmount.h"
#include "core/StoreKeys.h"
#include "engine/Store.h"

Purse Purse::load() {
    Purse p;
    p.money = loadMValue(MValueKeys::money());
    for (int g = 0; g < 3; ++g) p.gem[g] = loadMValue(MValueKeys::gem(g));
    p.magicSand = loadMValue(MValueKeys::magicSand());
    p.sphere = loadMValue(MValueKeys::sphere());
    // Cubes are a plain int32_t without a millions part, so they bypass loadMValue and are capped
    // separately in addCrystal.
    p.crystal = eng::Store::get()->getInt(StoreKeys::kStCrystal, 0);
    return p;
}

void Purse::save() const {
    storeMValue(MValueKeys::money(), money);
    for (int g = 0; g < 3; ++g) storeMValue(MValueKeys::gem(g), gem[g]);
    storeMValue(MValueKeys::magicSand(), magicSand);
    storeMValue(MValueKeys::sphere(), sphere);
    eng::Store::get()->setInt(StoreKeys::kStCrystal, crystal);
}

void Purse::add(MValue& amount, int64_t n) {
    amount = CommonAmount::addCapped(amount, n);
}

void Purse::addCrystal(int64_t n) {
    crystal = CommonAmount::addCapped(crystal, n, StoreKeys::kCurrencyCap);
}
