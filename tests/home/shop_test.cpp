// The shop, the gacha and its effect, and the cube screen: their rules by tables, a statistical
// check of the draw, the payout in one flush, and the screens driven from the hub.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>

#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/ItemBox.h"
#include "core/SaveFiles.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/GatyaEffectLayer.h"
#include "home/GatyaMenuLayer.h"
#include "home/KakinLayer.h"
#include "home/ShopLayer.h"
#include "support/KillMidway.h"
#include "support/SceneProbe.h"

using namespace home_test;
using eng::Vec2;

namespace {

// n weapons already in the box, ranks firstRank, firstRank + 1, ...
std::vector<GetItemInfo> oldPieces(int n, int firstRank) {
    // The consecutive ranks act as names: after a save and a restore they show which pieces
    // survived and in which order.
    std::vector<GetItemInfo> box;
    for (int i = 0; i < n; ++i) {
        GetItemInfo p;
        p.itemRank = firstRank + i;
        p.itemNo = 1;
        p.soldCoin = 25;
        p.itemGetDate = 20240101;
        box.push_back(p);
    }
    return box;
}

// The payout tests pass a rate of 0, because payOut receives prizes that are already drawn. For
// equipment, detail and cnt mean one thing in a table row and another in a drawn prize; see the
// equipmentPrize checks below.
gatyaItem row(int kbn, float rate, int detail = 1, int cnt = 1) {
    gatyaItem g;
    g.name = "r";
    g.kbn = kbn;
    g.rate = rate;
    g.detail = detail;
    g.cnt = cnt;
    return g;
}

TEST(ShopRules, AmountsCapsAndTheMegaLimit) {
    EXPECT_EQ(ShopRules::ownedCap(20), 10);
    for (int k : {0, 2, 3, 4, 10}) EXPECT_EQ(ShopRules::ownedCap(k), 99);
    struct Case {
        int32_t mega;
        int64_t getCnt;
        int times;
        bool want;
    };
    // The whole millions of getCnt x times are added to mega, and the sum may reach 999,999 but
    // not pass it. 1000 x 1000 adds one: 999,998 still fits, 999,999 does not. 999 x 1000 adds
    // none. The fourth case comes to about 2 x 10^12, so the product needs 64 bits.
    for (const Case& c : std::vector<Case>{{999998, 1000, 1000, true},
                                           {999999, 1000, 1000, false},
                                           {999999, 999, 1000, true},
                                           {0, 1999999999, 1000, false},
                                           {0, 1000000, 1, true}})
        EXPECT_EQ(ShopRules::materialBuyAble(c.mega, c.getCnt, c.times), c.want) << c.mega << " " << c.getCnt;
    // Eleven pulls cost as much as ten single ones, for both kinds of gacha.
    EXPECT_EQ(ShopRules::gatyaPrice(0, 1), 30);
    EXPECT_EQ(ShopRules::gatyaPrice(0, 11), 300);
    EXPECT_EQ(ShopRules::gatyaPrice(1, 1), 100);
    EXPECT_EQ(ShopRules::gatyaPrice(1, 11), 1000);
}

TEST(ShopRules, TodaysPicksAreDistinctAndAmongTheEligible) {
    const std::vector<bool> eligible = {false, true, false, true, true};
    // Rows 1, 3 and 4 are eligible, and a draw is taken modulo their number, counting from 0. The
    // first 1 picks row 3, the next two 1s pick it again and are thrown away, and 2 picks row 4.
    // That uses up all four values.
    std::vector<uint32_t> draws = {1, 1, 1, 2};  // the second pick is drawn again while it repeats
    size_t at = 0;
    auto next = [&] { return draws[at++]; };
    EXPECT_EQ(ShopRules::drawTwo(eligible, next), (std::array<int32_t, 2>{3, 4}));
    EXPECT_EQ(at, 4u);
    at = 0;
    // Only one value is left for both calls below. With a single eligible row the second pick must
    // be -1 without another draw: redrawing until it differs would never end, and here it would
    // read past the vector.
    draws = {7};
    EXPECT_EQ(ShopRules::drawTwo({false, false, true}, next), (std::array<int32_t, 2>{2, -1}));
    EXPECT_EQ(ShopRules::drawTwo({false, false}, next), (std::array<int32_t, 2>{-1, -1}));
    // nthEligible counts from 1, unlike the draws: the third eligible row is 4. Past the last one
    // it gives 0, which is also a valid row number, so the result alone does not tell a caller
    // that n was too large.
    EXPECT_EQ(ShopRules::nthEligible(eligible, 3), 4);
    EXPECT_EQ(ShopRules::nthEligible(eligible, 4), 0);
}

TEST(ShopRules, TheDrawAtTheEdgesOfTheRates) {
    // The rates add up to 0.25, 0.75, 0.75 and 1. A row owns the range from the sum before it up
    // to, but not including, its own sum, so 0.25 already belongs to row 1. The empty row has no
    // width and is passed over: 0.75 goes to row 3. These fractions are exact in binary, so the
    // edges are free of rounding.
    const std::vector<gatyaItem> full = {row(1, 0.25f), row(2, 0.5f), gatyaItem{}, row(3, 0.25f)};
    struct Case {
        double u;
        int want;
    };
    for (const Case& c :
         std::vector<Case>{{0.0, 0}, {0.2499, 0}, {0.25, 1}, {0.7499, 1}, {0.75, 3}, {0.99999, 3}, {1.0, 3}})
        EXPECT_EQ(ShopRules::drawIndex(full, c.u), c.want) << c.u;
    // Rates adding up to less than 1: past their sum there is no prize.
    const std::vector<gatyaItem> half = {row(1, 0.25f), row(2, 0.25f)};
    // With room left above the sum, -1 means no prize, and callers must be ready for it. An empty
    // table gives the same answer.
    EXPECT_EQ(ShopRules::drawIndex(half, 0.49), 1);
    EXPECT_EQ(ShopRules::drawIndex(half, 0.5), -1);
    EXPECT_EQ(ShopRules::drawIndex({}, 0.1), -1);

    const int32_t party[3] = {4, 9, 30};
    // In a table row of equipment, detail is the lowest rank and cnt the number of ranks: 20 + 45
    // % 31 = 34. The second draw picks the party slot, 7 % 3 = 1, which holds 9, and the third
    // picks the kind, 3 % 2 = 1. The prize packs them as slot x 100000 + character x 100 + kind,
    // giving 100901, while its cnt now carries the rank.
    const gatyaItem eq = ShopRules::equipmentPrize(row(3, 1, 20, 31), 45, 7, 3, party);
    EXPECT_EQ(eq.cnt, 20 + 45 % 31);
    EXPECT_EQ(eq.detail, 1 * 100000 + 9 * 100 + 1);
    EXPECT_EQ(ShopRules::equipmentPrize(row(3, 1, 1, 20), 19, 2, 2, party).detail, 2 * 100000 + 30 * 100 + 0);
}

// Many pulls on a seeded source land on each row in proportion to its rate: within 0.01 of it
// (about seven standard deviations at 100,000 pulls).
TEST(ShopRules, ManyPullsFollowTheRateTable) {
    // These rates add up to 1, so every pull must win something.
    std::vector<gatyaItem> table = {row(1, 0.25f), row(1, 0.08f), row(1, 0.12f), row(2, 0.05f),
                                    row(2, 0.02f), row(3, 0.40f), row(3, 0.08f)};
    // A fixed seed gives the same sequence on every run, so this statistical check cannot fail by
    // chance on one run and pass on the next.
    std::mt19937 rng(20240131);
    std::map<int, int> hits;
    const int n = 100000;
    for (int i = 0; i < n; ++i) ++hits[ShopRules::drawIndex(table, double(uint32_t(rng())) / 4294967296.0)];
    // The largest draw lies just below 1. A running sum that rounding left short of 1 would show
    // here as pulls without a prize.
    EXPECT_EQ(hits.count(-1), 0u);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_NEAR(double(hits[int(i)]) / n, table[i].rate, 0.01) << "row " << i;
}

// A screen is opened by tapping the hub's button, so the hub's own wiring is part of each such
// test. The rules about saving are checked after reopenStore, which makes the test read the file
// again.
class ShopTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        finishTutorial();
    }
    void finishTutorial() {
        // Covers all the tutorials these tests meet, not just the first, so that none of them gets
        // in the way of the screens.
        for (int k = 0; k < 7; ++k) gm()->tutorialNo[k] = 99;
    }
    // A check after this sees what the file holds, not values that only lived in memory. The path
    // is copied first because open needs it after close.
    static void reopenStore() {
        const std::string path = store()->path();
        store()->close();
        store()->open(path);
    }
    template <class T>
    T* openFromHub(int button) {
        // Builds a new hub each time, so a layer pointer from an earlier call belongs to the
        // previous hub and must not be used again.
        hub_ = openHub();
        tap(findButton(hub_, button));
        step();
        return dynamic_cast<T*>(hub_->getChildByTag(popupTag));
    }
    // Changing the multiplier can replace the detail, so the tests fetch it again after a step
    // instead of keeping the old pointer.
    ItemDetailLayer* detail(ShopLayer* s) {
        return dynamic_cast<ItemDetailLayer*>(s->getChildByTag(innerPopupTag));
    }
    HomeScene* hub_ = nullptr;
};

