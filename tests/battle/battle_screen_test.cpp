// The battle screen driven headless through its buttons: the speed button, treasure boxes, battle
// items, the item box's sell, merge and equip, and the sell and sort settings.
#include <algorithm>

#include "battle/BattleItemUseLayer.h"
#include "battle/GameGetItemDetailLayer.h"
#include "battle/GameGetItemListLayer.h"
#include "battle/SoldSettingLayer.h"
#include "battle_helpers.h"
#include "core/CommonUtils.h"
#include "core/ItemBox.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/SmallConfirmLayer.h"
#include "screen_support.h"

namespace {

using screen_test::BattleScreenTest;

// The ItemSt text of an equipped piece of that rank.
std::string itemSt(int rank) {
    GetItemInfo i;
    i.itemRank = rank;
    return CommonUtils::getItemStFromItemInfo(i);
}

class ScreenTest : public BattleScreenTest {
protected:
    // Nobody acts until the test lets them (no drops, no deaths, no gold).
    static void holdEveryone(GameScene* g) {
        battle_helpers::holdEveryone(g);
        g->battle().skillAuto = 0;
    }

    static std::string speedButtonFile(GameScene* g) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(findItem(g->getChildByTag(6), 6));
        auto* sp = item ? dynamic_cast<eng::Sprite*>(item->getNormalImage()) : nullptr;
        return sp ? sp->getFileName() : "";
    }

    // Opens the item box list through its button.
    static GameGetItemListLayer* openList(GameScene* g) {
        tapAt(553, 914);
        return dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag));
    }

    // From the open list: the piece's tile, then the detail popup's action button (31 sell,
    // 32 merge, 33 equip); returns the action screen.
    static GameGetItemDetailLayer* openAction(GameScene* g, int dropItemNo, int actionTag) {
        GameGetItemListLayer* list = openList(g);
        if (!list) return nullptr;
        tap(findItem(list, GameGetItemListLayer::kTileBase + dropItemNo));
        auto* detail =
            dynamic_cast<ItemDetailLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
        if (!detail) return nullptr;
        tap(findItem(detail, actionTag));
        return dynamic_cast<GameGetItemDetailLayer*>(detail->getChildByTag(popupTag));
    }

    static bool inBox(GameScene* g, int dropItemNo) {
        return std::any_of(g->battle().box.itemBox.begin(), g->battle().box.itemBox.end(),
                           [dropItemNo](const GetItemInfo& i) { return i.dropItemNo == dropItemNo; });
    }
};

TEST_F(ScreenTest, TheSpeedButtonCycles) {
    struct Case {
        bool hourglass;  // story treasure 2
        std::vector<int> speeds;
    };
    for (const Case& c : {Case{false, {2, 1, 2}}, Case{true, {2, 4, 1, 2}}}) {
        SCOPED_TRACE(c.hourglass);
        TearDown();
        SetUp();
        finishTutorial();
        if (c.hourglass) store()->setInt("key_story_hihou_key_2", 1);
        store()->flush();
        GameScene* g = startBattle();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->combatSpeed, 1);
        // During the walk-ins the button does nothing.
        tapAt(129, 917);
        EXPECT_EQ(g->combatSpeed, 1);
        ASSERT_TRUE(runUntilLoop(g));
        for (int want : c.speeds) {
            tapAt(129, 917);
            EXPECT_EQ(g->combatSpeed, want);
            EXPECT_EQ(store()->getInt("key_conbat_speed", 0), want);
            EXPECT_EQ(speedButtonFile(g), "speedBtn_" + std::to_string(want) + ".png");
        }
    }
}

