/*
 * Sells materials, up to two skills and two treasures a day, and counted items, all for cubes.
 * init loads balances, rows and the day's picks before drawing the list; tapping a row opens a
 * detail popup, and itemDetailBuy takes the cubes and grants the goods. The row number ties it
 * together: 0 to 4 are materials, 5 and 6 skills, 7 and 8 treasures, 9 and up counted items.
 * Members mirror the store for display, so a purchase must update both.
 */
#include "home/ShopLayer.h"

#include <algorithm>
#include <random>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "core/ui/ShopList.h"
#include "core/ui/SmallConfirmLayer.h"

using eng::Vec2;

namespace {

MValue readPair(const MValueKeys& k) {
    eng::Store* st = eng::Store::get();
    return {st->getInt(k.mega, 0), st->getInt(k.value, 0)};
}

}  // namespace

bool ShopLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createScrollView();
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->openShopItemNo != -1) {
        const int row = gm->openShopItemNo;
        // The request is good for one opening, so it is cleared before use, even when the row
        // turns out not to be listed.
        gm->openShopItemNo = -1;
        // A negative getCnt marks a row that is not offered; createScrollView and itemDetailBuy
        // apply the same rule.
        if (row >= 0 && row < ShopRules::kRows && shopItemList[row].getCnt >= 0) {
            openTargetItem(row);
        } else {
            eng::log("ShopLayer: row %d to open is not listed", row);
        }
    }
    return true;
}

void ShopLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    notHaveSkillCnt = notHaveHihouCnt = 0;
    itemCntTimes = 1;
    eng::Store* st = eng::Store::get();
    haveCube = st->getInt(StoreKeys::kStCrystal, 0);
    maxFloor = std::max(1, st->getInt(StoreKeys::kMaxFloor, 1));
    haveMoney = readPair(ShopRules::materialKeys(0));
    // Material numbers equal row numbers: 0 is money, 1 to 3 are the gems and 4 is magic sand. Gem
    // row 2 is therefore haveGem[1].
    for (int g = 0; g < 3; ++g) haveGem[g] = readPair(ShopRules::materialKeys(1 + g));
    haveMagicSand = readPair(ShopRules::materialKeys(4));
    todaySkillNo[0] = todaySkillNo[1] = todayHihouNo[0] = todayHihouNo[1] = -1;
    ExLayer::makeModal(this);
    // The order of these five calls matters. The rows need maxFloor, the draw needs to know which
    // skills and treasures are owned, and itemSetSkillHihou writes the picks into rows that must
    // already exist.
    initSetupShopItemInfo();
    initSetupSkillInfo();
    initSetupHihouInfo();
    checkLastSaveItem(false);
    itemSetSkillHihou();
}

void ShopLayer::initSetupShopItemInfo() {
    shopItemList = ShopRules::loadRows(maxFloor);
}

void ShopLayer::initSetupSkillInfo() {
    eng::Store* st = eng::Store::get();
    notHaveSkillCnt = 0;
    for (int n = 0; n < kSkillCount; ++n) {
        skillList[n] = CommonUtils::getSkillData(n);
        skillList[n].haveFlg = st->getInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, n), 0);
        // The same test as in skillEligible; the two must stay in step, because this count limits
        // how many daily rows itemSetSkillHihou fills from the draw.
        if (skillList[n].haveFlg == 0 && skillList[n].rank <= ShopRules::kMaxPickRank) ++notHaveSkillCnt;
    }
}

void ShopLayer::initSetupHihouInfo() {
    eng::Store* st = eng::Store::get();
    notHaveHihouCnt = 0;
    for (int n = 0; n < kHihouCount; ++n) {
        hihouList[n] = CommonUtils::getHihouData(n);
        // A treasure that was never obtained reads as -1, unlike a skill, whose missing flag reads
        // as 0.
        hihouList[n].lv = st->getInt(StoreKeys::indexed(StoreKeys::kHihouKeyPre, n), -1);
        if (hihouList[n].lv == -1 && hihouList[n].rank <= ShopRules::kMaxPickRank) ++notHaveHihouCnt;
    }
}