TEST_F(ShopTest, BuyingMaterialsTimesTenAndRefusals) {
    store()->setInt("key_st_crystal", 150);
    store()->setInt("key_st_money", 999000);
    store()->setInt("key_st_money_mega", 4);
    store()->setInt("key_max_floor", 1);
    store()->flush();
    auto* shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    // At floor 1 the increment is 40, so one bag holds 1,040 gold.
    const int32_t amount = 1000 + ShopRules::materialIncrement(0, 1);
    EXPECT_EQ(shop->shopItemList[0].getCnt, amount);
    EXPECT_EQ(shop->shopItemList[0].discript, "x " + CommonUtils::formatNumber(amount));
    // Tapping through the menu item alone would not notice a button covered by another node, so
    // the drawing order is asked as well.
    EXPECT_EQ(scene_probe::drawnOver(eng::Director::get()->getRunningScene(), shop->rowBuyButton(0)), nullptr)
        << "the buy button is hidden under its row";
    tap(shop->rowBuyButton(0));
    step();
    ItemDetailLayer* d = detail(shop);
    ASSERT_NE(d, nullptr);
    shop->setItemCntTimes(10);
    step();
    EXPECT_EQ(shop->itemCntTimes, 10);
    EXPECT_EQ(labelText(detail(shop), ItemDetailLayer::kCostLabelTag), "x 100");
    shop->itemDetailBuy();
    step();
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 50);
    // Money is kept as whole millions and a rest. 4,999,000 plus 10 bags of 1,040 is 5,009,400,
    // stored as 5 and 9,400, so the purchase has to carry into the millions.
    const int64_t money = 4 * int64_t{1000000} + 999000 + int64_t{amount} * 10;
    EXPECT_EQ(store()->getInt("key_st_money_mega", -1), money / 1000000);
    EXPECT_EQ(store()->getInt("key_st_money", -1), money % 1000000);
    // The counter goes up once per purchase, not once per bag.
    EXPECT_EQ(store()->getInt("key_shop_buy_cnt_0", -1), 1);
    EXPECT_EQ(shop->itemCntTimes, 1);
    EXPECT_EQ(hub_->money.mega, money / 1000000);  // the hub's counters were refreshed

    // x100 costs 1,000 cubes: refused, nothing spent, the detail stays.
    shop->removeChildByTag(innerPopupTag);
    shop->openTargetItem(0);
    shop->setItemCntTimes(100);
    shop->itemDetailBuy();
    step();
    EXPECT_NE(detail(shop), nullptr);
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 50);
    // A refusal also puts the multiplier back to 1, so the next attempt does not start at x100.
    EXPECT_EQ(shop->itemCntTimes, 1);
    // The refusal is a label somewhere in the shop's tree and not a message box, so the whole tree
    // is searched for its text.
    bool said = false;
    collect(shop, [&](eng::Node* n) {
        if (auto* l = dynamic_cast<eng::Label*>(n)) said = said || l->getString() == "キューブが足りません。";
    });
    EXPECT_TRUE(said);
}

