/*
 * Runs the popup that spends spheres and magic stones on one character's class level, awakening
 * and master level. init loads the balances and tables, then setCharaInfo must be called once to
 * pick the layout and build the nodes. Purchases and point changes alter the copies held here
 * (charaInfo, sphere, magicStone, msPoint) and redraw the labels; writeState puts them in the
 * store at the close or at the master level release. Awakening and release take two steps: a popup
 * under innerPopupTag, then afterKakusei or afterConfirmYes, which check the conditions again
 * before paying. closed_ and releasing_ block further input once either has begun.
 */
#include "party/ClassUpLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "party/PopupText.h"

using eng::Vec2;
using party_popup::addLabel;
using party_popup::addSprite;
using party_popup::fmt;

namespace {

// Names the repeating hold timer, so releaseHold can stop exactly the one that onTouchBegan
// started.
constexpr const char* kHoldKey = "classUpHold";
const Vec2 kMiddleLeft(0, 0.5f);
const Vec2 kMiddleRight(1, 0.5f);
const Vec2 kCentre(0.5f, 0.5f);
const eng::Color3B kPressedGrey(180, 180, 180);

// The order matches msDiv0, msDiv1 and msDiv2, and so the row numbers used in the tags and store
// keys.
const char* const kMsRowNames[3] = {"HP", "攻撃力", "防御力"};

}  // namespace

bool ClassUpLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    return true;
}

void ClassUpLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    holdKbn = 0;
    // Stays at -1 unless setCharaInfo finds layout 2, the one that has points to hand out.
    msPoint = -1;
    eng::TouchListener* listener = eng::TouchListener::create();
    // Together with onTouchBegan returning true on every path, this keeps touches that reach the
    // popup from going on to the screen below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    // A touch the system takes away ends the hold as a release does.
    listener->onTouchCancelled = [this](eng::Touch* t) { onTouchEnded(t); };
    addTouchListener(listener);

    eng::Store* store = eng::Store::get();
    sphere = loadMValue(MValueKeys::sphere());
    magicStone = store->getInt(StoreKeys::kStMagicStone, 0);
    initSetupForCsLvSph();
    initCharaSkillInfo();
}

void ClassUpLayer::initSetupForCsLvSph() {
    csLvNeedExp = ClassUpRules::needTableFromRows(CommonUtils::getCsvData("csLvData.csv"), "csLvData.csv");
}

// Builds a lookup in two steps: charaSkillNo leads from a character to its row number, and
// charaSkillList from there to the row. Rows whose character index comes back negative are left
// out. If two rows name the same character, the one loaded later wins.
void ClassUpLayer::initCharaSkillInfo() {
    static constexpr const char* kFile = "charaSkillData.csv";
    for (const auto& [no, r] : CommonUtils::loadTable(kFile, kCharaMstCount)) {
        const int chara = CommonUtils::tableIndex(r, kFile, "charano", kCharaMstCount);
        if (chara < 0) continue;
        charaSkillList[no] = r;
        charaSkillNo[chara] = no;
    }
}

// Takes a copy of the record, so the caller's data is untouched by what happens in the popup. The
// order matters: msDispKbn and classLvMax must be set before anything is drawn, because the panel
// size, the heights and the choice of buttons come from them.
void ClassUpLayer::setCharaInfo(const charaStatusInfo& record, int no) {
    charaNo = no;
    charaInfo = record;
    charaInfo.msDiv0 = std::max(charaInfo.msDiv0, 0);
    charaInfo.msDiv1 = std::max(charaInfo.msDiv1, 0);
    charaInfo.msDiv2 = std::max(charaInfo.msDiv2, 0);
    msDispKbn = ClassUpRules::msDispKbn(charaInfo.lv, charaInfo.msLv);
    // Free points are what the master level leaves after the three shares: level 10 with 3, 2 and
    // 1 gives 4. The subtraction runs in 64 bits so that it cannot overflow, and shares that add
    // up to more than the level give 0 rather than a negative count.
    if (msDispKbn == 2)
        msPoint = int(std::clamp<int64_t>(
            int64_t{charaInfo.msLv} - charaInfo.msDiv0 - charaInfo.msDiv1 - charaInfo.msDiv2, 0, INT32_MAX));
    classLvMax = ClassUpRules::classLvMax(charaInfo.kakuLv);
    // The buttons and cost labels must exist before dispCharaInfo, which ends by updating them.
    // The update looks them up by tag and silently passes over those it doesn't find.
    createBackground();
    dispCharaInfo();
}

