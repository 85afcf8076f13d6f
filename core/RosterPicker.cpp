/*
 * Keeps one maker function for the whole program; a later install replaces it, and create only
 * forwards to it.
 */
#include "core/RosterPicker.h"

#include "engine/Engine.h"

namespace RosterPicker {

namespace {
Maker gMaker = nullptr;
}

void install(Maker maker) {
    gMaker = maker;
}

ExLayer* create(const Request& request) {
    if (!gMaker) {
        eng::log("RosterPicker: no roster list installed");
        return nullptr;
    }
    return gMaker(request);
}

}  // namespace RosterPicker
