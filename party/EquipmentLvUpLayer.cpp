/*
 * Runs the equipment popup on working copies of one character's record, the gold and the magic
 * stones. setTargetCharaInfo fills the copies and builds the nodes; after that each purchase
 * changes the copies and ends in updateLvUpBtn, which redraws prices and buttons. Weapon and
 * armour share one code path: piece() picks the fields and tags, and the other methods work
 * through that bundle. An awakening takes two steps, pushKakuBtn opening the detail popup and
 * afterKakusei carrying out the change. The store is written once, in pushCloseBtn.
 */
#include "party/EquipmentLvUpLayer.h"

#include <algorithm>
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

const Vec2 kMiddleLeft(0, 0.5f);
const Vec2 kMiddleRight(1, 0.5f);

}  // namespace

bool EquipmentLvUpLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    return true;
}

void EquipmentLvUpLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    ExLayer::makeModal(this);
    eng::Store* store = eng::Store::get();
    money = loadMValue(MValueKeys::money());
    magicStone = store->getInt(StoreKeys::kStMagicStone, 0);
    upgradeCnt = store->getInt(StoreKeys::kUpgradeEqu, 0);
    weaponY = 640;
    armorY = 416;
    btnX = 490;
    initSetupEquipmentData();
}

void EquipmentLvUpLayer::initSetupEquipmentData() {
    needMoneyList =
        EquipmentRules::priceTableFromRows(CommonUtils::getCsvData("equipmentData.csv"), "equipmentData.csv");
}

// The record and both caps are set before anything is built, because piece() points into them.
// updateLvUpBtn comes last since it looks up by tag the nodes the two create methods add.
void EquipmentLvUpLayer::setTargetCharaInfo(int no, const charaStatusInfo& record) {
    charaNo = no;
    charaInfo = record;
    weaponItem = record.weaponInfo;
    armorItem = record.armorInfo;
    weaponLvMax = EquipmentRules::lvMax(charaInfo.weaponKakuLv);
    armorLvMax = EquipmentRules::lvMax(charaInfo.armorKakuLv);
    createBackground();
    createCharaInfo();
    updateLvUpBtn();
}

// The pointers lead into this layer's own members, so a write through lv or stage changes
// charaInfo directly. A Piece is therefore good only while the layer lives, and pictureNo is a
// plain copy taken at the call.
EquipmentLvUpLayer::Piece EquipmentLvUpLayer::piece(bool armour) {
    if (armour)
        return {&charaInfo.armorLv,  &charaInfo.armorKakuLv, &armorLvMax,      &armorItem,
                kTagArmorPlus1,      kTagArmorPlus10,        kTagArmorKakusei, kTagArmorLv,
                kTagArmorEffect,     kTagArmorCost1,         kTagArmorCost10,  kTagArmorCost1Icon,
                kTagArmorCost10Icon, "armor_%d.png",         charaInfo.armorNo};
    return {&charaInfo.weaponLv,  &charaInfo.weaponKakuLv, &weaponLvMax,      &weaponItem,
            kTagWeaponPlus1,      kTagWeaponPlus10,        kTagWeaponKakusei, kTagWeaponLv,
            kTagWeaponEffect,     kTagWeaponCost1,         kTagWeaponCost10,  kTagWeaponCost1Icon,
            kTagWeaponCost10Icon, "weapon_%d.png",         charaInfo.weaponNo};
}

void EquipmentLvUpLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    for (bool armour : {false, true}) {
        const Piece p = piece(armour);
        const float y = armour ? armorY : weaponY;
        items.push_back(popup::makeButton("1lvupbtn.png", p.plus1, Vec2(btnX, y + 50), onPush));
        items.push_back(popup::makeButton("10lvupbtn.png", p.plus10, Vec2(btnX, y - 50), onPush));
        // Sits halfway between the +1 and +10 buttons and overlaps their area. That works because
        // updatePiece shows either the level buttons or this one, never both.
        items.push_back(popup::makeButton("kakuseiBtn.png", p.kakusei, Vec2(btnX, y), onPush));
        addSprite(this, "coinMoney.png", Vec2(btnX - 50, y + 100), 2, p.icon1);
        // The cost labels start empty and get their text from updatePiece.
        addLabel(this, "", 24, Vec2(btnX - 28, y + 100), kMiddleLeft, 2, p.cost1);
        addSprite(this, "coinMoney.png", Vec2(btnX - 50, y), 2, p.icon10);
        addLabel(this, "", 24, Vec2(btnX - 28, y), kMiddleLeft, 2, p.cost10);
    }
    items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 270), onPush));
    popup::addMenu(this, items, 2, kTagMenu);

    addSprite(this, "materialBk.png", Vec2(497, 809), 3);
    addSprite(this, "coinMoney.png", Vec2(437, 809), 4);
    addLabel(this, "", 20, Vec2(547, 809), kMiddleRight, 5, kTagMoney);
    addSprite(this, "materialBk.png", Vec2(347, 809), 3);
    addSprite(this, "magicStone.png", Vec2(287, 809), 4);
    addLabel(this, "", 20, Vec2(397, 809), kMiddleRight, 5, kTagStone);
}