std::vector<bool> ShopLayer::skillEligible() const {
    // The position in the vector is the skill number, so a drawn position can be stored and used
    // directly as an index into skillList.
    std::vector<bool> v(kSkillCount);
    for (int n = 0; n < kSkillCount; ++n)
        v[n] = skillList[n].haveFlg == 0 && skillList[n].rank <= ShopRules::kMaxPickRank;
    return v;
}

std::vector<bool> ShopLayer::hihouEligible() const {
    std::vector<bool> v(kHihouCount);
    for (int n = 0; n < kHihouCount; ++n)
        v[n] = hihouList[n].lv == -1 && hihouList[n].rank <= ShopRules::kMaxPickRank;
    return v;
}

void ShopLayer::checkLastSaveItem(bool force) {
    eng::Store* st = eng::Store::get();
    const int today = CommonUtils::getNowDate();
    using namespace StoreKeys;
    // The default of today - 1 differs from today, so a shop that has never been opened always
    // draws. On the same day the stored picks are reused, which keeps the offer unchanged however
    // often the shop is reopened; force draws again regardless.
    if (st->getInt(kShopLastUpdate, today - 1) == today && !force) {
        todaySkillNo[0] = st->getInt(kSkill1LastShop, -1);
        todaySkillNo[1] = st->getInt(kSkill2LastShop, -1);
        todayHihouNo[0] = st->getInt(kHihou1LastShop, -1);
        todayHihouNo[1] = st->getInt(kHihou2LastShop, -1);
        // A stored pick outside its table is dropped.
        for (int32_t& s : todaySkillNo)
            if (s < -1 || s >= kSkillCount) eng::log("ShopLayer: stored skill pick %d dropped", s), s = -1;
        for (int32_t& h : todayHihouNo)
            if (h < -1 || h >= kHihouCount) eng::log("ShopLayer: stored treasure pick %d dropped", h), h = -1;
        return;
    }
    std::mt19937 rng(eng::Random::seed());
    // Both draws advance the same generator through this reference, so the treasures continue its
    // sequence instead of repeating the numbers used for the skills.
    auto next = [&rng] { return uint32_t(rng()); };
    const auto skills = ShopRules::drawTwo(skillEligible(), next);
    const auto hihous = ShopRules::drawTwo(hihouEligible(), next);
    std::copy(skills.begin(), skills.end(), todaySkillNo);
    std::copy(hihous.begin(), hihous.end(), todayHihouNo);
    st->setInt(kSkill1LastShop, todaySkillNo[0]);
    st->setInt(kSkill2LastShop, todaySkillNo[1]);
    st->setInt(kHihou1LastShop, todayHihouNo[0]);
    st->setInt(kHihou2LastShop, todayHihouNo[1]);
    // The date is saved together with the picks: without it, each opening would draw afresh.
    st->setInt(kShopLastUpdate, today);
    st->flush();
}

void ShopLayer::itemSetSkillHihou() {
    for (int i = 0; i < 2 && i < notHaveSkillCnt; ++i) {
        if (todaySkillNo[i] == -1) continue;
        const skillInfo& k = skillList[todaySkillNo[i]];
        shopItemInfo& r = shopItemList[ShopRules::kDailySkillRow + i];
        // For a daily row getCnt holds the skill number, not an amount. The list, the greying and
        // the purchase all use it as an index into skillList.
        r.name = k.name, r.file = k.fileName, r.getCnt = todaySkillNo[i], r.discript = k.discription,
        r.needCube = k.needCube;
    }
    for (int i = 0; i < 2 && i < notHaveHihouCnt; ++i) {
        if (todayHihouNo[i] == -1) continue;
        const hihouInfo& t = hihouList[todayHihouNo[i]];
        shopItemInfo& r = shopItemList[ShopRules::kDailyHihouRow + i];
        // Likewise the treasure number, an index into hihouList. Filling it in also makes the row
        // count as listed, since picks of -1 were skipped.
        r.name = t.name, r.file = t.fileName, r.getCnt = todayHihouNo[i], r.discript = t.discript,
        r.needCube = t.needCube;
    }
}