// The two heights differ by 138, as do the frame heights 722 and 860 in dispCharaInfo, so the
// buttons keep the same distance from the character row in both panels. A change to one pair needs
// the same change to the other.
float ClassUpLayer::baseY() const {
    return msDispKbn == 0 ? 600 : 738;
}

void ClassUpLayer::createBackground() {
    const float w = visibleSize.width;
    const bool small = msDispKbn == 0;
    popup::addDim(this);
    popup::addPanel(this, small ? "cmModalLayer_s.png" : "cmModalLayer.png", 1, eng::kNoTag);

    const float L = baseY() - 70;
    const ClassUpRules::Shown shown =
        ClassUpRules::shownAtBuild(charaInfo.rank, classLvMax, charaInfo.kakuLv);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    // With both level buttons shown they sit 65 above and below L: 595 and 465 in the small panel,
    // where L is 530. Without the +10 button, +1 takes L itself. The position is settled here
    // once; updateCSLvUpBtn later changes visibility, not place.
    const float plus1Y = shown.plus10 ? L + 65 : L;
    eng::MenuItemSprite* kakusei = popup::makeButton("kakuseiBtn.png", kTagKakusei, Vec2(490, L), onPush);
    eng::MenuItemSprite* plus1 = popup::makeButton("1lvupbtn.png", kTagPlus1, Vec2(490, plus1Y), onPush);
    eng::MenuItemSprite* plus10 = popup::makeButton("10lvupbtn.png", kTagPlus10, Vec2(490, L - 65), onPush);
    eng::MenuItemSprite* close =
        popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, small ? 270 : 99), onPush);
    // All three buttons are created and merely hidden when not wanted, so that updateCSLvUpBtn can
    // bring them up later by tag.
    kakusei->setVisible(shown.kakusei);
    plus1->setVisible(shown.plus1);
    plus10->setVisible(shown.plus10);
    popup::addMenu(this, {kakusei, plus1, plus10, close}, 2, kTagMenu);

    // The cost labels start empty; updateCSLvUpBtn fills them at the end of dispCharaInfo.
    addSprite(this, "crystalSphere.png", Vec2(440, plus1Y + 50), 2, kTagCost1Icon)->setVisible(shown.plus1);
    addLabel(this, "", 24, Vec2(462, plus1Y + 50), kMiddleLeft, 2, kTagCost1)->setVisible(shown.plus1);
    addSprite(this, "crystalSphere.png", Vec2(440, L - 15), 2, kTagCost10Icon)->setVisible(shown.plus10);
    addLabel(this, "", 24, Vec2(462, L - 15), kMiddleLeft, 2, kTagCost10)->setVisible(shown.plus10);

    const float by = small ? 809 : 984;
    addSprite(this, "materialBk.png", Vec2(497, by), 3);
    addSprite(this, "crystalSphere.png", Vec2(437, by), 4);
    addLabel(this, "", 20, Vec2(547, by), kMiddleRight, 5, kTagSphere);
    addSprite(this, "materialBk.png", Vec2(347, by), 3);
    addSprite(this, "magicStone.png", Vec2(287, by), 4);
    addLabel(this, "", 20, Vec2(397, by), kMiddleRight, 5, kTagStone);
    rewriteBalances();
}

