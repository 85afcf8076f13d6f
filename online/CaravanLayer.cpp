/*
 * Runs the red crystal shop: lists the offers, opens a detail popup for the tapped one and carries
 * out the purchase. Offers come from CaravanRules and skill ownership from the store, and both are
 * held in memory while the layer is open. A tap stores its place in selectNo, and the popup's
 * count choice and buy action work on that place together with itemCntTimes. A purchase checks the
 * stored balance, writes payment and goods to the store, then refreshes the count and tells the
 * opener.
 */
#include "online/CaravanLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "core/ui/ShopList.h"
#include "core/ui/SmallConfirmLayer.h"

using eng::Vec2;

bool CaravanLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createScrollView();
    return true;
}

// Has to run before the background and the list are built, since those read the balance, the
// skills and the offers filled in here.
void CaravanLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    itemCntTimes = 1;
    haveKoryuCoin = eng::Store::get()->getInt(StoreKeys::kStKoryujoTuka, 0);
    ExLayer::makeModal(this);
    for (int n = 0; n < kSkillCount; ++n) {
        skillList[n] = CommonUtils::getSkillData(n);
        // Ownership is the player's own state, so the flag is taken from the store, one key per
        // skill number; a missing key reads as not owned.
        skillList[n].haveFlg = eng::Store::get()->getInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, n), 0);
    }
    initSetupShopItemInfo();
}

void CaravanLayer::initSetupShopItemInfo() {
    shopItemList = CaravanRules::loadOffers();
}

// The range test comes before the lookup because detailNo indexes skillList. Materials are never
// owned, so they can be bought again and again.
bool CaravanLayer::owned(const shopItemInfo& o) const {
    return o.kbn == CaravanRules::kSkill && o.detailNo >= 0 && o.detailNo < kSkillCount &&
           skillList[o.detailNo].haveFlg == 1;
}

void CaravanLayer::createBackground() {
    popup::addShopPanel(this, "redCrystal.png", kTagClose, kTagCount, [this](eng::Ref* s) { pushBtn(s); });
    updateCount();
}

void CaravanLayer::updateCount() {
    popup::setShopCount(this, kTagCount, haveKoryuCoin);
}

void CaravanLayer::createScrollView() {
    std::vector<popup::ShopRow> rows;
    for (const shopItemInfo& o : shopItemList) {
        // A negative count keeps an offer out of the list; itemDetailBuy refuses such an offer as
        // well.
        if (o.getCnt < 0) continue;
        popup::ShopRow row;
        row.picture = o.file;
        row.title = o.name;
        row.subtitle = o.subtitle;
        row.price = o.needKoryuCoin;
        // Tags carry the offer's number: number 3 gives frame 1004 and button 104, and
        // pushScrollItem turns 104 back into 3. That result indexes shopItemList, so an offer's no
        // must equal its place in the array.
        row.frameTag = kFirstFrame + o.no;
        row.buttonTag = kFirstBtn + o.no;
        rows.push_back(row);
    }
    popup::addShopList(this, rows, "redCrystal.png", kTagList, 7, [this](eng::Ref* s) { pushScrollItem(s); });
    // A second pass, because the buttons can be looked up only once the list has been added.
    for (const shopItemInfo& o : shopItemList)
        if (o.getCnt >= 0 && owned(o))
            if (eng::MenuItem* b = buyButton(o.no)) popup::setButtonEnabled(b, false);
}

// Returns null when the list is not built yet or the offer has no row, so callers must test the
// result.
eng::MenuItem* CaravanLayer::buyButton(int place) const {
    auto* view = getChildByTag<ScrollMenuView>(kTagList);
    return view && view->getMenu()
               ? dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(kFirstBtn + place))
               : nullptr;
}

void CaravanLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void CaravanLayer::pushScrollItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // A newly tapped offer starts at a single unit, whatever count was chosen for the previous
    // one.
    itemCntTimes = 1;
    openTargetItem(popup::senderTag(sender) - kFirstBtn);
}

void CaravanLayer::pushCloseBtn() {
    // The close callback or the removal may drop the last reference to this layer, so it is held
    // until the function ends. The parent is tested afterwards because the callback may already
    // have removed the layer.
    eng::RefPtr<CaravanLayer> keep(this);
    if (onClose_) onClose_();
    if (getParent()) removeFromParent();
}