void EquipmentLvUpLayer::createCharaInfo() {
    for (bool armour : {false, true}) {
        const Piece p = piece(armour);
        const float y = armour ? armorY : weaponY;
        addSprite(this, armour ? "armorLogo.png" : "weaponLogo.png", Vec2(138, y + 80), 2);
        eng::Sprite* icon = CommonUtils::getCmSFrameAddStar(fmt(p.picture, p.pictureNo), p.item->itemRank);
        icon->setPosition(158, y);
        addChild(icon, 2);
        addLabel(this, fmt("ランク:%d", p.item->itemRank), 28, Vec2(220, y + 20), kMiddleLeft);
        addLabel(this, fmt("Lv:%d", *p.lv), 28, Vec2(220, y - 15), kMiddleLeft, 2, p.lvLabel);
        addLabel(this, "", 28, Vec2(220, y - 50), kMiddleLeft, 2, p.effectLabel);
        // The label must already be a child, as rewriteEffect finds it by its tag.
        rewriteEffect(p);
    }
}

void EquipmentLvUpLayer::rewriteEffect(const Piece& p) {
    if (auto* l = getChildByTag<eng::Label>(p.effectLabel))
        l->setString(fmt("効果:+ %d", EquipmentRules::effectValue(*p.lv, p.item->itemRank, *p.stage)));
}

// Takes the whole state of one piece's buttons from pieceButtons and applies it to the nodes. The
// buttons are children of the menu, while icons and labels hang on the layer itself, hence the two
// lookups. Nodes that are not found are skipped.
void EquipmentLvUpLayer::updatePiece(const Piece& p) {
    const EquipmentRules::PieceButtons b = EquipmentRules::pieceButtons(needMoneyList, *p.lv, *p.cap, money);
    eng::Node* menu = getChildByTag(kTagMenu);
    auto item = [menu](int tag) { return menu ? menu->getChildByTag<eng::MenuItem>(tag) : nullptr; };
    auto show = [this](int tag, bool on) {
        if (eng::Node* n = getChildByTag(tag)) n->setVisible(on);
    };
    for (int tag : {p.plus1, p.plus10})
        if (eng::MenuItem* i = item(tag)) i->setVisible(b.levelShown);
    for (int tag : {p.icon1, p.icon10, p.cost1, p.cost10}) show(tag, b.levelShown);
    popup::setButtonEnabled(item(p.plus1), b.levelShown && b.plus1Enabled);
    popup::setButtonEnabled(item(p.plus10), b.levelShown && b.plus10Enabled);
    if (auto* l = getChildByTag<eng::Label>(p.cost1)) l->setString(b.cost1);
    if (auto* l = getChildByTag<eng::Label>(p.cost10)) l->setString(b.cost10);
    if (eng::MenuItem* k = item(p.kakusei)) {
        k->setVisible(b.kakuseiShown);
        popup::setButtonEnabled(k, b.kakuseiShown);
    }
}

// Both pieces are redone after any change because they draw on the same gold: paying for a weapon
// level can leave an armour button unaffordable.
void EquipmentLvUpLayer::updateLvUpBtn() {
    updatePiece(piece(false));
    updatePiece(piece(true));
    if (auto* l = getChildByTag<eng::Label>(kTagMoney)) {
        l->setString(CommonUtils::formatNumber(money.mega, money.value));
        CommonUtils::ajastMaterialLabel(l);
    }
    if (auto* l = getChildByTag<eng::Label>(kTagStone)) {
        l->setString(CommonUtils::formatNumber(magicStone));
        CommonUtils::ajastMaterialLabel(l);
    }
}

