/*
 * Lists the characters that are not hidden and lets the player pick one, in two modes. In mode 0
 * the player places a character in a row or releases a locked one for spheres; in mode 1 the pick
 * goes to the main layer and this layer removes itself. memberSt holds each character's state and
 * drives badges, greying and what a press does. Row changes stay in memory until pushBackBtn saves
 * them, whereas a release is stored at once. The chooser layer at the end reports its choice
 * through a callback to afterMemberSelectLayer.
 */
#include "party/FormationScene.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "party/MemberCard.h"
#include "party/MemberScene.h"

using eng::Vec2;

namespace {

const Vec2 kLeft(0, 0.5f);
const eng::Color3B kMagenta(255, 0, 255);
const eng::Color3B kLockedTint(85, 85, 85);
constexpr const char* kUnknown = "??????";
// The list's total height reserves this much per entry, while createScrollView steps by the frame
// picture's height plus 20. The two agree for a picture 221 high, so a new picture size means
// changing this as well.
constexpr float kEntryStep = 241;
constexpr float kViewH = 873, kViewY = 154;

std::string fmt(const char* format, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

eng::Label* addLabel(eng::Node* parent, const std::string& text, const Vec2& pos, int tag,
                     const eng::Color3B& color = eng::Color3B::WHITE, float size = 22) {
    eng::Label* l = popup::makeLabel(text, size, color, kLeft);
    l->setPosition(pos);
    parent->addChild(l, 1, tag);
    return l;
}

void setText(eng::Node* parent, int tag, const std::string& text) {
    if (auto* l = parent->getChildByTag<eng::Label>(tag)) l->setString(text);
}

}  // namespace

eng::Scene* FormationScene::createScene() {
    FormationScene* layer = create();
    if (!layer) return nullptr;
    const GameManager* gm = GameManager::sharedGameManager();
    if (gm->formationDispMode == 1) {
        layer->setDispMode(1);
        // Runs after setDispMode because that call builds the list, and enseiAlreadySelectMember
        // can only grey entries that exist. Negative slots are skipped.
        for (int n : gm->enseiSelectedMember)
            if (n >= 0) layer->enseiAlreadySelectMember(n);
    } else {
        layer->setDispMode(0);
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 1, mainLayerTag);
    return scene;
}

bool FormationScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackGround();
    return true;
}

void FormationScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    hiddenCnt = 0;
    // Read before initSetupCharaInfo, which passes it on when loading each record.
    soulRank = eng::Store::get()->getInt(StoreKeys::kSoulRank, 0);
    makeModal(this);
    initSetupCharaInfo();
    initCharaSkillInfo();
}

// Loads state and record of each character and counts the hidden ones, which createScrollView
// leaves out of the list height. A character without a stored state reads as -1.
void FormationScene::initSetupCharaInfo() {
    eng::Store* store = eng::Store::get();
    for (int n = 0; n < kCharaMstCount; ++n) {
        memberSt[n] = store->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1);
        if (memberSt[n] == PartyRules::kHidden) ++hiddenCnt;
        charaInfo[n] = PartyRules::loadCharaRecord(n, soulRank);
    }
}

// Fills two maps, skill row by its number and row number by character, so that an entry finds its
// text in two lookups. Rows whose character number is not valid are dropped; if two rows name the
// same character, the later one wins.
void FormationScene::initCharaSkillInfo() {
    static constexpr const char* kFile = "charaSkillData.csv";
    for (const auto& [no, row] : CommonUtils::loadTable(kFile, kCharaMstCount)) {
        CharaSkill s;
        s.no = no;
        s.charano = CommonUtils::tableIndex(row, kFile, "charano", kCharaMstCount);
        if (s.charano < 0) continue;
        s.name = CommonUtils::csvText(row, "name");
        s.discript = CommonUtils::csvText(row, "discript");
        charaSkillList[s.no] = s;
        charaSkillNo[s.charano] = s.no;
    }
}

void FormationScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 0, kTagBackground);
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    eng::MenuItemSprite* back = CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png",
                                                            [this](eng::Ref* s) { pushBtn(s); });
    back->setTag(kTagBack);
    back->setPosition(w / 2 - 2 * bw + 20, 55);
    popup::addMenu(this, {back}, 1);
}

// The mode is stored first because createScrollView reads it to decide on greying and release
// prices. Only mode 0, where spheres can be spent, gets the balance row.
void FormationScene::setDispMode(int mode) {
    dispMode = mode;
    createScrollView();
    if (mode != 0) return;
    MemberCard::addMaterialRow(this, 98, "crystalSphere.png", 3, kTagSphere);
    updateSphereLabel();
}

