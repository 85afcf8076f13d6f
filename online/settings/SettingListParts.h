// The framed scrolling list the help and story popups share: rows of "cmFrame_more_thin.png"
// buttons, each with its text, 119 points apart, in a 507 x 817 view at (65, 141).
#pragma once

#include <string>
#include <vector>

#include "core/ui/ScrollMenuView.h"

namespace settinglist {

constexpr float kRowPitch = 119;
constexpr float kViewW = 507, kViewH = 817;
constexpr float kViewX = 65, kViewY = 141;
constexpr int kListTag = 3;
constexpr int kFirstRowTag = 101;

struct Row {
    std::string text;
    bool enabled = true;
};

// The list (not yet added): row i has tag 101 + i and calls onPush with its button.
ScrollMenuView* create(const std::vector<Row>& rows, const eng::MenuItem::Callback& onPush);
// The row button of the list with the tag, or null.
eng::MenuItem* rowButton(eng::Node* list, int tag);

}  // namespace settinglist