int64_t EquipmentLvUpLayer::getNeedMoneyForLvup(int level) const {
    return EquipmentRules::getNeedMoneyForLvup(needMoneyList, level);
}

int64_t EquipmentLvUpLayer::getNeedMoneyForLvup(int level, int target) const {
    return EquipmentRules::getNeedMoneyForLvup(needMoneyList, level, target);
}

// Takes a signed change. A loss is passed on as a positive 64-bit amount; a gain is split into
// whole kMValueUnit units and a remainder, the two parts an MValue is made of. The redraw follows
// at once, so callers must have finished their own changes before calling.
void EquipmentLvUpLayer::updateMoney(int64_t delta) {
    money = delta < 0 ? CommonUtils::getMValueAfterMinus64(money, -delta)
                      : CommonUtils::getMValueAfterPlusM(money.mega, money.value, int(delta / kMValueUnit),
                                                         int(delta % kMValueUnit));
    updateLvUpBtn();
}

// Buys k levels for one piece: checks the cap, then the gold, and only then changes anything, so a
// refused purchase leaves level, counter and gold as they were.
void EquipmentLvUpLayer::lvUp(bool armour, int k) {
    const Piece p = piece(armour);
    const int lv = *p.lv;
    // At level 195 with cap 200, +10 would reach 205 and is dropped whole; it is not cut down to
    // the five levels that fit.
    if (lv >= EquipmentRules::kLvTop || lv + k > *p.cap) return;  // the buttons are hidden or grey then
    // The one-argument form takes the level being reached, the two-argument form the current level
    // and the target. From level 50, +1 costs entry 51 and +10 costs entries 51 to 60.
    const int64_t cost = k == 1 ? getNeedMoneyForLvup(lv + 1) : getNeedMoneyForLvup(lv, lv + k);
    if (!CommonUtils::getHaveValue64(money, cost)) {
        eng::MessageBox::show("お金が足りません", "");
        return;
    }
    // Counts levels, not presses, so a +10 adds ten.
    upgradeCnt = StoreKeys::capped(int64_t{upgradeCnt} + k, INT32_MAX);
    *p.lv = std::min(lv + k, EquipmentRules::kLvTop);
    if (auto* l = getChildByTag<eng::Label>(p.lvLabel)) l->setString(fmt("Lv:%d", *p.lv));
    rewriteEffect(p);
    // Paid last because updateMoney redraws the buttons, which must already see the raised level
    // to show the next price.
    updateMoney(-cost);
}

void EquipmentLvUpLayer::pushWeaponLvUpBtn(int k) {
    lvUp(false, k);
}

void EquipmentLvUpLayer::pushArmorLvUpBtn(int k) {
    lvUp(true, k);
}

// Opens the awakening step for one piece, or an alert if the soul rank is too low. Nothing is paid
// or raised here.
void EquipmentLvUpLayer::pushKakuBtn(int tag) {
    if (tag != kTagWeaponKakusei && tag != kTagArmorKakusei) return;
    // Remembered because afterKakusei is called without an argument and has to know which piece
    // was meant.
    kakuTarget = tag;
    const Piece p = piece(tag == kTagArmorKakusei);
    const int c = *p.stage, n = c + 1;
    const float w = visibleSize.width, h = visibleSize.height;
    if (c >= EquipmentRules::kStageTop) return;
    // The gate belongs to the stage being reached: going from stage 2 to 3 needs soul rank 180.
    if (eng::Store::get()->getInt(StoreKeys::kSoulRank, 0) < EquipmentRules::kakuseiSoulRank(n)) {
        AlertLayer* alert = AlertLayer::create();
        alert->createOnlyTx(fmt("第%d段階の覚醒は", n), Vec2(w / 2, h / 2), 35);
        alert->createAlertTx(fmt("ソウルランク%d以上で可能です。", EquipmentRules::kakuseiSoulRank(n)),
                             Vec2(w / 2, h / 2 - 50));
        addChild(alert, 6, innerPopupTag);
        return;
    }
    const int64_t gold = getNeedMoneyForKakusei(n);
    const int stones = getNeedMagicStoneForKakusei(n);
    ItemDetailLayer* detail = ItemDetailLayer::create();
    detail->createBtn(1);
    detail->setTitleSp(4);
    detail->createItemSp(fmt(p.picture, p.pictureNo), Vec2(w / 2, h / 2 + 50), 0, false, true);
    detail->createKakuseiBtn(CommonUtils::getHaveValue64(money, gold) && magicStone >= stones);
    // The cast loses nothing: the dearest stage, 8, costs 400000000 and fits an int.
    detail->dispNeedMaterialForEquipKakusei(int(gold), stones);
    // The caps before and after, matching lvMax: at stage 2 they are 400 and 500.
    detail->setKakuseiInfo(100 * c + 200, 100 * c + 300, CommonUtils::getEquipmentKakuBonus(c),
                           CommonUtils::getEquipmentKakuBonus(n));
    addChild(detail, 6, innerPopupTag);
}

