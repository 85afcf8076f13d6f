/*
 * Builds the shared popup pieces as free functions that attach nodes to the popup they are given
 * or hand back a node for the caller to place. Buttons go from makeButton into addMenu, and their
 * callbacks can read the tag back through senderTag to tell which one was pressed. PressHold is
 * the one piece with state, a flag that its own timer clears.
 */
#include "core/ui/PopupParts.h"

#include "core/CommonUtils.h"

namespace popup {

eng::Size visibleSize() {
    return eng::Director::get()->getVisibleSize();
}

eng::Label* makeLabel(const std::string& text, float size, const eng::Color3B& color, const eng::Vec2& anchor,
                      const std::string& font) {
    eng::Label* label = eng::Label::createWithTTF(text, font, size);
    label->setColor(color);
    label->setAnchorPoint(anchor);
    return label;
}

eng::LayerColor* addDim(eng::Node* popup) {
    eng::Size s = visibleSize();
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimOpacity), s.width, s.height);
    dim->setPosition(eng::Director::get()->getVisibleOrigin());
    popup->addChild(dim, 0);
    return dim;
}

eng::Sprite* addPanel(eng::Node* popup, const std::string& file, int z, int tag) {
    eng::Size s = visibleSize();
    eng::Sprite* panel = eng::Sprite::create(file);
    panel->setPosition(s.width / 2, s.height / 2 - kPanelDrop);
    popup->addChild(panel, z, tag);
    return panel;
}

eng::Menu* addMenu(eng::Node* popup, const std::vector<eng::MenuItem*>& items, int z, int tag) {
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    if (tag == eng::kNoTag)
        popup->addChild(menu, z);
    else
        popup->addChild(menu, z, tag);
    return menu;
}

eng::MenuItemSprite* makeButton(const std::string& file, int tag, const eng::Vec2& pos,
                                const eng::MenuItem::Callback& cb) {
    eng::MenuItemSprite* item = CommonUtils::createPushBtn(file, file, cb);
    item->setTag(tag);
    item->setPosition(pos);
    return item;
}

void setButtonEnabled(eng::MenuItem* item, bool enabled) {
    if (!item) return;
    item->setEnabled(enabled);
    item->setColor(enabled ? eng::Color3B::WHITE : kDisabledTint);
}

int senderTag(eng::Ref* sender) {
    // A null sender also ends as kNoTag, since dynamic_cast of null gives null.
    auto* node = dynamic_cast<eng::Node*>(sender);
    return node ? node->getTag() : eng::kNoTag;
}

void playPressSound() {
    CommonUtils::cmPlayEffect("commonSe");
}

eng::ParticleSystem* addStarParticle(eng::Node* parent, const eng::Vec2& pos, int z) {
    eng::ParticleSystem* p = eng::ParticleSystem::create("par_star.plist");
    if (!p) {
        eng::logOnce("par_star.plist", "popup: particle par_star.plist is missing");
        return nullptr;
    }
    // The node removes itself when the effect ends, so a caller must not keep the returned pointer
    // beyond that.
    p->setAutoRemoveOnFinish(true);
    p->setPosition(pos);
    parent->addChild(p, z);
    return p;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\r\nb\n" the passes yield "a" and "b", then start equals the size, 5, and nothing more
    // is added. Blank lines in the middle are kept, and empty text gives an empty list.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // A last piece without a line feed was added unstripped in the loop, so its carriage return
    // goes here.
    if (!lines.empty() && !lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    return lines;
}

bool PressHold::take(eng::Node* owner) {
    if (held_) return false;
    held_ = true;
    // The callback captures this, so the hold must live as long as the owner's timer; being a
    // member of the owner meets that.
    owner->scheduleOnce([this](float) { held_ = false; }, kSeconds, "popupPressHold");
    return true;
}

}  // namespace popup
