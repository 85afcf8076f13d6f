/*
 * Builds the two modal popups that collect a user ID and password for the cloud save. A press on
 * save reads both boxes, has CloudSave check them against the stored restore history, passes the
 * pair to the opener's callback and removes the popup. A press on restore opens the second popup
 * as a child of the first and gives it the restore callback. That popup makes its own check and
 * calls the callback, but leaves its removal to the opener. A refused input leaves either popup
 * open with the typed text in place.
 */
#include "online/settings/DataInheritedLayer.h"

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "online/settings/CloudSave.h"

using eng::Vec2;

namespace {

void addText(eng::Node* parent, const std::string& text, float size, const Vec2& pos) {
    eng::Label* l = popup::makeLabel(text, size, eng::Color3B::WHITE, Vec2(0, 0.5f));
    l->setPosition(pos);
    parent->addChild(l, 2);
}

// A missing box reads as an empty string, so the input checks see it the same way as a box left
// blank.
std::string boxText(eng::EditBox* box) {
    return box ? box->getText() : std::string();
}

}  // namespace

// The length limit of 24 matches the upper bound printed on the labels. The lower bounds shown
// there, 5 and 8, are not enforced by the box.
eng::EditBox* makeCloudEditBox(const std::string& placeholder, bool masked) {
    eng::EditBox* box = eng::EditBox::create(eng::Size(400, 60), "movieNameEditBk.png");
    box->setFont("fonts/Jiyucho.ttf", 24);
    box->setFontColor(eng::Color3B::BLACK);
    box->setMaxLength(24);
    box->setInputMode(eng::EditBox::InputMode::Url);
    box->setReturnType(eng::EditBox::ReturnType::Done);
    box->setPlaceholder(placeholder);
    box->setPasswordMode(masked);
    return box;
}

bool DataInheritedLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    storedUserId = eng::Store::get()->getString(StoreKeys::kCloudsaveUserId, "");
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    eng::Sprite* title = eng::Sprite::create("hikitugiTitle.png");
    title->setPosition(w / 2, 875);
    addChild(title, 2);
    addText(this, "引き継ぎ用のユーザーID、パスワードを入力後、", 25, Vec2(72, 775));
    addText(this, "保存を行なってください。(ランキング登録後)", 25, Vec2(72, 745));
    addText(this, "ユーザーID(5〜24文字)", 25, Vec2(72, 650));
    addText(this, "パスワード(8〜24文字)", 25, Vec2(72, 520));

    eng::EditBox* id = makeCloudEditBox("ユーザーID", false);
    // SettingScene stores this ID once the backend has accepted a save, so a returning player
    // finds it filled in. The password box always starts empty.
    if (!storedUserId.empty()) id->setText(storedUserId);
    id->setDelegate(this);
    id->setPosition(w / 2, 595);
    // idBox() finds the box by this tag. Under another tag the ID would read as empty on every
    // press.
    addChild(id, 2, kTagIdBox);
    eng::EditBox* pw = makeCloudEditBox("パスワード", true);
    pw->setDelegate(this);
    pw->setPosition(w / 2, 465);
    addChild(pw, 2, kTagPasswordBox);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("dataSaveBtn.png", kTagSave, Vec2(w / 2, 350), onPush),
                    popup::makeButton("dataRestoreBtn.png", kTagRestore, Vec2(w / 2, 240), onPush),
                    popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush)},
                   3);
    return true;
}

void DataInheritedLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (popup::senderTag(sender)) {
        case kTagSave:
            pushSaveBtn();
            break;
        case kTagRestore:
            pushRestoreBtn();
            break;
        case kTagClose:
            // The parent test makes a close press on an already detached popup do nothing.
            if (getParent()) removeFromParent();
            break;
        default:
            break;
    }
}

void DataInheritedLayer::pushSaveBtn() {
    eng::Store* st = eng::Store::get();
    const std::string id = boxText(idBox()), pw = boxText(passwordBox());
    // An empty string means the save may go ahead; anything else is the text to show the player.
    const std::string refusal = CloudSave::checkSaveInput(
        st->getString(StoreKeys::kRankingObjId, ""), id, pw, st->getInt(StoreKeys::kRestoreCnt, 0),
        st->getInt(StoreKeys::kRestoreExeDate, 0), CommonUtils::getNowDate());
    if (!refusal.empty()) {
        eng::MessageBox::show(refusal, "");
        return;
    }
    // The callback belongs to the opener, which may drop this popup while it runs. The extra
    // reference keeps the object alive for the getParent() call after it.
    eng::RefPtr<DataInheritedLayer> keep(this);
    if (onSave_) onSave_(id, pw);
    if (getParent()) removeFromParent();
}

void DataInheritedLayer::pushRestoreBtn() {
    // A second press while the restore popup is open finds the child under popupTag and does
    // nothing.
    if (getChildByTag(popupTag)) return;
    RestoreKeyInputLayer* l = RestoreKeyInputLayer::create();
    if (!l) return;
    // The callback is copied, so the restore popup can be closed and opened again with the same
    // one. It has to be set before this press, since later changes don't reach an open popup.
    l->setOnStart(onRestore_);
    // Being a child of this popup, the restore popup disappears with it when the opener removes
    // this one.
    addChild(l, 5, popupTag);
}

bool RestoreKeyInputLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = popup::visibleSize();
    const float w = visibleSize.width;
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    addText(this, "引き継ぎ用のユーザーID、パスワードを、", 27, Vec2(90, 755));
    addText(this, "入力してください。", 27, Vec2(90, 720));
    addText(this, "ユーザーID", 25, Vec2(100, 660));
    addText(this, "パスワード", 25, Vec2(100, 530));
    eng::EditBox* id = makeCloudEditBox("ユーザーID", false);
    id->setDelegate(this);
    id->setPosition(w / 2, 605);
    addChild(id, 2, kTagIdBox);
    eng::EditBox* pw = makeCloudEditBox("パスワード", true);
    pw->setDelegate(this);
    pw->setPosition(w / 2, 475);
    addChild(pw, 2, kTagPasswordBox);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("dataRestoreBtn.png", kTagStart, Vec2(w / 2, 380), onPush),
                    popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270), onPush)},
                   3);
    return true;
}

// The tag numbers differ from the first popup's: 2 is start here but close there, and 4 is close
// here but restore there. The two handlers can't be shared.
void RestoreKeyInputLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    if (tag == kTagStart) {
        pushStartBtn();
    } else if (tag == kTagClose && getParent()) {
        removeFromParent();
    }
}

void RestoreKeyInputLayer::pushStartBtn() {
    const std::string id = boxText(idBox()), pw = boxText(passwordBox());
    const std::string refusal = CloudSave::checkRestoreInput(id, pw);
    if (!refusal.empty()) {
        eng::MessageBox::show(refusal, "");
        return;
    }
    eng::RefPtr<RestoreKeyInputLayer> keep(this);  // the opener removes the popups
    if (onStart_) onStart_(id, pw);
}
