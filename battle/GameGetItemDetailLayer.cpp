/*
 * Shows a dropped item over its detail popup in one of three forms, to sell it, combine it or
 * equip it, and carries out the choice. openOn stores the target first, because each form calls
 * setCrItemInfo, which reads the worn item's rank and levels from the store by the target's owner.
 * Combining and equipping both prepare newItemInfo and end in equipNewItem, which saves it and
 * tells the battle. The battle's callbacks in answers decide whether an action may go ahead;
 * without them the action button is only disabled.
 */
#include "battle/GameGetItemDetailLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

namespace {

// Kind 0 is a weapon and every other kind is treated as armour, here and in the rest of the
// screen. The owner's number completes the key, so check it with validOwner first.
std::string itemKey(const GetItemInfo& item, int owner) {
    return StoreKeys::indexed(
        item.itemKbn == 0 ? StoreKeys::kCharaWeaponInfoPre : StoreKeys::kCharaArmorInfoPre, owner);
}

bool validOwner(int owner) {
    return owner >= 0 && owner < kCharaMstCount;
}

}  // namespace

// Returns the rank after combining, or -1 when the worn item is more than kGoseiMaxGap ranks above
// the dropped one; a dropped item of higher rank is not refused. The gain is a tenth of the
// dropped rank, at least 1: worn 40 with dropped 45 gives 44, and worn 10 with dropped 7 gives 11,
// both before the cap at kMaxRank.
int GameGetItemDetailLayer::goseiRank(int equippedRank, int droppedRank) {
    if (equippedRank - droppedRank > kGoseiMaxGap) return -1;
    return std::min(equippedRank + std::max(1, droppedRank / 10), kMaxRank);
}

ItemDetailLayer::DropItemAction GameGetItemDetailLayer::actionFor(ItemBoxAnswers answers) {
    // The callbacks are held by value in the returned function, so it can be called after the
    // argument is gone, and each screen it opens receives them again.
    return [answers = std::move(answers)](ItemDetailLayer* detail, int tag) {
        GameGetItemDetailLayer* screen = GameGetItemDetailLayer::create();
        if (!screen) return;
        screen->setAnswers(answers);
        screen->openOn(detail, tag);
    };
}

// Opens the same screen without callbacks, so the items can be viewed but selling, combining and
// equipping are refused.
void GameGetItemDetailLayer::openOnDetail(ItemDetailLayer* detail, int tag) {
    if (GameGetItemDetailLayer* screen = GameGetItemDetailLayer::create()) screen->openOn(detail, tag);
}

void GameGetItemDetailLayer::openOn(ItemDetailLayer* detail, int tag) {
    setTargetItem(detail->getDropItem());
    // Any tag other than the sell and combine tags opens the equip form.
    if (tag == ItemDetailLayer::kTagSold)
        soldScreenCreate();
    else if (tag == ItemDetailLayer::kTagGosei)
        goseiScreenCreate();
    else
        equipScreenCreate();
    detail->addChild(this, 6, popupTag);
}

bool GameGetItemDetailLayer::init() {
    if (!ExLayer::init()) return false;
    const eng::Size vs = popup::visibleSize();
    makeModal(this);
    popup::addPanel(this, "cmModalLayer_s.png", 1, eng::kNoTag);
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kCloseBtn, Vec2(vs.width / 2, 270),
                                      [this](eng::Ref* s) { pushBtn(s); })},
                   2);
    return true;
}

void GameGetItemDetailLayer::setTargetItem(GetItemInfo item) {
    targetItem = item;
    const eng::Size vs = popup::visibleSize();
    std::string owner;
    // An owner out of range is not looked up; the title then starts without a name.
    if (validOwner(item.targetCharaNo))
        owner = CommonUtils::getCharaInfo(item.targetCharaNo, 0, 1, 0, 0, 0, 0, 0, false).name;
    eng::Label* title = popup::makeLabel(owner + "の" + (item.itemKbn == 0 ? "武器" : "防具"), 30);
    title->setPosition(vs.width / 2, 755);
    addChild(title, 2);
}

