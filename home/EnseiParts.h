// Drawing pieces the expedition and training screens share: a character's icon, a bar that fills
// from the left, and adding to an amount kept as millions and remainder.
#pragma once

#include <string>

#include "core/MValue.h"
#include "engine/Engine.h"

namespace ensei {

// The 50 x 75 cut at (50, 0) of "chara_<no>.png" at scale 0.8, centred at pos.
eng::Sprite* charaIcon(int charaNo, const eng::Vec2& pos);
// A horizontal bar of the picture filling from the left, anchored at its lower left at pos, at 0.
eng::ProgressBar* makeBar(const std::string& picture, const eng::Vec2& pos);
// Adds n to the amount stored under keys (not flushed).
void addMValue(const MValueKeys& keys, int n);

}  // namespace ensei
