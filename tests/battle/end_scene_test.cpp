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
    g->itemBox.push_back(piece(g->charaNo[0][0], 0, 40));
    g->orders[0][0][2].enable = false;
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
    ASSERT_EQ(again->itemBox.size(), 1u);
    EXPECT_EQ(again->itemBox[0].itemRank, 40);
    EXPECT_FALSE(again->orders[0][0][2].enable);
    EXPECT_TRUE(again->orders[0][0][3].enable);
}

TEST_F(EndSceneTest, AnEscapeWritesBothListsAndReturnsToTheHub) {
    GameScene* g = battleAt(4);
    ASSERT_NE(g, nullptr);
    g->purse.money.value = 777;
    g->purse.money.mega = 0;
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
    EXPECT_EQ(g->restartCount, 75);
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));
    EXPECT_TRUE(fileExists(OrderAbleFile::kPlistName));
    // 75 frames later the restart screen, then a new battle on floor 21.
    ASSERT_TRUE(runUntil([] { return requested("LoadingScene"); }, 120));
    EXPECT_FALSE(requested("HomeScene"));
    ASSERT_TRUE(runUntil([] { return runningBattle() == nullptr; }, 5));
    ASSERT_TRUE(runUntil([] { return runningBattle() != nullptr; }, 200));
    GameScene* next = runningBattle();
    EXPECT_EQ(next->floor.stageNo, 21);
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
    const int before = g->purse.money.value;
    g->updateEnemyHp(0, -(g->nowInfo[1][0].hp + 1));
    const int after = g->purse.money.value;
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
    const GetItemInfo c = g->dropItemProc(eng::Vec2(300, 600), 70, false);
    ASSERT_EQ(g->itemBox.size(), 3u);
    EXPECT_EQ(g->itemBox[0].dropItemNo, c.dropItemNo);  // newest first
    EXPECT_EQ(a.soldCoin, 25 * 50);

    // Sold as the detail screen does it.
    const int money = g->purse.money.value;
    g->callbackAddMoney(b.soldCoin, true);
    g->deleteDropItem(b.dropItemNo);
    EXPECT_EQ(g->itemBox.size(), 2u);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 2);
    EXPECT_EQ(store()->getInt("key_st_money", -1), money + 25 * 60);
    // Worn: the piece leaves too.
    g->deleteDropItem(a.dropItemNo);
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 1);
    g->deleteDropItem(a.dropItemNo);  // gone already: nothing happens
    EXPECT_EQ(g->itemBox.size(), 1u);

    // A restart brings back only the piece still in the box.
    auto back = ItemBox::restore(store()->getInt(ItemBox::kCountKey, -1), [] { return 1; });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].itemRank, 70);
}

TEST_F(EndSceneTest, SellAndSortSettingsOnTheBox) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    const int owner = g->charaNo[0][0];
    g->charaEquip[owner].weapon.itemRank = 100;
    g->charaEquip[owner].armor.itemRank = 100;
    for (int rank : {60, 69, 70, 100, 150}) {
        GetItemInfo p = piece(owner, rank % 2, rank);
        p.dropItemNo = g->getNextDropItemNo();
        ItemBox::pushFront(g->itemBox, p);
    }
    // Sort by rank now, then sell what the merge refuses (more than 30 below the worn rank).
    g->afterDropItemSettingLayer(1, 2, 1, 0);
    ASSERT_EQ(g->itemBox.size(), 5u);
    EXPECT_EQ(g->itemBox[0].itemRank, 150);
    EXPECT_EQ(g->itemBox[4].itemRank, 60);
    const int money = g->purse.money.value;
    g->afterDropItemSettingLayer(1, 1, 2, 1);
    EXPECT_EQ(g->soldSet, 2);
    EXPECT_EQ(g->autoSold, 1);
    ASSERT_EQ(g->itemBox.size(), 3u);
    EXPECT_EQ(g->purse.money.value, money + 25 * (60 + 69));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 3);
    // With automatic sell rule 0 every drop turns into gold and the box does not grow.
    g->afterDropItemSettingLayer(0, 1, 0, 1);
    const int m2 = g->purse.money.value;
    const GetItemInfo sold = g->dropItemProc(eng::Vec2(300, 600), 10, false);
    EXPECT_EQ(g->itemBox.size(), 3u);
    EXPECT_EQ(g->purse.money.value, m2 + sold.soldCoin);
}