TEST_F(ShopTest, CountedItemsStopAtTheirCaps) {
    store()->setInt("key_st_crystal", 5000);
    store()->setInt("key_shop_item_cnt_17", 10);  // kind 20 at its cap
    store()->setInt("key_shop_item_cnt_9", 99);   // a key at 99
    store()->setInt("key_shop_item_cnt_15", 4);
    store()->flush();
    auto* shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    struct Case {
        int row;
        bool buyable;
        int after;
    };
    for (const Case& c : {Case{17, false, 10}, Case{9, false, 99}, Case{15, true, 5}}) {
        SCOPED_TRACE(c.row);
        // The detail of the previous case has to go first, or the lookup below could return that
        // one.
        shop->removeChildByTag(innerPopupTag);
        shop->openTargetItem(c.row);
        ItemDetailLayer* d = detail(shop);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(findButton(d, ItemDetailLayer::kTagBuy)->isEnabled(), c.buyable);
        const int cubes = store()->getInt("key_st_crystal", 0);
        // Called directly, past the greyed button: the purchase itself must refuse a counted item
        // at its cap, leaving both the count and the cubes as they were.
        shop->itemDetailBuy();
        step();
        EXPECT_EQ(store()->getInt("key_shop_item_cnt_" + std::to_string(c.row), -1), c.after);
        EXPECT_EQ(store()->getInt("key_st_crystal", 0),
                  c.buyable ? cubes - shop->shopItemList[c.row].needCube : cubes);
    }
}

TEST_F(ShopTest, TodaysSkillsAndTreasuresKeepForTheDay) {
    store()->setInt("key_st_crystal", 5000);
    store()->flush();
    auto* shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    const int skill = shop->todaySkillNo[0], treasure = shop->todayHihouNo[0];
    // -1 would mean that nothing was eligible, and the key built from the number further down
    // would make no sense.
    ASSERT_GE(skill, 0);
    ASSERT_GE(treasure, 0);
    EXPECT_NE(shop->todaySkillNo[0], shop->todaySkillNo[1]);
    // For today's skill rows getCnt carries the number of the skill, not an amount.
    EXPECT_EQ(shop->shopItemList[5].getCnt, skill);
    EXPECT_EQ(store()->getInt("key_shop_last_update", 0), kToday);
    shop->openTargetItem(5);
    shop->itemDetailBuy();
    step();
    EXPECT_EQ(store()->getInt("key_skill_key_" + std::to_string(skill), 0), 1);
    // The row is greyed at once, without reopening the shop.
    EXPECT_FALSE(shop->rowBuyButton(5)->isEnabled());
    tap(findButton(shop, ShopLayer::kTagClose));
    step();
    // Reopened the same day: the same picks, the bought one greyed.
    shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->todaySkillNo[0], skill);
    EXPECT_EQ(shop->todayHihouNo[0], treasure);
    ASSERT_NE(shop->rowBuyButton(5), nullptr);
    EXPECT_FALSE(shop->rowBuyButton(5)->isEnabled());
    // The next day: new picks among the skills still not owned.
    tap(findButton(shop, ShopLayer::kTagClose));
    step();
    // One day in seconds, which takes the game from kToday to the first of the next month.
    eng::Clock::advance(86400);
    shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(store()->getInt("key_shop_last_update", 0), 20240201);
    // This holds for every draw and not just by luck, because the bought skill is no longer
    // eligible. The treasure was not bought, so nothing is expected of its new pick.
    EXPECT_NE(shop->todaySkillNo[0], skill);
    EXPECT_NE(shop->todaySkillNo[1], skill);
}

TEST_F(ShopTest, AGoToShopAnswerOpensThatRowOnce) {
    hub_ = openHub();
    hub_->openShopLayer(16);
    step();
    auto* shop = dynamic_cast<ShopLayer*>(hub_->getChildByTag(popupTag));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->selectNo, 16);
    EXPECT_NE(shop->getChildByTag(innerPopupTag), nullptr);
    // The request is used up when the shop opens. If it stayed set, later visits would jump to row
    // 16 again.
    EXPECT_EQ(gm()->openShopItemNo, -1);
}

