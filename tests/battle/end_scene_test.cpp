// Wipe, escape, the automatic restart, drops counted at death, the item box kept for good, and the
// treasure box's ad bonus, on the real screen.
#include "battle/GameGetItemListLayer.h"
#include "core/StoreKeys.h"
#include "core/ui/LoadingScene.h"
#include "victory_support.h"

namespace {

using victory_test::holdEveryone;
using victory_test::killEnemies;
using victory_test::VictoryFixture;

class EndSceneTest : public VictoryFixture {};

TEST_F(EndSceneTest, AWipeWritesBothListsAndReturnsToTheHub) {
    GameScene* g = battleAt(3);
    ASSERT_NE(g, nullptr);
    g->battle().box.itemBox.push_back(piece(g->battle().charaNo[0][0], 0, 40));
    g->battle().orders[0][0][2].enable = false;
    wipeParty(g);
    EXPECT_TRUE(logged("zenmetuProc1"));
    EXPECT_FALSE(logged("zenmetuProc2"));
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));
    EXPECT_TRUE(fileExists(OrderAbleFile::kPlistName));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 1);
    EXPECT_TRUE(store()->getBool(OrderAbleFile::kExistKey, false));
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", -1), 3);
    EXPECT_EQ(gm()->autoSortieRestartFlg, 0);
    EXPECT_FALSE(g->updateScheduled);
    // After 1.5 s the hub replaces the battle.
    ASSERT_TRUE(runUntil([] { return requested("HomeScene"); }, 200));
    stepFrames(1);
    EXPECT_EQ(runningName(), "HomeScene");
    EXPECT_FALSE(requested("LoadingScene"));

    // The next battle reads the box and the disabled order back.
    SceneRegistry::clearRequested();
    GameScene* again = startBattle();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->battle().box.itemBox.size(), 1u);
    EXPECT_EQ(again->battle().box.itemBox[0].itemRank, 40);
    EXPECT_FALSE(again->battle().orders[0][0][2].enable);
    EXPECT_TRUE(again->battle().orders[0][0][3].enable);
}

TEST_F(EndSceneTest, AnEscapeWritesBothListsAndReturnsToTheHub) {
    GameScene* g = battleAt(4);
    ASSERT_NE(g, nullptr);
    g->battle().purse.money.value = 777;
    g->battle().purse.money.mega = 0;
    gm()->sortieKbn = 5;
    g->pushBackBtn();
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));
    EXPECT_TRUE(fileExists(OrderAbleFile::kPlistName));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 0);
    EXPECT_EQ(store()->getInt("key_st_money", -1), 777);
    EXPECT_EQ(gm()->sortieKbn, 0);
    EXPECT_TRUE(requested("HomeScene"));
    g->pushBackBtn();  // a second press does not leave twice
    EXPECT_EQ(std::count(SceneRegistry::requested().begin(), SceneRegistry::requested().end(), "HomeScene"),
              1);
    stepFrames(1);
    EXPECT_EQ(runningName(), "HomeScene");
}

TEST_F(EndSceneTest, WithAutomaticSortieAWipeRestartsThroughTheLoadingScene) {
    SceneRegistry::add("LoadingScene", [] { return LoadingScene::createScene(); });
    store()->setBool("key_auto_sortie_flg", true);
    GameScene* g = battleAt(25);
    ASSERT_NE(g, nullptr);
    wipeParty(g);
    EXPECT_TRUE(logged("zenmetuProc2"));
    EXPECT_TRUE(logged("zenmetuProc3"));
    EXPECT_EQ(gm()->autoSortieRestartFlg, 1);
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", -1), 21);
    EXPECT_EQ(g->battle().restartCount, 75);
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));
    EXPECT_TRUE(fileExists(OrderAbleFile::kPlistName));
    // 75 frames later the restart screen, then a new battle on floor 21.
    ASSERT_TRUE(runUntil([] { return requested("LoadingScene"); }, 120));
    EXPECT_FALSE(requested("HomeScene"));
    ASSERT_TRUE(runUntil([] { return runningBattle() == nullptr; }, 5));
    ASSERT_TRUE(runUntil([] { return runningBattle() != nullptr; }, 200));
    GameScene* next = runningBattle();
    EXPECT_EQ(next->battle().floor.stageNo, 21);
    EXPECT_EQ(gm()->autoSortieRestartFlg, 0);
}