TEST_F(EndSceneTest, TheSixtyFirstDropPushesOutTheLastAndARestoredBoxKeepsSixty) {
    GameScene* g = battleAt(6);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 61; ++i) g->dropItemProc(eng::Vec2(300, 600), 1 + i, false);
    ASSERT_EQ(g->itemBox.size(), 60u);
    EXPECT_EQ(g->itemBox.front().itemRank, 61);
    EXPECT_EQ(g->itemBox.back().itemRank, 2);

    // A stored box of 70 entries (outside input) restores 60.
    std::vector<GetItemInfo> big;
    for (int i = 0; i < 70; ++i) big.push_back(piece(g->charaNo[0][0], 0, 1 + i));
    ASSERT_TRUE(eng::Files::get()->writePlist(ItemBox::toPlist(big), ItemBox::plistPath()));
    store()->setInt(ItemBox::kCountKey, 70);
    store()->flush();
    GameScene* again = startBattle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->itemBox.size(), 60u);
    EXPECT_EQ(again->itemBox.front().itemRank, 1);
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
    g->purse.money.value += 1234;
    const int expected = g->purse.money.value;
    const Purse before = g->purse;
    stepFrames(70);
    EXPECT_GE(g->purse.money.value, expected);
    EXPECT_EQ(store()->getInt("key_st_money", -1), g->purse.money.value);
    const Purse stored = Purse::load();
    EXPECT_EQ(stored.money, g->purse.money);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(stored.gem[k], g->purse.gem[k]) << k;
    EXPECT_EQ(stored.magicSand, g->purse.magicSand);
    EXPECT_EQ(stored.sphere, g->purse.sphere);
    EXPECT_EQ(stored.crystal, g->purse.crystal);
    const bool granted = g->purse.money != before.money || g->purse.gem[0] != before.gem[0] ||
                         g->purse.magicSand != before.magicSand || g->purse.sphere != before.sphere ||
                         g->purse.crystal != before.crystal;
    EXPECT_TRUE(granted);
    EXPECT_NE(g->getChildByTag(battleAlertTag), nullptr);

    // Within 181 s of the ad a box gives gold or gems at once.
    const int64_t gold = int64_t{g->purse.money.value} + g->purse.gem[0].value;
    g->createTreasureBox();
    g->openTreasureBox(g->getChildByTag(g->treasureBoxTag[5])->getPosition());
    EXPECT_GT(int64_t{g->purse.money.value} + g->purse.gem[0].value, gold);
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
    g->purse.money.value = 10421;
    g->floor.killZako = 17;
    g->floor.stageNo = 43;
    g->orders[0][1][4].enable = false;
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

// --- a fallen enemy and the wipe in the climb's model, without a screen ---

#include "battle/FloorState.h"