// Builds the popup anew on each call. setItemCntTimes relies on this to show a changed count and
// price, and removing the old popup by its tag keeps just one open.
void CaravanLayer::openTargetItem(int place) {
    if (place < 0 || place >= CaravanRules::kPlaces) return;
    selectNo = place;
    removeChildByTag(innerPopupTag);
    const shopItemInfo& o = shopItemList[place];
    ItemDetailLayer* d = ItemDetailLayer::create();
    if (!d) return;
    const float w = visibleSize.width, h = visibleSize.height;
    const bool skill = o.kbn == CaravanRules::kSkill && o.detailNo >= 0 && o.detailNo < kSkillCount;
    d->createItemSp(o.file);
    d->createItemTitle(skill ? skillList[o.detailNo].name : o.name);
    d->createItemDiscription(skill ? skillList[o.detailNo].discription : o.discript, Vec2(w / 2, 480));
    if (o.kbn == CaravanRules::kMaterial) {
        // Multiplied in 64 bits and clamped before narrowing: 10 units times 1000 shows 10000, and
        // a product too big for an int shows INT32_MAX.
        const int64_t n = int64_t{o.getCnt} * itemCntTimes;
        d->createItemDiscription("x " + CommonUtils::formatNumber(int(std::min<int64_t>(n, INT32_MAX))),
                                 Vec2(w / 2 + 50, h / 2), eng::Color3B::WHITE, Vec2(0, 0.5f), 30);
    }
    d->setTitleSp(8);
    d->createBtn(0);
    d->createNeedCube(int(std::min<int64_t>(CaravanRules::price(o, itemCntTimes), INT32_MAX)), 1);
    // Counts 1, 10 and 100 are passed as 0, 1 and 2, and 1000 as -1. Offers other than materials
    // pass -10.
    if (o.kbn == CaravanRules::kMaterial) {
        d->createTimesBtn(itemCntTimes == 1 ? 0 : itemCntTimes == 10 ? 1 : itemCntTimes == 100 ? 2 : -1);
    } else {
        d->createTimesBtn(-10);
    }
    if (owned(o)) d->updateBuyBtn(false);
    addChild(d, 8, innerPopupTag);
}

void CaravanLayer::setItemCntTimes(int times) {
    // A count of 1 is not accepted here; it comes back through a new tap or a purchase attempt.
    if (times != 10 && times != 100 && times != 1000) return;
    itemCntTimes = times;
    openTargetItem(selectNo);
}

void CaravanLayer::itemDetailBuy() {
    const int place = selectNo;
    const int times = itemCntTimes;
    itemCntTimes = 1;
    if (place < 0 || place >= CaravanRules::kPlaces) return;
    const shopItemInfo& o = shopItemList[place];
    eng::Store* st = eng::Store::get();
    const int64_t price = CaravanRules::price(o, times);
    // Read from the store and not from haveKoryuCoin, so a change made since the layer opened is
    // counted.
    const int32_t crystals = st->getInt(StoreKeys::kStKoryujoTuka, 0);
    if (crystals < price) {
        if (SmallConfirmLayer* c = SmallConfirmLayer::create()) {
            c->createNotEnogh("レッドクリスタル");
            c->createCloseBtn();
            addChild(c, 9);
        }
        return;
    }
    // A skill already owned is never sold again; an offer that grants nothing takes nothing.
    const bool stones = o.kbn == CaravanRules::kMaterial && o.detailNo == 1;
    const bool skill = o.kbn == CaravanRules::kSkill && o.detailNo >= 0 && o.detailNo < kSkillCount;
    if ((!stones && !skill) || owned(o) || o.getCnt < 0) {
        eng::log("CaravanLayer: offer %d cannot be bought (kind %d, detail %d)", place, o.kbn, o.detailNo);
        return;
    }
    // The confirmation below uses the same tag, so the detail popup has to go first.
    removeChildByTag(innerPopupTag);
    haveKoryuCoin = int32_t(crystals - price);
    st->setInt(StoreKeys::kStKoryujoTuka, haveKoryuCoin);
    if (stones) {
        st->setInt(
            StoreKeys::kStMagicStone,
            StoreKeys::capped(int64_t{st->getInt(StoreKeys::kStMagicStone, 0)} + int64_t{o.getCnt} * times,
                              StoreKeys::kCurrencyCap));
    } else {
        st->setInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, o.detailNo), 1);
        // Keeps the copy in memory in step with the store, so owned() refuses a second purchase
        // without a reload.
        skillList[o.detailNo].haveFlg = 1;
    }
    // Counts purchases, not units: buying 1000 at once adds 1.
    const std::string cnt = StoreKeys::indexed(StoreKeys::kCaravanBuyCntPre, place);
    st->setInt(cnt, StoreKeys::capped(int64_t{st->getInt(cnt, 0)} + 1, INT32_MAX));
    st->flush();

    if (ItemDetailLayer* done = ItemDetailLayer::create()) {
        done->createItemSp(o.file);
        done->createItemTitle(skill ? skillList[o.detailNo].name : "");
        done->createItemDiscription("購入しました。", Vec2(visibleSize.width / 2, 480));
        done->setTitleSp(1);
        done->createBtn(1);
        addChild(done, 8, innerPopupTag);
    }
    // Called after the new balance is stored, so the opener can read it from there.
    if (onCoins_) onCoins_();
    updateCount();
    if (skill)
        if (eng::MenuItem* b = buyButton(place)) popup::setButtonEnabled(b, false);
}