TEST_F(ScreenTest, TappingATreasureBoxOpensIt) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->createTreasureBox();
    const int tag =
        g->treasureBoxTag[0] != -1 ? g->treasureBoxTag[0] : g->treasureBoxTag[kTreasureBoxSlots - 1];
    stepFrames(110);  // it walks in
    eng::Node* box = g->getChildByTag(tag);
    ASSERT_NE(box, nullptr);
    const int64_t before = int64_t{g->battle().purse.money.value} + g->battle().purse.gem[0].value +
                           g->battle().purse.gem[1].value + g->battle().purse.gem[2].value;
    eng::Audio::clearRecorded();
    tapAt(box->getPositionX(), box->getPositionY());
    EXPECT_EQ(g->getChildByTag(tag), nullptr);
    bool sound = false;
    for (const auto& e : eng::Audio::recorded()) sound = sound || e.file == "treasureBox.mp3";
    EXPECT_TRUE(sound);
    stepFrames(240);
    EXPECT_GT(int64_t{g->battle().purse.money.value} + g->battle().purse.gem[0].value +
                  g->battle().purse.gem[1].value + g->battle().purse.gem[2].value,
              before);
}

TEST_F(ScreenTest, AnItemUsedLastsTenFloorsWon) {
    store()->setInt("key_shop_item_cnt_16", 1);
    store()->setInt("key_conbat_speed", 4);
    store()->flush();
    GameScene* g = battleOnFloor(41);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->timeCheckOk = 1;

    tapAt(450, 914);
    auto* popup = dynamic_cast<BattleItemUseLayer*>(g->getChildByTag(battleItemLayerTag));
    ASSERT_NE(popup, nullptr);
    tap(popup->listButton(BattleItemUseLayer::kItemBtnBase + 16));
    EXPECT_EQ(g->getChildByTag(battleItemLayerTag), nullptr);
    EXPECT_EQ(store()->getInt("key_shop_item_cnt_16", -1), 0);
    EXPECT_EQ(g->battle().itemTurn[16], 10);
    EXPECT_EQ(store()->getInt("key_battle_item_hojo_turn_16", -1), 10);
    EXPECT_NE(g->getChildByTag(5001 + 16), nullptr);

    // Each floor won takes one; the icon goes with the last.
    for (int won = 1; won <= 10; ++won) {
        ASSERT_TRUE(runUntilLoop(g, 2000));
        holdEveryone(g);
        const int floor = g->battle().floor.stageNo;
        for (int j = 0; j < kBattleSlots; ++j)
            if (g->battle().baseInfo[1][j].lv > 0)
                g->battle().updateEnemyHp(j, -g->battle().nowInfo[1][j].hp);
        for (int f = 0; f < 2000 && g->battle().floor.stageNo == floor; ++f) stepFrames(1);
        ASSERT_NE(g->battle().floor.stageNo, floor);
        EXPECT_EQ(g->battle().itemTurn[16], 10 - won);
        EXPECT_EQ(store()->getInt("key_battle_item_hojo_turn_16", -1), 10 - won);
        EXPECT_EQ(g->getChildByTag(5001 + 16) != nullptr, won < 10);
    }
}

TEST_F(ScreenTest, AnItemWithNoPiecesOffersTheShopAndChangesNothing) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    tapAt(450, 914);
    auto* popup = dynamic_cast<BattleItemUseLayer*>(g->getChildByTag(battleItemLayerTag));
    ASSERT_NE(popup, nullptr);
    tap(popup->listButton(BattleItemUseLayer::kItemBtnBase + 15));
    EXPECT_NE(dynamic_cast<SmallConfirmLayer*>(popup->getChildByTag(innerPopupTag)), nullptr);
    EXPECT_EQ(g->battle().itemTurn[15], 0);
    EXPECT_FALSE(store()->has("key_shop_item_cnt_15"));
    EXPECT_EQ(g->getChildByTag(5001 + 15), nullptr);
}

TEST_F(ScreenTest, SellingFromTheBoxPaysItsPriceAndRemovesIt) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    const GetItemInfo item = piece(g, 1, 0, 40);
    g->battle().box.itemBox.push_back(item);
    const int before = g->battle().purse.money.value;
    GameGetItemDetailLayer* screen = openAction(g, item.dropItemNo, ItemDetailLayer::kTagSold);
    ASSERT_NE(screen, nullptr);
    tap(findItem(screen, GameGetItemDetailLayer::kSoldBtn));
    EXPECT_EQ(g->battle().purse.money.value, before + 25 * 40);
    EXPECT_FALSE(inBox(g, item.dropItemNo));
    EXPECT_EQ(store()->getInt("key_st_money", -1), g->battle().purse.money.value);
    // A fresh list took the old one's place, without the piece and without popups on it.
    auto* list = dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->dropItemList.empty());
    EXPECT_EQ(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag), nullptr);
}