void ClassUpLayer::dispCharaInfo() {
    const float w = visibleSize.width;
    const float fy = msDispKbn == 0 ? 722 : 860;
    eng::Sprite* frame = addSprite(this, "cmSFrame.png", Vec2(111, fy), 2, kTagFrame);
    const eng::Size fs = frame->getContentSize();
    eng::Sprite* pic = eng::Sprite::create(fmt("chara_%d.png", charaNo), eng::Rect(50, 0, 50, 75));
    pic->setScale(0.8f);
    pic->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(pic, 1, 1);
    starCnt = 0;
    const int stars = CommonUtils::getStarCntForChara(charaInfo.rank, charaInfo.kakuLv);
    addStars(1, stars);
    starCnt = stars;

    eng::Label* name = addLabel(this, charaInfo.name, 30, Vec2(174, fy + 20), kMiddleLeft, 2);
    addLabel(this, fmt("ランク：%d", charaInfo.rank), 30, Vec2(174, name->getPositionY() - 40), kMiddleLeft,
             2, kTagClassLv);

    // The unique skill and what it does at each sixth of the class levels.
    CsvRow skill;
    auto no = charaSkillNo.find(charaNo);
    // A character without a skill row is logged and the popup is still built, with skill left as
    // an empty row.
    if (no != charaSkillNo.end()) {
        skill = charaSkillList[no->second];
    } else {
        eng::log("ClassUpLayer: no unique skill for character %d", charaNo);
    }
    const float headingY = fy - 82;
    addLabel(this, "固有スキル:", 23, Vec2(50, headingY), kMiddleLeft);
    addLabel(this, CommonUtils::csvText(skill, "name"), 20, Vec2(55, headingY - 28), kMiddleLeft);
    addLabel(this, "効果:", 23, Vec2(50, headingY - 56), kMiddleLeft);
    eng::Label* effect =
        addLabel(this, CommonUtils::csvText(skill, "discript"), 20, Vec2(55, headingY - 71), Vec2(0, 1));
    // The width has to be set before the height is read below, since wrapping decides how many
    // lines the text takes and so where the table starts.
    effect->setWidth(310);
    const float tableY = effect->getPositionY() - effect->getContentSize().height - 17;
    const int initper = CommonUtils::csvInt(skill, "initper"), addper = CommonUtils::csvInt(skill, "addper");
    // Six rows for ranks 0, 20, 40, 60, 80 and 100, each adding addper once more. With initper 10
    // and addper 5, the row for rank 60 (i = 3) shows 25. updateUniqueSkillLv relies on the same
    // steps of 20.
    for (int i = 0; i < 6; ++i) {
        const std::string text = fmt("ランク%3d:", 20 * i) + CommonUtils::csvText(skill, "discript2") +
                                 fmt("%d", initper + i * addper) + CommonUtils::csvText(skill, "discript3");
        addLabel(this, text, 20, Vec2(60, tableY - 20 * i), kMiddleLeft, 2, kTagSkillRow + i);
    }

    // Layout 1 offers the release of the master level and layout 2 the point rows. Layout 0 adds
    // nothing here, which is why it fits the small panel.
    if (msDispKbn == 1) {
        addLabel(this, "マスターレベルの解放が可能です。", 26, Vec2(w / 2, 400), kCentre);
        addSprite(this, "magicStone.png", Vec2(280, 357), 2);
        addLabel(this, fmt("x %d", ClassUpRules::kMsReleaseStones), 26, Vec2(340, 357), kCentre);
        popup::addMenu(this,
                       {popup::makeButton("cmReleaseBtn.png", kTagRelease, Vec2(w / 2, 300),
                                          [this](eng::Ref* s) { pushBtn(s); })},
                       2);
    } else if (msDispKbn == 2) {
        addLabel(this, "マスターレベル :", 26, Vec2(390, 490), kMiddleRight);
        addLabel(this, fmt("%d", charaInfo.msLv), 26, Vec2(440, 490), kCentre);
        addLabel(this, "割り振り可能ポイント :", 26, Vec2(390, 450), kMiddleRight);
        addLabel(this, fmt("%d", msPoint), 26, Vec2(440, 450), kCentre, 2, kTagMsPoint);
        const int points[3] = {charaInfo.msDiv0, charaInfo.msDiv1, charaInfo.msDiv2};
        for (int i = 0; i < 3; ++i) {
            const float y = 370 - 70 * i;
            addLabel(this, kMsRowNames[i], 28, Vec2(150, y), kCentre);
            addLabel(this, fmt("+%.1f％", double(points[i])), 28, Vec2(270, y), kCentre, 2, kTagMsPercent + i,
                     eng::Color3B::GREEN);
            addLabel(this, fmt("%d", points[i]), 28, Vec2(360, y), kCentre, 2, kTagMsRow + i);
            // Plus and minus are plain sprites, not menu items: onTouchBegan tests their boxes
            // itself, so that holding a finger down can repeat the change.
            addSprite(this, "smallPlusBtn.png", Vec2(526, y), 2, kTagMsPlus + i);
            addSprite(this, "smallMinusBtn.png", Vec2(441, y), 2, kTagMsMinus + i);
        }
    }
    updateCSLvUpBtn();
    updateUniqueSkillLv();
}