void GameGetItemDetailLayer::setCrItemInfo() {
    const int owner = targetItem.targetCharaNo;
    // Defaults are set before the owner check, so an invalid owner still leaves usable values:
    // level 1 and second level 0. The kind and number come from the dropped item; only the rank is
    // taken from the stored worn item.
    crItemInfo = GetItemInfo{};
    crItemInfo.itemKbn = targetItem.itemKbn;
    crItemInfo.itemNo = targetItem.itemNo;
    crItemInfo.targetCharaNo = owner;
    buguLv = 1;
    buguKakuLv = 0;
    if (!validOwner(owner)) {
        eng::log("GameGetItemDetailLayer: owner %d out of range", owner);
        return;
    }
    eng::Store* st = eng::Store::get();
    crItemInfo.itemRank =
        CommonUtils::getItemInfoForSt(st->getString(itemKey(targetItem, owner), kItemStDefault)).itemRank;
    const bool weapon = targetItem.itemKbn == 0;
    buguLv = st->getInt(
        StoreKeys::indexed(weapon ? StoreKeys::kCharaWeaponLvPre : StoreKeys::kCharaArmorLvPre, owner), 1);
    buguKakuLv =
        st->getInt(StoreKeys::indexed(
                       weapon ? StoreKeys::kCharaWeaponKakuLvPre : StoreKeys::kCharaArmorKakuLvPre, owner),
                   0);
}

// Both items are valued with the owner's stored levels, so the two figures differ through rank,
// not through level. setCrItemInfo must therefore have run, even when compare is false.
void GameGetItemDetailLayer::createItemInfo(const GetItemInfo& item, const Vec2& p, bool compare) {
    eng::Sprite* frame =
        CommonUtils::getCmSFrameAddStar(CommonUtils::getBuguName(item.itemKbn, item.itemNo), item.itemRank);
    frame->setPosition(p);
    addChild(frame, 2);

    eng::Color3B numbers = eng::Color3B::WHITE;
    // Only the new item is coloured: green for a higher rank than the worn one, blue for a lower
    // one, white when equal.
    if (compare) {
        if (item.itemRank > crItemInfo.itemRank) numbers = eng::Color3B::GREEN;
        if (item.itemRank < crItemInfo.itemRank) numbers = popup::kLowerBlue;
    }
    const bool weapon = item.itemKbn == 0;
    const int value = weapon ? CommonUtils::getWeaponCorrectValue(buguLv, item.itemRank, buguKakuLv)
                             : CommonUtils::getArmorCorrectValue(buguLv, item.itemRank, buguKakuLv);
    const Vec2 rankAt(p.x + 30, p.y - 90), valueAt(p.x + 30, p.y - 130);
    // The caption is anchored at its right edge and the number at its left edge, so both meet at
    // the same point whatever their lengths.
    auto pair = [this, numbers](const std::string& caption, int n, const Vec2& at) {
        eng::Label* c = popup::makeLabel(caption, 30, eng::Color3B::WHITE, Vec2(1, 0.5f));
        c->setPosition(at);
        addChild(c, 2);
        eng::Label* v = popup::makeLabel(std::to_string(n), 30, numbers, Vec2(0, 0.5f));
        v->setPosition(at);
        addChild(v, 2);
    };
    pair("ランク：", item.itemRank, rankAt);
    pair(std::string(weapon ? "攻撃力" : "防御力") + "：", value, valueAt);
}

// Expects crItemInfo and newItemInfo to be filled in already; the worn item goes left and the new
// one right.
void GameGetItemDetailLayer::createOldItemAndNewItem() {
    const float cx = popup::visibleSize().width / 2;
    eng::Label* worn = popup::makeLabel("装備中", 30, eng::Color3B::RED);
    worn->setPosition(cx - 130, 680);
    addChild(worn, 2);
    createItemInfo(crItemInfo, Vec2(cx - 130, 600), false);
    createItemInfo(newItemInfo, Vec2(cx + 130, 600), true);
    auto* arrow = eng::Sprite::create("rightArrow.png");
    arrow->setPosition(cx, 600);
    addChild(arrow, 2);
}

void GameGetItemDetailLayer::createBtn(int tag, bool enabled) {
    const char* file = tag == kSoldBtn    ? "getItemSoldBtn.png"
                       : tag == kGoseiBtn ? "getItemGoseiBtn.png"
                                          : "getItemEquipBtn.png";
    // Takes away any earlier action menu, so one button at most holds this tag. The close button
    // sits in a menu of its own and is not affected.
    removeChildByTag(kActionMenuTag);
    eng::MenuItemSprite* btn = popup::makeButton(file, tag, Vec2(popup::visibleSize().width / 2, 370),
                                                 [this](eng::Ref* s) { pushBtn(s); });
    popup::addMenu(this, {btn}, 2, kActionMenuTag);
    if (!enabled) popup::setButtonEnabled(btn, false);
}