TEST_F(ScreenTest, MergingRaisesTheWornPieceAndEquippingReplacesIt) {
    struct Case {
        int action;      // 32 merge, 33 equip
        int kind;        // 0 weapon, 1 armour
        int worn, drop;  // ranks
        int want;        // rank worn after; -1 refused
    };
    const Case cases[] = {
        {ItemDetailLayer::kTagGosei, 0, 100, 70, 107},  // thirty below: allowed
        {ItemDetailLayer::kTagGosei, 0, 100, 69, -1},   // refused, grey button
        {ItemDetailLayer::kTagGosei, 1, 10, 5, 11},     // at least one more
        {ItemDetailLayer::kTagEquip, 1, 100, 40, 40},   // equip takes a lower rank too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        TearDown();
        SetUp();
        const int owner = 0;  // the first run's party: character 0 in slot 0
        const char* key = c.kind == 0 ? "key_chara_weapon_info_0" : "key_chara_armor_info_0";
        store()->setString(key, itemSt(c.worn));
        store()->flush();
        GameScene* g = battleOnFloor(35);
        ASSERT_NE(g, nullptr);
        holdEveryone(g);
        ASSERT_EQ(g->battle().charaNo[0][0], owner);
        const int statBefore =
            c.kind == 0 ? g->battle().nowInfo[0][0].weaponAtk : g->battle().nowInfo[0][0].armorDef;
        const GetItemInfo item = piece(g, 0, c.kind, c.drop);
        g->battle().box.itemBox.push_back(item);

        GameGetItemDetailLayer* screen = openAction(g, item.dropItemNo, c.action);
        ASSERT_NE(screen, nullptr);
        const int btnTag = c.action == ItemDetailLayer::kTagGosei ? GameGetItemDetailLayer::kGoseiBtn
                                                                  : GameGetItemDetailLayer::kEquipBtn;
        eng::MenuItem* btn = findItem(screen, btnTag);
        ASSERT_NE(btn, nullptr);
        EXPECT_EQ(btn->isEnabled(), c.want >= 0);
        if (c.want < 0) {
            screen->pushGoseiBtn();  // even called directly, a refused merge does nothing
            EXPECT_TRUE(inBox(g, item.dropItemNo));
            EXPECT_EQ(CommonUtils::getItemInfoForSt(store()->getString(key, "")).itemRank, c.worn);
            continue;
        }
        tap(btn);
        EXPECT_FALSE(inBox(g, item.dropItemNo));
        EXPECT_EQ(CommonUtils::getItemInfoForSt(store()->getString(key, "")).itemRank, c.want);
        const GetItemInfo& worn =
            c.kind == 0 ? g->battle().charaEquip[owner].weapon : g->battle().charaEquip[owner].armor;
        EXPECT_EQ(worn.itemRank, c.want);
        // The member's stat follows the new rank (a first run has no treasures to add to it).
        const int level =
            c.kind == 0 ? g->battle().baseInfo[0][0].weaponLv : g->battle().baseInfo[0][0].armorLv;
        const int kaku =
            c.kind == 0 ? g->battle().baseInfo[0][0].weaponKakuLv : g->battle().baseInfo[0][0].armorKakuLv;
        auto value = [&](int rank) {
            return c.kind == 0 ? CommonUtils::getWeaponCorrectValue(level, rank, kaku)
                               : CommonUtils::getArmorCorrectValue(level, rank, kaku);
        };
        EXPECT_EQ(statBefore, value(c.worn));
        EXPECT_EQ(c.kind == 0 ? g->battle().nowInfo[0][0].weaponAtk : g->battle().nowInfo[0][0].armorDef,
                  value(c.want));
    }
}