// Adds stars number from to to without touching those already there; if from is greater than to,
// nothing is added. Star k sits at k sixths of the frame width and has the tag 9 + k, so the first
// is 10 and the fifth 14, the range afterKakusei clears.
void ClassUpLayer::addStars(int from, int to) {
    eng::Node* frame = getChildByTag(kTagFrame);
    if (!frame) return;
    const float fw = frame->getContentSize().width;
    for (int k = std::max(from, 1); k <= to; ++k) {
        eng::Sprite* star = eng::Sprite::create(fmt("starIcon_%d.png", charaInfo.kakuLv));
        star->setPosition(fw / 6 * k, 5);
        frame->addChild(star, 2, 9 + k);
    }
}

void ClassUpLayer::rewriteBalances() {
    if (auto* l = getChildByTag<eng::Label>(kTagSphere)) {
        l->setString(CommonUtils::formatNumber(sphere.mega, sphere.value));
        CommonUtils::ajastMaterialLabel(l);
    }
    if (auto* l = getChildByTag<eng::Label>(kTagStone)) {
        l->setString(CommonUtils::formatNumber(magicStone));
        CommonUtils::ajastMaterialLabel(l);
    }
}

// --- class levels ---

int64_t ClassUpLayer::getSoulForClassUp(int level, int n) const {
    return ClassUpRules::getSoulForClassUp(csLvNeedExp, level, n);
}

// Brings the three buttons and their costs in line with the current rank, cap and spheres. It has
// to run after each change to one of these, or a button would keep a stale state or price.
void ClassUpLayer::updateCSLvUpBtn() {
    const ClassUpRules::Buttons b =
        ClassUpRules::classUpButtons(csLvNeedExp, charaInfo.rank, classLvMax, sphere);
    auto apply = [this](int tag, const ClassUpRules::Button& s, int iconTag, int labelTag) {
        eng::MenuItem* item = nullptr;
        if (auto* menu = getChildByTag(kTagMenu)) item = menu->getChildByTag<eng::MenuItem>(tag);
        if (!item) return;
        popup::setButtonEnabled(item, s.enabled);
        // An unset visible means leave the visibility as it is; the enabled state has already been
        // applied by then. When it is set, the cost icon and label follow their button.
        if (!s.visible) return;
        item->setVisible(*s.visible);
        for (int t : {iconTag, labelTag})
            if (eng::Node* n = t == eng::kNoTag ? nullptr : getChildByTag(t)) n->setVisible(*s.visible);
    };
    apply(kTagKakusei, b.kakusei, eng::kNoTag, eng::kNoTag);
    apply(kTagPlus1, b.plus1, kTagCost1Icon, kTagCost1);
    apply(kTagPlus10, b.plus10, kTagCost10Icon, kTagCost10);
    // A cost that isn't set leaves the old text in place.
    if (b.cost1)
        if (auto* l = getChildByTag<eng::Label>(kTagCost1)) l->setString(*b.cost1);
    if (b.cost10)
        if (auto* l = getChildByTag<eng::Label>(kTagCost10)) l->setString(*b.cost10);
}

// A row is lit once its rank is reached: at rank 45 the rows for 0, 20 and 40 are white and those
// from 60 on are tinted.
void ClassUpLayer::updateUniqueSkillLv() {
    for (int i = 0; i < 6; ++i)
        if (eng::Node* row = getChildByTag(kTagSkillRow + i))
            row->setColor(charaInfo.rank < 20 * i ? popup::kDisabledTint : eng::Color3B::WHITE);
}

void ClassUpLayer::pushClassUpBtn(int n) {
    // Stops at the current cap (100 before the awakening), however it is called.
    const int cap = std::min<int>(classLvMax, ClassUpRules::kClassLvTop);
    if (n <= 0 || charaInfo.rank >= cap) return;
    // A step over the cap is cut before the price is worked out, so the player pays just for the
    // levels gained: +10 at rank 95 with cap 100 becomes +5.
    n = std::min(n, cap - charaInfo.rank);
    const int64_t cost = getSoulForClassUp(charaInfo.rank, n);
    // On a shortage nothing has been changed yet, so returning here leaves rank and spheres as
    // they were.
    if (!CommonUtils::getHaveValue64(sphere, cost)) {
        eng::log("ClassUpLayer: %lld spheres needed for +%d", static_cast<long long>(cost), n);
        eng::MessageBox::show("スフィアが足りません。", "");
        return;
    }
    sphere = CommonUtils::getMValueAfterMinus64(sphere, cost);
    charaInfo.rank += n;
    const int stars = CommonUtils::getStarCntForChara(charaInfo.rank, charaInfo.kakuLv);
    // Just the missing stars are added: going from 2 to 4 creates numbers 3 and 4.
    if (stars != starCnt) {
        addStars(starCnt + 1, stars);
        starCnt = stars;
    }
    if (auto* l = getChildByTag<eng::Label>(kTagClassLv)) l->setString(fmt("ランク：%d", charaInfo.rank));
    rewriteBalances();
    updateCSLvUpBtn();
    updateUniqueSkillLv();
}