TEST_F(EndSceneTest, AWipeWaitsForTheItemListToClose) {
    GameScene* g = battleAt(2);
    ASSERT_NE(g, nullptr);
    g->pushItemListBtn();
    ASSERT_NE(dynamic_cast<GameGetItemListLayer*>(g->getChildByTag(popupTag)), nullptr);
    wipeParty(g);
    EXPECT_FALSE(logged("zenmetuProc1"));
    EXPECT_EQ(g->frozenFlg, 1);
    stepFrames(200);
    EXPECT_FALSE(requested("HomeScene"));
    g->afterGameGetItemListLayer();
    EXPECT_TRUE(logged("zenmetuProc1"));
    EXPECT_EQ(g->getChildByTag(popupTag), nullptr);
    ASSERT_TRUE(runUntil([] { return requested("HomeScene"); }, 200));
}

TEST_F(EndSceneTest, GoldAndGemsOfAFallenEnemyCountAtItsDeath) {
    GameScene* g = battleAt(30);
    ASSERT_NE(g, nullptr);
    const int before = g->battle().purse.money.value;
    g->battle().updateEnemyHp(0, -(g->battle().nowInfo[1][0].hp + 1));
    const int after = g->battle().purse.money.value;
    EXPECT_GT(after, before);
    // The party falls before any coin lands: the wipe's save holds the gold.
    wipeParty(g);
    EXPECT_EQ(store()->getInt("key_st_money", -1), after);
    EXPECT_EQ(store()->getInt("key_kill_zako", 0) + store()->getInt("key_kill_boss", 0), 1);
}

TEST_F(EndSceneTest, APieceSoldOrWornIsGoneFromTheBoxForGood) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    const GetItemInfo a = g->dropItemProc(eng::Vec2(300, 600), 50, false);
    const GetItemInfo b = g->dropItemProc(eng::Vec2(300, 600), 60, false);
    g->dropItemProc(eng::Vec2(300, 600), 70, false);
    ASSERT_EQ(g->battle().box.itemBox.size(), 3u);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 3);

    // Sold as the detail screen does it.
    const int money = g->battle().purse.money.value;
    g->callbackAddMoney(b.soldCoin, true);
    g->deleteDropItem(b.dropItemNo);
    EXPECT_EQ(g->battle().box.itemBox.size(), 2u);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 2);
    EXPECT_EQ(store()->getInt("key_st_money", -1), money + 25 * 60);
    // Worn: the piece leaves too.
    g->deleteDropItem(a.dropItemNo);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 1);
    g->deleteDropItem(a.dropItemNo);  // gone already: nothing happens
    EXPECT_EQ(g->battle().box.itemBox.size(), 1u);

    // A restart brings back only the piece still in the box.
    auto back = ItemBox::restore(store()->getInt(ItemBox::kCountKey, -1), [] { return 1; });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].itemRank, 70);
}

