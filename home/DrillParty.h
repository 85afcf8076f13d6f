// The party as the training sees it: the characters in the party rows main, sub 1 and sub 2, each
// at its class level, level, awakening and master points, without equipment or guild bonus.
#pragma once

#include <cstdint>

#include "core/Records.h"

namespace drill {

struct Party {
    int32_t charaNo[3] = {-1, -1, -1};
    charaStatusInfo member[3];
};
Party readParty();

}  // namespace drill
