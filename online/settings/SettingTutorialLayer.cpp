/*
 * Shows a scrolling list of topics read from a CSV file and opens the text of a tapped topic in a
 * smaller popup above it. init builds just the frame and the close button; setKbn has to follow,
 * as it fills entries and tutorialCnt and then builds the list. Taps on rows and on the close
 * button both arrive in pushBtn, which tells them apart by tag.
 */
#include "online/settings/SettingTutorialLayer.h"

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "online/settings/SettingListParts.h"

using eng::Vec2;

bool SettingTutorialLayer::init() {
    if (!ExLayer::init()) return false;
    const float w = popup::visibleSize().width;
    ExLayer::makeModal(this);
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   3);
    return true;
}

// Any kbn other than 1 loads the how-to-play file. Entries left from a longer earlier file are not
// cleared, but tutorialCnt keeps them out of the list and out of pushItem.
void SettingTutorialLayer::setKbn(int kbn) {
    const char* file = kbn == 1 ? "hint.csv" : "how2play.csv";
    tutorialCnt = 0;
    // Topics are numbered 1 to 39 without gaps.
    for (const auto& [n, row] : CommonUtils::loadTable(file, kMaxTopics, "no", 1)) {
        entries[n] = {CommonUtils::csvText(row, "head"), CommonUtils::csvText(row, "content")};
        ++tutorialCnt;
    }
    createScrollMenu();
}

// Removes the old list first, so a second setKbn replaces it instead of stacking another one on
// top.
void SettingTutorialLayer::createScrollMenu() {
    removeChildByTag(kTagList);
    std::vector<settinglist::Row> rows;
    rows.reserve(tutorialCnt);
    for (int i = 0; i < tutorialCnt; ++i) rows.push_back({entries[i].head, true});
    addChild(settinglist::create(rows, [this](eng::Ref* s) { pushBtn(s); }), 2, kTagList);
}

void SettingTutorialLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    const int tag = popup::senderTag(sender);
    // Row tags start at 101: tag 103 opens entries[2].
    if (tag > 100) {
        pushItem(tag - 101);
    } else if (tag == kTagClose) {
        pushCloseBtn();
    }
}

void SettingTutorialLayer::pushItem(int index) {
    // The popupTag check allows one detail popup at a time, so a quick second tap adds nothing.
    if (index < 0 || index >= tutorialCnt || getChildByTag(popupTag)) return;
    SettingTutorialDetailLayer* detail = SettingTutorialDetailLayer::create();
    if (!detail) return;
    detail->createText(entries[index].content);
    addChild(detail, 4, popupTag);
}

void SettingTutorialLayer::pushCloseBtn() {
    if (getParent()) removeFromParent();
}

bool SettingTutorialDetailLayer::init() {
    if (!ExLayer::init()) return false;
    const float w = popup::visibleSize().width;
    ExLayer::makeModal(this);
    eng::LayerColor* dim = popup::addDim(this);
    dim->setOpacity(100);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2);
    return true;
}

void SettingTutorialDetailLayer::createText(const std::string& text) {
    eng::Label* l = popup::makeLabel(text, 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
    l->setWidth(470);
    l->setPosition(86, 635);
    addChild(l, 2, kTagText);
}

void SettingTutorialDetailLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose && getParent()) removeFromParent();
}