TEST_F(ShopTest, PayOutTakesThePriceAndPaysInOneFlush) {
    // Exactly the price, so the purchase must be allowed and leave zero.
    store()->setInt("key_st_crystal", 300);
    store()->setInt("key_st_magic_stone", 999999990);
    store()->setInt("key_shop_item_cnt_9", 99);
    ASSERT_TRUE(ItemBox::save(oldPieces(55, 1)));
    // These three meet the limits: 50 magic stones on 999,999,990 stop at 999,999,999, a key on
    // top of 99 is lost, and 1,500,000 gold becomes 1 million and a rest of 500,000.
    std::vector<gatyaItem> prizes = {row(1, 0, 6, 50), row(2, 0, 1), row(1, 0, 1, 1500000)};
    // Drawn equipment carries its rank in cnt. Ten new pieces on 55 old ones make 65, five more
    // than the box keeps.
    for (int i = 0; i < 10; ++i) prizes.push_back(row(3, 0, 1 * 100000 + 2 * 100 + i % 2, 300 + i));
    ASSERT_TRUE(GatyaDelivery::payOut(prizes, 300));
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 0);
    EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), 999999999);
    EXPECT_EQ(store()->getInt("key_shop_item_cnt_9", -1), 99);
    EXPECT_EQ(store()->getInt("key_st_money_mega", -1), 1);
    EXPECT_EQ(store()->getInt("key_st_money", -1), 500000);
    int32_t id = 0;
    // The count comes from the store and the pieces from the box's own file, so the two must have
    // been saved in agreement. The callback only hands out fresh ids.
    const auto after =
        ItemBox::restore(store()->getInt("key_drop_item_data_cnt", -1), [&id] { return id++; });
    ASSERT_EQ(after.size(), 60u);
    // The last prize of the list ends up in front, so ranks 309 down to 300 come before the old
    // pieces.
    EXPECT_EQ(after[0].itemRank, 309);  // the newest first
    EXPECT_EQ(after[0].itemKbn, 1);
    EXPECT_EQ(after[0].targetCharaNo, 2);
    EXPECT_EQ(after[0].targetPartyNo, 1);
    EXPECT_EQ(after[9].itemRank, 300);
    EXPECT_EQ(after[10].itemRank, 1);   // the old pieces after them
    EXPECT_EQ(after[59].itemRank, 50);  // the five oldest gone

    // Too few cubes: nothing at all.
    EXPECT_FALSE(GatyaDelivery::payOut({row(1, 0, 6, 5)}, 30));
    EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), 999999999);
}

// Equipment pulls killed at random moments: after the next start's recovery the cubes, every
// prize key and the item box agree, as after a whole number of pulls; no old piece is lost. The
// child pulls one after the other, so that most kills land inside a pull.
TEST_F(ShopTest, AnEquipmentPullKilledMidwayLeavesTheOldOrTheNewState) {
    // The cubes suffice for 33,333 pulls, so the child does not run out of them soon.
    constexpr int kCubes = 100000, kPrice = 3, kOld = 5;
    store()->setInt("key_st_crystal", kCubes);
    store()->setInt("key_st_magic_stone", 11);
    // The old ranks start above 900 and those of the pulls stay within 1 to 900, so the two cannot
    // be confused.
    ASSERT_TRUE(ItemBox::save(oldPieces(kOld, 901)));
    // Pull n wins a piece of its own rank, 7 magic stones, 13 gold and a shop item.
    auto prizes = [](int n) {
        return std::vector<gatyaItem>{row(3, 0, 1 * 100000 + 2 * 100 + n % 2, 1 + (n - 1) % 900),
                                      row(1, 0, 6, 7), row(1, 0, 1, 13), row(2, 0, 1)};
    };
    const std::string storePath = store()->path();
    const std::string pending = eng::Files::get()->getWritablePath() + ItemBox::kPlistName + ".restoring";
    std::mt19937 rng(20261229);
    int last = 0, kills = 0;
    for (int k = 0; k < 30; ++k) {
        // The child numbers its pulls from last + 1, so ranks and totals carry on from the state
        // that the previous kill left. The delay is random, but comes from a seeded source.
        ASSERT_TRUE(test_support::killMidway(storePath, last + 1,
                                             std::uniform_int_distribution<int>(0, 150000)(rng),
                                             [&](int n) { GatyaDelivery::payOut(prizes(n), kPrice); }));
        ++kills;
        // The child changed the file, not this process's store, so it has to be read again.
        // Recovery comes after that because it works on the journal kept in the store.
        reopenStore();
        SaveFiles::recover();
        SCOPED_TRACE("kill " + std::to_string(k));
        EXPECT_EQ(store()->getString("key_restore_journal", "?"), "");
        // A box file still waiting under this name would mean that the recovery stopped halfway.
        EXPECT_FALSE(std::filesystem::exists(pending));
        // The cubes are the yardstick: n is derived from them, and everything else must match that
        // n. With n = 40, for example, 120 cubes are spent, and there are 291 stones and 520 gold.
        const int spent = kCubes - store()->getInt("key_st_crystal", -1);
        ASSERT_EQ(spent % kPrice, 0);
        const int n = spent / kPrice;
        // Pulls that were whole after the previous kill must never disappear again.
        ASSERT_GE(n, last) << "an older state came back";
        EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), 11 + 7 * n);
        EXPECT_EQ(store()->getInt("key_st_money", -1), 13 * n);
        // Even all 33,333 pulls bring only 433,329 gold, so the millions stay at zero throughout.
        EXPECT_EQ(store()->getInt("key_st_money_mega", -1), 0);
        EXPECT_EQ(store()->getInt("key_shop_item_cnt_9", -1), std::min(n, 99));
        const int size = std::min(kOld + n, ItemBox::kMax);
        EXPECT_EQ(store()->getInt("key_drop_item_data_cnt", -1), size);
        int32_t id = 0;
        const auto box =
            ItemBox::restore(store()->getInt("key_drop_item_data_cnt", -1), [&id] { return id++; });
        ASSERT_EQ(int(box.size()), size);
        for (int i = 0; i < size; ++i) {
            // The newest piece comes first. After 2 pulls the box reads 2, 1, 901, 902 and so on;
            // once 60 pulls are done, only new pieces are left.
            const int want = i < n ? 1 + (n - 1 - i) % 900 : 901 + (i - n);
            ASSERT_EQ(box[size_t(i)].itemRank, want) << "piece " << i << " after " << n << " pulls";
        }
        last = n;
    }
    // If no kill had ever come after a finished pull, the loop would have compared nothing but the
    // starting state.
    EXPECT_GT(last, 0);
    eng::log("gacha kill test: %d kills, %d pulls whole", kills, last);
}

