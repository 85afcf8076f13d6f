// The caravan, the event popup and the event shop: their rules by tables and the popups driven as
// the exchange hub opens them (over the hub's menus).
#include "core/CommonUtils.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/GeneralItemDetailLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/SmallConfirmLayer.h"
#include "online/CaravanLayer.h"
#include "online/EventLayer.h"
#include "online/KoryujoLayer.h"
#include "support/HomeFixture.h"
#include "support/SceneProbe.h"

using namespace home_test;
using eng::Vec2;

namespace {

// Dates are yyyymmdd integers, so plain integer order is calendar order. A reset is due when today
// is past the end and that same end is not yet recorded as reset. On 20240205 with end 20240131
// and lastReset 20240131 the answer is false, while end 20240228 seen on 20240301 with that same
// lastReset gives true. An unset period holds 99999999, which no real day passes.
TEST(EventRules, TheSoulsAreResetOncePerPeriodEnd) {
    struct Case {
        const char* name;
        // lastReset holds the end date of the period last reset, not the day the reset ran; 0
        // means none so far.
        int today, start, end, lastReset;
        bool want;
    };
    for (const Case& c : std::vector<Case>{
             {"the day after the period", 20240201, 20240110, 20240131, 0, true},
             {"the last day of the period", 20240131, 20240110, 20240131, 0, false},
             {"the first day", 20240110, 20240110, 20240131, 0, false},
             {"already reset for that period", 20240205, 20240110, 20240131, 20240131, false},
             {"a clock moved back before the period", 20240101, 20240110, 20240131, 0, false},
             {"no period set", 20240201, 99999999, 99999999, 0, false},
             {"a later period's end", 20240301, 20240210, 20240228, 20240131, true},
         })
        EXPECT_EQ(EventRules::soulsReset(c.today, c.start, c.end, c.lastReset), c.want) << c.name;
}

// Offers 2 and 4 share order 1 and must keep their input sequence, so orders 3, 1, 2, 1, 5 come
// out as offers 2, 4, 3, 1, 5. An unstable sort could swap the two.
TEST(EventRules, OffersSortStablyByOrderAndListWithinTheirDates) {
    std::vector<EventRules::eventItemInfo> offers(5);
    const int orders[5] = {3, 1, 2, 1, 5};
    for (int i = 0; i < 5; ++i) offers[i].no = i + 1, offers[i].order = orders[i];
    EventRules::sortByOrder(offers);
    std::vector<int> nos;
    for (const auto& o : offers) nos.push_back(o.no);
    EXPECT_EQ(nos, (std::vector<int>{2, 4, 3, 1, 5}));
    EventRules::eventItemInfo o;
    // Both ends of the date range count as listed: 20240101 and 20240130 pass, 20240131 does not.
    o.fromDate = 20240101, o.endDate = 20240130;
    EXPECT_FALSE(EventRules::listedOn(o, 20240131));  // ended yesterday
    EXPECT_TRUE(EventRules::listedOn(o, 20240130));
    EXPECT_TRUE(EventRules::listedOn(o, 20240101));
    // The price is met at equality: 300 souls buy a 300 offer and 299 do not.
    o.needpt = 300;
    EXPECT_TRUE(EventRules::exchangeable(o, 300));
    EXPECT_FALSE(EventRules::exchangeable(o, 299));
    // Ownership outranks the balance, so even 5000 souls do not make the offer exchangeable.
    o.haveFlg = 1;
    EXPECT_FALSE(EventRules::exchangeable(o, 5000));
    EXPECT_LE(EventRules::loadOffers().size(), size_t(EventRules::kPlaces));
}

// Runs the popups over a real hub built by the home fixture. Store values have to be set before
// open(), because the popups read them as they come up.
class CaravanEventTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        for (int k = 0; k < 7; ++k) gm()->tutorialNo[k] = 99;
    }
    // T has to be named by the caller, since it cannot be deduced from a lambda. A new hub is
    // built on each call, so a test that opens again must use the newly returned pointer. prepare
    // runs after create() but before the layer joins the hub, which puts callbacks in place before
    // the first step.
    template <class T>
    T* open(std::function<void(T*)> prepare = {}) {
        hub_ = openHub();
        // The board carries the same tag as the popup added below; left in place, a lookup by
        // popupTag could find the board instead.
        hub_->removeChildByTag(popupTag);  // the day's login-bonus board
        step();
        T* l = T::create();
        if (prepare) prepare(l);
        hub_->addChild(l, HomeScene::kZPopup, popupTag);  // above the hub's menus, as on the exchange hub
        step();
        return l;
    }
    // Closes and reopens the same file, so that later reads show what was saved rather than what
    // was only held in memory. The path is copied first because it is needed after close().
    static void reopenStore() {
        const std::string path = store()->path();
        store()->close();
        store()->open(path);
    }
    // Not owned here; replaced each time a test opens a hub.
    HomeScene* hub_ = nullptr;
};