// Reads the balance from the store, not from a member, so a caller must have stored a new amount
// first. Without the label, as in mode 1, nothing happens.
void FormationScene::updateSphereLabel() {
    if (auto* l = getChildByTag<eng::Label>(kTagSphere)) {
        const MValue s = loadMValue(MValueKeys::sphere());
        l->setString(CommonUtils::formatNumber(s.mega, s.value));
        CommonUtils::ajastMaterialLabel(l);
    }
}

// Turns the placeholder texts of an entry into the character's real values. It serves both the
// first build and a later release, so the entry must already carry the labels createScrollView
// adds.
void FormationScene::fillReleased(eng::Node* item, int n) {
    const charaStatusInfo& c = charaInfo[n];
    setText(item, kTagLevel, fmt("Lv.%2d", c.lv));
    eng::Label* name = item->getChildByTag<eng::Label>(kTagName);
    name->setString(c.name);
    eng::Label* classLv = item->getChildByTag<eng::Label>(kTagClassLv);
    classLv->setString(c.rank > 0 ? fmt("+%d", c.rank) : "");
    // Placed after setString, as the name's width decides the position: a name at 110 that is 80
    // wide puts the class level at 210.
    classLv->setPositionX(name->getPositionX() + name->getContentSize().width + 20);
    setText(item, kTagHp, fmt("HP:%d", c.hp));
    // Attack and defence are shown with the equipment's share added; the record keeps the two
    // apart.
    setText(item, kTagAttack, fmt("攻撃力:%d", c.attack + c.weaponAtk));
    setText(item, kTagDefence, fmt("防御力:%d", c.deffence + c.armorDef));
    setText(item, kTagSpeed, PartyRules::speedText(c.attackSpeed));
    for (int tag : {kTagSkillHeading, kTagSkillText})
        if (eng::Node* l = item->getChildByTag(tag)) l->setVisible(true);
    if (eng::Node* frame = item->getChildByTag(kTagFrame)) {
        // Old stars go first, so filling the same entry again does not stack a second set.
        MemberCard::removeStars(frame, 50);
        MemberCard::addStars(frame, PartyRules::starCount(c.rank, c.kakuLv), c.kakuLv);
    }
}

