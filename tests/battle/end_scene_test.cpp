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

// --- the item box's model, without a screen ---

#include "battle/ItemBoxState.h"
#include "core/ItemBox.h"

namespace {

// A party of three (characters 4, 9, 12), each with its own weapon and armour pictures.
BattleState party(bool emptySlot1 = false) {
    BattleState s{};
    const int chara[3] = {4, 9, 12};
    for (int k = 0; k < 3; ++k) {
        s.charaNo[0][k] = chara[k];
        s.baseInfo[0][k].lv = 30;
        s.baseInfo[0][k].weaponNo = 100 + k;
        s.baseInfo[0][k].armorNo = 200 + k;
    }
    if (emptySlot1) {
        s.charaNo[0][1] = -1;
        s.baseInfo[0][1].lv = 0;
    }
    return s;
}

GetItemInfo boxPiece(int owner, int kind, int rank, int no) {
    GetItemInfo p;
    p.targetCharaNo = owner;
    p.itemKbn = kind;
    p.itemRank = rank;
    p.soldCoin = 25 * rank;
    p.dropItemNo = no;
    return p;
}

// The member and kind come from two draws (d % 3, d & 1), the rank from two more only when it is
// not given; an empty place hands the piece to the first member; the rank stays within 1..1000.
TEST(ItemBoxState, APieceIsDrawnForAMember) {
    struct Case {
        const char* name;
        bool emptySlot1;
        int32_t rank, floor;
        uint32_t d1, d2;  // member, kind
        uint32_t r1, r2;  // rank draws
        int32_t slot, kind, wantRank;
        int rankDraws;
    } const cases[] = {
        {"given rank", false, 57, 40, 4, 1, 0, 0, 1, 1, 57, 0},
        {"weapon of slot 2", false, 12, 40, 5, 2, 0, 0, 2, 0, 12, 0},
        // floor 340: 3 + 7 % 20 + 1, + 20 for r2 % 100 = 0.
        {"drawn rank", false, -1, 340, 0, 0, 7, 300, 0, 0, 3 + 7 + 1 + 20, 2},
        {"empty place", true, 40, 40, 1, 1, 0, 0, 0, 1, 40, 0},
        {"rank above the top", false, 5000, 40, 0, 0, 0, 0, 0, 0, 1000, 0},
        {"rank below 1", false, 0, 40, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BattleState s = party(c.emptySlot1);
        ItemBoxState box{};
        box.nextItemNo = 41;
        const uint32_t d[2] = {c.d1, c.d2}, r[2] = {c.r1, c.r2};
        int di = 0, ri = 0;
        const std::optional<GetItemInfo> p = box.makePiece(
            s, c.rank, c.floor, [&] { return d[di++]; }, [&] { return r[ri++]; }, 20240102, 93000);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(di, 2);
        EXPECT_EQ(ri, c.rankDraws);
        EXPECT_EQ(p->targetPartyNo, c.slot);
        EXPECT_EQ(p->targetCharaNo, s.charaNo[0][c.slot]);
        EXPECT_EQ(p->itemKbn, c.kind);
        EXPECT_EQ(p->itemNo, (c.kind == 1 ? 200 : 100) + c.slot);
        EXPECT_EQ(p->itemRank, c.wantRank);
        EXPECT_EQ(p->soldCoin, 25 * c.wantRank);
        EXPECT_EQ(p->dropItemNo, 42);
        EXPECT_EQ(box.nextItemNo, 42);
        EXPECT_EQ(p->itemGetDate, 20240102);
        EXPECT_EQ(p->itemGetTime, 93000);
    }
    // Nobody to own it: no piece.
    BattleState none{};
    for (int k = 0; k < 3; ++k) none.charaNo[0][k] = -1;
    ItemBoxState box{};
    EXPECT_FALSE(box.makePiece(
                        none, 10, 40, [] { return 0u; }, [] { return 0u; }, 0, 0)
                     .has_value());
}

// The box keeps the newest first and at most 60; automatic sort sorts each new piece in; with
// automatic sale a piece the rule marks is sold at once and the box does not grow.
TEST(ItemBoxState, APieceTakenIsKeptNewestFirstOrSoldAtOnce) {
    const ItemBoxState::WornRank worn = [](int32_t, int32_t) { return 100; };
    ItemBoxState box{};
    Purse purse;
    for (int i = 0; i < 61; ++i) EXPECT_TRUE(box.take(boxPiece(4, 0, 1 + i, i), worn, purse));
    ASSERT_EQ(box.itemBox.size(), 60u);
    EXPECT_EQ(box.itemBox.front().itemRank, 61);
    EXPECT_EQ(box.itemBox.back().itemRank, 2);
    EXPECT_EQ(purse.money.value, 0);

    ItemBoxState sorted{};
    sorted.autoSort = 1;
    sorted.sortSet = ItemBox::sortRank;
    for (int rank : {30, 90, 60}) sorted.take(boxPiece(4, 0, rank, rank), worn, purse);
    EXPECT_EQ(sorted.itemBox[0].itemRank, 90);
    EXPECT_EQ(sorted.itemBox[2].itemRank, 30);

    // Rule 0 sells everything; rule 2 only what the merge refuses (more than 30 below the worn 100).
    struct Case {
        int32_t rule, rank;
        bool kept;
    } const cases[] = {{0, 500, false}, {2, 69, false}, {2, 70, true}, {1, 100, false}, {1, 101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule * 1000 + c.rank);
        ItemBoxState b{};
        b.autoSold = 1;
        b.soldSet = c.rule;
        Purse p;
        EXPECT_EQ(b.take(boxPiece(4, 1, c.rank, 1), worn, p), c.kept);
        EXPECT_EQ(b.itemBox.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(p.money.value, c.kept ? 0 : 25 * c.rank);
    }
    // Without automatic sale nothing is sold.
    ItemBoxState off{};
    off.soldSet = 0;
    Purse p;
    EXPECT_TRUE(off.take(boxPiece(4, 1, 5, 1), worn, p));
    EXPECT_EQ(p.money.value, 0);
}

// A setting chosen keeps its rule and flag; applied, the box is sorted or sold by it now (the
// price into the purse), and a sale that finds nothing leaves the box unchanged.
TEST(ItemBoxState, ASettingAppliedSortsOrSellsTheBoxNow) {
    const ItemBoxState::WornRank worn = [](int32_t owner, int32_t kind) {
        return owner == 4 && kind == 0 ? 100 : 0;
    };
    ItemBoxState box{};
    Purse unused;
    for (int rank : {60, 69, 70, 100, 150}) box.take(boxPiece(4, 0, rank, rank), worn, unused);
    Purse purse;
    purse.money.value = 5;
    EXPECT_TRUE(box.applySetting(1, 2, ItemBox::sortRank, 0, worn, purse));
    EXPECT_EQ(box.sortSet, ItemBox::sortRank);
    EXPECT_EQ(box.autoSort, 0);
    ASSERT_EQ(box.itemBox.size(), 5u);
    EXPECT_EQ(box.itemBox[0].itemRank, 150);
    EXPECT_EQ(box.itemBox[4].itemRank, 60);

    EXPECT_TRUE(box.applySetting(1, 1, ItemBox::soldNoMerge, 1, worn, purse));
    EXPECT_EQ(box.soldSet, ItemBox::soldNoMerge);
    EXPECT_EQ(box.autoSold, 1);
    ASSERT_EQ(box.itemBox.size(), 3u);
    EXPECT_EQ(purse.money.value, 5 + 25 * (60 + 69));
    EXPECT_FALSE(box.applySetting(1, 1, ItemBox::soldNoMerge, 1, worn, purse));  // nothing more to sell
    EXPECT_EQ(box.itemBox.size(), 3u);

    // Not applied: only the setting changes.
    EXPECT_FALSE(box.applySetting(0, 1, ItemBox::soldAll, 0, worn, purse));
    EXPECT_EQ(box.soldSet, ItemBox::soldAll);
    EXPECT_EQ(box.autoSold, 0);
    EXPECT_EQ(box.itemBox.size(), 3u);
    EXPECT_EQ(purse.money.value, 5 + 25 * (60 + 69));
    // An owner outside the table is never marked.
    EXPECT_FALSE(box.checkSoldTargetItem(boxPiece(kCharaMstCount, 0, 1, 9), worn));
    EXPECT_TRUE(box.checkSoldTargetItem(boxPiece(4, 0, 1, 9), worn));
}

}  // namespace

// --- a floor fought by the battle state alone ---

namespace {

// The state's own step fells the three enemies of a floor: each fall is counted, pays its gold into
// the battle's purse and reports its drop, in the order they fell.
TEST(FloorState, ABattleStateAloneCountsAndReportsTheDropsOfItsFloor) {
    eng::Random::setDeterministic(7);
    BattleState s{};
    s.resetSides();
    s.floor.stageNo = 5;
    for (int k = 0; k < kBattleSlots; ++k) {
        charaStatusInfo& m = s.baseInfo[0][k];
        m.lv = 50;
        m.hp = 100000;
        m.attack = 5000;
        m.attackSpeed = 1.0f;
        s.nowInfo[0][k] = m;
        s.charaNo[0][k] = k;
        charaStatusInfo& e = s.baseInfo[1][k];
        e.lv = 5;
        e.hp = 3000 + 1000 * k;
        e.attackSpeed = 2.0f;
        e.rank = 3;
        e.exp = 11 + k;
        s.nowInfo[1][k] = e;
        s.gauge[0][k] = BattleRules::firstGauge(s.getWaitTimeForChara({0, k}), 0);
        s.gauge[1][k] = BattleRules::enemyGauge(e.attackSpeed, 0);
    }
    std::vector<BattleEvents::Drop> drops;
    std::vector<BattleEvents::Kill> kills;
    std::vector<BattleEvents::FloorEnd> ends;
    for (int frame = 0; frame < 3000 && ends.empty(); ++frame) {
        s.step(1);
        drops.insert(drops.end(), s.events.drops.begin(), s.events.drops.end());
        kills.insert(kills.end(), s.events.kills.begin(), s.events.kills.end());
        ends.insert(ends.end(), s.events.floorEnds.begin(), s.events.floorEnds.end());
    }
    // The floor is won and ends in the same step (the next floor's enemies are in).
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].kind, BattleEvents::FloorEndKind::Cleared);
    EXPECT_EQ(ends[0].floor, 5);
    EXPECT_EQ(s.floor.killZako, 3);
    EXPECT_EQ(s.floor.dayKillZako, 3);
    EXPECT_EQ(s.floor.eventKillCnt, 3);
    ASSERT_EQ(drops.size(), 3u);
    ASSERT_EQ(kills.size(), 3u);
    int64_t gold = 0;
    for (size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i].from, kills[i].victim) << i;
        EXPECT_EQ(drops[i].gold, 10 * (11 + drops[i].from.slot)) << i;  // no bonus
        EXPECT_FALSE(drops[i].piece) << i;                              // floor 5
        gold += drops[i].gold;
    }
    EXPECT_EQ(s.purse.money.value, gold);
    EXPECT_EQ(gold, 10 * (11 + 12 + 13));
}

}  // namespace