// The settings' rules: ItemBoxState. On the screen a sale by a setting is saved at once, and an
// automatic sale turns a drop into gold.
TEST_F(EndSceneTest, ASaleBySettingIsSavedAndAnAutomaticSalePaysTheDrop) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    const int owner = g->battle().charaNo[0][0];
    g->battle().charaEquip[owner].weapon.itemRank = 100;
    g->battle().charaEquip[owner].armor.itemRank = 100;
    ItemBoxState& box = g->battle().box;
    for (int rank : {60, 69, 70, 100, 150}) {
        GetItemInfo p = piece(owner, rank % 2, rank);
        p.dropItemNo = box.getNextDropItemNo();
        ItemBox::pushFront(box.itemBox, p);
    }
    const int money = g->battle().purse.money.value;
    g->afterDropItemSettingLayer(1, 1, 2, 1);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 3);
    EXPECT_GT(g->battle().purse.money.value, money);
    EXPECT_EQ(store()->getInt("key_st_money", -1), g->battle().purse.money.value);
    // With automatic sell rule 0 every drop turns into gold and the stored box does not grow.
    g->afterDropItemSettingLayer(0, 1, 0, 1);
    const int m2 = g->battle().purse.money.value;
    const GetItemInfo sold = g->dropItemProc(eng::Vec2(300, 600), 10, false);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 3);
    EXPECT_EQ(g->battle().purse.money.value, m2 + sold.soldCoin);
}

TEST_F(EndSceneTest, TheSixtyFirstDropPushesOutTheLastAndARestoredBoxKeepsSixty) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 61; ++i) g->dropItemProc(eng::Vec2(300, 600), 1 + i, false);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 60);

    // A stored box of 70 entries (outside input) restores 60.
    std::vector<GetItemInfo> big;
    for (int i = 0; i < 70; ++i) big.push_back(piece(g->battle().charaNo[0][0], 0, 1 + i));
    ASSERT_TRUE(eng::Files::get()->writePlist(ItemBox::toPlist(big), ItemBox::plistPath()));
    store()->setInt(ItemBox::kCountKey, 70);
    store()->flush();
    GameScene* again = startBattle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->battle().box.itemBox.size(), 60u);
    EXPECT_EQ(again->battle().box.itemBox.front().itemRank, 1);
    EXPECT_TRUE(logged("more than 60"));
}

TEST_F(EndSceneTest, ATreasureBoxOffersAnAdAndItsBonusKeepsTheBattlesGold) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    // The last interstitial long ago: a box offers an ad.
    store()->setInt(StoreKeys::kLastDispInterad, static_cast<int>(battle_test::kNow - 1000));
    g->createTreasureBox();
    const int tag = g->treasureBoxTag[5];
    ASSERT_GE(tag, 21);
    eng::Node* box = g->getChildByTag(tag);
    ASSERT_NE(box, nullptr);
    g->openTreasureBox(box->getPosition());
    EXPECT_EQ(g->getChildByTag(tag), nullptr);
    EXPECT_EQ(g->treasureBoxTag[5], -1);
    EXPECT_EQ(store()->getInt(StoreKeys::kLastDispInterad, 0), static_cast<int>(battle_test::kNow));
    stepFrames(10);
    ASSERT_NE(g->getChildByTag(battleAlertTag), nullptr);

    g->afterAdConfirm();
    // Gold earned while the ad runs is kept: the bonus goes into the battle's purse, and the purse
    // is what the store then holds.
    g->battle().purse.money.value += 1234;
    const int expected = g->battle().purse.money.value;
    const Purse before = g->battle().purse;
    stepFrames(70);
    EXPECT_GE(g->battle().purse.money.value, expected);
    EXPECT_EQ(store()->getInt("key_st_money", -1), g->battle().purse.money.value);
    const Purse stored = Purse::load();
    EXPECT_EQ(stored.money, g->battle().purse.money);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(stored.gem[k], g->battle().purse.gem[k]) << k;
    EXPECT_EQ(stored.magicSand, g->battle().purse.magicSand);
    EXPECT_EQ(stored.sphere, g->battle().purse.sphere);
    EXPECT_EQ(stored.crystal, g->battle().purse.crystal);
    const bool granted =
        g->battle().purse.money != before.money || g->battle().purse.gem[0] != before.gem[0] ||
        g->battle().purse.magicSand != before.magicSand || g->battle().purse.sphere != before.sphere ||
        g->battle().purse.crystal != before.crystal;
    EXPECT_TRUE(granted);
    EXPECT_NE(g->getChildByTag(battleAlertTag), nullptr);

    // Within 181 s of the ad a box gives gold or gems at once.
    const int64_t gold = int64_t{g->battle().purse.money.value} + g->battle().purse.gem[0].value;
    g->createTreasureBox();
    g->openTreasureBox(g->getChildByTag(g->treasureBoxTag[5])->getPosition());
    EXPECT_GT(int64_t{g->battle().purse.money.value} + g->battle().purse.gem[0].value, gold);
    EXPECT_TRUE(logged("treasurebox money") || logged("treasurebox gem"));
}

