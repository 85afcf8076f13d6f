/*
 * Shows the three party rows as cards, with the skill slots and balances below, and opens the
 * popups that change them. The stored values are loaded into members first, and the nodes are then
 * built from those members. A button press notes the row or slot it belongs to before its popup
 * opens, and the popup's answer is applied to that noted row or slot. Answers update the members
 * and then refresh the labels, which are found by tag. Tutorial steps are checked along the way
 * and add their own text layers and a pointing hand.
 */
#include "party/MemberScene.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/OrderSet.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "party/ClassUpLayer.h"
#include "party/EquipmentLvUpLayer.h"
#include "party/FormationScene.h"
#include "party/MemberCard.h"
#include "party/PartyRules.h"
#include "party/SkillSelectLayer.h"
#include "party/TacticsScene.h"
#include "party/TacticsSelectLayer.h"

using eng::Vec2;

namespace {

const Vec2 kLeft(0, 0.5f);
const eng::Color3B kMagenta(255, 0, 255);
const char* const kRowNames[3] = {"メイン", "サブ1", "サブ2"};

// The format must hold exactly one int conversion. Text beyond 63 bytes is cut off by snprintf.
std::string fmt(const char* format, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Tutorials are numbered from 1 while the array starts at 0, so tutorial(7) is tutorialNo[6]; k
// must be at least 1.
int& tutorial(int k) {
    return GameManager::sharedGameManager()->tutorialNo[k - 1];
}

}  // namespace

// The order matters: createBackGround reads what initSetup loaded. The tactics picker comes last
// because it is handed the loaded rows and is placed over the finished screen.
bool MemberScene::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackGround();
    execTutorial();
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->reOpenTacticsSelectFlg) {
        // Cleared before the picker opens, so that coming back from the tactics editor reopens it
        // once and not at each later visit.
        gm->reOpenTacticsSelectFlg = 0;
        pushTacticsBtn();
    }
    return true;
}

void MemberScene::initSetup() {
    using namespace StoreKeys;
    visibleSize = eng::Director::get()->getVisibleSize();
    eng::Store* store = eng::Store::get();
    PartyRules::MemberStList st{};
    // A character without a stored value counts as -1. partyRows turns the whole list into the
    // character number of each row.
    for (int n = 0; n < kCharaMstCount; ++n) st[n] = store->getInt(indexed(kMemberStPre, n), -1);
    partyCharaNo = PartyRules::partyRows(st);
    soulRank = store->getInt(kSoulRank, 0);
    for (int r = 0; r < 3; ++r) {
        partyCharaInfo[r] = PartyRules::loadCharaRecord(partyCharaNo[r], soulRank);
        // The tactics set is stored by row, not by character, so it is filled in after the record
        // is loaded; done earlier, the assignment above would overwrite it.
        partyCharaInfo[r].tacticsNo = store->getInt(indexed(kPartyMemberTacticsPre, r), 0);
    }
    money = loadMValue(MValueKeys::money());
    sphere = loadMValue(MValueKeys::sphere());
    magicStone = store->getInt(kStMagicStone, 0);
    for (int n = 0; n < 6; ++n) tacticsName[n] = OrderSetStore::loadSetName(n);
    // -1 marks an empty skill slot, and createBackGround draws no picture for it.
    for (int k = 0; k < 3; ++k) setSkill[k] = store->getInt(indexed(kSetSkillPre, k), -1);
    reOpenClassUpFlg = false;
}

// A set number outside 0-5 gives an empty name, so the card then shows the heading alone.
std::string MemberScene::setName(int set) const {
    return set >= 0 && set < 6 ? tacticsName[set] : std::string();
}

void MemberScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::Sprite* bk = eng::Sprite::create("cmBk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 0, kTagBackground);

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    // This sprite is created just to measure a button width and is not added to the screen. With w
    // 640 and bw 150 the three buttons get x 40, 180 and 320, each step being 10 less than the
    // width.
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    std::vector<eng::MenuItem*> items;
    const struct {
        const char* file;
        int tag;
    } under[3] = {{"underBtnBack.png", kTagBack},
                  {"underBtnTactics.png", kTagTactics},
                  {"underBtnMemberAll.png", kTagRoster}};
    for (int k = 0; k < 3; ++k) {
        eng::MenuItemSprite* b = CommonUtils::createUnderBtn(under[k].file, under[k].file, onPush);
        b->setTag(under[k].tag);
        b->setPosition(w / 2 - 2 * bw + 20 + k * (bw - 10), 55);
        items.push_back(b);
    }
    for (int k = 0; k < 3; ++k)
        items.push_back(popup::makeButton("cmSFrame.png", kTagSkill0 + k, Vec2(70 + 90.0f * k, 215), onPush));
    popup::addMenu(this, items, 3, kTagMenu);
    // Pictures can be set only after addMenu, because setSkillPicture finds the slot's button
    // through the menu's tag.
    for (int k = 0; k < 3; ++k)
        if (setSkill[k] != -1) setSkillPicture(k, setSkill[k]);

    eng::Sprite* logo = eng::Sprite::create("logoSkill.png");
    logo->setAnchorPoint(kLeft);
    logo->setPosition(20, 285);
    addChild(logo, 3);

    const char* icons[3] = {"crystalSphere.png", "coinMoney.png", "magicStone.png"};
    const int tags[3] = {kTagSphere, kTagGold, kTagMagicStone};
    // The rows sit at y 110, 70 and 30. Their amount labels start empty and are found by tag, so
    // updateDispMaterial has to follow this loop.
    for (int k = 0; k < 3; ++k) MemberCard::addMaterialRow(this, 110 - 40.0f * k, icons[k], 4, tags[k]);
    updateDispMaterial();
    for (int r = 0; r < 3; ++r) createCard(r);
}

// Builds the card of row r, centred at y 890, 665 or 440. Each tag that differs by row is a base
// plus r, which lets the button handler work the row out again.
void MemberScene::createCard(int r) {
    const charaStatusInfo& c = partyCharaInfo[r];
    eng::Sprite* cardSp = eng::Sprite::create("cmFrame.png");
    cardSp->setPosition(visibleSize.width / 2, 890 - 225.0f * r);
    addChild(cardSp, 7, kTagCard0 + r);

    eng::Label* rowName = popup::makeLabel(kRowNames[r], 15, eng::Color3B::RED, kLeft);
    rowName->setPosition(10, 200);
    cardSp->addChild(rowName);
    eng::Sprite* frame = MemberCard::charaFrame(partyCharaNo[r]);
    frame->setPosition(60, 150);
    cardSp->addChild(frame, 1, kTagPictureFrame);
    eng::Label* name = popup::makeLabel(c.name, 24, eng::Color3B::WHITE, kLeft);
    name->setPosition(110, 190);
    cardSp->addChild(name);
    // Created even at rank 0, with empty text, so that afterClassUpLayer has a label to write to
    // after the first class-up. Its x depends on the measured width of the name.
    eng::Label* classLv =
        popup::makeLabel(c.rank > 0 ? fmt("+%d", c.rank) : "", 24, eng::Color3B::RED, kLeft);
    classLv->setPosition(110 + name->getContentSize().width + 20, 190);
    cardSp->addChild(classLv, 1, kTagClassLv);
    // The count is kept because removeStars needs the number of stars now on the frame, not the
    // number after a change.
    starCnt[r] = PartyRules::starCount(c.rank, c.kakuLv);
    MemberCard::addStars(frame, starCnt[r], c.kakuLv);
    eng::Label* lv = popup::makeLabel(fmt("Lv.%d", c.lv), 24, eng::Color3B::WHITE, kLeft);
    lv->setPosition(20, 94);
    cardSp->addChild(lv);
    if (c.msLv > 0) {
        eng::Label* ms = popup::makeLabel(fmt("(%d)", c.msLv), 24, kMagenta);
        ms->setPosition(60, 94 - 26);
        cardSp->addChild(ms);
    }
    const struct {
        int tag;
        float y;
    } stats[3] = {{kTagHp, 158}, {kTagAttack, 126}, {kTagDefence, 94}};
    // These labels are left empty here; updatePartyCharaInfo fills them, so that building and
    // refreshing use the same texts.
    for (const auto& s : stats) {
        eng::Label* l = popup::makeLabel("", 24, eng::Color3B::WHITE, kLeft);
        l->setPosition(110, s.y);
        cardSp->addChild(l, 1, s.tag);
    }
    eng::Label* speed =
        popup::makeLabel(PartyRules::speedText(c.attackSpeed), 24, eng::Color3B::WHITE, kLeft);
    speed->setPosition(110, 62);
    cardSp->addChild(speed, 1);
    eng::Label* set = popup::makeLabel("", 24, eng::Color3B::WHITE, kLeft);
    set->setPosition(110, 30);
    cardSp->addChild(set, 1, kTagSetName);
    // Must come after the card and its tagged labels have been added, since they are looked up
    // again by tag.
    updatePartyCharaInfo(r);

    auto onPush = [this](eng::Ref* s) { pushMemberFunctionBtn(s); };
    popup::addMenu(cardSp,
                   {popup::makeButton("classUpBtn.png", kTagClassUp0 + r, Vec2(450, 180), onPush),
                    popup::makeButton("equipmentLvUpBtn.png", kTagEquipment0 + r, Vec2(450, 112), onPush),
                    popup::makeButton("tacticsChangeBtn.png", kTagSetBtn0 + r, Vec2(450, 44), onPush)},
                   3, kTagCardMenu0 + r);
}

