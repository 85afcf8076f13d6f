/*
 * Builds a modal popup with one text field and two buttons, and hands the typed code to the
 * callback in onDecide_. Both buttons end in pushBtn, which tells them apart by tag. The code is
 * passed on as typed, and closing after a decision is left to the callback's owner.
 */
#include "online/settings/CodeInputLayer.h"

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "online/settings/GiftCodeRules.h"

using eng::Vec2;

bool CodeInputLayer::init() {
    if (!ExLayer::init()) return false;
    const eng::Size vs = eng::Director::get()->getVisibleSize();
    const float w = vs.width;
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);

    eng::Label* caption = popup::makeLabel("コードを入力してください。", 28);
    caption->setPosition(w / 2, 700);
    addChild(caption, 2);

    eng::EditBox* box = eng::EditBox::create(eng::Size(400, 60), "movieNameEditBk.png");
    box->setFont(popup::kFont, 24);
    box->setFontColor(eng::Color3B::BLACK);  // on the light field
    box->setMaxLength(GiftCode::kMaxLength);
    box->setText("");
    box->setInputMode(eng::EditBox::InputMode::Any);
    box->setReturnType(eng::EditBox::ReturnType::Done);
    box->setDelegate(this);
    box->setPosition(w / 2, 572);
    addChild(box, 2, kTagEditBox);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("cmDeciBtn.png", kTagDecide, Vec2(w / 2, 370), onPush),
                    popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270), onPush)},
                   3);
    return true;
}

// The field is found by its tag among the children, so the result is null until init has added it.
eng::EditBox* CodeInputLayer::editBox() const {
    return getChildByTag<eng::EditBox>(kTagEditBox);
}

void CodeInputLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    if (tag == kTagClose) {
        // Closing drops the popup without calling onDecide_.
        if (getParent()) removeFromParent();
    } else if (tag == kTagDecide) {
        // Without this reference, a removal inside the callback could destroy the popup while its
        // own onDecide_ is still running.
        eng::RefPtr<CodeInputLayer> keep(this);  // the opener removes this popup
        const std::string code = editBox() ? editBox()->getText() : std::string();
        // The text was copied beforehand, so it stays valid when the callback removes the field.
        // With no callback set, the press only plays the sound.
        if (onDecide_) onDecide_(code);
    }
}