// Row 0 gives 5 stones for 10 crystals. Times 1000 that is 5,000 stones for 10,000 crystals,
// exactly the balance, and 999994000 + 5000 = 999999000 stays just below the cap.
TEST_F(CaravanEventTest, CaravanStonesTimesAThousandAndTheExactPrice) {
    store()->setInt("key_st_koryujo_tuka", 10000);
    store()->setInt("key_st_magic_stone", 999994000);
    store()->flush();
    int refreshed = 0;
    auto* c = open<CaravanLayer>([&](CaravanLayer* l) { l->setOnCoinsChanged([&] { ++refreshed; }); });
    // The amounts further down are worked out from these two numbers, so a changed table stops the
    // test here.
    ASSERT_EQ(c->shopItemList[0].getCnt, 5);
    ASSERT_EQ(c->shopItemList[0].needKoryuCoin, 10);
    EXPECT_EQ(scene_probe::drawnOver(eng::Director::get()->getRunningScene(), c->buyButton(0)), nullptr)
        << "the buy button is hidden under its row";
    tap(c->buyButton(0));
    step();
    // Each call replaces the multiplier instead of compounding it: after 10, 100 and 1000 the cost
    // is 10 x 1000 = 10000.
    c->setItemCntTimes(10);
    c->setItemCntTimes(100);
    c->setItemCntTimes(1000);
    auto* d = dynamic_cast<ItemDetailLayer*>(c->getChildByTag(innerPopupTag));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labelText(d, ItemDetailLayer::kCostLabelTag), "x 10000");
    c->itemDetailBuy();
    step();
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_koryujo_tuka", -1), 0);         // the exact price leaves 0
    EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), 999999000);  // + 5,000
    // One purchase counts once, whatever its multiplier.
    EXPECT_EQ(store()->getInt("key_caravan_buy_cnt_0", -1), 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(labelText(c, CaravanLayer::kTagCount), "0");
    // The multiplier falls back to 1 after a sale, so the next purchase does not inherit 1000.
    EXPECT_EQ(c->itemCntTimes, 1);
    // One short: the dialog, nothing changes.
    store()->setInt("key_st_koryujo_tuka", 9);
    c->removeChildByTag(innerPopupTag);
    // At the multiplier of 1 the row costs 10, one more than the 9 held.
    c->openTargetItem(0);
    c->itemDetailBuy();
    step();
    EXPECT_EQ(store()->getInt("key_st_koryujo_tuka", -1), 9);
    const auto texts = labelsOf(c);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "レッドクリスタルがありません。"), texts.end());
    // The stones stop at their cap.
    store()->setInt("key_st_koryujo_tuka", 100000);
    c->removeChildByTag(innerPopupTag);
    // The refused purchase left 999999000 stones; adding 5,000 would make 1000004000, so the total
    // is cut to 999999999.
    c->openTargetItem(0);
    c->setItemCntTimes(1000);
    c->itemDetailBuy();
    EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), 999999999);
}

