/*
 * Shows a small modal question or notice whose texts and buttons are added by calling the create
 * methods after init. The buttons report to pushBtn, which sorts them by tag: one asks the main
 * layer for the shop, the other removes the popup.
 */
#include "core/ui/SmallConfirmLayer.h"

using eng::Color3B;
using eng::Vec2;

bool SmallConfirmLayer::init() {
    if (!ExLayer::init()) return false;
    size_ = popup::visibleSize();
    shopItemCsvNo_ = -1;
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_ss.png", 1, 1);
    return true;
}

eng::MenuItemSprite* SmallConfirmLayer::button(const std::string& file, int tag, const Vec2& pos) {
    return popup::makeButton(file, tag, pos, [this](eng::Ref* sender) { pushBtn(sender); });
}

void SmallConfirmLayer::createShopMoveConfirm() {
    createAlertTx("アイテムがありません。", Vec2(size_.width / 2, size_.height / 2 + 5), 30, Color3B::WHITE);
    createAlertTx("ショップに移動しますか。", Vec2(size_.width / 2, size_.height / 2 - 45), 30,
                  Color3B::WHITE);
}

// The name goes in front of the fixed ending, so "鍵" reads "鍵がありません。".
void SmallConfirmLayer::createNotEnogh(const std::string& name) {
    createAlertTx(name + "がありません。", Vec2(size_.width / 2, size_.height / 2 - 5), 30, Color3B::WHITE);
}

// The type has no effect; the same yes and no pair is added for each value.
void SmallConfirmLayer::createCommonConfirmBtn(int type) {
    (void)type;
    float cx = size_.width / 2;
    popup::addMenu(this,
                   {button("cmYesBtn.png", kTagOpenShop, Vec2(cx + 100, 420)),
                    button("cmNoBtn.png", kTagClose, Vec2(cx - 100, 420))},
                   2);
}

void SmallConfirmLayer::createCloseBtn() {
    popup::addMenu(this, {button("cmCloseBtn.png", kTagClose, Vec2(size_.width / 2, 420))}, 2);
}

void SmallConfirmLayer::createAlertTx(const std::string& text, const Vec2& pos, float size,
                                      const Color3B& color) {
    eng::Label* label = popup::makeLabel(text, size, color);
    label->setPosition(pos);
    addChild(label, 2);
}

void SmallConfirmLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kTagOpenShop: {
            // The main layer closes the popup when it opens the shop.
            if (!hold_.take(this)) break;
            // The reference keeps the main layer alive through the call. The popup may be gone
            // when the call returns, so no member is used after it.
            eng::RefPtr<ExLayer> main(ExLayer::getMainLayer());
            if (main) main->openShopLayer(shopItemCsvNo_);
            break;
        }
        case kTagClose:
            // Removal can destroy this object, so nothing may touch its members afterwards;
            // without a parent the press only plays the sound.
            if (getParent()) removeFromParent();
            break;
        default:
            break;
    }
}