void ShopLayer::createBackground() {
    popup::addShopPanel(this, "crystalCube.png", kTagClose, kTagCubeLabel,
                        [this](eng::Ref* s) { pushBtn(s); });
    updateCubeLabel();
}

void ShopLayer::updateCubeLabel() {
    popup::setShopCount(this, kTagCubeLabel, haveCube);
}

void ShopLayer::createScrollView() {
    std::vector<popup::ShopRow> rows;
    for (const shopItemInfo& r : shopItemList) {
        // Unlisted rows leave no gap in the list, so a row's place on screen may differ from its
        // number.
        if (r.getCnt < 0) continue;
        const bool daily = r.no >= 5 && r.no <= 8;
        popup::ShopRow row;
        row.picture = r.file;
        row.title = r.no <= 6 && r.no >= 5 ? "スキル購入" : daily ? "秘宝購入" : r.name;
        if (ShopRules::isMaterialRow(r.no))
            row.subtitle = r.discript;
        else if (r.no >= 9)
            row.subtitle = "所持数 : " + std::to_string(r.haveCnt);
        row.price = r.needCube;
        row.frameTag = kFirstRowFrame + r.no;
        // Tags are built from the row number rather than the list position, so pushScrollItem gets
        // the right row by subtracting kFirstRowBtn even when earlier rows were left out.
        row.buttonTag = kFirstRowBtn + r.no;
        rows.push_back(row);
    }
    popup::addShopList(this, rows, "crystalCube.png", kTagList, 7,
                       [this](eng::Ref* s) { pushScrollItem(s); });
    // Runs after addShopList because the buttons to grey exist only then. A pick bought earlier
    // today stays in the list but cannot be pressed.
    for (int row = 5; row <= 8; ++row) {
        const shopItemInfo& r = shopItemList[row];
        if (r.getCnt < 0) continue;
        const bool owned = row <= 6 ? skillList[r.getCnt].haveFlg != 0 : hihouList[r.getCnt].lv > 0;
        if (owned) greyDailyRow(row);
    }
}

eng::MenuItem* ShopLayer::rowBuyButton(int row) const {
    // The buttons sit in the menu inside the scroll view, not directly under this layer. The
    // result is null when the list, its menu or the row's button is absent, and callers must check
    // for that.
    auto* view = getChildByTag<ScrollMenuView>(kTagList);
    return view && view->getMenu()
               ? dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(kFirstRowBtn + row))
               : nullptr;
}

void ShopLayer::greyDailyRow(int row) {
    if (eng::MenuItem* b = rowBuyButton(row)) popup::setButtonEnabled(b, false);
}

void ShopLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void ShopLayer::pushScrollItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    openTargetItem(popup::senderTag(sender) - kFirstRowBtn);
}

void ShopLayer::pushCloseBtn() {
    // onClose_ may drop the last other reference to this layer, so one is held until the method
    // ends. It may also have removed the layer already, which is why the parent is checked before
    // removal.
    eng::RefPtr<ShopLayer> keep(this);
    if (onClose_) onClose_();
    if (getParent()) removeFromParent();
}

bool ShopLayer::checkMaterialBuyAble(int row) const {
    // Only materials are judged here; the cap of counted items is tested separately in buildDetail
    // and itemDetailBuy.
    if (!ShopRules::isMaterialRow(row)) return true;
    const MValue& m = row == 0 ? haveMoney : row == 4 ? haveMagicSand : haveGem[row - 1];
    return ShopRules::materialBuyAble(m.mega, shopItemList[row].getCnt, itemCntTimes);
}