// A row of kbn 10 takes its price and picture from the skill data of its detailNo, so the expected
// balance is computed from that data and not written as a number.
TEST_F(CaravanEventTest, ASkillIsSoldOnceAtItsOwnPrice) {
    store()->setInt("key_st_koryujo_tuka", 2000);
    store()->flush();
    auto* c = open<CaravanLayer>();
    const shopItemInfo& o = c->shopItemList[2];
    ASSERT_EQ(o.kbn, 10);
    const skillInfo k = CommonUtils::getSkillData(o.detailNo);
    EXPECT_EQ(o.needKoryuCoin, k.needKoryuCoin);
    EXPECT_EQ(o.file, k.fileName);
    c->openTargetItem(2);
    c->itemDetailBuy();
    step();
    EXPECT_EQ(store()->getInt("key_skill_key_" + std::to_string(o.detailNo), 0), 1);
    EXPECT_EQ(store()->getInt("key_st_koryujo_tuka", -1), 2000 - k.needKoryuCoin);
    EXPECT_FALSE(c->buyButton(2)->isEnabled());
    // Pressed again on a stale detail: refused, nothing taken.
    c->removeChildByTag(innerPopupTag);
    // Calling the handler directly gets past the disabled button, so the refusal must come from
    // itemDetailBuy itself. A second sale would show as a lower balance and a count of 2.
    c->selectNo = 2;
    c->itemDetailBuy();
    EXPECT_EQ(store()->getInt("key_st_koryujo_tuka", -1), 2000 - k.needKoryuCoin);
    EXPECT_EQ(store()->getInt("key_caravan_buy_cnt_2", -1), 1);
}

// The dates rely on the fixture's day being 20240131: an end of 20240130 is just over, and a start
// of 20240131 is just under way.
TEST_F(CaravanEventTest, TheEventPopupResetsTheSoulsOnceAfterThePeriod) {
    store()->setInt("key_event_start_date", 20240110);
    store()->setInt("key_event_end_date", 20240130);  // ended yesterday
    store()->setInt("key_st_event_pt", 500);
    store()->flush();
    // Opening the popup is enough to trigger the reset; no button is pressed.
    auto* e = open<EventLayer>();
    EXPECT_FALSE(e->inPeriod);
    EXPECT_EQ(labelText(e, EventLayer::kTagCount), "0");
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 0);
    const auto texts = labelsOf(e);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "現在開催中のイベントはありません。"), texts.end());
    // Souls gained later (a gift code) are not reset again for the same period.
    store()->setInt("key_st_event_pt", 40);
    store()->flush();
    // The end date is still 20240130, already recorded by the first opening, so the 40 souls
    // survive.
    e = open<EventLayer>();
    EXPECT_EQ(labelText(e, EventLayer::kTagCount), "40");
    // In the period nothing is reset, and the dates and the rules show.
    store()->setInt("key_event_start_date", 20240131);
    store()->setInt("key_event_start_date_disp", 20240131);
    // This end differs from the recorded one but is not yet past, so the new period does not cause
    // a reset either.
    store()->setInt("key_event_end_date", 20240228);
    e = open<EventLayer>();
    EXPECT_TRUE(e->inPeriod);
    EXPECT_EQ(labelText(e, EventLayer::kTagCount), "40");
    tap(findButton(e, EventLayer::kTagDetail));
    step();
    const auto rules = labelsOf(e->getChildByTag(popupTag));
    for (const char* t : {"新たな力", "100階到達", "10ES", "200000階到達", "30000ES", "敵100体撃破毎"})
        EXPECT_NE(std::find(rules.begin(), rules.end(), t), rules.end()) << t;
}

