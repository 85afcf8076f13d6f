// Pieces the guild screens share: the full-screen frame with its back button, the bitmap-font
// captions, and the scrolling list of framed rows (guild lists and member lists).
#pragma once

#include <functional>
#include <string>

#include "core/ExLayer.h"

namespace officeui {

inline constexpr const char* kRankingFont = "fonts/rankingFont.fnt";
inline constexpr const char* kRankingValueFont = "fonts/rankingValueFont.fnt";
inline constexpr const char* kRowFrame = "cmFrame_thin_wide.png";

// x of place k of the bottom bar (W: the width of "underBtnArvhive.png").
float underBtnX(int k);
// A bottom-bar button at place k with the same picture for both states.
eng::MenuItemSprite* underBtn(const std::string& picture, int place, int tag,
                              const eng::MenuItem::Callback& cb);
// "cmBk.png" at the centre (z 0, tag 1).
void addBackground(eng::Node* layer);
// A caption in the bitmap font at the scale; a TTF label of the same look when the font file is not
// in the package.
eng::Label* bmLabel(const std::string& text, float scale, const std::string& font = kRankingFont);
// A white TTF label in the popup font, left-anchored.
eng::Label* leftLabel(const std::string& text, float size, const eng::Color3B& color = eng::Color3B::WHITE);

// A vertical list of `count` rows of kRowFrame in a scroll view: rows 150 points apart, the first
// row's top at H - 10 (H = 150 * count), tags tagBase + index; fill draws row i's labels on a state
// sprite (called for both). The view is min(H, V) high, its top at 154 + V.
eng::Node* rowList(int count, float V, int tagBase, const std::function<void(eng::Node*, int)>& fill,
                   const eng::MenuItem::Callback& onPress);
// Adds n to the parent at the position and z.
void addAt(eng::Node* parent, eng::Node* n, const eng::Vec2& pos, int z = 1);
// The loading overlay: updating non-zero "データ更新中", zero "データ取得中".
eng::Node* loadingOverlay(int updating);
// The button pair of a small popup: left and right of the centre at y 270, scale 0.95, one menu (z 2).
void addButtonPair(eng::Node* popup, const std::string& left, int leftTag, const std::string& right,
                   int rightTag, const eng::MenuItem::Callback& cb);

// The row button of a list made by rowList (null when missing).
eng::MenuItem* listRow(eng::Node* list, int tag);

}  // namespace officeui
