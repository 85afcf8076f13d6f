// The victory on the real screen: what it writes, levels, the ending at floor 10000, and a kill of
// the process right after its save.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "core/StoreKeys.h"
#include "victory_support.h"

namespace {

using victory_test::holdEveryone;
using victory_test::killEnemies;
using victory_test::VictoryFixture;

class VictorySceneTest : public VictoryFixture {};

std::string key(const char* prefix, int n) {
    return StoreKeys::indexed(prefix, n);
}

TEST_F(VictorySceneTest, AVictoryWritesTheBattleKeysAndNoPropertyList) {
    GameScene* g = battleAt(5);
    ASSERT_NE(g, nullptr);
    const int no = g->battle().charaNo[0][0];
    ASSERT_GE(no, 0);
    // One more point of experience levels member 0 up (it is given the floor's three kills).
    g->battle().floor.needExp[0] = 1;
    const int lvBefore = g->battle().baseInfo[0][0].lv;
    const int moneyBefore = g->battle().purse.money.value;

    killEnemies(g);
    // Gold counts the moment the enemies fall, before any coin has landed.
    EXPECT_GT(g->battle().purse.money.value, moneyBefore);
    ASSERT_TRUE(runUntilPast(g, 5));
    EXPECT_TRUE(logged("victoryProc"));

    const FloorState& f = g->battle().floor;
    EXPECT_EQ(store()->getInt("key_st_money", -1), g->battle().purse.money.value);
    EXPECT_EQ(store()->getInt("key_st_money_mega", -1), g->battle().purse.money.mega);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(store()->getInt(key("key_st_gem_", k), -1), g->battle().purse.gem[k].value);
    EXPECT_EQ(store()->getInt("key_kill_zako", -1), 3);
    EXPECT_EQ(store()->getInt("key_day_kill_zako", -1), 3);
    EXPECT_EQ(store()->getInt("key_event_kill_enemy_cnt", -1), 3);
    EXPECT_GT(store()->getInt("key_lvup_cnt", -1), 0);
    EXPECT_EQ(store()->getInt("key_lvup_cnt", -1), f.lvUpCnt);
    EXPECT_EQ(store()->getInt(key("key_chara_lv_pre_", no), -1), lvBefore + 1);
    EXPECT_EQ(store()->getInt(key("key_chara_need_exp_", no), -1), f.needExp[0]);
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", -1), f.stageNo);
    EXPECT_EQ(store()->getInt("key_max_floor", -1), f.stageNo);
    EXPECT_EQ(store()->getInt("key_cr_clear_stage", -1), f.stageNo);
    // No property list.
    EXPECT_FALSE(fileExists(ItemBox::kPlistName));
    EXPECT_FALSE(fileExists(OrderAbleFile::kPlistName));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), -1);
    EXPECT_FALSE(store()->getBool(OrderAbleFile::kExistKey, false));

    // The next floor's enemies walk in and the fight goes on.
    EXPECT_TRUE(runUntilLoop(g));
    EXPECT_GT(g->battle().nowInfo[1][0].hp, 0);
}

TEST_F(VictorySceneTest, TheFirstClearOfFloor10000SavesBothListsAndAsksForTheEnding) {
    GameScene* g = battleAt(10000);
    ASSERT_NE(g, nullptr);
    GetItemInfo kept = piece(g->battle().charaNo[0][1], 1, 321);
    g->battle().box.itemBox.push_back(kept);
    killEnemies(g);
    ASSERT_TRUE(runUntilPast(g, 10000));
    EXPECT_EQ(gm()->prologueKbn, 1);
    EXPECT_TRUE(requested("PrologueScene"));
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));
    EXPECT_TRUE(fileExists(OrderAbleFile::kPlistName));
    EXPECT_TRUE(store()->getBool(OrderAbleFile::kExistKey, false));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), static_cast<int>(g->battle().box.itemBox.size()));
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", -1), 10001);
    EXPECT_EQ(store()->getInt("key_max_floor", -1), 10001);
    EXPECT_EQ(store()->getInt("key_cr_clear_stage", -1), 10001);
    stepFrames(2);
    EXPECT_EQ(runningName(), "PrologueScene");
}