TEST_F(ScreenTest, APieceThatLeftTheBoxIsNeitherSoldNorWorn) {
    for (int action : {int(ItemDetailLayer::kTagSold), int(ItemDetailLayer::kTagEquip)}) {
        SCOPED_TRACE(action);
        TearDown();
        SetUp();
        GameScene* g = battleOnFloor(35);
        ASSERT_NE(g, nullptr);
        holdEveryone(g);
        const GetItemInfo item = piece(g, 0, 0, 300);
        g->battle().box.itemBox.push_back(item);
        GameGetItemDetailLayer* screen = openAction(g, item.dropItemNo, action);
        ASSERT_NE(screen, nullptr);
        // Pushed out of the box (by the 61st drop, say) while its screen is open.
        ASSERT_TRUE(ItemBox::remove(g->battle().box.itemBox, item.dropItemNo));
        const int money = g->battle().purse.money.value;
        const std::string worn = store()->getString("key_chara_weapon_info_0", kItemStDefault);
        tap(findItem(screen, action == ItemDetailLayer::kTagSold ? GameGetItemDetailLayer::kSoldBtn
                                                                 : GameGetItemDetailLayer::kEquipBtn));
        EXPECT_EQ(g->battle().purse.money.value, money);
        EXPECT_EQ(store()->getString("key_chara_weapon_info_0", kItemStDefault), worn);
        EXPECT_EQ(g->battle().charaEquip[0].weapon.itemRank, CommonUtils::getItemInfoForSt(worn).itemRank);
        EXPECT_TRUE(logged("no longer in the box"));
    }
}

TEST_F(ScreenTest, TheSellAndSortSettingsRoundTripThroughTheirKeys) {
    struct Case {
        int kbn;  // 1 sell, 2 sort
        int storedRule, storedAuto;
        int shownRule, shownAuto;  // what the popup reads (-1: nothing ticked)
        int battleRule;            // what the battle applies
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0},  // first use
        {1, 1, 1, 1, 1, 1},   {2, 2, 0, 2, 0, 2},
        {1, 7, 1, 2, 1, 2},    // any other value reads as 2: never "sell everything"
        {1, -1, 0, -1, 0, 2},  // closed with nothing ticked: nothing ticked, the battle applies 2
        {2, -1, 5, -1, 0, 2},  // likewise, and an auto flag that is neither 0 nor 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kbn * 100 + c.storedRule);
        TearDown();
        SetUp();
        store()->setInt(SoldSettingLayer::ruleKey(c.kbn), c.storedRule);
        store()->setInt(SoldSettingLayer::autoKey(c.kbn), c.storedAuto);
        store()->flush();
        GameScene* g = battleOnFloor(35);
        ASSERT_NE(g, nullptr);
        holdEveryone(g);
        EXPECT_EQ(c.kbn == 1 ? g->battle().box.soldSet : g->battle().box.sortSet, c.battleRule);
        GameGetItemListLayer* list = openList(g);
        ASSERT_NE(list, nullptr);
        const int btn =
            c.kbn == 1 ? GameGetItemListLayer::kSoldSettingBtn : GameGetItemListLayer::kSortSettingBtn;
        tap(findItem(list, btn));
        auto* setting =
            dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
        ASSERT_NE(setting, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(setting->checkFlg[i], i == c.shownRule ? 1 : 0);
        EXPECT_EQ(setting->autoFlg, c.shownAuto);

        // Tick the third option, flip the auto box, close.
        tap(findItem(setting, SoldSettingLayer::kOptionBase + 2));
        tap(findItem(setting, SoldSettingLayer::kOptionBase + 2));  // ticking it again keeps it
        tap(findItem(setting, SoldSettingLayer::kAutoBox));
        tap(findItem(setting, SoldSettingLayer::kCloseBtn));
        EXPECT_EQ(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag), nullptr);
        const int wantAuto = 1 - c.shownAuto;
        EXPECT_EQ(store()->getInt(SoldSettingLayer::ruleKey(c.kbn), -9), 2);
        EXPECT_EQ(store()->getInt(SoldSettingLayer::autoKey(c.kbn), -9), wantAuto);
        EXPECT_EQ(c.kbn == 1 ? g->battle().box.soldSet : g->battle().box.sortSet, 2);
        EXPECT_EQ(c.kbn == 1 ? g->battle().box.autoSold : g->battle().box.autoSort, wantAuto);

        // Opened again, it shows what was kept.
        tap(findItem(list, btn));
        setting = dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->checkFlg[2], 1);
        EXPECT_EQ(setting->autoFlg, wantAuto);
    }
}

