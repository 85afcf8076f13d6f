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