// Carries out the awakening chosen in pushKakuBtn. Cap, stage limit, gold and stones are all
// checked again against the current values, and a failed check changes nothing but the log.
void EquipmentLvUpLayer::afterKakusei() {
    if (closed_ || (kakuTarget != kTagWeaponKakusei && kakuTarget != kTagArmorKakusei)) return;
    const Piece p = piece(kakuTarget == kTagArmorKakusei);
    const int n = *p.stage + 1;
    const int64_t gold = getNeedMoneyForKakusei(n);
    const int stones = getNeedMagicStoneForKakusei(n);
    if (n > EquipmentRules::kStageTop || *p.lv < *p.cap || !CommonUtils::getHaveValue64(money, gold) ||
        magicStone < stones) {
        eng::log("EquipmentLvUpLayer: awakening to stage %d refused", n);
        return;
    }
    *p.stage = n;
    // The effect depends on the stage as well as the level, so its label changes even though the
    // level does not.
    rewriteEffect(p);
    // The new caps must be in place before updateLvUpBtn: a piece at 200 whose cap moves to 300
    // gets its level buttons back there.
    weaponLvMax = EquipmentRules::lvMax(charaInfo.weaponKakuLv);
    armorLvMax = EquipmentRules::lvMax(charaInfo.armorKakuLv);
    money = CommonUtils::getMValueAfterMinus64(money, gold);
    magicStone -= stones;
    updateLvUpBtn();
}

void EquipmentLvUpLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (closed_) return;
    switch (const int tag = popup::senderTag(sender)) {
        case kTagWeaponPlus1:
            pushWeaponLvUpBtn(1);
            break;
        case kTagWeaponPlus10:
            pushWeaponLvUpBtn(10);
            break;
        case kTagArmorPlus1:
            pushArmorLvUpBtn(1);
            break;
        case kTagArmorPlus10:
            pushArmorLvUpBtn(10);
            break;
        case kTagWeaponKakusei:
        case kTagArmorKakusei:
            pushKakuBtn(tag);
            break;
        case kTagClose:
            pushCloseBtn();
            break;
        default:
            break;
    }
}

void EquipmentLvUpLayer::pushCloseBtn() {
    if (closed_) return;
    // Set before any work, so that a second press or a late afterKakusei can neither write again
    // nor alter the values already handed over.
    closed_ = true;
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaWeaponLvPre, charaNo), charaInfo.weaponLv);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaArmorLvPre, charaNo), charaInfo.armorLv);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaWeaponKakuLvPre, charaNo), charaInfo.weaponKakuLv);
    store->setInt(StoreKeys::indexed(StoreKeys::kCharaArmorKakuLvPre, charaNo), charaInfo.armorKakuLv);
    storeMValue(MValueKeys::money(), money);
    store->setInt(StoreKeys::kStMagicStone, magicStone);
    store->setInt(StoreKeys::kUpgradeEqu, upgradeCnt);
    store->flush();
    // The member screen shows the new attack and defence from the record's equipment values.
    charaInfo.weaponAtk =
        EquipmentRules::effectValue(charaInfo.weaponLv, weaponItem.itemRank, charaInfo.weaponKakuLv);
    charaInfo.armorDef =
        EquipmentRules::effectValue(charaInfo.armorLv, armorItem.itemRank, charaInfo.armorKakuLv);
    // Holds a reference because the main layer's handler may remove this popup, and the parent
    // check below still needs the object.
    eng::RefPtr<EquipmentLvUpLayer> keep(this);
    // Copied after weaponAtk and armorDef are renewed, so the main layer receives the new values
    // in an object that does not depend on this layer.
    const charaStatusInfo record = charaInfo;
    if (eng::RefPtr<ExLayer> main{ExLayer::getMainLayer()}) main->afterEquipmentLayer(record);
    // Skipped if the handler has already detached the popup.
    if (getParent()) removeFromParent();
}