TEST_F(VictorySceneTest, Floor10000AgainAfterAReincarnationAdvancesNormally) {
    GameScene* g = battleAt(10000, 25000);
    ASSERT_NE(g, nullptr);
    killEnemies(g);
    ASSERT_TRUE(runUntilPast(g, 10000));
    EXPECT_EQ(gm()->prologueKbn, 0);
    EXPECT_FALSE(requested("PrologueScene"));
    EXPECT_FALSE(fileExists(OrderAbleFile::kPlistName));  // (the item box is written by any drop)
    EXPECT_EQ(store()->getInt("key_max_floor", -1), 25000);
}

TEST_F(VictorySceneTest, Floor200000IsTheLastOne) {
    GameScene* g = battleAt(200000);
    ASSERT_NE(g, nullptr);
    eng::MessageBox::clearRecorded();
    killEnemies(g);
    // The victory leaves for the home hub in the frame it runs.
    ASSERT_TRUE(runUntil([] { return requested("HomeScene"); }));
    ASSERT_EQ(eng::MessageBox::recorded().size(), 1u);
    EXPECT_EQ(
        eng::MessageBox::recorded()[0],
        "現時点でのバージョンではこれ以降の階層に進むことはできません。バージョンアップをお待ちください。");
    EXPECT_TRUE(requested("HomeScene"));
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));
    EXPECT_EQ(store()->getInt("key_select_sortie_stage", -1), 200000);
}

// A seed whose generator's first draw is not a multiple of 3 (the boss gives a treasure).
uint32_t treasureSeed() {
    return battle_helpers::seedWhere([](std::mt19937& m) { return m() % 3 != 0; });
}

TEST_F(VictorySceneTest, AKillRightAfterAVictoryLosesNothingItPaid) {
    // Every treasure at its cap and every skill owned: the boss of floor 20 pays gems for a
    // treasure won again.
    for (int n = 0; n < kHihouCount; ++n) store()->setInt(key("key_hihou_key_", n), 200);
    for (int n = 0; n < kSkillCount; ++n) store()->setInt(key("key_skill_key_", n), 1);
    GameScene* g = battleAt(20);
    ASSERT_NE(g, nullptr);
    g->battle().floor.needExp[0] = 1;
    const int64_t gemsBefore = int64_t{g->battle().purse.gem[0].value} + g->battle().purse.gem[1].value +
                               g->battle().purse.gem[2].value;

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        killEnemies(g);
        // What the loop does on the victory flag, with the boss's draw fixed.
        g->unscheduleUpdate();
        g->updateScheduled = false;
        eng::Random::script({treasureSeed()});
        g->victoryProc();
        char line[256];
        const int n = std::snprintf(
            line, sizeof line, "%d %d %d %d %d %d %d %d %d %d\n", g->battle().purse.money.value,
            g->battle().purse.money.mega, g->battle().purse.gem[0].value, g->battle().purse.gem[1].value,
            g->battle().purse.gem[2].value, g->battle().floor.needExp[0], g->battle().baseInfo[0][0].lv,
            g->battle().floor.stageNo, g->battle().floor.killBoss, g->battle().floor.lvUpCnt);
        (void)!::write(fds[1], line, n);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 60000), 1);
    char buf[256] = {};
    ASSERT_GT(::read(fds[0], buf, sizeof buf - 1), 0);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    int v[10] = {};
    std::istringstream in(buf);
    for (int& x : v) in >> x;
    const int no = g->battle().charaNo[0][0];
    ASSERT_TRUE(eng::Store::get()->open(dir_ + "/store.db"));
    eng::Store* st = eng::Store::get();
    EXPECT_EQ(st->getInt("key_st_money", -1), v[0]);
    EXPECT_EQ(st->getInt("key_st_money_mega", -1), v[1]);
    EXPECT_EQ(st->getInt("key_st_gem_0", -1), v[2]);
    EXPECT_EQ(st->getInt("key_st_gem_1", -1), v[3]);
    EXPECT_EQ(st->getInt("key_st_gem_2", -1), v[4]);
    EXPECT_EQ(st->getInt(key("key_chara_need_exp_", no), -1), v[5]);
    EXPECT_EQ(st->getInt(key("key_chara_lv_pre_", no), -1), v[6]);
    EXPECT_EQ(st->getInt("key_select_sortie_stage", -1), v[7]);
    EXPECT_EQ(st->getInt("key_kill_boss", -1), v[8]);
    EXPECT_EQ(st->getInt("key_lvup_cnt", -1), v[9]);
    // The treasure won again at its cap paid at least rank 0's 100 gems, and they were saved.
    EXPECT_GE(int64_t{v[2]} + v[3] + v[4], gemsBefore + 100);
    EXPECT_EQ(v[7], 21);
    EXPECT_GE(v[8], 1);
}