void ShopLayer::openTargetItem(int row) {
    // While a detail or a purchase notice is open under innerPopupTag, further taps on the list
    // are ignored, so selectNo cannot change beneath it.
    if (row < 0 || row >= ShopRules::kRows || getChildByTag(innerPopupTag)) return;
    selectNo = row;
    itemCntTimes = 1;
    buildDetail(row);
}

void ShopLayer::buildDetail(int row) {
    // setItemCntTimes calls this again to show a new multiplier, so the previous popup is removed
    // first.
    removeChildByTag(innerPopupTag);
    const shopItemInfo& r = shopItemList[row];
    ItemDetailLayer* d = ItemDetailLayer::create();
    if (!d) return;
    const float w = visibleSize.width;
    d->createItemSp(r.file);
    d->createItemTitle(r.name);
    // Multiplied in 64 bits: 3,000,000 times 1000 is 3,000,000,000, too large for an int. The
    // limit to INT32_MAX below affects only the number shown.
    const int64_t amount = int64_t{r.getCnt} * itemCntTimes;
    const std::string text = ShopRules::isMaterialRow(row) && itemCntTimes > 1
                                 ? "x " + CommonUtils::formatNumber(int(std::min<int64_t>(amount, INT32_MAX)))
                                 : r.discript;
    d->createItemDiscription(text, Vec2(w / 2, 480));
    d->setTitleSp(1);
    d->createBtn(0);
    d->createNeedCube(int(std::min<int64_t>(int64_t{r.needCube} * itemCntTimes, INT32_MAX)), 0);
    if (r.kbn == 0) {
        // Maps the current multiplier to the argument for the times button: 1 gives 0, 10 gives 1,
        // 100 gives 2, and 1000, the largest one accepted, gives -1.
        const int next = itemCntTimes == 1 ? 0 : itemCntTimes == 10 ? 1 : itemCntTimes == 100 ? 2 : -1;
        d->createTimesBtn(next);
        d->updateBuyBtn(checkMaterialBuyAble(row));
    } else {
        d->createTimesBtn(-10);
        // A counted item at its cap is refused before anything is taken.
        if (r.no >= 9 && r.haveCnt >= ShopRules::ownedCap(r.kbn)) d->updateBuyBtn(false);
    }
    addChild(d, 8, innerPopupTag);
}

void ShopLayer::setItemCntTimes(int times) {
    // Other multipliers are ignored, so the price and amount can only be scaled by 1, 10, 100 or
    // 1000.
    if (times != 10 && times != 100 && times != 1000) return;
    itemCntTimes = times;
    buildDetail(selectNo);
}