// Builds one entry per character that is not hidden, from the top down, and replaces a list built
// earlier.
void FormationScene::createScrollView() {
    removeChildByTag(kTagList);
    const float w = visibleSize.width;
    const float H = kEntryStep * static_cast<float>(kCharaMstCount - hiddenCnt);
    std::vector<eng::MenuItem*> items;
    // Positions count up from the bottom of the content, so the first entry starts near the full
    // height and y shrinks with each one. A hidden character is skipped before y moves and leaves
    // no gap.
    float y = H - 145;
    for (int n = 0; n < kCharaMstCount; ++n) {
        const int st = memberSt[n];
        if (st == PartyRules::kHidden) continue;
        const bool locked = st == PartyRules::kLocked;
        const charaStatusInfo& c = charaInfo[n];
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(eng::Sprite::create("cmFrame.png"),
                                                                eng::Sprite::create("cmFrame.png"),
                                                                [this](eng::Ref* s) { pushScrollItem(s); });
        // The tag carries the character number, not the position in the list; pushScrollItem and
        // entry() both rely on that.
        item->setTag(kTagEntry0 + n);
        item->setPosition(w / 2, y);
        const eng::Size es = item->getContentSize();
        y -= es.height + 20;

        eng::Sprite* frame = MemberCard::charaFrame(n);
        frame->setPosition(60, 150);
        // Lets a tint set on the entry pass through the frame to the picture when the entry is
        // greyed.
        frame->setCascadeColorEnabled(true);
        // Darkens only the picture, a tint of its own that afterConfirmYes has to undo separately.
        if (locked)
            if (eng::Node* pic = frame->getChildByTag(MemberCard::kPictureTag)) pic->setColor(kLockedTint);
        item->addChild(frame, 1, kTagFrame);
        addLabel(item, locked ? kUnknown : c.name, Vec2(110, 180), kTagName);
        addLabel(item, "", Vec2(110, 180), kTagClassLv, eng::Color3B::RED);
        addLabel(item, "", Vec2(20, 94), kTagLevel);
        if (c.msLv > 0) {
            eng::Label* ms = popup::makeLabel(fmt("(%d)", c.msLv), 22, kMagenta);
            ms->setPosition(60, 65);
            item->addChild(ms, 1);
        }
        // Locked characters keep these placeholders; for the others fillReleased overwrites them
        // further down.
        addLabel(item, kUnknown, Vec2(110, 146), kTagHp);
        addLabel(item, kUnknown, Vec2(110, 112), kTagAttack);
        addLabel(item, kUnknown, Vec2(110, 78), kTagDefence);
        addLabel(item, kUnknown, Vec2(110, 44), kTagSpeed);
        addLabel(item, "固有スキル:", Vec2(330, 146), kTagSkillHeading)->setVisible(false);
        auto skill = charaSkillNo.find(n);
        eng::Label* text =
            popup::makeLabel(skill == charaSkillNo.end() ? "" : charaSkillList[skill->second].discript, 20,
                             eng::Color3B::WHITE, Vec2(0, 1));
        text->setWidth(245);
        text->setPosition(330, 129);
        text->setVisible(false);
        item->addChild(text, 1, kTagSkillText);
        if (!locked) fillReleased(item, n);

        // The price and release badge appear only in mode 0, because a press in mode 1 selects and
        // does not release.
        if (locked && dispMode == 0) {
            eng::Sprite* icon = eng::Sprite::create("crystalSphere.png");
            icon->setPosition(440, es.height / 2 + 55);
            item->addChild(icon, 1, kTagCostIcon);
            eng::Label* cost = popup::makeLabel(fmt("x %d", c.releaseCost), 25, eng::Color3B::WHITE, kLeft);
            cost->setPosition(icon->getPositionX() + icon->getContentSize().width / 2 + 4,
                              icon->getPositionY());
            item->addChild(cost, 1, kTagCostText);
            addFormationIcon(item, PartyRules::kLocked);
        }
        if (st == PartyRules::kMain || st == PartyRules::kSub1 || st == PartyRules::kSub2 ||
            st == PartyRules::kAway)
            addFormationIcon(item, st);
        // Mode 1 greys whoever is locked, placed in a row or away. Mode 0 greys only those away:
        // locked ones must stay pressable to be released, and placed ones to be moved.
        const bool greyed = dispMode == 1 ? (locked || st == PartyRules::kMain || st == PartyRules::kSub1 ||
                                             st == PartyRules::kSub2 || st == PartyRules::kAway)
                                          : st == PartyRules::kAway;
        if (greyed) setEntryEnabled(item, false);
        items.push_back(item);
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(items);
    ScrollMenuView* view =
        ScrollMenuView::createList(menu, eng::Size(w, H), eng::Size(w, kViewH), Vec2(0, kViewY));
    addChild(view, 2, kTagList);
}

void FormationScene::setEntryEnabled(eng::MenuItem* item, bool enabled) {
    popup::setButtonEnabled(item, enabled);  // the tint reaches the frame through the entry
}

// Finds an entry through the scroll view's container and its menu. The result is null when there
// is no list or the character is hidden, so callers check it.
eng::MenuItem* FormationScene::entry(int n) const {
    eng::Node* view = getChildByTag(kTagList);
    auto* sv = dynamic_cast<eng::ScrollView*>(view);
    eng::Node* menu = sv ? sv->getContainer()->getChildByName("menu") : nullptr;
    return menu ? menu->getChildByTag<eng::MenuItem>(kTagEntry0 + n) : nullptr;
}

void FormationScene::enseiAlreadySelectMember(int charaNo) {
    if (eng::MenuItem* item = entry(charaNo)) {
        setEntryEnabled(item, false);
        addFormationIcon(item, PartyRules::kChosenBadge);
    }
}

void FormationScene::addFormationIcon(eng::Node* item, int code) {
    // Removed for any code, so an entry has at most one badge and a code without a picture simply
    // clears it.
    item->removeChildByTag(kTagBadge);
    const char* file = nullptr;
    switch (code) {
        case PartyRules::kMain:
            file = "form_main.png";
            break;
        case PartyRules::kSub1:
            file = "form_sub_1.png";
            break;
        case PartyRules::kSub2:
            file = "form_sub_2.png";
            break;
        case PartyRules::kAway:
            file = "enseiWhileBtn.png";
            break;
        case PartyRules::kChosenBadge:
            file = "memberSelectedBtn.png";
            break;
        // The release badge has its own place and keeps its full size, so it returns before the
        // shared placement below.
        case PartyRules::kLocked: {
            eng::Sprite* badge = eng::Sprite::create("cmReleaseBtn.png");
            badge->setPosition(475, item->getContentSize().height / 2);
            item->addChild(badge, 1, kTagBadge);
            return;
        }
        default:
            return;
    }
    eng::Sprite* badge = eng::Sprite::create(file);
    badge->setPosition(495, 184);
    badge->setScale(0.8f);
    item->addChild(badge, 1, kTagBadge);
}

// --- buttons ---

void FormationScene::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (popup::senderTag(sender) == kTagBack) pushBackBtn();
}

void FormationScene::pushBackBtn() {
    // In mode 1 this layer has changed no states, so it goes away without saving.
    if (dispMode != 0) {
        removeFromParent();
        return;
    }
    // Keeps a second press during the scene change from saving and replacing the scene again.
    if (leaving_) return;
    leaving_ = true;
    eng::Store* store = eng::Store::get();
    for (int n = 0; n < kCharaMstCount; ++n)
        store->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), memberSt[n]);
    store->flush();
    eng::Director::get()->replaceScene(MemberScene::createScene());
}