// 3500 souls pay 3000 for the character and leave 500, exactly the price of the crystal offer. The
// crystals start 9 below their cap so that the offer runs into it.
TEST_F(CaravanEventTest, TheEventShopExchangesSoulsOnce) {
    store()->setInt("key_event_start_date", 20240131);  // the event runs
    store()->setInt("key_event_end_date", 20240228);
    store()->setInt("key_st_event_pt", 3500);
    store()->setInt("key_st_koryujo_tuka", 999999990);
    store()->setInt("key_member_st_key_pre_29", -99);
    store()->flush();
    int crystals = 0;
    // Only an exchange that pays out crystals should fire this callback: the character bought
    // first must not count, hence the 1 at the end.
    auto* e = open<EventLayer>([&](EventLayer* l) { l->setOnCrystalsChanged([&] { ++crystals; }); });
    tap(findButton(e, EventLayer::kTagShop));
    step();
    auto* shop = dynamic_cast<EventShopLayer*>(e->getChildByTag(popupTag));
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->items.size(), 5u);
    ASSERT_EQ(shop->items[0].kbn, 0);
    ASSERT_EQ(shop->items[0].detail, 29);
    EXPECT_EQ(scene_probe::drawnOver(eng::Director::get()->getRunningScene(), shop->offerButton(0)), nullptr)
        << "the exchange button is hidden under its row";
    // The character for 3,000.
    tap(shop->offerButton(0));
    step();
    auto* g = dynamic_cast<GeneralItemDetailLayer*>(shop->getChildByTag(popupTag));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(findButton(g, GeneralItemDetailLayer::kTagBuy)->isEnabled());
    tap(findButton(g, GeneralItemDetailLayer::kTagBuy));
    step();
    reopenStore();
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_29", -1), 1);
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 500);
    // The result closes; its confirmation now offers no exchange.
    AlertLayer* done = nullptr;
    // The result is searched for by type among the shop's children; if several alerts are present,
    // the last one is taken.
    for (eng::Node* n : shop->getChildren())
        if (auto* a = dynamic_cast<AlertLayer*>(n)) done = a;
    ASSERT_NE(done, nullptr);
    const auto doneTexts = labelsOf(done);
    EXPECT_NE(std::find(doneTexts.begin(), doneTexts.end(), "購入しました。"), doneTexts.end());
    tap(findButton(done, AlertLayer::kTagClose));
    step();
    tap(shop->offerButton(0));
    step();
    // The earlier detail may be gone by now, so the pointer is fetched again.
    g = dynamic_cast<GeneralItemDetailLayer*>(shop->getChildByTag(popupTag));
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(findButton(g, GeneralItemDetailLayer::kTagBuy)->isEnabled());
    shop->generalItemDetailBuy();  // a stale press changes nothing
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 500);
    // Red crystals for exactly the souls held, capped.
    shop->removeChildByTag(popupTag);
    // Sets the selection and the shop's own copy of the balance by hand, then calls the handler
    // without going through a detail popup.
    shop->selectNo = 2;
    ASSERT_EQ(shop->items[2].needpt, 500);
    shop->eventPt = 500;
    shop->generalItemDetailBuy();
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 0);
    EXPECT_EQ(store()->getInt("key_st_koryujo_tuka", -1), 999999999);
    EXPECT_EQ(crystals, 1);
    // Closing the shop shows the new count on the event popup.
    for (eng::Node* n : std::vector<eng::Node*>(shop->getChildren()))
        if (dynamic_cast<AlertLayer*>(n)) n->removeFromParent();
    tap(findButton(shop, EventShopLayer::kTagClose));
    step();
    EXPECT_EQ(e->getChildByTag(popupTag), nullptr);
    // The event popup stayed open beneath the shop with its count from before the purchases, so a
    // 0 here shows that closing the shop refreshes it.
    EXPECT_EQ(labelText(e, EventLayer::kTagCount), "0");
}