void ShopLayer::itemDetailBuy() {
    const int row = selectNo;
    if (row < 0 || row >= ShopRules::kRows) return;
    shopItemInfo& r = shopItemList[row];
    eng::Store* st = eng::Store::get();
    // The 64-bit price is compared with the cubes below before anything is narrowed, so a huge
    // total is refused instead of wrapping to a small one.
    const int64_t price = int64_t{r.needCube} * itemCntTimes;
    // Read from the store rather than haveCube, so the check uses the current balance even if it
    // changed while the shop was open.
    const int32_t cubes = st->getInt(StoreKeys::kStCrystal, 0);
    // The multiplier is copied before the reset; the price above and the amount granted below must
    // both use the same one.
    const int times = itemCntTimes;
    itemCntTimes = 1;
    if (cubes < price) {
        SmallConfirmLayer* c = SmallConfirmLayer::create();
        if (c) {
            c->createAlertTx("キューブが足りません。",
                             Vec2(visibleSize.width / 2, visibleSize.height / 2 - 20), 30,
                             eng::Color3B::WHITE);
            c->createCloseBtn();
            // Order 9 puts the alert above the detail popup at 8, which stays open.
            addChild(c, 9);
        }
        return;
    }
    // Refusals the buttons already show, checked again before anything is taken.
    if ((ShopRules::isMaterialRow(row) && !ShopRules::materialBuyAble((row == 0   ? haveMoney
                                                                       : row == 4 ? haveMagicSand
                                                                                  : haveGem[row - 1])
                                                                          .mega,
                                                                      r.getCnt, times)) ||
        (row >= 9 && r.haveCnt >= ShopRules::ownedCap(r.kbn)) || r.getCnt < 0) {
        eng::log("ShopLayer: row %d cannot be bought now", row);
        return;
    }
    // Everything that can refuse the purchase lies above this point; from here on it is carried
    // out. Removing the detail also frees innerPopupTag for the notice shown at the end.
    removeChildByTag(innerPopupTag);
    st->setInt(StoreKeys::kStCrystal, int32_t(cubes - price));
    haveCube = int32_t(cubes - price);
    if (ShopRules::isMaterialRow(row)) {
        const MValueKeys k = ShopRules::materialKeys(row);
        const int64_t add = int64_t{r.getCnt} * times;
        const MValue now{st->getInt(k.mega, 0), st->getInt(k.value, 0)};
        // The amount is split into millions and remainder before it is added: 250,000 times 10 is
        // 2,500,000, passed as 2 and 500,000.
        const MValue after = CommonUtils::getMValueAfterPlusM(now.mega, now.value, int(add / kMValueUnit),
                                                              int(add % kMValueUnit));
        st->setInt(k.mega, after.mega);
        st->setInt(k.value, after.value);
        (row == 0 ? haveMoney : row == 4 ? haveMagicSand : haveGem[row - 1]) = after;
    } else if (row == 5 || row == 6) {
        // getCnt is the skill number here, so it selects the store key. The flag in skillList is
        // set as well, so the list in memory agrees with the store.
        st->setInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, r.getCnt), 1);
        skillList[r.getCnt].haveFlg = 1;
    } else if (row == 7 || row == 8) {
        // A bought treasure starts at level 1, which replaces the -1 that marked it as not owned.
        st->setInt(StoreKeys::indexed(StoreKeys::kHihouKeyPre, r.getCnt), 1);
        hihouList[r.getCnt].lv = 1;
    } else {
        r.haveCnt = std::min(r.haveCnt + 1, ShopRules::ownedCap(r.kbn));
        // Counted items are stored under their row number, the same number used for the frame and
        // button tags.
        st->setInt(StoreKeys::indexed(StoreKeys::kShopItemCntPre, row), r.haveCnt);
    }
    const std::string buyKey = StoreKeys::indexed(StoreKeys::kShopBuyCntPre, row);
    // Goes up by one per purchase, whatever the multiplier, and stops at INT32_MAX.
    st->setInt(buyKey, StoreKeys::capped(int64_t{st->getInt(buyKey, 0)} + 1, INT32_MAX));
    // One flush after all the writes, so the payment, the goods and the purchase count are saved
    // together.
    st->flush();

    if (row >= 9) {
        auto* view = getChildByTag<ScrollMenuView>(kTagList);
        eng::Node* frame = view ? view->getContainer()->getChildByTag(kFirstRowFrame + row) : nullptr;
        // Only this row's count label is rewritten, so the list is not rebuilt. Each lookup may
        // fail, in which case the label is left as it is.
        if (auto* l = frame ? frame->getChildByTag<eng::Label>(102) : nullptr)
            l->setString("所持数 : " + std::to_string(r.haveCnt));
    }
    ItemDetailLayer* done = ItemDetailLayer::create();
    if (done) {
        done->createItemSp(r.file);
        done->createItemTitle(r.name);
        done->createItemDiscription("購入しました。", Vec2(visibleSize.width / 2, 480));
        done->setTitleSp(1);
        done->createBtn(1);
        addChild(done, 8, innerPopupTag);
    }
    // Called after the store and the members are up to date, so a listener that reads either sees
    // the finished purchase.
    if (onChanged_) onChanged_();
    updateCubeLabel();
    // A daily row can be bought once, so its button is disabled at once instead of at the next
    // opening.
    if (row >= 5 && row <= 8) greyDailyRow(row);
}