// Ends in one of three ways: mode 1 hands the number over, a locked character gets a release
// question, and any other gets the row chooser.
void FormationScene::pushScrollItem(eng::Ref* sender) {
    popup::playPressSound();
    const int n = popup::senderTag(sender) - kTagEntry0;
    if (n < 0 || n >= kCharaMstCount) return;
    // Kept for afterConfirmYes and afterMemberSelectLayer, neither of which is told the character.
    selectCharaNo = n;
    if (dispMode == 1) {
        // Called before the removal, which may destroy this layer.
        if (ExLayer* main = ExLayer::getMainLayer()) main->afterFormationLayer(n);
        removeFromParent();
        return;
    }
    if (memberSt[n] == PartyRules::kLocked) {
        AlertLayer* confirm = AlertLayer::create();
        if (!confirm) return;
        confirm->confirmSoul(charaInfo[n].releaseCost, "解放しますか。");
        addChild(confirm, 6, popupTag);
        return;
    }
    FormationMemberSelectLayer* rows = FormationMemberSelectLayer::create();
    if (!rows) return;
    rows->setOnSelect([this](int code) { afterMemberSelectLayer(code); });
    addChild(rows, 6);
}

// chooseRow returns a complete new list, so every character is compared and only changed entries
// get a new badge. memberSt is replaced after the loop because the comparison needs the old
// states. Nothing is stored here.
void FormationScene::afterMemberSelectLayer(int code) {
    const PartyRules::MemberStList next = PartyRules::chooseRow(memberSt, selectCharaNo, code);
    for (int i = 0; i < kCharaMstCount; ++i) {
        if (next[i] == memberSt[i]) continue;
        if (eng::MenuItem* item = entry(i)) {
            item->removeChildByTag(kTagBadge);
            addFormationIcon(item, next[i]);
        }
    }
    memberSt = next;
}

// Carries out the release asked for in pushScrollItem. The state is checked again, so a repeated
// yes for a character already released does not pay twice.
void FormationScene::afterConfirmYes() {
    const int s = selectCharaNo;
    if (dispMode != 0 || s < 0 || s >= kCharaMstCount || memberSt[s] != PartyRules::kLocked) return;
    const charaStatusInfo mst = CommonUtils::getCharaMst(s);
    MValue after;
    // The new balance goes into a local first; it is stored only further down, together with the
    // release itself.
    if (!PartyRules::payRelease(loadMValue(MValueKeys::sphere()), mst.releaseCost, after)) {
        // The balance no longer covers the cost: nothing is released, nothing is written.
        eng::log("FormationScene: %d spheres needed to release character %d; refused", mst.releaseCost, s);
        eng::MessageBox::show("スフィアが足りません。", "");
        return;
    }
    eng::MenuItem* item = entry(s);
    // Hidden or missing entries are tolerated: the release still goes through, only the drawing is
    // left out.
    if (item) {
        setEntryEnabled(item, true);
        if (eng::Node* frame = item->getChildByTag(kTagFrame))
            if (eng::Node* pic = frame->getChildByTag(MemberCard::kPictureTag))
                pic->setColor(eng::Color3B::WHITE);
    }
    // Must come before fillReleased, which reads its values from charaInfo.
    charaInfo[s] = PartyRules::releasedRecord(s, soulRank);
    if (item) {
        fillReleased(item, s);
        for (int tag : {kTagBadge, kTagCostIcon, kTagCostText}) item->removeChildByTag(tag);
    }
    memberSt[s] = PartyRules::kFree;
    // Balance, state and class level are all set before the single flush, so payment and release
    // are saved together and do not wait for the back button.
    storeMValue(MValueKeys::sphere(), after);
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, s), PartyRules::kFree);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, s), mst.releaseRank);
    store->flush();
    // Follows the store writes because it reads the balance back from there.
    updateSphereLabel();
}

// --- the row chooser ---

bool FormationMemberSelectLayer::init() {
    if (!ExLayer::init()) return false;
    makeModal(this);
    const eng::Size vs = popup::visibleSize();
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("form_main.png", kTagMain, Vec2(vs.width / 2, 700), onPush),
                    popup::makeButton("form_sub_1.png", kTagSub1, Vec2(vs.width / 2, 580), onPush),
                    popup::makeButton("form_sub_2.png", kTagSub2, Vec2(vs.width / 2, 460), onPush),
                    popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(vs.width / 2, 270), onPush)},
                   2);
    return true;
}

void FormationMemberSelectLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    // Tags above 100 are reported less 90, so 101 arrives as 11; any other tag only closes the
    // chooser. The callback runs before the removal, which may destroy this layer and the callback
    // with it.
    if (tag > 100 && onSelect_) onSelect_(tag - 90);
    removeFromParent();
}
