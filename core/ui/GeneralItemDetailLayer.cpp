/*
 * Assembles a modal item popup from separate builder calls and reports a purchase to the layer
 * that opened it. init() stores the screen size that the builders place things by, so it must
 * succeed first. The price label links two builders: createNeedPt() tags it, and createBtn() finds
 * it by that tag to place the buy button. Button presses arrive in pushBtn().
 */
#include "core/ui/GeneralItemDetailLayer.h"

#include "core/CommonUtils.h"

using eng::Color3B;
using eng::Vec2;

namespace {
constexpr float kTextWidth = 525;
}

bool GeneralItemDetailLayer::init() {
    if (!ExLayer::init()) return false;
    size_ = popup::visibleSize();
    ExLayer::makeModal(this);
    return true;
}

eng::MenuItemSprite* GeneralItemDetailLayer::button(const std::string& file, int tag, const Vec2& pos) {
    return popup::makeButton(file, tag, pos, [this](eng::Ref* sender) { pushBtn(sender); });
}

void GeneralItemDetailLayer::createBackground(int kind, eng::Node* picture) {
    (void)kind;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, 1);
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(size_.width / 2, 680);
    addChild(frame, 2);
    // A null picture is accepted and leaves the frame empty. The picture becomes the frame's
    // child, so its position is half the frame's size, not a screen position.
    if (picture) {
        picture->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        frame->addChild(picture, 2);
    }
}

void GeneralItemDetailLayer::createBackground(int kind, const std::string& file) {
    createBackground(kind, eng::Sprite::create(file));
}

void GeneralItemDetailLayer::createNeedPt(int kind, int amount, float y) {
    if (kind == 0) {
        eng::Sprite* icon = eng::Sprite::create("eventPtIcon.png");
        icon->setPosition(240, y);
        addChild(icon, 2);
    }
    // The amount is drawn for every kind, at the same x with or without the icon. Its tag is what
    // lets createBtn() find it.
    eng::Label* label =
        popup::makeLabel(CommonUtils::formatNumber(amount), 29, Color3B::WHITE, Vec2(0, 0.5f));
    label->setPosition(290, y);
    addChild(label, 2, kPriceLabelTag);
}

void GeneralItemDetailLayer::createText(const std::string& text, const Vec2& pos, float size,
                                        const Color3B& color, const Vec2& anchor) {
    eng::Label* label = popup::makeLabel(text, size, color, anchor);
    // Only text wider than 525 gets a fixed width; shorter text keeps its natural width.
    if (label->getContentSize().width > kTextWidth) label->setWidth(kTextWidth);
    label->setPosition(pos);
    addChild(label, 2);
}

void GeneralItemDetailLayer::createItemDiscript(const std::string& text, const Vec2& pos) {
    eng::Label* label = popup::makeLabel(text, 27);
    label->setPosition(pos);
    addChild(label, 2);
}

void GeneralItemDetailLayer::createBtn(int kind, bool enabled) {
    float cx = size_.width / 2;
    if (kind == 0) {
        popup::addMenu(this, {button("closeBtn.png", kTagClose, Vec2(cx, 230))}, 2);
        return;
    }
    // Kinds other than 0 and 1 add no menu at all.
    if (kind != 1) return;
    std::vector<eng::MenuItem*> items;
    if (eng::Node* price = getChildByTag(kPriceLabelTag)) {
        // The button follows the price: a price at y 400 puts it at y 340.
        eng::MenuItemSprite* buy = button("eventShopBtn.png", kTagBuy, Vec2(cx, price->getPositionY() - 60));
        if (!enabled) popup::setButtonEnabled(buy, false);
        items.push_back(buy);
    } else {
        // Without its price the item is not offered for sale.
        eng::log("GeneralItemDetailLayer::createBtn: no price shown, buy button left out");
    }
    items.push_back(button("cmCloseBtn.png", kTagClose, Vec2(cx, 270)));
    popup::addMenu(this, items, 2);
}

void GeneralItemDetailLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    // Taken before the popup is removed, and held so that the parent outlives its own callback. It
    // is null when the parent is not an ExLayer, and buying then only closes the popup.
    eng::RefPtr<ExLayer> parent(dynamic_cast<ExLayer*>(getParent()));
    switch (popup::senderTag(sender)) {
        case kTagBuy:
            if (parent) parent->generalItemDetailBuy();
            if (getParent()) removeFromParent();
            break;
        case kTagClose:
            if (getParent()) removeFromParent();
            break;
        default:
            break;
    }
}