// The day's free pull and the movie bonus are marked only with their payout: a payout that is not
// saved leaves them on offer, and the player is told.
TEST_F(ShopTest, AFreePullThatIsNotSavedStaysOnOffer) {
    // Without cubes only a pull that costs nothing can go through.
    store()->setInt("key_st_crystal", 0);
    store()->setInt("key_st_magic_stone", 4);
    store()->flush();
    auto* menu = openFromHub<GatyaMenuLayer>(HomeScene::kBtnGatya);
    ASSERT_NE(menu, nullptr);
    // A payout that fails (here: one that pays nothing) leaves nothing of the pull behind.
    StoreMarks handed;
    // Takes the place of the hub's handler and records what it is given. No payout happens, so
    // whatever changes in the store would come from the menu itself.
    menu->setOnPulled([&handed](int, const std::vector<gatyaItem>&, int, int price, const StoreMarks& marks) {
        EXPECT_EQ(price, 0);
        handed = marks;
    });
    tap(findButton(menu, GatyaMenuLayer::kTagFree));
    // The free pull uses up the day and also puts the movie bonus on offer. Both marks travel with
    // the pull, so that the payout can save them together with the prizes.
    EXPECT_EQ(handed,
              (StoreMarks{{"key_free_roulette_play_date", kToday}, {"key_free_roulette_by_ad_kbn", 1}}));
    store()->setInt("key_free_roulette_by_ad_kbn", 1);  // a movie bonus on offer
    store()->flush();
    // Otherwise the marks of the free pull could still be there when those of the bonus are
    // checked.
    handed.clear();
    menu->adMovieBonusFromAlertLayer();
    EXPECT_EQ(handed, (StoreMarks{{"key_free_roulette_by_ad_kbn", 0}}));
    reopenStore();
    // The menu has written neither key by itself; the 1 below is the one this test stored.
    EXPECT_NE(store()->getInt("key_free_roulette_play_date", 0), kToday);
    EXPECT_EQ(store()->getInt("key_free_roulette_by_ad_kbn", -1), 1);
    store()->setInt("key_free_roulette_by_ad_kbn", 0);
    store()->flush();

    // Through the hub, with the store's file locked by another writer: the save fails.
    hub_->removeChildByTag(popupTag);
    // This opens a new hub with its own handler, so the pull now goes through the real payout.
    menu = openFromHub<GatyaMenuLayer>(HomeScene::kBtnGatya);
    ASSERT_NE(menu, nullptr);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store()->path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. The
    // game can still read its store, but its own write fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    eng::MessageBox::clearRecorded();
    tap(findButton(menu, GatyaMenuLayer::kTagFree));
    step();
    // The lock is given up before anything is asserted, so a failing assertion cannot leave the
    // file locked.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // back() on an empty list would be undefined, hence an assertion that stops the test here.
    ASSERT_FALSE(eng::MessageBox::recorded().empty());
    EXPECT_EQ(eng::MessageBox::recorded().back(), "データの保存に失敗しました。");
    // No effect may play for prizes that were not saved.
    EXPECT_EQ(dynamic_cast<GatyaEffectLayer*>(hub_->getChildByTag(popupTag)), nullptr);
    reopenStore();  // the game ends before anything else is saved
    EXPECT_NE(store()->getInt("key_free_roulette_play_date", 0), kToday);
    EXPECT_EQ(store()->getInt("key_free_roulette_by_ad_kbn", -1), 0);
    EXPECT_EQ(store()->getInt("key_st_magic_stone", -1), 4);
    // The next start offers it again, and a saved pull marks the day with its prize.
    menu = openFromHub<GatyaMenuLayer>(HomeScene::kBtnGatya);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(findButton(menu, GatyaMenuLayer::kTagFree), nullptr);
    tap(findButton(menu, GatyaMenuLayer::kTagFree));
    step();
    EXPECT_NE(dynamic_cast<GatyaEffectLayer*>(hub_->getChildByTag(popupTag)), nullptr);
    reopenStore();
    EXPECT_EQ(store()->getInt("key_free_roulette_play_date", 0), kToday);
    EXPECT_EQ(store()->getInt("key_free_roulette_by_ad_kbn", -1), 1);
}