TEST_F(VictorySceneTest, TreasuresAndSkillsOfABoss) {
    GameScene* g = battleAt(20);
    ASSERT_NE(g, nullptr);
    // A treasure not yet owned is won at level 1; owned, it levels up.
    g->getHihou(0);
    int won = -1;
    for (int n = 0; n < kHihouCount; ++n)
        if (store()->getInt(key("key_hihou_key_", n), -1) == 1) won = n;
    ASSERT_GE(won, 0);
    EXPECT_EQ(g->battle().hihou[won].lv, -1);  // the running battle keeps its table
    EXPECT_NE(g->getChildByTag(battleGetItemTag), nullptr);
    // A skill not owned (which one: VictoryRules) is owned and stored.
    g->getSkill();
    int got = -1;
    for (int n = 0; n < kSkillCount; ++n)
        if (g->battle().skills[n].haveFlg == 1 && store()->getInt(key("key_skill_key_", n), 0) == 1) got = n;
    ASSERT_GE(got, 0);
    g->getStoryHihou(3);
    EXPECT_EQ(store()->getInt("key_story_hihou_key_3", -1), 1);
    EXPECT_EQ(g->battle().storyHihou[3].lv, 1);
    EXPECT_NE(g->getChildByTag(battleAlertTag), nullptr);
}

TEST_F(VictorySceneTest, NoStoryPageIsDueWithoutTheOverlay) {
    GameScene* g = battleAt(5);
    ASSERT_NE(g, nullptr);
    // A table whose first unseen episode is on floor 5.
    g->battle().floor.storyCount = 2;
    g->battle().floor.storyData[0] = {5, 1, 0, -1};
    g->battle().floor.storyData[1] = {8, 2, 0, 2};
    GameScene::StoryLayerMaker saved = GameScene::storyLayerMaker;
    GameScene::storyLayerMaker = nullptr;
    EXPECT_EQ(g->storyCheckProc(5), 5);  // still the next unseen floor (no skip over it)
    EXPECT_EQ(g->storyLayerFlg, 0);
    EXPECT_EQ(store()->getInt("key_latest_story_floor", 0), 0);

    // With the overlay the episode opens, pauses the fight and is marked seen.
    static int made = 0;
    GameScene::storyLayerMaker = [](int, int) -> eng::Node* {
        ++made;
        return eng::Node::create();
    };
    EXPECT_EQ(g->storyCheckProc(5), 8);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(g->storyLayerFlg, 1);
    EXPECT_EQ(store()->getInt("key_latest_story_floor", 0), 5);
    EXPECT_FALSE(g->getCheckMoving());
    g->afterBattleStoryLayer();
    EXPECT_EQ(g->storyLayerFlg, 0);
    GameScene::storyLayerMaker = saved;
}

}  // namespace