TEST_F(ScreenTest, TheActionButtonsApplyTheRuleToTheBoxAtOnce) {
    store()->setString("key_chara_weapon_info_0", itemSt(100));
    store()->flush();
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    const GetItemInfo low = piece(g, 0, 0, 60), mid = piece(g, 0, 0, 80), high = piece(g, 0, 0, 150);
    g->battle().box.itemBox = {mid, low, high};
    GameGetItemListLayer* list = openList(g);
    ASSERT_NE(list, nullptr);

    // Sort by rank: the open list is rebuilt in the new order.
    tap(findItem(list, GameGetItemListLayer::kSortSettingBtn));
    auto* sort = dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
    ASSERT_NE(sort, nullptr);
    tap(findItem(sort, SoldSettingLayer::kOptionBase + 1));
    tap(findItem(sort, SoldSettingLayer::kActionBtn));
    list = dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->dropItemList.size(), 3u);
    EXPECT_EQ(list->dropItemList[0].itemRank, 150);
    EXPECT_EQ(list->dropItemList[2].itemRank, 60);

    // Sell what a merge refuses (more than 30 below the worn 100): only the 60 goes.
    const int money = g->battle().purse.money.value;
    tap(findItem(list, GameGetItemListLayer::kSoldSettingBtn));
    auto* sell = dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
    ASSERT_NE(sell, nullptr);
    tap(findItem(sell, SoldSettingLayer::kOptionBase + 2));
    tap(findItem(sell, SoldSettingLayer::kActionBtn));
    EXPECT_EQ(g->battle().purse.money.value, money + 25 * 60);
    list = dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->dropItemList.size(), 2u);
    for (const GetItemInfo& shown : list->dropItemList) EXPECT_NE(shown.dropItemNo, low.dropItemNo);
}

TEST_F(ScreenTest, TheOrderListOpensFromThePanelAndGoesBack) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    tapAt(320, 470 - 130);  // the panel's second block
    EXPECT_TRUE(g->detailOpenFlg);
    EXPECT_EQ(g->detailChara, 1);
    EXPECT_EQ(g->getChildByTag(1501), nullptr);
    ASSERT_NE(g->getChildByTag(4), nullptr);
    eng::Node* menu = g->getChildByTag(9);
    EXPECT_FALSE(findItem(menu, 2)->isVisible());
    EXPECT_TRUE(findItem(menu, 8)->isVisible());
    // A row toggles its order.
    const bool enabled = g->battle().orders[0][1][0].enable;
    tap(findItem(g->getChildByTag(4), 0));
    EXPECT_NE(g->battle().orders[0][1][0].enable, enabled);
    tap(findItem(menu, 8));
    EXPECT_FALSE(g->detailOpenFlg);
    EXPECT_EQ(g->getChildByTag(4), nullptr);
    EXPECT_NE(g->getChildByTag(1501), nullptr);
    EXPECT_TRUE(findItem(menu, 2)->isVisible());
}

