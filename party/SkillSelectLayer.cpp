/*
 * Builds a scrolling list of skills from the store and returns the number of the tapped one. init
 * loads and sorts skillList first, then makes one entry per element, and last decides on the
 * tutorial from the number of owned skills. An entry's tag is its position in the sorted list, so
 * skillList must not be reordered while the entries are shown. The layer doesn't save the pick; it
 * passes it to onSelect_ and removes itself.
 */
#include "party/SkillSelectLayer.h"

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "party/MemberCard.h"
#include "party/PartyRules.h"

using eng::Vec2;

namespace {

constexpr float kListX = 65, kListY = 141, kListW = 507, kListH = 817;
// Fixed heights, not computed from skillList: the first entry lies 90 below the top of the
// content. More skills need both numbers raised by an entry's height plus 20 for each one added.
constexpr float kContentH = 6072, kFirstY = 5982;
constexpr const char* kHidden = "?????????";

}  // namespace

bool SkillSelectLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createScrollView();
    execTutorial();
    return true;
}

void SkillSelectLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    // Zeroed before initSetupSkillInfo, which only adds to the count.
    haveSkillCnt = 0;
    makeModal(this);
    initSetupSkillInfo();
}

void SkillSelectLayer::initSetupSkillInfo() {
    eng::Store* store = eng::Store::get();
    int setSkill[3];
    // An unset place reads as -1, so it doesn't mark skill number 0 as equipped.
    for (int k = 0; k < 3; ++k)
        setSkill[k] = store->getInt(StoreKeys::indexed(StoreKeys::kSetSkillPre, k), -1);
    skillList.clear();
    for (int i = 0; i < kSkillCount; ++i) {
        skillInfo s = CommonUtils::getSkillData(i);
        s.haveFlg = store->getInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, i), 0);
        if (s.haveFlg == 1) ++haveSkillCnt;
        s.setFlg = (setSkill[0] == s.no || setSkill[1] == s.no || setSkill[2] == s.no) ? 1 : 0;
        skillList.push_back(s);
    }
    PartyRules::sortSkills(skillList);
}

void SkillSelectLayer::createBackground() {
    MemberCard::addListPopupFrame(this, kTagClose, [this](eng::Ref* s) { pushBtn(s); });
}

eng::Node* SkillSelectLayer::makeEntryImage(const skillInfo& s, bool owned, bool set) const {
    eng::Sprite* bg = eng::Sprite::create("cmFrame_more_thin.png");
    const eng::Size fs = bg->getContentSize();
    // A skill not owned: the whole entry takes the disabled tint, its parts with it.
    const eng::Color3B tint = eng::Color3B::WHITE;
    eng::Sprite* frame = eng::Sprite::create("cmSFrame.png");
    frame->setPosition(50, fs.height / 2);
    frame->setColor(tint);
    bg->addChild(frame, 1);
    // For a skill not owned, the picture, name and description are all replaced, so the entry
    // shows only that a skill exists there.
    eng::Sprite* pic = eng::Sprite::create(owned ? s.fileName : "skill_notHave.png");
    pic->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(pic, 1);
    eng::Label* name = popup::makeLabel(owned ? s.name : kHidden, 20, tint, Vec2(0, 0.5f));
    name->setPosition(95, 73);
    bg->addChild(name, 1);
    eng::Label* text = popup::makeLabel(owned ? s.discription : kHidden, 20, tint, Vec2(0, 0.5f));
    if (text->getContentSize().width > 390) text->setWidth(390);
    text->setPosition(95, 39);
    bg->addChild(text, 1);
    if (set) {
        eng::Label* mark = popup::makeLabel("セット済み", 16, eng::Color3B::RED, Vec2(0, 0.5f));
        mark->setPosition(95, 92);
        bg->addChild(mark, 1);
    }
    if (!owned) bg->setColor(popup::kDisabledTint);
    return bg;
}

void SkillSelectLayer::createScrollView() {
    removeChildByTag(kTagList);
    std::vector<eng::MenuItem*> items;
    float y = kFirstY;
    for (size_t k = 0; k < skillList.size(); ++k) {
        const skillInfo& s = skillList[k];
        const bool owned = s.haveFlg == 1;
        const bool set = s.setFlg == 1;
        // Two separate images are built, one for the normal and one for the pressed state, since a
        // node can have only one parent. The pressed one leaves out the set mark because an
        // equipped entry is disabled below.
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(makeEntryImage(s, owned, set), makeEntryImage(s, owned, false),
                                        [this](eng::Ref* r) { pushScrollItem(r); });
        item->setTag(kTagEntry0 + static_cast<int>(k));
        item->setPosition(253.5f, y);
        // This is where unowned and equipped skills are kept from being picked; pushScrollItem
        // checks only that the position is in range.
        if (!owned || set) item->setEnabled(false);
        items.push_back(item);
        y -= item->getContentSize().height + 20;
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(items);
    ScrollMenuView* view = ScrollMenuView::createList(menu, eng::Size(visibleSize.width, kContentH),
                                                      eng::Size(kListW, kListH), Vec2(kListX, kListY));
    addChild(view, 3, kTagList);
}

void SkillSelectLayer::execTutorial() {
    // Tutorial 4 has its state at index 3. It waits until at least one skill is owned, as there
    // would be nothing to pick before that.
    if (GameManager::sharedGameManager()->tutorialNo[3] == 0 && haveSkillCnt > 0)
        createTutorialLayer(4, 1, 0, 0.1f);
}

void SkillSelectLayer::createTutorialLayer(int no, int step, int value, float delay) {
    runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, no, step, value] {
                                  AlertLayer* a = AlertLayer::create();
                                  if (!a) return;
                                  a->createTutorialText(no, step, value);
                                  addChild(a, 4);
                              })));
}

void SkillSelectLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    // Handles the close button alone; the entries have their own callback in pushScrollItem.
    if (popup::senderTag(sender) == kTagClose) removeFromParent();
}

void SkillSelectLayer::pushScrollItem(eng::Ref* sender) {
    popup::playPressSound();
    const int k = popup::senderTag(sender) - kTagEntry0;
    if (k < 0 || k >= static_cast<int>(skillList.size())) return;
    // Tag 103 means position 2, and the callback gets the number of the skill sorted there, not
    // the position itself. It is called before the layer is removed.
    if (onSelect_) onSelect_(skillList[static_cast<size_t>(k)].no);
    removeFromParent();
}
