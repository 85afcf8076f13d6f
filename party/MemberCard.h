// Pieces the party screens draw the same way: a character in the small frame, and the awakening
// stars inside it.
#pragma once

#include "engine/Engine.h"

namespace MemberCard {

// Tags of the stars inside the frame: the first star is kStarTag0 + 1.
constexpr int kStarTag0 = 9;
constexpr int kPictureTag = 1;

// "cmSFrame.png" holding "chara_<no>.png" cut to x 50, y 0, 50 x 75 at scale 0.8, centred (tag 1).
eng::Sprite* charaFrame(int charaNo);
// n stars "starIcon_<kakuLv>.png" at (frame width / 6 x k, 5), k = 1..n, z 2, tags 10...
void addStars(eng::Node* frame, int n, int kakuLv);
// Removes the stars tagged 10 up to 9 + n.
void removeStars(eng::Node* frame, int n);

}  // namespace MemberCard