namespace {

// saveData writes its whole set in one flush: every currency, counter, member and battle-item key,
// each with a value of its own so that a key left out or written from the wrong field shows.
TEST_F(VictorySceneTest, TheBattleSaveWritesItsWholeKeySet) {
    GameScene* g = battleAt(57);
    ASSERT_NE(g, nullptr);
    g->battle().purse.money.value = 1001;
    g->battle().purse.money.mega = 1002;
    for (int k = 0; k < 3; ++k) g->battle().purse.gem[k] = {1020 + k, 1010 + k};
    g->battle().purse.crystal = 1030;
    g->battle().purse.magicSand = {1032, 1031};
    g->battle().purse.sphere = {1034, 1033};
    g->battle().floor.killZako = 1040;
    g->battle().floor.killBoss = 1041;
    g->battle().floor.lvUpCnt = 1042;
    g->battle().floor.maxFloor = 1043;
    g->battle().floor.clearStage = 1044;
    g->battle().floor.dayKillZako = 1045;
    g->battle().floor.dayKillBoss = 1046;
    g->dayRein = 1047;
    g->battle().floor.eventKillCnt = 1048;
    for (int s = 0; s < 3; ++s) {
        g->battle().floor.needExp[s] = 2000 + s;
        g->battle().baseInfo[0][s].lv = 300 + s;
        g->battle().baseInfo[0][s].msLv = 5 + s;
    }
    for (int i = 0; i < kBattleItemKinds; ++i) g->battle().itemTurn[i] = 30 + i;
    g->saveData();

    eng::Store disk;  // only what reached the file
    ASSERT_TRUE(disk.open(store()->path()));
    const std::pair<std::string, int> expected[] = {
        {"key_st_money", 1001},           {"key_st_money_mega", 1002},
        {"key_st_gem_0", 1010},           {"key_st_gem_1", 1011},
        {"key_st_gem_2", 1012},           {"key_st_gem_mega_0", 1020},
        {"key_st_gem_mega_1", 1021},      {"key_st_gem_mega_2", 1022},
        {"key_st_crystal", 1030},         {"key_st_magic_sand", 1031},
        {"key_st_magic_sand_mega", 1032}, {"key_st_sphere", 1033},
        {"key_st_sphere_mega", 1034},     {"key_kill_zako", 1040},
        {"key_kill_boss", 1041},          {"key_lvup_cnt", 1042},
        {"key_max_floor", 1043},          {"key_cr_clear_stage", 1044},
        {"key_day_kill_zako", 1045},      {"key_day_kill_boss", 1046},
        {"key_day_rein", 1047},           {"key_event_kill_enemy_cnt", 1048},
        {"key_select_sortie_stage", 57},
    };
    for (const auto& [k, v] : expected) EXPECT_EQ(disk.getInt(k, -1), v) << k;
    for (int s = 0; s < 3; ++s) {
        const int no = g->battle().charaNo[0][s];
        EXPECT_EQ(disk.getInt(key("key_chara_need_exp_", no), -1), 2000 + s) << s;
        EXPECT_EQ(disk.getInt(key("key_chara_lv_pre_", no), -1), 300 + s) << s;
        EXPECT_EQ(disk.getInt(key("key_chara_mslv_pre_", no), -1), 5 + s) << s;
    }
    for (int i = 0; i < kBattleItemKinds; ++i)
        EXPECT_EQ(disk.getInt(key("key_battle_item_hojo_turn_", i), -1), 30 + i) << i;
}

}  // namespace

// --- the climb's model, without a screen ---

#include "battle/FloorState.h"