// Walks the whole way by taps, from the hub's button to both shops, so the wiring between the
// layers is covered as well as the purchases.
TEST_F(CaravanEventTest, FromTheExchangeHubBuyInBothShops) {
    store()->setInt("key_st_koryujo_tuka", 100);
    store()->setInt("key_event_start_date", 20240131);
    store()->setInt("key_event_end_date", 20240228);
    store()->setInt("key_st_event_pt", 300);
    store()->flush();
    hub_ = openHub();
    hub_->removeChildByTag(popupTag);  // the day's login-bonus board
    step();
    tap(findButton(hub_, HomeScene::kBtnKoryujo));
    step();
    auto* k = dynamic_cast<KoryujoLayer*>(hub_->getChildByTag(koryujoLayerTag));
    ASSERT_NE(k, nullptr);
    tap(findButton(k, KoryujoLayer::kTagCaravan));
    step();
    auto* c = dynamic_cast<CaravanLayer*>(k->getChildByTag(popupTag));
    ASSERT_NE(c, nullptr);
    tap(c->buyButton(1));
    step();
    auto* d = dynamic_cast<ItemDetailLayer*>(c->getChildByTag(innerPopupTag));
    ASSERT_NE(d, nullptr);
    tap(findButton(d, ItemDetailLayer::kTagBuy));
    step();
    EXPECT_EQ(store()->getInt("key_st_koryujo_tuka", -1), 0);
    // The caravan is still open at this point, so the counter beneath it must change with the sale
    // and not on closing.
    EXPECT_EQ(labelText(k, KoryujoLayer::kTagCoin), "0");  // the exchange hub's counter at once
    c->removeChildByTag(innerPopupTag);
    tap(findButton(c, CaravanLayer::kTagClose));
    step();
    EXPECT_EQ(k->getChildByTag(popupTag), nullptr);

    tap(findButton(k, KoryujoLayer::kTagEvent));
    step();
    auto* e = dynamic_cast<EventLayer*>(k->getChildByTag(popupTag));
    ASSERT_NE(e, nullptr);
    tap(findButton(e, EventLayer::kTagDetail));
    step();
    ASSERT_NE(dynamic_cast<AlertLayer*>(e->getChildByTag(popupTag)), nullptr);
    e->removeChildByTag(popupTag);
    tap(findButton(e, EventLayer::kTagShop));
    step();
    auto* shop = dynamic_cast<EventShopLayer*>(e->getChildByTag(popupTag));
    ASSERT_NE(shop, nullptr);
    // The offer is found by kind and detail rather than by position; -1 means not found, and the
    // assertion below stops the test before it is used as an index.
    int magic = -1;
    for (int i = 0; i < int(shop->items.size()); ++i)
        if (shop->items[i].kbn == 100 && shop->items[i].detail == 2) magic = i;
    ASSERT_GE(magic, 0);
    // Taken before the exchange, because the check at the end is on the gain and not on a fixed
    // total.
    const int stones = store()->getInt("key_st_magic_stone", 0);
    tap(shop->offerButton(magic));
    step();
    auto* g = dynamic_cast<GeneralItemDetailLayer*>(shop->getChildByTag(popupTag));
    ASSERT_NE(g, nullptr);
    tap(findButton(g, GeneralItemDetailLayer::kTagBuy));
    step();
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 300 - shop->items[magic].needpt);
    EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), stones + shop->items[magic].cnt);
}

// Has no expectations of its own: it only brings up each popup and writes its picture.
TEST_F(CaravanEventTest, Screenshots) {
    useOffscreenView();
    store()->setInt("key_st_koryujo_tuka", 1500);
    store()->setInt("key_event_start_date", 20240131);
    store()->setInt("key_event_start_date_disp", 20240131);
    store()->setInt("key_event_end_date", 20240228);
    store()->setInt("key_st_event_pt", 1200);
    store()->flush();
    open<CaravanLayer>();
    screenshot("caravan.png");
    auto* e = open<EventLayer>();
    screenshot("event.png");
    tap(findButton(e, EventLayer::kTagDetail));
    step();
    screenshot("event_rules.png");
    // The rules and the shop use the same tag under the event popup, so the rules are removed
    // before the shop opens.
    e->removeChildByTag(popupTag);
    tap(findButton(e, EventLayer::kTagShop));
    step();
    screenshot("event_shop.png");
}

}  // namespace
