#include "online/CaravanLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "core/ui/SmallConfirmLayer.h"

using eng::Vec2;

bool CaravanLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    createScrollView();
    return true;
}

void CaravanLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    itemCntTimes = 1;
    haveKoryuCoin = eng::Store::get()->getInt(StoreKeys::kStKoryujoTuka, 0);
    ExLayer::makeModal(this);
    for (int n = 0; n < kSkillCount; ++n) {
        skillList[n] = CommonUtils::getSkillData(n);
        skillList[n].haveFlg = eng::Store::get()->getInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, n), 0);
    }
    initSetupShopItemInfo();
}

void CaravanLayer::initSetupShopItemInfo() { shopItemList = CaravanRules::loadOffers(); }

bool CaravanLayer::owned(const shopItemInfo& o) const {
    return o.kbn == CaravanRules::kSkill && o.detailNo >= 0 && o.detailNo < kSkillCount &&
           skillList[o.detailNo].haveFlg == 1;
}

void CaravanLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    popup::addMenu(this, {popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99),
                                            [this](eng::Ref* s) { pushBtn(s); })},
                   2);
    eng::Sprite* bk = eng::Sprite::create("materialBk.png");
    bk->setPosition(497, 981);
    addChild(bk, 4);
    eng::Sprite* icon = eng::Sprite::create("redCrystal.png");
    icon->setPosition(437, 981);
    addChild(icon, 5);
    eng::Label* count = popup::makeLabel("", 20, eng::Color3B::WHITE, Vec2(1, 0.5f));
    count->setPosition(547, 981);
    addChild(count, 6, kTagCount);
    updateCount();
}

void CaravanLayer::updateCount() {
    if (auto* l = getChildByTag<eng::Label>(kTagCount)) {
        l->setString(CommonUtils::formatNumber(haveKoryuCoin));
        CommonUtils::ajastMaterialLabel(l);
    }
}

void CaravanLayer::createScrollView() {
    removeChildByTag(kTagList);
    int a = 0;
    for (const auto& o : shopItemList) a += o.getCnt >= 0;
    const float contentH = 177.0f * float(a);
    float y = contentH - 90;
    std::vector<eng::MenuItem*> buttons;
    std::vector<eng::Node*> frames;
    for (const shopItemInfo& o : shopItemList) {
        if (o.getCnt < 0) continue;
        eng::Sprite* frame = eng::Sprite::create("cmFrame_thin.png");
        frame->setPosition(253.5f, y);
        frame->setTag(kFirstFrame + o.no);
        const eng::Size fs = frame->getContentSize();
        eng::Sprite* box = eng::Sprite::create("cmSFrame.png");
        box->setPosition(70, fs.height / 2);
        eng::Sprite* pic = eng::Sprite::create(o.file);
        pic->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(pic, 1);
        frame->addChild(box, 1);
        eng::Label* name = popup::makeLabel(o.name, 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
        name->setPosition(118, 113);
        if (name->getContentSize().width > 240) name->setScale(240 / name->getContentSize().width);
        frame->addChild(name, 2, 101);
        eng::Label* sub = popup::makeLabel(o.subtitle, 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
        sub->setPosition(118, 50);
        frame->addChild(sub, 2, 102);
        eng::Sprite* coin = eng::Sprite::create("redCrystal.png");
        coin->setPosition(375, 100);
        frame->addChild(coin, 2);
        eng::Label* price = popup::makeLabel("x " + std::to_string(o.needKoryuCoin), 30, eng::Color3B::WHITE, Vec2(0, 0.5f));
        price->setPosition(398, 100);
        frame->addChild(price, 2);
        frames.push_back(frame);
        eng::MenuItemSprite* buy =
            CommonUtils::createPushBtn("cmBuyBtn.png", "cmBuyBtn.png", [this](eng::Ref* s) { pushScrollItem(s); });
        buy->setTag(kFirstBtn + o.no);
        buy->setPosition(405, y - fs.height / 4);
        if (owned(o)) popup::setButtonEnabled(buy, false);
        buttons.push_back(buy);
        y -= fs.height + 20;
    }
    ScrollMenuView* view = ScrollMenuView::createList(ScrollMenu::createWithArray(buttons), eng::Size(507, contentH),
                                                      eng::Size(507, 817), Vec2(65, 141));
    for (eng::Node* f : frames) view->getContainer()->addChild(f, 1, f->getTag());
    addChild(view, 7, kTagList);
}

eng::MenuItem* CaravanLayer::buyButton(int place) const {
    auto* view = getChildByTag<ScrollMenuView>(kTagList);
    return view && view->getMenu() ? dynamic_cast<eng::MenuItem*>(view->getMenu()->getChildByTag(kFirstBtn + place))
                                   : nullptr;
}

void CaravanLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (popup::senderTag(sender) == kTagClose) pushCloseBtn();
}

void CaravanLayer::pushScrollItem(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    itemCntTimes = 1;
    openTargetItem(popup::senderTag(sender) - kFirstBtn);
}

void CaravanLayer::pushCloseBtn() {
    eng::RefPtr<CaravanLayer> keep(this);
    if (onClose_) onClose_();
    if (getParent()) removeFromParent();
}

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
        const int64_t n = int64_t{o.getCnt} * itemCntTimes;
        d->createItemDiscription("x " + CommonUtils::formatNumber(int(std::min<int64_t>(n, INT32_MAX))),
                                 Vec2(w / 2 + 50, h / 2), eng::Color3B::WHITE, Vec2(0, 0.5f), 30);
    }
    d->setTitleSp(8);
    d->createBtn(0);
    d->createNeedCube(int(std::min<int64_t>(CaravanRules::price(o, itemCntTimes), INT32_MAX)), 1);
    if (o.kbn == CaravanRules::kMaterial) {
        d->createTimesBtn(itemCntTimes == 1 ? 0 : itemCntTimes == 10 ? 1 : itemCntTimes == 100 ? 2 : -1);
    } else {
        d->createTimesBtn(-10);
    }
    if (owned(o)) d->updateBuyBtn(false);
    addChild(d, 8, innerPopupTag);
}

void CaravanLayer::setItemCntTimes(int times) {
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
    removeChildByTag(innerPopupTag);
    haveKoryuCoin = int32_t(crystals - price);
    st->setInt(StoreKeys::kStKoryujoTuka, haveKoryuCoin);
    if (stones) {
        st->setInt(StoreKeys::kStMagicStone,
                   StoreKeys::capped(int64_t{st->getInt(StoreKeys::kStMagicStone, 0)} + int64_t{o.getCnt} * times,
                                     StoreKeys::kCurrencyCap));
    } else {
        st->setInt(StoreKeys::indexed(StoreKeys::kSkillKeyPre, o.detailNo), 1);
        skillList[o.detailNo].haveFlg = 1;
    }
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
    if (onCoins_) onCoins_();
    updateCount();
    if (skill)
        if (eng::MenuItem* b = buyButton(place)) popup::setButtonEnabled(b, false);
}