// --- awakening ---

void ClassUpLayer::pushKakuseiBtn() {
    const float w = visibleSize.width, h = visibleSize.height;
    // The soul rank is checked at the push, so the button can be enabled and still lead to the
    // alert.
    if (eng::Store::get()->getInt(StoreKeys::kSoulRank, 0) < ClassUpRules::kKakuseiSoulRank) {
        AlertLayer* alert = AlertLayer::create();
        alert->createOnlyTx("覚醒は", Vec2(w / 2, h / 2), 35);
        alert->createAlertTx(fmt("ソウルランク%d以上で可能です。", ClassUpRules::kKakuseiSoulRank),
                             Vec2(w / 2, h / 2 - 50));
        addChild(alert, 7, innerPopupTag);
        return;
    }
    const int stones = ClassUpRules::kakuseiStones(charaInfo.kakuLv);
    ItemDetailLayer* detail = ItemDetailLayer::create();
    detail->createBtn(1);
    detail->setTitleSp(4);
    detail->createItemSp(fmt("chara_%d.png", charaNo), Vec2(w / 2, h / 2 + 50), 0, true, false);
    // Judged by the balances held here, because the stored ones don't yet show what this popup has
    // spent.
    detail->createKakuseiBtn(ClassUpRules::kakuseiAffordable(sphere, magicStone, charaInfo.kakuLv));
    detail->dispNeedMaterialForCharaKakusei(int(ClassUpRules::kKakuseiSpheres), stones);
    detail->addStarForChara(charaInfo.rank, charaInfo.kakuLv);
    detail->setKakuseiInfo(stones, stones + 100, 0, 0);
    addChild(detail, 7, innerPopupTag);
}

// Applies the awakening. The class level must have reached the current cap but lie below the top
// one, and both balances must cover the price; otherwise it logs and changes nothing, so a
// repeated call cannot charge for an awakening that isn't due.
void ClassUpLayer::afterKakusei() {
    if (closed_ || charaInfo.rank < classLvMax || charaInfo.rank >= ClassUpRules::kClassLvTop ||
        !ClassUpRules::kakuseiAffordable(sphere, magicStone, charaInfo.kakuLv)) {
        eng::log("ClassUpLayer: awakening refused (class level %d, cap %d)", charaInfo.rank, classLvMax);
        return;
    }
    // The price depends on the awakening level, so it must be read before that level is raised.
    const int stones = ClassUpRules::kakuseiStones(charaInfo.kakuLv);
    charaInfo.kakuLv += 1;
    // The new cap must be in place before updateCSLvUpBtn, which decides by it which buttons to
    // offer.
    classLvMax = ClassUpRules::classLvMax(charaInfo.kakuLv);
    sphere = CommonUtils::getMValueAfterMinus64(sphere, ClassUpRules::kKakuseiSpheres);
    magicStone -= stones;
    rewriteBalances();
    updateCSLvUpBtn();
    if (eng::Node* frame = getChildByTag(kTagFrame)) {
        // Clears the stars with the old picture, then puts one with the new picture in the first
        // place, under the first star's tag.
        for (int t = 10; t <= 14; ++t) frame->removeChildByTag(t);
        eng::Sprite* star = eng::Sprite::create(fmt("starIcon_%d.png", charaInfo.kakuLv));
        star->setPosition(frame->getContentSize().width / 6, 5);
        frame->addChild(star, 2, 10);
    }
}

// --- master level ---