void MemberScene::setSkillPicture(int slot, int skillNo) {
    eng::Node* menu = getChildByTag(kTagMenu);
    eng::Node* button = menu ? menu->getChildByTag(kTagSkill0 + slot) : nullptr;
    if (!button) return;
    // The old picture goes before the number is checked, so a number out of range leaves the slot
    // empty rather than showing the previous skill.
    button->removeChildByTag(kTagSkillPicture);
    if (skillNo < 0 || skillNo >= kSkillCount) return;
    eng::Sprite* pic = eng::Sprite::create(CommonUtils::getSkillData(skillNo).fileName);
    const eng::Size bs = button->getContentSize();
    pic->setPosition(bs.width / 2, bs.height / 2);
    button->addChild(pic, 1, kTagSkillPicture);
}

// --- buttons ---

void MemberScene::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    // Slot buttons have consecutive tags, so the difference is the slot 0-2. It is stored because
    // the picker answers with a skill number only.
    if (tag >= kTagSkill0 && tag < kTagSkill0 + 3) {
        selectSkillSlot = tag - kTagSkill0;
        pushSkillBtn();
    } else if (tag == kTagRoster) {
        pushHenseiBtn();
    } else if (tag == kTagTactics) {
        pushTacticsBtn();
    } else if (tag == kTagBack) {
        pushBackBtn();
    }
    if (tutorial(1) <= 15) removeTutorialHand();
}

void MemberScene::pushBackBtn() {
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

void MemberScene::pushHenseiBtn() {
    eng::Director::get()->replaceScene(FormationScene::createScene());
}

// Popups share one tag, so opening one takes away the one before it, and a reopened class-up popup
// replaces its predecessor.
void MemberScene::addPopup(eng::Node* popup) {
    removeChildByTag(popupTag);
    addChild(popup, kPopupZ, popupTag);
}

void MemberScene::pushSkillBtn() {
    SkillSelectLayer* picker = SkillSelectLayer::create();
    if (!picker) return;
    picker->setOnSelect([this](int skillNo) { afterSkillSelectLayer(skillNo); });
    addPopup(picker);
}

void MemberScene::pushTacticsBtn() {
    // Decides what afterTacticsSelectLayer does with the answer: 1 opens the chosen set in the
    // editor, 0 assigns it to the selected row.
    tacticsSelectKbn = 1;
    TacticsSelectLayer* picker = TacticsSelectLayer::create();
    if (!picker) return;
    picker->setLayerKbn(1);
    // This mode passes the sets of all three rows and their characters, while the picker opened
    // from a card gets just that row's set.
    picker->setCrTactics(
        {partyCharaInfo[0].tacticsNo, partyCharaInfo[1].tacticsNo, partyCharaInfo[2].tacticsNo});
    picker->setCrMember(partyCharaNo);
    picker->setOnSelect([this](int setNo) { afterTacticsSelectLayer(setNo); });
    picker->createBackground();
    addPopup(picker);
}

void MemberScene::pushMemberFunctionBtn(eng::Ref* sender) {
    if (tutorial(1) <= 15) removeTutorialHand();
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    if (tag >= kTagClassUp0 && tag < kTagClassUp0 + 3) {
        // The row is noted before the popup opens, because the answers of the class-up, equipment
        // and tactics popups do not say which row they are for.
        selectRow = tag - kTagClassUp0;
        openClassUpLayer(selectRow, false);
    } else if (tag >= kTagEquipment0 && tag < kTagEquipment0 + 3) {
        selectRow = tag - kTagEquipment0;
        openEquipmentLayer(selectRow);
    } else if (tag >= kTagSetBtn0 && tag < kTagSetBtn0 + 3) {
        selectRow = tag - kTagSetBtn0;
        tacticsSelectKbn = 0;
        TacticsSelectLayer* picker = TacticsSelectLayer::create();
        if (!picker) return;
        picker->setLayerKbn(0);
        picker->setCrTactics(partyCharaInfo[selectRow].tacticsNo);
        picker->setOnSelect([this](int setNo) { afterTacticsSelectLayer(setNo); });
        picker->createBackground();
        addPopup(picker);
        if (tutorial(1) == 7) createTutorialLayer(1, 8, 0, 0.1f);
    }
}

void MemberScene::openClassUpLayer(int row, bool withEffect) {
    ClassUpLayer* p = ClassUpLayer::create();
    if (!p) return;
    p->setCharaInfo(partyCharaInfo[row], partyCharaNo[row]);
    if (withEffect) p->createEffect(Vec2(visibleSize.width / 2, visibleSize.height / 2));
    addPopup(p);
}

void MemberScene::openEquipmentLayer(int row) {
    EquipmentLvUpLayer* p = EquipmentLvUpLayer::create();
    if (!p) return;
    p->setTargetCharaInfo(partyCharaNo[row], partyCharaInfo[row]);
    addPopup(p);
}

// --- the popups' answers ---

void MemberScene::afterSkillSelectLayer(int skillNo) {
    // A skill or slot out of range changes nothing, neither the picture nor the store.
    if (skillNo < 0 || skillNo >= kSkillCount || selectSkillSlot < 0 || selectSkillSlot > 2) return;
    setSkill[selectSkillSlot] = skillNo;
    setSkillPicture(selectSkillSlot, skillNo);
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::indexed(StoreKeys::kSetSkillPre, selectSkillSlot), skillNo);
    store->flush();
}