TEST_F(ShopTest, ElevenPullsTheEffectItsSkipAndTheList) {
    store()->setInt("key_st_crystal", 310);
    // With the free pull gone, the single paid button takes its place in the menu.
    store()->setInt("key_free_roulette_play_date", kToday);  // today's free pull is used
    store()->flush();
    auto* menu = openFromHub<GatyaMenuLayer>(HomeScene::kBtnGatya);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(findButton(menu, GatyaMenuLayer::kTagItem1), nullptr);
    EXPECT_EQ(findButton(menu, GatyaMenuLayer::kTagFree), nullptr);
    EXPECT_FALSE(findButton(menu, GatyaMenuLayer::kTagEquip11)->isEnabled());  // soul rank below 50
    tap(findButton(menu, GatyaMenuLayer::kTagItem11));
    step();
    reopenStore();
    // 310 cubes less the 300 for eleven pulls. The price is in the file before the effect has
    // played, so quitting during it loses nothing.
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 10);
    auto* effect = dynamic_cast<GatyaEffectLayer*>(hub_->getChildByTag(popupTag));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->gatyaCnt, 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_NE(effect->getChildByTag(GatyaEffectLayer::kFirstBox + i), nullptr) << i;
    step(60);  // 1 s in: boxes flying
    tap(findButton(effect, GatyaEffectLayer::kTagSkip));
    step();
    // Skipping must bring every icon to its final look in one frame, whether its box was in flight
    // or had not started.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(effect->getChildByTag(GatyaEffectLayer::kFirstBox + i), nullptr) << i;
        eng::Node* icon = effect->getChildByTag(GatyaEffectLayer::kFirstIcon + i);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getOpacity(), 255);
        EXPECT_FLOAT_EQ(icon->getScale(), 1.5f);
    }
    EXPECT_EQ(effect->getChildByTag(popupTag), nullptr);
    // 31 frames are just over half a second; right after the skip the list must not be there yet.
    step(31);  // the list half a second later
    auto* list = dynamic_cast<ItemDetailLayer*>(effect->getChildByTag(popupTag));
    ASSERT_NE(list, nullptr);
    const auto texts = labelsOf(list);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "上記のアイテムを入手しました。"), texts.end());
    tap(findButton(list, ItemDetailLayer::kTagGatyaClose));
    step();
    // Closing the list takes the whole effect away with it, and the hub shows the reduced cubes.
    EXPECT_EQ(hub_->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(hub_->cubeCnt, 10);
}