void ClassUpLayer::pushMsLvReleaseBtn() {
    if (msDispKbn != 1) return;
    AlertLayer* alert = AlertLayer::create();
    alert->confirmMagicStone(ClassUpRules::kMsReleaseStones, "マスターレベルを解放しますか。");
    // The confirmation reads the stored stones; this popup may already have spent some of them.
    if (magicStone < ClassUpRules::kMsReleaseStones)
        if (eng::Node* menu = alert->getChildByTag(AlertLayer::kReleaseMenuTag))
            popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(AlertLayer::kTagReleaseMagicStone),
                                    false);
    addChild(alert, 7, innerPopupTag);
}

void ClassUpLayer::afterConfirmYes() {
    // releasing_ keeps a second confirmation during the fade from taking the stones again.
    if (msDispKbn != 1 || releasing_ || closed_) return;
    if (magicStone < ClassUpRules::kMsReleaseStones) {
        eng::log("ClassUpLayer: %d magic stones held, %d needed for the release", magicStone,
                 ClassUpRules::kMsReleaseStones);
        eng::MessageBox::show("魔法石が足りません", "");
        removeChildByTag(innerPopupTag);
        return;
    }
    // From here pushBtn and onTouchBegan ignore input, so nothing can change after the state is
    // written. pushCloseBtn doesn't test this flag, so the fade can still end in the close.
    releasing_ = true;
    magicStone -= ClassUpRules::kMsReleaseStones;
    // The release, the stones it takes and everything else this popup holds go in one flush, so a
    // kill during the fade neither gives the release for nothing nor loses what was paid.
    eng::Store* store = eng::Store::get();
    writeState(store);
    // These go to the store alone; charaInfo and msDispKbn keep their old values, so this popup
    // stays in layout 1 and the main layer is asked to reopen it.
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaMsLvPre, charaNo), 0);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, charaNo),
                  CommonUtils::getNeedExpForMsLv(1));
    store->flush();
    if (eng::RefPtr<ExLayer> main{ExLayer::getMainLayer()}) main->setReOpenClassUpLayer(true);

    eng::LayerColor* black =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), visibleSize.width, visibleSize.height);
    black->setPosition(eng::Director::get()->getVisibleOrigin());
    black->setOpacity(0);
    addChild(black, 7);
    // Closes after two seconds, one of fading and one of black. pushCloseBtn then writes the state
    // again, which takes nothing twice because the values are balances, not differences.
    black->runAction(eng::Sequence::create(eng::FadeIn::create(1.0f), eng::DelayTime::create(1.0f),
                                           eng::CallFunc::create([this] { pushCloseBtn(); })));
}

// kbn 1 means plus and any other value minus, as in holdKbn. Gives null in the layouts that have
// no point rows.
eng::Node* ClassUpLayer::msSprite(int kbn, int row) {
    return getChildByTag((kbn == 1 ? kTagMsPlus : kTagMsMinus) + row);
}

bool ClassUpLayer::onTouchBegan(eng::Touch* touch) {
    // A touch during a running hold is swallowed but starts nothing, so a second finger cannot
    // switch the row or the direction.
    if (msDispKbn != 2 || holdKbn != 0 || closed_ || releasing_) return true;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int kbn : {1, 2}) {
        for (int row = 0; row < 3; ++row) {
            eng::Node* sp = msSprite(kbn, row);
            if (!sp || !sp->getBoundingBox().containsPoint(p)) continue;
            holdKbn = kbn;
            holdIndex = row;
            sp->setScale(0.95f);
            sp->setColor(kPressedGrey);
            holdStep = 1;
            holdCnt = 0;
            // The first point moves at once, so a short tap changes one. The timer takes over
            // after kRepeatDelay, starting with step 1.
            applyMsChange(row, kbn == 1 ? 1 : -1);
            schedule([this](float) { holdTick(); }, kRepeatInterval, eng::kRepeatForever, kRepeatDelay,
                     kHoldKey);
            return true;
        }
    }
    return true;
}

void ClassUpLayer::onTouchEnded(eng::Touch* touch) {
    (void)touch;
    releaseHold();
}

void ClassUpLayer::holdTick() {
    if (holdKbn == 0) return;
    applyMsChange(holdIndex, holdKbn == 1 ? holdStep : -holdStep);
    // The next step is worked out after the current one is applied, so a larger step takes effect
    // from the following tick.
    const ClassUpRules::Hold h = ClassUpRules::holdTick({holdStep, holdCnt});
    holdStep = h.step;
    holdCnt = h.cnt;
}

