/*
 * Offers three choices, of which at most one is ticked, plus an automatic box, and hands the
 * result to the store and the opener. init leaves the popup empty: setLayerKbn has to follow,
 * which reads the stored setting, builds the children and then draws the ticks. Taps change just
 * checkFlg, autoFlg and the pictures; nothing is stored until a button closes the popup. Both
 * buttons save first and send the choice afterwards, differing in the apply value.
 */
#include "battle/SoldSettingLayer.h"

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

namespace {

const char* const kSoldCaptions[SoldSettingLayer::kOptions] = {"全て売却", "装備中のランク以下を売却",
                                                               "合成不可のランクを売却"};
const char* const kSortCaptions[SoldSettingLayer::kOptions] = {"キャラクター順", "ランク順", "取得順"};

const char* checkFile(bool on) {
    return on ? "checkBoxOn.png" : "checkBoxOff.png";
}

// Swaps both pictures of the box with this tag; a null menu or a child of another type changes
// nothing.
void showCheck(eng::Node* menu, int tag, bool on) {
    auto* box = menu ? dynamic_cast<eng::MenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
    if (!box) return;
    box->setNormalImage(eng::Sprite::create(checkFile(on)));
    box->setSelectedImage(eng::Sprite::create(checkFile(on)));
}

}  // namespace

int SoldSettingLayer::checkedRule(int stored, const char* key) {
    if (stored == 0 || stored == 1) return stored;
    // -1 is what a popup closed with nothing ticked stores; 2 is the third choice.
    if (stored != 2 && stored != -1) eng::log("%s: %d is not one of the choices; read as 2", key, stored);
    return 2;
}

const char* SoldSettingLayer::ruleKey(int kbn) {
    return kbn == 1 ? StoreKeys::kDropItemSoldSet : StoreKeys::kDropItemSortSet;
}

const char* SoldSettingLayer::autoKey(int kbn) {
    return kbn == 1 ? StoreKeys::kDropItemAutoSold : StoreKeys::kDropItemAutoSort;
}

bool SoldSettingLayer::init() {
    if (!ExLayer::init()) return false;
    // The class gives checkFlg no initial value, so it is cleared before anything here reads it.
    for (int32_t& f : checkFlg) f = 0;
    makeModal(this);
    return true;
}

void SoldSettingLayer::setLayerKbn(int kbn) {
    if (kbn != 1 && kbn != 2) {
        eng::log("SoldSettingLayer: kind %d unknown; sort settings shown", kbn);
        kbn = 2;
    }
    layerKbn = kbn;
    eng::Store* st = eng::Store::get();
    const int storedRule = st->getInt(ruleKey(kbn), 0);
    // -1 (closed with nothing ticked) ticks nothing; any other value ticks the choice it reads as.
    const int rule = storedRule == -1 ? -1 : checkedRule(storedRule, ruleKey(kbn));
    const int stored = st->getInt(autoKey(kbn), 0);
    if (stored != 0 && stored != 1) eng::log("%s: %d is neither 0 nor 1; read as 0", autoKey(kbn), stored);
    autoFlg = stored == 1 ? 1 : 0;
    for (int i = 0; i < kOptions; ++i) checkFlg[i] = i == rule ? 1 : 0;
    // The boxes are built unticked, so both updates have to come after this call.
    createBackground();
    updateCheckBox();
    updateAutoCheckBox();
}

