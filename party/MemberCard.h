// Pieces the party screens draw the same way: a character in the small frame, the awakening stars
// inside it, a balance row, and the frame of a list popup.
#pragma once

#include <functional>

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

// A balance row at y: "materialBk.png" at x 538 (z), the icon at 478 (z + 1), an empty amount
// label of size 20 anchored middle-right at 588 (z + 2, tag). Returns the label.
eng::Label* addMaterialRow(eng::Node* parent, float y, const char* icon, int z, int tag);
// The dim, the panel "cmModalLayer.png" and the close button at (w/2, 99) in a menu at z 2.
void addListPopupFrame(eng::Node* popup, int closeTag, const std::function<void(eng::Ref*)>& onPush);

}  // namespace MemberCard