void ClassUpLayer::releaseHold() {
    if (holdKbn == 0) return;
    // The sprite is looked up through holdKbn, so it must be restored before holdKbn goes back to
    // 0.
    if (eng::Node* sp = msSprite(holdKbn, holdIndex)) {
        sp->setScale(1.0f);
        sp->setColor(eng::Color3B::WHITE);
    }
    holdKbn = 0;
    unschedule(kHoldKey);
}

// Moves points between one row and the free pool. changePoints gets both numbers and both results
// are written back, so the two stay in step. A row outside 0 to 2 is ignored. The new values reach
// the store through writeState.
void ClassUpLayer::applyMsChange(int row, int delta) {
    int32_t* points[3] = {&charaInfo.msDiv0, &charaInfo.msDiv1, &charaInfo.msDiv2};
    if (row < 0 || row > 2) return;
    const ClassUpRules::Points p = ClassUpRules::changePoints({*points[row], msPoint}, delta);
    *points[row] = p.row;
    msPoint = p.free;
    if (auto* l = getChildByTag<eng::Label>(kTagMsRow + row)) l->setString(fmt("%d", p.row));
    if (auto* l = getChildByTag<eng::Label>(kTagMsPercent + row)) l->setString(fmt("+%.1f％", double(p.row)));
    if (auto* l = getChildByTag<eng::Label>(kTagMsPoint)) l->setString(fmt("%d", msPoint));
}

// --- buttons and closing ---

void ClassUpLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // The click sound has already played; the push itself is dropped once the popup is closing or
    // releasing.
    if (closed_ || releasing_) return;
    switch (popup::senderTag(sender)) {
        case kTagClose:
            pushCloseBtn();
            break;
        case kTagPlus1:
            pushClassUpBtn(1);
            break;
        case kTagPlus10:
            pushClassUpBtn(10);
            break;
        case kTagKakusei:
            pushKakuseiBtn();
            break;
        case kTagRelease:
            pushMsLvReleaseBtn();
            break;
        default:
            break;
    }
}

// Sets the values without flushing, so that callers can add their own keys and flush everything
// together. The master points are written in layout 2 only, the one where they can be changed.
void ClassUpLayer::writeState(eng::Store* store) const {
    storeMValue(MValueKeys::sphere(), sphere);
    store->setInt(StoreKeys::kStMagicStone, magicStone);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, charaNo), charaInfo.rank);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaKakuLvPre, charaNo), charaInfo.kakuLv);
    if (msDispKbn == 2) {
        const int points[3] = {charaInfo.msDiv0, charaInfo.msDiv1, charaInfo.msDiv2};
        for (int i = 0; i < 3; ++i)
            store->setInt(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, charaNo, i), points[i]);
    }
}

void ClassUpLayer::pushCloseBtn() {
    if (closed_) return;
    // Set before anything else, so a second call cannot write or report again.
    closed_ = true;
    releaseHold();
    eng::Store* store = eng::Store::get();
    // Written and flushed before the main layer is told, so whatever it reads from the store in
    // afterClassUpLayer is already up to date.
    writeState(store);
    store->flush();
    // Holds the popup alive to the end of this method, even if afterClassUpLayer or
    // removeFromParent drops the last other reference.
    eng::RefPtr<ClassUpLayer> keep(this);
    if (eng::RefPtr<ExLayer> main{ExLayer::getMainLayer()})
        main->afterClassUpLayer(charaInfo.rank, charaInfo.kakuLv);
    if (getParent()) removeFromParent();
}

// --- the burst the member screen plays when it reopens the popup ---

void ClassUpLayer::createEffect(const Vec2& point) {
    // Nine balls leave the point 40 degrees apart and fly 400 units: ball 0 goes straight right,
    // ball 3 at 120 degrees to about (-200, 346). Each shrinks and turns on the way and removes
    // itself after 0.7 seconds, so nothing has to be cleaned up.
    for (int i = 0; i < 9; ++i) {
        eng::Sprite* ball = addSprite(this, "lightBallEffect.png", point, 6);
        const double a = 40.0 * i * M_PI / 180.0;
        const Vec2 by(float(400 * std::cos(a)), float(400 * std::sin(a)));
        ball->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.7f, by), eng::ScaleTo::create(0.7f, 0.35f),
                               eng::RotateBy::create(0.7f, 252)),
            eng::RemoveSelf::create()));
    }
}
