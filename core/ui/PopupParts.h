// Small pieces the shared popups have in common: the dim layer and panel, labels in the popup font,
// button menus, the press sound, and the hold that keeps a button from acting twice on one double tap.
#pragma once

#include <string>

#include "core/ExLayer.h"

namespace popup {

inline constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
// Opacity of the black layer under a popup.
inline constexpr uint8_t kDimOpacity = 150;
// The tint of everything disabled: half as bright as when it can be used.
inline constexpr eng::Color3B kDisabledTint{128, 128, 128};
// The blue of a number that went down: light enough to read on the navy panels.
inline constexpr eng::Color3B kLowerBlue{70, 140, 255};
// How far below the screen centre a popup's panel sits.
inline constexpr float kPanelDrop = 35;

eng::Size visibleSize();

// A TTF label in the popup font: colour on the node, anchor as given.
eng::Label* makeLabel(const std::string& text, float size, const eng::Color3B& color = eng::Color3B::WHITE,
                      const eng::Vec2& anchor = eng::Vec2(0.5f, 0.5f), const std::string& font = kFont);

// A full-screen black layer of the visible size at opacity 150, added at z 0.
eng::LayerColor* addDim(eng::Node* popup);

// The panel picture centred 35 points below the screen centre.
eng::Sprite* addPanel(eng::Node* popup, const std::string& file, int z, int tag);

// A menu whose item positions are in the popup's space, added at z (with the tag unless kNoTag).
eng::Menu* addMenu(eng::Node* popup, const std::vector<eng::MenuItem*>& items, int z, int tag = eng::kNoTag);

// A standard push button (same picture pressed, shrunk and tinted) with its tag and position.
eng::MenuItemSprite* makeButton(const std::string& file, int tag, const eng::Vec2& pos,
                                const eng::MenuItem::Callback& cb);

// Enables a button and shows it white, or disables it and shows it grey.
void setButtonEnabled(eng::MenuItem* item, bool enabled);

// The tag of the node that sent a callback (kNoTag when it is not a node).
int senderTag(eng::Ref* sender);

// The press sound every button plays.
void playPressSound();

// Particle "par_star.plist" at a point, removed when finished; null (and a log line) when the file
// is missing.
eng::ParticleSystem* addStarParticle(eng::Node* parent, const eng::Vec2& pos, int z);

// Splits text at line feeds (a carriage return before a line feed is dropped, and so is the empty
// piece after a final line feed).
std::vector<std::string> splitLines(const std::string& text);

// Keeps a button that stays on screen from acting twice on one double tap: after a press it holds
// further presses for a short while (timed on the owner, so it stops with it).
class PressHold {
public:
    static constexpr float kSeconds = 0.4f;
    // True when the press may act; further presses are then held for kSeconds.
    bool take(eng::Node* owner);
    bool isHeld() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace popup