void MemberScene::afterTacticsSelectLayer(int setNo) {
    // The picker is removed before the number is checked, so an answer outside the valid sets
    // simply closes it.
    removeChildByTag(popupTag);
    if (setNo < 0 || setNo >= kTacticsCount) return;
    GameManager* gm = GameManager::sharedGameManager();
    if (tacticsSelectKbn == 1) {
        // This scene is about to be replaced, so the choice travels through GameManager; the flag
        // makes the next init open the picker again.
        gm->editTacticsNo = setNo;
        gm->reOpenTacticsSelectFlg = 1;
        eng::Director::get()->replaceScene(TacticsScene::createScene());
        return;
    }
    // Memory, card and store are changed together, so the row keeps its set when initSetup next
    // loads it.
    partyCharaInfo[selectRow].tacticsNo = setNo;
    updatePartyCharaInfo(selectRow);
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::indexed(StoreKeys::kPartyMemberTacticsPre, selectRow), setNo);
    store->flush();
    if (tutorial(1) == 8) {
        removeTutorialHand();
        createTutorialLayer(1, 9, 0, 0.1f);
    }
}

void MemberScene::afterClassUpLayer(int classLv, int kakuLv) {
    const int r = selectRow;
    charaStatusInfo& c = partyCharaInfo[r];
    c.rank = classLv;
    c.kakuLv = kakuLv;
    eng::Node* cardSp = card(r);
    if (classLv > 0 && cardSp)
        if (auto* l = cardSp->getChildByTag<eng::Label>(kTagClassLv)) l->setString(fmt("+%d", classLv));
    // The stars follow the count and the awakening level (the picture changes with the level).
    const int n = PartyRules::starCount(classLv, kakuLv);
    if (eng::Node* frame = cardSp ? cardSp->getChildByTag(kTagPictureFrame) : nullptr) {
        // The old count is used for removal and the new one for adding. Going from 2 stars to 3
        // takes away tags 10 and 11, then adds 10 to 12.
        MemberCard::removeStars(frame, starCnt[r]);
        MemberCard::addStars(frame, n, kakuLv);
    }
    starCnt[r] = n;
    // The statistics are worked out anew for the new rank and awakening level. This has to precede
    // the refresh, and also the reopening below, which passes the record on to the new popup.
    c = PartyRules::rebuildAfterClassUp(c, partyCharaNo[r], classLv, kakuLv, soulRank);
    updatePartyCharaInfo(r);
    updateDispMaterial();
    if (reOpenClassUpFlg) {
        // Cleared first, so one request leads to one reopening.
        reOpenClassUpFlg = false;
        openClassUpLayer(r, true);
        CommonUtils::cmPlayEffect("rein");
        if (tutorial(7) == 0) createTutorialLayer(7, 1, 0, 1.0f);
    }
}

void MemberScene::afterEquipmentLayer(const charaStatusInfo& record) {
    // The whole record is replaced, including its tactics number, so the popup must return a
    // complete one.
    partyCharaInfo[selectRow] = record;
    updatePartyCharaInfo(selectRow);
    updateDispMaterial();
}