TEST_F(ShopTest, TheFreePullOnceADayWithAGoodClock) {
    store()->setInt("key_st_crystal", 0);
    store()->flush();
    auto* menu = openFromHub<GatyaMenuLayer>(HomeScene::kBtnGatya);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(findButton(menu, GatyaMenuLayer::kTagFree), nullptr);
    EXPECT_NE(menu->getChildByTag(GatyaMenuLayer::kTagFreeBadge), nullptr);
    tap(findButton(menu, GatyaMenuLayer::kTagFree));
    step();
    EXPECT_NE(dynamic_cast<GatyaEffectLayer*>(hub_->getChildByTag(popupTag)), nullptr);  // free with 0 cubes
    EXPECT_EQ(store()->getInt("key_free_roulette_play_date", 0), kToday);
    EXPECT_EQ(store()->getInt("key_free_roulette_by_ad_kbn", 0), 1);
    // Takes the effect away without playing it. The hub stays the same one, so the menu is opened
    // by a tap and not by openFromHub.
    hub_->removeChildByTag(popupTag);
    // The same day: the paid button and the movie bonus; the bonus pull once.
    tap(findButton(hub_, HomeScene::kBtnGatya));
    step();
    menu = dynamic_cast<GatyaMenuLayer*>(hub_->getChildByTag(popupTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(findButton(menu, GatyaMenuLayer::kTagFree), nullptr);
    ASSERT_NE(findButton(menu, GatyaMenuLayer::kTagAdBonus), nullptr);
    store()->setBool("key_ad_disp_movie", false);  // the reward is granted at once
    tap(findButton(menu, GatyaMenuLayer::kTagAdBonus));
    step();
    auto* offer = dynamic_cast<AlertLayer*>(menu->getChildByTag(popupTag));
    ASSERT_NE(offer, nullptr);
    tap(findButton(offer, AlertLayer::kTagMovie));
    step(2);
    EXPECT_NE(dynamic_cast<GatyaEffectLayer*>(hub_->getChildByTag(popupTag)), nullptr);
    // The bonus is cleared by its own pull, so it cannot be used twice.
    EXPECT_EQ(store()->getInt("key_free_roulette_by_ad_kbn", -1), 0);
    hub_->removeChildByTag(popupTag);
    // A bad clock: no free pull.
    store()->setInt("key_free_roulette_play_date", kToday - 1);
    // Set before the new hub opens, so that the hub gets the bad answer.
    answerClock(Clock::NG);
    hub_ = openHub();
    tap(findButton(hub_, HomeScene::kBtnGatya));
    step();
    menu = dynamic_cast<GatyaMenuLayer*>(hub_->getChildByTag(popupTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(findButton(menu, GatyaMenuLayer::kTagFree), nullptr);
}

TEST_F(ShopTest, TheCubeScreensPostAndMovie) {
    store()->setInt("key_st_crystal", 999999995);
    store()->setInt("key_movie_reward_last_time", int(kNow - 600));  // ten minutes ago
    store()->flush();
    auto* cube = openFromHub<KakinLayer>(HomeScene::kBtnCCube);
    ASSERT_NE(cube, nullptr);
    step();
    EXPECT_FALSE(cube->listButton(KakinLayer::kTagMovie)->isEnabled());
    // The wait is 900 s, of which 600 have passed, leaving 300.
    EXPECT_EQ(cube->countdownLabel()->getString(), "05:00");
    // A post that finds no app does not use the day.
    host_->setResult("tweet", 0);
    tap(cube->listButton(KakinLayer::kTagTweet));
    step();
    EXPECT_EQ(eng::MessageBox::recorded().back(), "対象アプリがありません。");
    EXPECT_NE(store()->getInt("key_last_tweet_for_ticket", 0), kToday);
    host_->setResult("tweet", 1);
    tap(cube->listButton(KakinLayer::kTagTweet));
    step();
    reopenStore();  // paid at once, before the message a second later
    // The reward does not fit above 999,999,995, so the total stops at 999,999,999.
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 999999999);
    EXPECT_EQ(store()->getInt("key_last_tweet_for_ticket", 0), kToday);
    // The message comes a second after the payment; 61 frames are just past it.
    step(61);
    EXPECT_EQ(eng::MessageBox::recorded().back(), "キューブをゲットしました。");
    tap(cube->listButton(KakinLayer::kTagTweet));
    step();
    EXPECT_EQ(eng::MessageBox::recorded().back(), "キューブ取得のツイートは1日1回までです。");
    // The movie comes back at the first tick at or after 900 s, and pays 10 (capped).
    eng::Clock::advance(300);
    // The button changes on a tick, not on the clock alone, so a little over a second of frames is
    // needed.
    step(62);
    EXPECT_TRUE(cube->listButton(KakinLayer::kTagMovie)->isEnabled());
    // Well below the cap, so that the full reward of 10 can be seen.
    store()->setInt("key_st_crystal", 20);
    store()->setBool("key_ad_disp_movie", false);
    tap(cube->listButton(KakinLayer::kTagMovie));
    step();
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 30);
    EXPECT_EQ(store()->getInt("key_movie_ad", -1), 1);
    EXPECT_FALSE(cube->listButton(KakinLayer::kTagMovie)->isEnabled());
    step(2);
    // The movie just watched starts the whole wait again.
    EXPECT_EQ(cube->countdownLabel()->getString(), "15:00");
}

// Compares no pictures: it only asserts that the screens open, and leaves the images to be looked
// at.
TEST_F(ShopTest, Screenshots) {
    useOffscreenView();
    // Enough for the 1,000 cubes of eleven equipment pulls. The soul set below matters as well: in
    // the eleven-pull test, which stores none, that button is disabled.
    store()->setInt("key_st_crystal", 1234);
    store()->setInt("key_st_soul_mega", 1);
    store()->flush();
    auto* shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    screenshot("shop.png");
    shop->openTargetItem(0);
    shop->setItemCntTimes(10);
    screenshot("shop_detail.png");
    hub_->removeChildByTag(popupTag);
    tap(findButton(hub_, HomeScene::kBtnGatya));
    step();
    screenshot("gatya_menu.png");
    auto* menu = dynamic_cast<GatyaMenuLayer*>(hub_->getChildByTag(popupTag));
    ASSERT_NE(menu, nullptr);
    tap(findButton(menu, GatyaMenuLayer::kTagEquip11));
    // Nothing is skipped here, so the effect needs its full time: one picture after 5 s, and the
    // list after 14 s.
    step(60 * 5);
    screenshot("gatya_effect.png");
    step(60 * 9);
    screenshot("gatya_list.png");
    hub_->removeChildByTag(popupTag);
    tap(findButton(hub_, HomeScene::kBtnCCube));
    step(3);
    screenshot("kakin.png");
}

}  // namespace

TEST(ShopRules, MaterialAmountsGrowWithTheHighestFloor) {
    // Base x = trunc((8 + f x 0.18) x 10) up to 100,000; gold and sand int(x x 10 x 0.05), gems
    // int((trunc(x x 0.3) x 10 / 3) x 0.05); the gacha gives twenty times as much.
    struct Case {
        int floor;
        int gold, gem, sand;
    };
    // For floor 19, x is trunc(11.42 x 10) = 114, so gold is 57; a gem bag takes trunc(34.2) = 34,
    // then 34 x 10 / 3 x 0.05, cut to 5. Floors 20 and 21 give 116 and 117, both cut to 58. At
    // floor 555000 x would be 999,080 and is held at 100,000.
    const Case cases[] = {
        {1, 40, 4, 40},       {19, 57, 5, 57},         {20, 58, 5, 58},
        {21, 58, 5, 58},      {99, 129, 12, 129},      {100, 130, 13, 130},
        {1000, 940, 94, 940}, {5555, 5039, 503, 5039}, {555000, 50000, 5000, 50000},
    };
    // The gacha's material rows: gold, the three gems, magic sand; magic stones at a fixed 5; a row
    // of another detail that keeps the amount of the row before it; a key (no amount).
    std::vector<gatyaItem> table = {row(1, 0.1f, 1, -1), row(1, 0.1f, 2, -1), row(1, 0.1f, 3, -1),
                                    row(1, 0.1f, 4, -1), row(1, 0.1f, 5, -1), row(1, 0.1f, 6, 5),
                                    row(1, 0.1f, 9, -1), row(2, 0.1f, 1, 0)};
    for (size_t i = 0; i < table.size(); ++i) table[i].name = "m" + std::to_string(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        EXPECT_EQ(ShopRules::materialIncrement(0, c.floor), c.gold);
        for (int row : {1, 2, 3}) EXPECT_EQ(ShopRules::materialIncrement(row, c.floor), c.gem) << row;
        EXPECT_EQ(ShopRules::materialIncrement(4, c.floor), c.sand);
        // Rows that do not sell material have no increment, and neither has a row number outside
        // the list.
        for (int row : {5, 9, 19, -1}) EXPECT_EQ(ShopRules::materialIncrement(row, c.floor), 0) << row;

        // growGatyaMaterials changes the rows in place and adds to their names, so every floor
        // starts from a fresh copy.
        std::vector<gatyaItem> grown = table;
        ShopRules::growGatyaMaterials(grown, c.floor);
        // The last row takes the sand amount of row 4, although the magic stones stand between
        // them: their fixed 5 is not carried on.
        const int want[7] = {20 * c.gold, 20 * c.gem, 20 * c.gem, 20 * c.gem, 20 * c.sand, 5, 20 * c.sand};
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(grown[i].cnt, want[i]) << i;
            EXPECT_EQ(grown[i].name, table[i].name + "(" + CommonUtils::getKiroMegaSt(want[i]) + ")") << i;
        }
        // A key is left alone, so its name gets no amount in brackets.
        EXPECT_EQ(grown[7].cnt, 0);
        EXPECT_EQ(grown[7].name, "m7");
    }
    // How the amounts read in the gacha's names.
    struct Name {
        int floor;
        size_t row;
        const char* name;
    };
    // Twenty times the table above: 20 x 4 = 80 is written out, 20 x 940 = 18,800 becomes 18.8K,
    // 1,880 is rounded to 1.9K, and a million changes to M.
    for (const Name& n : {Name{1, 1, "m1(80)"}, Name{1000, 0, "m0(18.8K)"}, Name{1000, 1, "m1(1.9K)"},
                          Name{555000, 0, "m0(1.0M)"}, Name{555000, 5, "m5(5)"}}) {
        std::vector<gatyaItem> grown = table;
        ShopRules::growGatyaMaterials(grown, n.floor);
        EXPECT_EQ(grown[n.row].name, n.name) << n.floor;
    }
}