void SoldSettingLayer::createBackground() {
    // Clearing first lets setLayerKbn run again without doubling the children.
    removeAllChildren();
    const eng::Size vs = popup::visibleSize();
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    auto check = [this](eng::Ref* s) { pushCheckBox(s); };
    auto button = [this](eng::Ref* s) { pushBtn(s); };
    const char* const* captions = layerKbn == 1 ? kSoldCaptions : kSortCaptions;

    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < kOptions; ++i) {
        const float y = 700 - 70 * static_cast<float>(i);
        eng::MenuItemSprite* box = eng::MenuItemSprite::create(eng::Sprite::create(checkFile(false)),
                                                               eng::Sprite::create(checkFile(false)), check);
        box->setPosition(170, y);
        box->setTag(kOptionBase + i);
        items.push_back(box);
        eng::Label* caption = popup::makeLabel(captions[i], 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
        caption->setPosition(200, y);
        addChild(caption, 2);
    }
    items.push_back(popup::makeButton(layerKbn == 1 ? "soldExeBtn.png" : "itemSortBtn.png", kActionBtn,
                                      Vec2(vs.width / 2, 470), button));
    eng::MenuItemSprite* autoBox = eng::MenuItemSprite::create(eng::Sprite::create(checkFile(false)),
                                                               eng::Sprite::create(checkFile(false)), check);
    autoBox->setPosition(170, 390);
    autoBox->setTag(kAutoBox);
    items.push_back(autoBox);
    eng::Label* autoCaption = popup::makeLabel("上記設定で自動実行", 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
    autoCaption->setPosition(200, 390);
    addChild(autoCaption, 2);
    items.push_back(popup::makeButton("cmCloseBtn.png", kCloseBtn, Vec2(vs.width / 2, 270), button));
    popup::addMenu(this, items, 2, kMenuTag);
}

void SoldSettingLayer::updateCheckBox() {
    eng::Node* menu = getChildByTag(kMenuTag);
    for (int i = 0; i < kOptions; ++i) showCheck(menu, kOptionBase + i, checkFlg[i] == 1);
}

void SoldSettingLayer::updateAutoCheckBox() {
    showCheck(getChildByTag(kMenuTag), kAutoBox, autoFlg == 1);
}

void SoldSettingLayer::pushCheckBox(eng::Ref* sender) {
    const int tag = popup::senderTag(sender);
    if (tag >= kOptionBase && tag < kOptionBase + kOptions) {
        // Works as a radio group: tag 102 gives the flags 0, 1, 0. Tapping the ticked box leaves
        // it ticked, so once a choice is made, taps cannot go back to none.
        for (int i = 0; i < kOptions; ++i) checkFlg[i] = tag - kOptionBase == i ? 1 : 0;
        updateCheckBox();
    } else if (tag == kAutoBox) {
        autoFlg = autoFlg == 1 ? 0 : 1;
        updateAutoCheckBox();
    }
    popup::playPressSound();
}

void SoldSettingLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kCloseBtn:
            pushCloseBtn();
            break;
        case kActionBtn:
            pushActionBtn();
            break;
        default:
            break;
    }
}

// saveSetting stores this value and sendSetting passes it on unchanged, so -1 reaches both the
// store and the callback.
int SoldSettingLayer::selectedRule() const {
    if (checkFlg[2] == 1) return 2;
    if (checkFlg[1] == 1) return 1;
    if (checkFlg[0] == 1) return 0;
    return -1;
}

void SoldSettingLayer::saveSetting() {
    // layerKbn is 0 until setLayerKbn has run; without this check ruleKey and autoKey would take 0
    // for the sort kind and overwrite its settings.
    if (layerKbn != 1 && layerKbn != 2) return;
    eng::Store* st = eng::Store::get();
    st->setInt(ruleKey(layerKbn), selectedRule());
    st->setInt(autoKey(layerKbn), autoFlg);
    st->flush();
}

void SoldSettingLayer::sendSetting(int apply) {
    // Calling an empty std::function throws, so a popup without a callback sends nothing.
    if (onChosen) onChosen(apply, layerKbn, selectedRule(), autoFlg);
}

void SoldSettingLayer::pushCloseBtn() {
    // The callback may take this popup off its parent. The reference keeps the object alive until
    // the function returns, and the parent is tested again before removal. Saving comes first, so
    // a callback that reads the store finds the new choice.
    eng::RefPtr<SoldSettingLayer> keep(this);
    saveSetting();
    sendSetting(0);
    if (getParent()) removeFromParent();
}

void SoldSettingLayer::pushActionBtn() {
    eng::RefPtr<SoldSettingLayer> keep(this);
    saveSetting();
    sendSetting(1);
    if (getParent()) removeFromParent();
}