// Writes the record's values into the card's labels and does nothing if the card is not there.
// Attack and defence go through PartyRules, whereas HP is shown as held in the record.
void MemberScene::updatePartyCharaInfo(int row) {
    eng::Node* cardSp = card(row);
    if (!cardSp) return;
    const charaStatusInfo& c = partyCharaInfo[row];
    auto set = [cardSp](int tag, const std::string& text) {
        if (auto* l = cardSp->getChildByTag<eng::Label>(tag)) l->setString(text);
    };
    set(kTagHp, fmt("HP:%d", c.hp));
    set(kTagAttack, fmt("攻撃力:%d", PartyRules::shownAttack(c)));
    set(kTagDefence, fmt("防御力:%d", PartyRules::shownDefence(c)));
    set(kTagSetName, "作戦:" + setName(c.tacticsNo));
}

void MemberScene::updateDispMaterial() {
    eng::Store* store = eng::Store::get();
    // The balances are read from the store again, so a popup has to save what it spent before it
    // calls back.
    money = loadMValue(MValueKeys::money());
    sphere = loadMValue(MValueKeys::sphere());
    magicStone = store->getInt(StoreKeys::kStMagicStone, 0);
    auto set = [this](int tag, const std::string& text) {
        if (auto* l = getChildByTag<eng::Label>(tag)) {
            l->setString(text);
            CommonUtils::ajastMaterialLabel(l);
        }
    };
    set(kTagSphere, CommonUtils::formatNumber(sphere.mega, sphere.value));
    set(kTagGold, CommonUtils::formatNumber(money.mega, money.value));
    set(kTagMagicStone, CommonUtils::formatNumber(magicStone));
}

// --- tutorials ---

void MemberScene::execTutorial() {
    if (tutorial(1) == 5) createTutorialLayer(1, 6, 0, 0.1f);
}

// Opens the text of one tutorial step after the delay. The layer is created only when the delay
// ends, and its z of 11 puts it over the hand at 10.
void MemberScene::createTutorialLayer(int no, int step, int value, float delay) {
    runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, no, step, value] {
                                  AlertLayer* a = AlertLayer::create();
                                  if (!a) return;
                                  a->createTutorialText(no, step, value);
                                  addChild(a, 11);
                              })));
}

void MemberScene::createTutorialHand(const Vec2& point, bool down) {
    removeTutorialHand();
    eng::Sprite* hand = eng::Sprite::create("pointHand.png");
    hand->setPosition(point);
    hand->setRotation(down ? 0 : 180);
    addChild(hand, 10, tutorialHandTag);
    // The jump has no sideways or lasting movement, so each 1.1 second round ends where it began
    // and the repetition does not drift.
    hand->runAction(eng::RepeatForever::create(eng::JumpBy::create(1.1f, Vec2(0, 0), down ? -40 : 40, 1)));
}

void MemberScene::removeTutorialHand() {
    removeChildByTag(tutorialHandTag);
}

// Picks what follows a confirmed text. In tutorial 1, steps 6, 9 and 10 lead to the next text,
// while 7, 8 and 11 show the hand where the player should press. Tutorials 4 and 7 are checked
// separately, whatever step tutorial 1 is at.
void MemberScene::afterTutorialOk() {
    switch (tutorial(1)) {
        case 6:
            createTutorialLayer(1, 7, 0, 0.1f);
            break;
        case 7:
            createTutorialHand(Vec2(492, 320), true);
            break;
        case 8:
            createTutorialHand(Vec2(340, 670), true);
            break;
        case 9:
            createTutorialLayer(1, 10, 0, 0.1f);
            break;
        case 10:
            createTutorialLayer(1, 11, 0, 0.1f);
            break;
        case 11:
            // Turned round and placed just below the first skill slot, whose button is at (70,
            // 215).
            createTutorialHand(Vec2(68, 160), false);
            break;
        default:
            break;
    }
    if (tutorial(4) == 1) {
        createTutorialLayer(4, 2, 0, 0.1f);
    } else if (tutorial(4) == 2) {
        createTutorialLayer(4, 3, 0, 0.1f);
    }
    const int t7 = tutorial(7);
    // Steps 1 to 4 open the one after, so 3 opens 4; at 0 or from 5 on nothing opens.
    if (t7 >= 1 && t7 <= 4) createTutorialLayer(7, t7 + 1, 0, 0.1f);
}