TEST_F(ShopTest, ThousandBagsAtAHighFloorThroughTheMultiplierButtons) {
    // Floor 1000: ruby bags hold 100 + 94; gold 1000 + 940; magic sand 50 + 940.
    store()->setInt("key_st_crystal", 10007);
    // The store holds 3,999,999 rubies, one short of the next million, so the purchase has to
    // carry.
    store()->setInt("key_st_gem_0", 999999);
    store()->setInt("key_st_gem_mega_0", 3);
    store()->setInt("key_st_gem_1", 5);
    // Stored before the shop opens, as its rows are filled with amounts for this floor.
    store()->setInt("key_max_floor", 1000);
    store()->flush();
    auto* shop = openFromHub<ShopLayer>(HomeScene::kBtnShop);
    ASSERT_NE(shop, nullptr);
    const int want[5] = {1940, 194, 194, 194, 990};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(shop->shopItemList[size_t(row)].getCnt, want[row]) << row;
        EXPECT_EQ(shop->shopItemList[size_t(row)].discript, "x " + CommonUtils::formatNumber(want[row]))
            << row;
    }
    tap(shop->rowBuyButton(1));
    step();
    struct Step {
        int button;
        const char *amount, *price;
    };
    // Each button multiplies the bag of 194 and its price of 10. Amounts are written with
    // separators and prices without.
    for (const Step& s : {Step{ItemDetailLayer::kTagTimes10, "x 1,940", "x 100"},
                          Step{ItemDetailLayer::kTagTimes100, "x 19,400", "x 1000"},
                          Step{ItemDetailLayer::kTagTimes1000, "x 194,000", "x 10000"}}) {
        ItemDetailLayer* d = detail(shop);
        ASSERT_NE(d, nullptr);
        tap(findButton(d, s.button));
        step();
        // The tap changes the multiplier, so the labels are read from the detail that is in place
        // afterwards.
        d = detail(shop);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(labelText(d, ItemDetailLayer::kCostLabelTag), s.price);
        const std::vector<std::string> texts = labelsOf(d);
        EXPECT_NE(std::find(texts.begin(), texts.end(), s.amount), texts.end()) << s.amount;
    }
    EXPECT_EQ(shop->itemCntTimes, 1000);
    ItemDetailLayer* d = detail(shop);
    for (int tag :
         {ItemDetailLayer::kTagTimes10, ItemDetailLayer::kTagTimes100, ItemDetailLayer::kTagTimes1000})
        EXPECT_EQ(findButton(d, tag), nullptr) << "no multiplier after x1000";
    eng::MenuItem* buy = findButton(d, ItemDetailLayer::kTagBuy);
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->isEnabled());
    tap(buy);
    step();
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 7);
    // 3,999,999 + 194,000 rubies.
    EXPECT_EQ(store()->getInt("key_st_gem_mega_0", -1), 4);
    EXPECT_EQ(store()->getInt("key_st_gem_0", -1), 193999);
    // The neighbouring gem must not change: row 1 pays into gem 0 alone.
    EXPECT_EQ(store()->getInt("key_st_gem_1", -1), 5);
    EXPECT_EQ(store()->getInt("key_shop_buy_cnt_1", -1), 1);
    EXPECT_EQ(shop->itemCntTimes, 1);
    // The shop's own cube label has to follow the purchase too, not just the store.
    EXPECT_EQ(labelText(shop, 3), "7");
}