TEST_F(EndSceneTest, TreasureBoxesMoveIntoTheColumn) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    holdEveryone(g);
    std::vector<int> tags;
    for (int i = 0; i < 7; ++i) {
        g->moveTreasureBoxes();
        g->createTreasureBox();
        tags.push_back(g->treasureBoxTag[5]);
    }
    g->moveTreasureBoxes();
    // The newest five are kept in the column, newest at the bottom; the others slid out.
    EXPECT_EQ(g->treasureBoxTag[5], -1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g->treasureBoxTag[k], tags[6 - k]) << k;
    EXPECT_EQ(tags[0], 21);
    EXPECT_EQ(tags[6], 27);
    stepFrames(200);
    for (int k = 0; k < 5; ++k) {
        eng::Node* n = g->getChildByTag(g->treasureBoxTag[k]);
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->getPosition().y, 590 + 60 * k);
        EXPECT_FLOAT_EQ(n->getPosition().x, 45);
    }
    EXPECT_EQ(g->getChildByTag(tags[0]), nullptr);
    EXPECT_EQ(g->getChildByTag(tags[1]), nullptr);
}

}  // namespace

namespace {

// Nothing the player picked up or earned waits for an escape or a wipe: the box file follows each
// drop, and going to the background (where the system may end the app, or a closed window or a
// stop signal ends the run) saves the battle. A second reader of the store sees what is on disk.
TEST_F(EndSceneTest, ADropIsOnDiskAtOnceAndTheBackgroundSavesTheBattle) {
    GameScene* g = battleAt(41);
    ASSERT_NE(g, nullptr);
    const GetItemInfo a = g->dropItemProc(eng::Vec2(300, 600), 57, false);
    const GetItemInfo b = g->dropItemProc(eng::Vec2(300, 600), 63, false);
    {
        eng::Store disk;
        ASSERT_TRUE(disk.open(store()->path()));
        ASSERT_EQ(disk.getInt(ItemBox::kCountKey, -1), 2);
        const auto back = ItemBox::restore(2, [] { return 1; });
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].itemRank, b.itemRank);
        EXPECT_EQ(back[1].itemRank, a.itemRank);
        EXPECT_EQ(back[1].targetCharaNo, a.targetCharaNo);
    }
    g->battle().purse.money.value = 10421;
    g->battle().floor.killZako = 17;
    g->battle().floor.stageNo = 43;
    g->battle().orders[0][1][4].enable = false;
    app_.applicationDidEnterBackground();
    eng::Store disk;
    ASSERT_TRUE(disk.open(store()->path()));
    EXPECT_EQ(disk.getInt("key_st_money", -1), 10421);
    EXPECT_EQ(disk.getInt("key_kill_zako", -1), 17);
    EXPECT_EQ(disk.getInt("key_select_sortie_stage", -1), 43);
    EXPECT_EQ(disk.getInt(ItemBox::kCountKey, -1), 2);
    EXPECT_TRUE(disk.getBool(OrderAbleFile::kExistKey, false));
    EXPECT_TRUE(fileExists(OrderAbleFile::kPlistName));
    EXPECT_EQ(runningBattle(), g) << "the battle goes on after the background";
}

}  // namespace