namespace {

// The counter of a fallen enemy (a boss from rank 15), its gold (experience x 10 with the bonuses)
// and gem in the purse at once, the drop reported; every hundredth kill is due event points.
TEST(FloorState, AFallenEnemyCountsAndPaysAtOnce) {
    struct Case {
        const char* name;
        int32_t rank, exp, floor, killsBefore;
        uint32_t d1, d2;  // the drop draws
        int32_t gold, gem, gemAmount;
        bool piece, eventPoints;
        int32_t killsAfter;
    } const cases[] = {
        // Gold 37 x 10 = 370, + int(370 x 0.25) treasure, + int(370 x 10 / 100) skill, + int(370 x 0.5) sand.
        {"zako, no drop", 3, 37, 5, 0, 50, 0, 370 + 92 + 37 + 185, -1, 0, false, false, 1},
        // d1 % 101 = 4: gem 4 % 3 = 1 of 3000 / 150 + 1 = 21, + int(21 x 0.5).
        {"gem", 3, 37, 5, 41, 4, 0, 684, 1, 31, false, false, 42},
        // Above floor 20 a second draw % 101 <= 9 drops a piece.
        {"boss, piece", 15, 1, 40, 98, 100, 9, 10 + 2 + 1 + 5, -1, 0, true, false, 99},
        {"hundredth kill", 3, 1, 40, 99, 100, 10, 18, -1, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorState f{};
        f.stageNo = c.floor;
        f.killZako = 10;
        f.dayKillZako = 4;
        f.killBoss = 2;
        f.dayKillBoss = 1;
        f.eventKillCnt = c.killsBefore;
        charaStatusInfo enemy;
        enemy.rank = c.rank;
        enemy.exp = c.exp;
        Purse purse;
        purse.money.value = 1000;
        const uint32_t draws[2] = {c.d1, c.d2};
        int next = 0;
        BattleEvents ev;
        const FloorState::Fall fall = f.enemyDown(
            {1, 2}, enemy, 3000, {0.25f, 10, 0.5f}, purse, [&] { return draws[next++]; }, ev);
        const bool boss = c.rank >= 15;
        EXPECT_EQ(f.killZako, boss ? 10 : 11);
        EXPECT_EQ(f.dayKillZako, boss ? 4 : 5);
        EXPECT_EQ(f.killBoss, boss ? 3 : 2);
        EXPECT_EQ(f.dayKillBoss, boss ? 2 : 1);
        EXPECT_EQ(f.eventKillCnt, c.killsAfter);
        EXPECT_EQ(fall.eventPoints, c.eventPoints);
        EXPECT_EQ(fall.killCount, c.killsBefore + 1);
        EXPECT_EQ(purse.money.value, 1000 + c.gold);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(purse.gem[g].value, g == c.gem ? c.gemAmount : 0) << g;
        ASSERT_EQ(ev.drops.size(), 1u);
        const BattleEvents::Drop& d = ev.drops[0];
        EXPECT_EQ(d.from, (Combatant{1, 2}));
        EXPECT_EQ(d.gold, c.gold);
        EXPECT_EQ(d.gem, c.gem);
        EXPECT_EQ(d.gemAmount, c.gemAmount);
        EXPECT_EQ(d.piece, c.piece);
        EXPECT_EQ(next, c.floor > 20 ? 2 : 1);
    }
}

// The counters stop at their cap.
TEST(FloorState, KillCountersStopAtTheirCap) {
    FloorState f{};
    f.killZako = f.dayKillZako = StoreKeys::kCounterCap;
    charaStatusInfo enemy;
    Purse purse;
    BattleEvents ev;
    f.enemyDown(
        {1, 0}, enemy, 0, {}, purse, [] { return 50u; }, ev);
    EXPECT_EQ(f.killZako, StoreKeys::kCounterCap);
    EXPECT_EQ(f.dayKillZako, StoreKeys::kCounterCap);
    EXPECT_EQ(purse.money.value, 0);  // no experience, no gold
    EXPECT_EQ(ev.drops[0].gold, 0);
}

// A wipe resumes on its own floor, or with the automatic sortie on the first floor of the band of
// 20 (one band lower from a band's first floor).
TEST(FloorState, AWipeResumesOnTheRestartFloor) {
    struct Case {
        int32_t floor;
        bool restart;
        int32_t next;
    } const cases[] = {{25, true, 21}, {21, true, 1}, {40, true, 21}, {1, true, 1}, {25, false, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        FloorState f{};
        f.stageNo = c.floor;
        BattleEvents ev;
        const BattleEvents::FloorEnd e = f.wiped(c.restart, ev);
        EXPECT_EQ(e.kind, BattleEvents::FloorEndKind::Wiped);
        EXPECT_EQ(e.floor, c.floor);
        EXPECT_EQ(e.next, c.next);
        EXPECT_EQ(f.stageNo, c.floor);
        ASSERT_EQ(ev.floorEnds.size(), 1u);
        EXPECT_EQ(ev.floorEnds[0].next, c.next);
    }
}

}  // namespace