namespace {

using Kind = BattleEvents::FloorEndKind;

int32_t needForLv(int32_t L) {
    return 100 * L;
}
int32_t needForMsLv(int32_t m) {
    return 1000 + m;
}

// The floor's experience shared by the kills (a floor of fewer than three kills gives member 0
// the rest), levels up to the cap, master levels at 9999 with story treasure 3; members out of
// the line or at their cap neither grow nor are reported.
TEST(FloorState, TheVictorysGrowthSharesTheFloorByKillsAndLevelsUp) {
    struct Member {
        int32_t lv, msLv, need, kills, battleSt;
    };
    struct Want {
        bool reported;
        int32_t lv, msLv, need;
        bool levelled, msLevelled;
    };
    struct Case {
        const char* name;
        int32_t G;
        bool story3;
        Member m[3];
        Want w[3];
        int32_t levels;  // the level-up counter's rise
    } const cases[] = {
        // G 100: shares 50 + 50 x kills; member 0 gets the floor's 3 kills (200).
        {"kills filled",
         100,
         false,
         {{5, 0, 150, 0, 0}, {5, 0, 60, 0, 0}, {5, 0, 51, 0, 0}},
         {{true, 6, 0, 550, true, false}, {true, 5, 0, 10, false, false}, {true, 5, 0, 1, false, false}},
         1},
        // Enough for two levels at once: 1 - 1100 + 600 (level 6) + 700 (level 7).
        {"two levels",
         1100,
         false,
         {{5, 0, 1, 1, 0}, {5, 0, 5000, 1, 0}, {5, 0, 5000, 1, 0}},
         {{true, 7, 0, 201, true, false}, {true, 5, 0, 3900, false, false}, {true, 5, 0, 3900, false, false}},
         2},
        // The last level to the cap leaves the rest of the share in the need.
        {"out of the line and at the cap",
         100,
         false,
         {{5, 0, 1, 3, 1}, {999, 0, 1, 0, 0}, {998, 0, 1, 0, 0}},
         {{false, 5, 0, 1, false, false}, {false, 999, 0, 1, false, false}, {true, 999, 0, -49, true, false}},
         1},
        // One master level a victory: 500 - 600 + 1006 for the next.
        {"master level at 9999",
         300,
         true,
         {{9999, 4, 500, 3, 0}, {9999, 999, 1, 0, 0}, {0, 0, 0, 0, 0}},
         {{true, 9999, 5, 906, false, true},
          {false, 9999, 999, 1, false, false},
          {false, 0, 0, 0, false, false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState s{};
        FloorState f{};
        f.lvUpCnt = 7;
        for (int k = 0; k < 3; ++k) {
            s.baseInfo[0][k].lv = s.nowInfo[0][k].lv = c.m[k].lv;
            s.baseInfo[0][k].msLv = s.nowInfo[0][k].msLv = c.m[k].msLv;
            s.nowInfo[0][k].battleSt = c.m[k].battleSt;
            f.needExp[k] = c.m[k].need;
            f.floorKill[k] = c.m[k].kills;
        }
        BattleEvents ev;
        const bool any = f.growParty(s, c.G, c.story3, needForLv, needForMsLv, ev);
        EXPECT_EQ(f.lvUpCnt, 7 + c.levels);
        bool anyWanted = false;
        size_t reported = 0;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const Want& w = c.w[k];
            EXPECT_EQ(s.baseInfo[0][k].lv, w.lv);
            EXPECT_EQ(s.nowInfo[0][k].lv, w.lv);
            EXPECT_EQ(s.baseInfo[0][k].msLv, w.msLv);
            EXPECT_EQ(s.nowInfo[0][k].msLv, w.msLv);
            EXPECT_EQ(f.needExp[k], w.need);
            anyWanted = anyWanted || w.levelled || w.msLevelled;
            if (!w.reported) continue;
            ASSERT_LT(reported, ev.growths.size());
            const BattleEvents::Growth& g = ev.growths[reported++];
            EXPECT_EQ(g.who, (Combatant{0, k}));
            EXPECT_EQ(g.lv, w.lv);
            EXPECT_EQ(g.msLv, w.msLv);
            EXPECT_EQ(g.levelled, w.levelled);
            EXPECT_EQ(g.msLevelled, w.msLevelled);
        }
        EXPECT_EQ(reported, ev.growths.size());
        EXPECT_EQ(any, anyWanted);
    }
}

// The first clear of floor 10000 reaches 10001 (the ending); after a reincarnation it is an
// ordinary floor. Floor 200000 is the last one: the climb stops there.
TEST(FloorState, TheClimbEndsAtTheEndingsFirstClearAndAtTheLastFloor) {
    struct Case {
        int32_t stage, maxFloor, clearStage;
        bool ends;
        Kind kind;
        int32_t stageAfter, maxAfter, clearAfter;
    } const cases[] = {
        {10000, 10000, 10000, true, Kind::Ending, 10001, 10001, 10001},
        {10000, 10000, 12000, true, Kind::Ending, 10001, 10001, 12000},
        {10000, 25000, 25000, false, Kind::Cleared, 10000, 25000, 25000},
        {9999, 9999, 9999, false, Kind::Cleared, 9999, 9999, 9999},
        {200000, 200000, 200000, true, Kind::LastFloor, 200000, 200000, 200000},
        {199999, 199999, 199999, false, Kind::Cleared, 199999, 199999, 199999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        FloorState f{};
        f.stageNo = c.stage;
        f.maxFloor = c.maxFloor;
        f.clearStage = c.clearStage;
        BattleEvents ev;
        EXPECT_EQ(f.climbEnds(ev), c.ends);
        EXPECT_EQ(f.stageNo, c.stageAfter);
        EXPECT_EQ(f.maxFloor, c.maxAfter);
        EXPECT_EQ(f.clearStage, c.clearAfter);
        ASSERT_EQ(ev.floorEnds.size(), c.ends ? 1u : 0u);
        if (!c.ends) continue;
        EXPECT_EQ(ev.floorEnds[0].kind, c.kind);
        EXPECT_EQ(ev.floorEnds[0].floor, c.stage);
        EXPECT_EQ(ev.floorEnds[0].next, c.stageAfter);
    }
}

// The next floor: one up, or a skip (never over a boss or the story floor); the reach follows it
// (never down), and the new floor starts with no kills.
TEST(FloorState, TheNextFloorRaisesTheReachAndStartsWithNoKills) {
    struct Case {
        int32_t stage, maxFloor, clearStage, storyFloor;
        float skip1, skip2;
        int32_t next, maxAfter, clearAfter;
    } const cases[] = {
        {5, 5, 5, -1, 0, 0, 6, 6, 6},       {5, 40, 30, -1, 0, 0, 6, 40, 30},
        {5, 5, 5, -1, 1, 0, 7, 7, 7},        // skip by 2
        {5, 5, 5, -1, 1, 1, 8, 8, 8},        // skip by 3
        {5, 5, 5, 7, 1, 1, 7, 7, 7},         // the story floor stops the skip
        {18, 18, 18, -1, 1, 1, 20, 20, 20},  // so does the boss
        {19, 19, 19, -1, 1, 1, 20, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 100 + c.storyFloor);
        FloorState f{};
        f.stageNo = c.stage;
        f.maxFloor = c.maxFloor;
        f.clearStage = c.clearStage;
        f.floorKill[0] = 2;
        f.floorKill[2] = 1;
        BattleEvents ev;
        // The skip's draws: u near 1 misses any chance below 1, u = 0 takes any.
        const uint32_t d = c.skip1 < 1 ? 0xFFFFFFFFu : 0u;
        const BattleEvents::FloorEnd e = f.advance(
            c.storyFloor, c.skip1, c.skip2, [d] { return d; }, ev);
        EXPECT_EQ(f.stageNo, c.next);
        EXPECT_EQ(f.maxFloor, c.maxAfter);
        EXPECT_EQ(f.clearStage, c.clearAfter);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f.floorKill[k], 0) << k;
        EXPECT_EQ(e.kind, Kind::Cleared);
        EXPECT_EQ(e.floor, c.stage);
        EXPECT_EQ(e.next, c.next);
        ASSERT_EQ(ev.floorEnds.size(), 1u);
        EXPECT_EQ(ev.floorEnds[0].next, c.next);
    }
}

}  // namespace

namespace {

using battle_helpers::seedWhere;

// A boss floor's reward: the special boss's piece (its rank from its row: here always band 2),
// story treasure 3 on floor 8000 while not owned, else a treasure (two in three) of the floor's
// rank or the first skill not owned. Other floors give nothing and draw nothing.
TEST(FloorState, ABossFloorsRewardIsChosenByItsDraws) {
    using RK = BattleEvents::RewardKind;
    const uint32_t treasure = treasureSeed();
    const uint32_t skill = seedWhere([](std::mt19937& m) { return m() % 3 == 0; });
    const uint32_t uHigh = seedWhere([](std::mt19937& m) { return (m() >> 8) >= 0.8 * 16777216; });
    const uint32_t uLow = seedWhere([](std::mt19937& m) { return (m() >> 8) < 0.5 * 16777216; });
    const uint32_t piece = seedWhere([](std::mt19937& m) {
        m();
        return m() % 100 == 37;
    });
    float row[11] = {};
    row[2] = 100;
    struct Case {
        const char* name;
        int32_t floor, clearStage;
        bool spBoss, story3;
        std::vector<uint32_t> seeds;
        bool given;
        RK kind;
        int32_t rank, n;
    } const cases[] = {
        {"not a boss floor", 19, 19, true, false, {}, false, RK::Piece, 0, -1},
        {"special boss", 20, 20, true, false, {piece}, true, RK::Piece, 237, -1},
        {"story treasure", 8000, 8000, false, false, {}, true, RK::StoryTreasure, 0, 3},
        {"treasure, top of the band", 8000, 8000, false, true, {treasure, uHigh}, true, RK::Treasure, 4, -1},
        {"treasure below the clear stage",
         40,
         100,
         false,
         false,
         {treasure, uLow},
         true,
         RK::Treasure,
         0,
         -1},
        {"treasure above 1000", 1020, 1020, false, false, {treasure, uLow}, true, RK::Treasure, 1, -1},
        {"skill", 40, 40, false, false, {skill}, true, RK::Skill, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState s{};
        // The first not owned by rank: skill 2 (rank 0) before skill 0 (rank 1).
        s.skills[0].rank = 1;
        s.skills[1].haveFlg = 1;
        s.skills[2].rank = 0;
        for (int n = 3; n < kSkillCount; ++n) s.skills[n].haveFlg = 1;
        FloorState f{};
        f.stageNo = c.floor;
        f.clearStage = c.clearStage;
        eng::Random::script(c.seeds);
        BattleEvents ev;
        EXPECT_EQ(f.bossReward(s, c.spBoss, row, c.story3, ev), c.given);
        ASSERT_EQ(ev.rewards.size(), c.given ? 1u : 0u);
        // Every scripted seed was taken and no other: the next one is the stream's.
        eng::Random::script({999});
        EXPECT_EQ(eng::Random::seed(), 999u);
        if (!c.given) continue;
        EXPECT_EQ(ev.rewards[0].kind, c.kind);
        if (c.kind == RK::Piece || c.kind == RK::Treasure) {
            EXPECT_EQ(ev.rewards[0].rank, c.rank);
        }
        EXPECT_EQ(ev.rewards[0].n, c.n);
    }
    // Every skill owned: none to give.
    BattleState owned{};
    for (skillInfo& k : owned.skills) k.haveFlg = 1;
    FloorState f{};
    f.stageNo = 40;
    eng::Random::script({skill});
    BattleEvents ev;
    ASSERT_TRUE(f.bossReward(owned, false, row, false, ev));
    EXPECT_EQ(ev.rewards[0].kind, RK::Skill);
    EXPECT_EQ(ev.rewards[0].n, -1);
}

}  // namespace

namespace {

// The story at a victory: the first unseen episode of the first 14 rows is due on its own floor
// when a page can be shown (and is then seen); otherwise its floor is the next one a skip stops at.
TEST(FloorState, TheFirstUnseenEpisodeIsDueOnItsFloor) {
    struct Case {
        const char* name;
        int32_t f;
        bool canShow;
        int32_t seen0;
        int due;
        int32_t nextFloor;
        int32_t seenAfter[3];
    } const cases[] = {
        {"due", 5, true, 0, 0, 8, {1, 0, 0}},
        {"not yet its floor", 4, true, 0, -1, 5, {0, 0, 0}},
        {"no overlay", 5, false, 0, -1, 5, {0, 0, 0}},
        {"the first seen: the second is next", 5, true, 1, -1, 8, {1, 0, 0}},
        {"the second due, the third has no page", 8, true, 1, 1, -1, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorState f{};
        f.storyCount = 3;
        f.storyData[0] = {5, 1, c.seen0, -1};
        f.storyData[1] = {8, 2, 0, 2};
        f.storyData[2] = {12, -1, 0, -1};
        const FloorState::StoryCheck r = f.storyCheck(c.f, c.canShow);
        EXPECT_EQ(r.due, c.due);
        EXPECT_EQ(r.nextFloor, c.nextFloor);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f.storyData[k].seen, c.seenAfter[k]) << k;
    }
    // Only the first 14 rows count; a table all seen has nothing due.
    FloorState f{};
    f.storyCount = 16;
    for (int k = 0; k < 16; ++k) f.storyData[k] = {k + 1, k, k < 14 ? 1 : 0, -1};
    EXPECT_EQ(f.storyCheck(15, true).due, -1);
    EXPECT_EQ(f.storyCheck(15, true).nextFloor, -1);
}

}  // namespace