// Closing a settings popup without applying keeps the settings only: the open list is not rebuilt
// and stays scrolled where it was. Applying rebuilds it.
TEST_F(ScreenTest, ClosingTheSettingsLeavesTheOpenListAsItWas) {
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    for (int i = 0; i < 40; ++i) g->battle().box.itemBox.push_back(piece(g, i % 3, i % 2, 10 + i));
    GameGetItemListLayer* list = openList(g);
    ASSERT_NE(list, nullptr);
    auto* grid = dynamic_cast<eng::ScrollView*>(list->getChildByTag(GameGetItemListLayer::kGridTag));
    ASSERT_NE(grid, nullptr);
    const eng::Vec2 top = grid->getContentOffset();
    grid->setContentOffset(eng::Vec2(top.x, top.y + 150));  // scrolled down a little
    const eng::Vec2 scrolled = grid->getContentOffset();
    ASSERT_NE(scrolled.y, top.y);
    const std::vector<int> order = [&] {
        std::vector<int> v;
        for (const auto& p : g->battle().box.itemBox) v.push_back(p.dropItemNo);
        return v;
    }();
    for (int kbn : {1, 2}) {
        tap(findItem(
            list, kbn == 1 ? GameGetItemListLayer::kSoldSettingBtn : GameGetItemListLayer::kSortSettingBtn));
        auto* setting =
            dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
        ASSERT_NE(setting, nullptr);
        tap(findItem(setting, SoldSettingLayer::kOptionBase + 1));
        tap(findItem(setting, SoldSettingLayer::kCloseBtn));
        EXPECT_EQ(g->getChildByTag(popupTag), list) << kbn;
        EXPECT_EQ(list->getChildByTag(GameGetItemListLayer::kGridTag), grid)
            << kbn << ": the list was rebuilt";
        EXPECT_EQ(grid->getContentOffset().y, scrolled.y) << kbn;
        EXPECT_EQ(g->battle().box.itemBox.size(), order.size());
    }
    EXPECT_EQ(g->battle().box.soldSet, 1);
    EXPECT_EQ(g->battle().box.sortSet, 1);
    // Applying the sort does rebuild it, in the new order.
    tap(findItem(list, GameGetItemListLayer::kSortSettingBtn));
    auto* sort = dynamic_cast<SoldSettingLayer*>(list->getChildByTag(GameGetItemListLayer::kPopupOnListTag));
    ASSERT_NE(sort, nullptr);
    tap(findItem(sort, SoldSettingLayer::kActionBtn));
    EXPECT_NE(list->getChildByTag(GameGetItemListLayer::kGridTag), grid);
    ASSERT_EQ(list->dropItemList.size(), order.size());
    EXPECT_EQ(list->dropItemList[0].itemRank, 49);
}