void GameGetItemDetailLayer::soldScreenCreate() {
    // Nothing is compared on this form, but the item's value still depends on the levels read
    // here.
    setCrItemInfo();
    createItemInfo(targetItem, Vec2(popup::visibleSize().width / 2, 680), false);
    auto* coin = eng::Sprite::create("coinMoney.png");
    coin->setPosition(252, 427);
    addChild(coin, 2);
    eng::Label* price =
        popup::makeLabel("x " + std::to_string(targetItem.soldCoin), 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
    price->setPosition(252 + 25, 427);
    addChild(price, 2);
    createBtn(kSoldBtn, true);
}

void GameGetItemDetailLayer::goseiScreenCreate() {
    setCrItemInfo();
    // Starts from the worn item, so combining changes nothing but the rank. When it is refused,
    // both sides of the comparison show the same rank.
    newItemInfo = crItemInfo;
    const int rank = goseiRank(crItemInfo.itemRank, targetItem.itemRank);
    goseiAble = rank >= 0;
    if (goseiAble) {
        newItemInfo.itemRank = rank;
    } else {
        eng::Label* refused =
            popup::makeLabel("ランクが離れているため合成できません。", 25, eng::Color3B::RED);
        refused->setPosition(popup::visibleSize().width / 2, 420);
        addChild(refused, 2);
    }
    createOldItemAndNewItem();
    createBtn(kGoseiBtn, goseiAble);
}

void GameGetItemDetailLayer::equipScreenCreate() {
    setCrItemInfo();
    // Here the dropped item itself becomes the new one, so its rank may be lower than the worn
    // item's.
    newItemInfo = targetItem;
    createOldItemAndNewItem();
    createBtn(kEquipBtn, true);
}

void GameGetItemDetailLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    switch (popup::senderTag(sender)) {
        case kCloseBtn:
            closeLayer();
            break;
        case kSoldBtn:
            pushSoldBtn();
            break;
        case kGoseiBtn:
            pushGoseiBtn();
            break;
        case kEquipBtn:
            pushEquipBtn();
            break;
        default:
            break;
    }
}

void GameGetItemDetailLayer::closeLayer() {
    if (getParent()) removeFromParent();
}

// Asked at the moment of the press rather than on opening, since the item can leave the box while
// this screen is up.
bool GameGetItemDetailLayer::battleHoldsTarget(const char* action) {
    if (!answers.holds) {
        eng::log("GameGetItemDetailLayer: %s outside a battle; nothing done", action);
        return false;
    }
    if (!answers.holds(targetItem.dropItemNo)) {
        eng::log("GameGetItemDetailLayer: %s of item %d, which is no longer in the box; nothing done", action,
                 targetItem.dropItemNo);
        return false;
    }
    return true;
}

void GameGetItemDetailLayer::refuseAction() {
    // Disables only the action button, so the player can still close the screen.
    if (auto* menu = getChildByTag(kActionMenuTag))
        for (eng::Node* item : menu->getChildren())
            popup::setButtonEnabled(dynamic_cast<eng::MenuItem*>(item), false);
}

void GameGetItemDetailLayer::pushSoldBtn() {
    // The item check comes first and the sold callback is tested before use. The screen itself
    // pays no coins; that is left to the callback.
    if (!battleHoldsTarget("sell") || !answers.sold) {
        refuseAction();
        return;
    }
    // The battle closes the list with every popup on it: keep this screen alive through the call.
    eng::RefPtr<GameGetItemDetailLayer> keep(this);
    answers.sold(targetItem);
}

void GameGetItemDetailLayer::pushGoseiBtn() {
    // The button is already disabled after a refusal; this check also covers a direct call, which
    // would otherwise save the worn item unchanged and report the dropped one as used.
    if (!goseiAble) return;
    equipNewItem();
}

void GameGetItemDetailLayer::pushEquipBtn() {
    equipNewItem();
}

void GameGetItemDetailLayer::equipNewItem() {
    // The owner is checked before its number goes into a store key, so an invalid one writes
    // nothing.
    if (!battleHoldsTarget("equip") || !answers.equipped || !validOwner(newItemInfo.targetCharaNo)) {
        refuseAction();
        return;
    }
    eng::RefPtr<GameGetItemDetailLayer> keep(this);
    eng::Store* st = eng::Store::get();
    // Saved and flushed before the callback runs, so a battle that reads the item back from the
    // store finds the new one.
    st->setString(itemKey(newItemInfo, newItemInfo.targetCharaNo),
                  CommonUtils::getItemStFromItemInfo(newItemInfo));
    st->flush();
    // The dropped item's number is passed separately because a combined newItemInfo is copied from
    // the worn item, where setCrItemInfo does not fill in dropItemNo.
    answers.equipped(newItemInfo, targetItem.dropItemNo);
}