// A stored sell rule of 7 is rule 2 in the battle: with automatic selling on, a drop close to the
// owner's worn rank is kept, one more than 30 below it is sold.
TEST_F(ScreenTest, AnOddStoredSellRuleSellsOnlyWhatAMergeRefuses) {
    store()->setString("key_chara_weapon_info_0", itemSt(100));
    store()->setString("key_chara_armor_info_0", itemSt(100));
    store()->setInt("key_drop_item_sold_set", 7);
    store()->setInt("key_drop_item_auto_sold", 1);
    store()->flush();
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    ASSERT_EQ(g->battle().box.soldSet, 2);
    ASSERT_EQ(g->battle().charaNo[0][0], 0);
    const size_t before = g->battle().box.itemBox.size();
    int kept = 0, sold = 0;
    for (int i = 0; i < 30; ++i) {
        const int money = g->battle().purse.money.value;
        const GetItemInfo p = g->dropItemProc(eng::Vec2(300, 600), i % 2 ? 90 : 60, false);
        if (p.targetCharaNo != 0) continue;  // another member's worn rank
        const bool inTheBox = inBox(g, p.dropItemNo);
        if (p.itemRank == 90) {
            EXPECT_TRUE(inTheBox) << "rank 90 is within 30 of the worn 100";
            kept += inTheBox;
        } else {
            EXPECT_FALSE(inTheBox) << "rank 60 is more than 30 below";
            EXPECT_EQ(g->battle().purse.money.value, money + p.soldCoin);
            sold += !inTheBox;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(sold, 0);
    EXPECT_GE(g->battle().box.itemBox.size(), before + size_t(kept));
}

TEST(ItemActionRules, MergeRanks) {
    struct Case {
        int worn, drop, want;
    } cases[] = {{100, 70, 107}, {100, 69, -1}, {10, 5, 11}, {990, 995, 1000}, {50, 200, 70}, {1, 1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(GameGetItemDetailLayer::goseiRank(c.worn, c.drop), c.want) << c.worn << "/" << c.drop;
}

// A stored rule other than 0 and 1 reads as 2, the rule that sells least and sorts newest first
// (an odd value must never mean "sell everything").
TEST(ItemActionRules, StoredRulesOtherThanZeroAndOneReadAsTwo) {
    for (int v : {0, 1, 2}) EXPECT_EQ(SoldSettingLayer::checkedRule(v, "k"), v);
    for (int v : {-1, 3, 99, -2147483647, 2147483647})
        EXPECT_EQ(SoldSettingLayer::checkedRule(v, "k"), 2) << v;
}

}  // namespace

namespace {

// The movie row: a reward movie watched to the end opens the 900-second teleport window, shown as a
// countdown refreshed every 62 frames; the button comes back at the first tick at or after the
// end. A movie closed early gives nothing.
TEST_F(ScreenTest, TheMovieRowOpensTheTeleportWindowForNineHundredSeconds) {
    store()->setBool("key_ad_disp_movie", true);
    store()->flush();
    GameScene* g = battleOnFloor(35);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    g->timeCheckOk = 1;
    const int64_t start = eng::Clock::now();
    tapAt(450, 914);
    auto* popup = dynamic_cast<BattleItemUseLayer*>(g->getChildByTag(battleItemLayerTag));
    ASSERT_NE(popup, nullptr);
    eng::MenuItemSprite* movie = popup->listButton(BattleItemUseLayer::kMovieBtn);
    ASSERT_NE(movie, nullptr);
    auto caption = [&] {
        return dynamic_cast<eng::Label*>(movie->getChildByTag(BattleItemUseLayer::kCaptionTag));
    };
    EXPECT_TRUE(movie->isEnabled());
    EXPECT_TRUE(!caption() || !caption()->isVisible());

    // Closed before its end: no window, the counter unchanged.
    tap(movie);
    EXPECT_EQ(host_->count("showAdMovie"), 1);
    EXPECT_EQ(int(g->moviePausedFlg), 1);
    g->movieRewardCloseAd();
    stepFrames(1);
    EXPECT_EQ(popup->tenniStartTime, 0);
    EXPECT_EQ(store()->getInt("key_movie_ad", 0), 0);
    EXPECT_FALSE(store()->has("key_tenni_karigutu_start_time"));
    EXPECT_TRUE(movie->isEnabled());

    // Watched to the end.
    tap(movie);
    EXPECT_EQ(host_->count("showAdMovie"), 2);
    g->movieRewardGetReward();
    g->movieRewardCloseAd();
    stepFrames(1);
    EXPECT_EQ(int(g->moviePausedFlg), 0);
    EXPECT_EQ(store()->getInt("key_movie_ad", 0), 1);
    EXPECT_EQ(store()->getInt("key_tenni_karigutu_start_time", 0), int(start));
    EXPECT_EQ(popup->tenniStartTime, int(start));
    EXPECT_FALSE(movie->isEnabled());
    ASSERT_NE(caption(), nullptr);
    EXPECT_TRUE(caption()->isVisible());
    EXPECT_EQ(caption()->getString(), "15:00");
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), 900);

    // The countdown: 61 s later the next tick shows 13:59; between ticks the caption stands.
    eng::Clock::advance(61);
    stepFrames(62);
    EXPECT_EQ(caption()->getString(), "13:59");
    eng::Clock::advance(838);  // 1 s before the end
    stepFrames(62);
    EXPECT_EQ(caption()->getString(), "00:01");
    EXPECT_FALSE(movie->isEnabled());
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), 1);
    // At the end: the next tick gives the button back.
    eng::Clock::advance(1);
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), -1);
    stepFrames(62);
    EXPECT_EQ(popup->tenniStartTime, 0);
    EXPECT_TRUE(movie->isEnabled());
    EXPECT_FALSE(caption()->isVisible());

    // A popup opened during a window shows the countdown from the stored start.
    store()->setInt("key_tenni_karigutu_start_time", int(eng::Clock::now() - 300));
    store()->flush();
    popup->removeFromParent();
    stepFrames(1);
    tapAt(450, 914);
    popup = dynamic_cast<BattleItemUseLayer*>(g->getChildByTag(battleItemLayerTag));
    ASSERT_NE(popup, nullptr);
    movie = popup->listButton(BattleItemUseLayer::kMovieBtn);
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->isEnabled());
    ASSERT_NE(caption(), nullptr);
    EXPECT_EQ(caption()->getString(), "10:00");
}

}  // namespace
