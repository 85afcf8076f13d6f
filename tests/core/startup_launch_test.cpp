// The launch on a fresh store and on a normal start, driven through the application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "core/ExLayer.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "startup_support.h"
#include "support/ScriptedHost.h"

namespace {

using startup_test::kNow;

// Drives the application object's launch against a prepared store, package and device state, then
// reads back what it requested, stored, loaded and preloaded. Tests put their state into the
// shared store, director or GameManager first, because launch() reads it once and then steps a
// single frame to get the requested scene running. The base fixture registers plain named scenes
// for both first screens, so the running scene's name tells which branch was taken. Tests that
// check persistence reopen the store, which leaves only flushed data. A few tests skip launch()
// and call the application object directly.
class LaunchTest : public startup_test::FirstScreenFixture {
protected:
    // A store that has been through a first run and some play.
    void seedSavedGame() {
        // The tests that expect HomeScene all have this flag in the store; a launch without it is
        // a first run and writes the starting keys.
        store()->setBool("key_savedata_exist", true);
        // Slot 0 holds 1 where a first run writes 11, so a first run repeated by mistake shows
        // here. Slots 1 and 2 hold the same 12 and 13 that a first run writes and could not reveal
        // it.
        store()->setInt("key_member_st_key_pre_0", 1);
        store()->setInt("key_member_st_key_pre_5", 11);
        store()->setInt("key_member_st_key_pre_1", 12);
        store()->setInt("key_member_st_key_pre_2", 13);
        // 4, 5 and 3 all differ from the 0, 2 and 0 of a first run.
        store()->setInt("key_party_member_tactics_key_pre_0", 4);
        store()->setInt("key_party_member_tactics_key_pre_1", 5);
        store()->setInt("key_party_member_tactics_key_pre_2", 3);
        store()->setString("key_tactics_name_pre_0", "ボス戦");
        store()->setInt("key_last_login_bonus_date", 20230101);
        store()->setString("key_local_version", "0.9.0");
        // The launch must replace these four on a normal start too, so they hold values it would
        // not write itself. The login date and version above must survive instead.
        store()->setInt("key_last_disp_interad", 12345);
        store()->setInt("key_event_start_date", 1);
        store()->setInt("key_event_start_date_disp", 2);
        store()->setInt("key_event_end_date", 3);
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(store()->flush());
    }
};

TEST_F(LaunchTest, FreshInstallRunsThePrologueAndWritesTheFirstRunKeys) {
    ScriptedHost host;
    // The answer has to be in place before launch(), which asks the host for the version and
    // stores it.
    host.setResult("getVersionNo", eng::HostValue(std::string("2.3.4")));
    launch();

    // The whole list is compared, so a second scene request during the launch would fail as well.
    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"PrologueScene"}));
    EXPECT_EQ(runningName(), "PrologueScene");
    EXPECT_EQ(gm()->prologueKbn, 0);

    reopenStore();  // everything below reached the disk with the flush
    // The reads in this test pass defaults that differ from the expected values, so a key that was
    // never written fails instead of passing by its default.
    EXPECT_TRUE(store()->getBool("key_savedata_exist", false));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(store()->getInt("key_member_st_key_pre_" + std::to_string(k), -1), 11 + k);
    }
    EXPECT_EQ(store()->getInt("key_party_member_tactics_key_pre_0", -1), 0);
    EXPECT_EQ(store()->getInt("key_party_member_tactics_key_pre_1", -1), 2);
    EXPECT_EQ(store()->getInt("key_party_member_tactics_key_pre_2", -1), 0);
    const std::vector<std::string> names = {"攻撃重視",    "回復重視",    "援護重視",
                                            "命令セット3", "命令セット4", "命令セット5"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(store()->getString("key_tactics_name_pre_" + std::to_string(k), "<none>"), names[k]);
    }
    // Compared with the clock's own local date, not a literal: kNow is 22:13 UTC, which is already
    // the next day in zones two or more hours east.
    EXPECT_EQ(store()->getInt("key_last_login_bonus_date", 0), eng::Clock::localDate());
    EXPECT_EQ(store()->getString("key_local_version", "<none>"), "2.3.4");
    // The cast loses nothing: 1700000000 is below the 32-bit limit of 2147483647.
    EXPECT_EQ(store()->getInt("key_last_disp_interad", 0), static_cast<int>(kNow));
    EXPECT_EQ(store()->getInt("key_event_start_date", 0), 20200212);
    EXPECT_EQ(store()->getInt("key_event_start_date_disp", 0), 20200227);
    EXPECT_EQ(store()->getInt("key_event_end_date", 0), 20200405);
    for (int no = 29; no <= 34; ++no) {
        EXPECT_EQ(store()->getInt("key_member_st_key_pre_" + std::to_string(no), 0), -99) << no;
    }
    // Characters 3-28 stay locked: nothing is written for them.
    EXPECT_FALSE(store()->has("key_member_st_key_pre_3"));
    EXPECT_FALSE(store()->has("key_member_st_key_pre_28"));
}

TEST_F(LaunchTest, FreshInstallWithoutAHostVersionStoresAnEmptyVersion) {
    // No ScriptedHost is created here, so nothing has been set up to answer getVersionNo.
    launch();
    EXPECT_EQ(store()->getString("key_local_version", "<none>"), "");
    EXPECT_TRUE(store()->getBool("key_savedata_exist", false));
}

TEST_F(LaunchTest, NormalStartRunsTheHomeHubAndKeepsTheSave) {
    seedSavedGame();
    launch();

    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"HomeScene"}));
    EXPECT_EQ(runningName(), "HomeScene");
    reopenStore();
    // Never rewritten on a normal start.
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_0", -1), 1);
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_5", -1), 11);
    EXPECT_EQ(store()->getInt("key_party_member_tactics_key_pre_0", -1), 4);
    EXPECT_EQ(store()->getInt("key_party_member_tactics_key_pre_2", -1), 3);
    EXPECT_EQ(store()->getString("key_tactics_name_pre_0", ""), "ボス戦");
    // Only name 0 was seeded. Its neighbour staying absent shows that the six default names were
    // not filled in.
    EXPECT_FALSE(store()->has("key_tactics_name_pre_1"));
    EXPECT_EQ(store()->getInt("key_last_login_bonus_date", 0), 20230101);
    EXPECT_EQ(store()->getString("key_local_version", ""), "0.9.0");
    // Always rewritten, and flushed by the normal start too.
    EXPECT_EQ(store()->getInt("key_last_disp_interad", 0), static_cast<int>(kNow));
    EXPECT_EQ(store()->getInt("key_event_start_date", 0), 20200212);
    EXPECT_EQ(store()->getInt("key_event_start_date_disp", 0), 20200227);
    EXPECT_EQ(store()->getInt("key_event_end_date", 0), 20200405);
}

TEST_F(LaunchTest, ASecondLaunchAfterTheFirstRunStartsOnTheHomeHub) {
    launch();
    // Drops the first launch's scene, while the store stays open with the flag that launch wrote.
    eng::Director::get()->reset();
    // Without this the list would still start with PrologueScene from the first launch.
    SceneRegistry::clearRequested();
    AppDelegate again;
    ASSERT_TRUE(again.applicationDidFinishLaunching());
    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"HomeScene"}));
}

TEST_F(LaunchTest, HiddenCharactersFollowTheirStoredState) {
    struct Case {
        int no;
        bool stored;
        int value;
        int expected;
    };
    // Negative values become -99 and values from 0 up are kept: -5 turns into -99, while 0 and 51
    // stay as they are.
    const Case cases[] = {
        {29, false, 0, -99},  // never stored: default -1, hidden
        {30, true, -5, -99}, {31, true, -1, -99}, {32, true, 0, 0}, {33, true, 1, 1}, {34, true, 51, 51},
    };
    for (const Case& c : cases) {
        // Unstored cases are left out altogether, so that the launch meets a missing key and not a
        // stored 0.
        if (c.stored) store()->setInt("key_member_st_key_pre_" + std::to_string(c.no), c.value);
    }
    store()->setInt("key_member_st_key_pre_28", -1);  // outside 29-34: left alone
    launch();
    for (const Case& c : cases) {
        // The default 7 matches no expected value, so a missing key cannot pass.
        EXPECT_EQ(store()->getInt("key_member_st_key_pre_" + std::to_string(c.no), 7), c.expected) << c.no;
    }
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_28", 7), -1);
}

TEST_F(LaunchTest, TheClockCheckIsWaivedOnDevicesNotSetToJapanese) {
    const std::pair<const char*, int> cases[] = {{"ja", 0}, {"en", 1}, {"zh", 1}, {"fr", 1}};
    for (const auto& [lang, flag] : cases) {
        // Each pass is a launch of its own. The first one is a first run and leaves the saved-game
        // flag behind, so the later ones are normal starts; the flag checked here depends on the
        // language in both.
        eng::Director::get()->reset();
        eng::Device::setLanguage(lang);
        // 7 is neither possible result, which proves that the launch writes the flag for Japanese
        // as well and does not merely leave it at 0.
        gm()->timeCheckAllOkFlg = 7;
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(gm()->timeCheckAllOkFlg, flag) << lang;
    }
}

TEST_F(LaunchTest, GlobalStateComesFromTheStore) {
    store()->setBool("key_bgm_flg", false);
    store()->setBool("key_nof_flg", false);
    // The keys count from 1 and the array from 0: key_tutorial_3_no holds 30 and must arrive in
    // tutorialNo[2].
    for (int k = 1; k <= 7; ++k) store()->setInt("key_tutorial_" + std::to_string(k) + "_no", 10 * k);
    // These four start at values the launch must overwrite, so the checks below cannot pass on
    // leftovers in the shared GameManager.
    gm()->bgmId = 42;
    gm()->firstLoginBonusFlg = 1;
    gm()->koryujoOpenFlg = 1;
    gm()->firstHomeFlg = 0;
    launch();

    EXPECT_EQ(gm()->bgmFlg, 0);
    EXPECT_EQ(gm()->seFlg, 1);  // never stored: default on
    EXPECT_EQ(gm()->nofFlg, 0);
    EXPECT_EQ(gm()->bgmId, -1);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(gm()->tutorialNo[k], 10 * (k + 1));
    EXPECT_EQ(gm()->firstLoginBonusFlg, 0);
    EXPECT_EQ(gm()->koryujoOpenFlg, 0);
    EXPECT_EQ(gm()->firstHomeFlg, 1);
}

TEST_F(LaunchTest, TheEngineIsSetUpForTheGame) {
    launch();
    eng::Director* d = eng::Director::get();
    ASSERT_NE(d->getView(), nullptr);
    EXPECT_EQ(d->getView()->getTitle(), "Tervolk");
    EXPECT_EQ(d->getWinSize(), eng::Size(640, 1136));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d->isDisplayStats());
    // The fixture switches this off in SetUp, so true can only come from the launch.
    EXPECT_TRUE(eng::Device::isKeepScreenOn());
    // The comparison covers order as well as content. packageDirs() in UiFixture.h repeats the
    // list, so a new directory has to go into both.
    const std::vector<std::string> paths = {
        "object",      "home",    "ensei",    "armor",   "text",      "data",        "character", "game",
        "weapon",      "monster", "effect",   "tactics", "materials", "hihou",       "member",    "pvp",
        "achievement", "skill",   "roulette", "ranking", "drill",     "tutorial",    "story",     "shop",
        "guild",       "koryujo", "event",    "setting", "music/bgm", "music/effect"};
    EXPECT_EQ(eng::Files::get()->getSearchPaths(), paths);
}

TEST_F(LaunchTest, AViewThatExistsIsKept) {
    eng::View* view = eng::View::create("already");
    eng::Director::get()->setView(view);
    launch();
    // Comparing pointers shows that the launch adopts the view already set and does not build a
    // second one.
    EXPECT_EQ(eng::Director::get()->getView(), view);
}

TEST_F(LaunchTest, TheMasterTablesAreLoaded) {
    launch();
    // An empty name is what getCharaMst(0) gives when the package is missing, so a filled one
    // shows that the table was read.
    EXPECT_FALSE(CommonUtils::getCharaMst(0).name.empty());
    EXPECT_FALSE(CommonUtils::getMonsterInfo(153).name.empty());
    EXPECT_EQ(CommonUtils::getHihouData(79).lv, -1);
    EXPECT_EQ(CommonUtils::getStoryHihouData(3).lv, -1);
    EXPECT_EQ(CommonUtils::getSkillData(45).haveFlg, -1);
    EXPECT_FALSE(CommonUtils::getOrderActionInfo(13).name.empty());
    EXPECT_GT(CommonUtils::getNeedExpForLv(999), 0);
    EXPECT_GT(CommonUtils::getOfficeRankNeedStock(100), 0);
}

TEST_F(LaunchTest, EverySoundIsPreloadedEffectsFirst) {
    launch();
    // Built from the package's own lists, so adding a sound needs no change here. The effects list
    // is read first because that order is part of what is checked.
    std::vector<std::string> expected;
    for (const char* file : {"music_se_file.csv", "music_bgm_file.csv"}) {
        for (const CsvRow& row : CommonUtils::getCsvData(file)) expected.emplace_back(row.at("file"));
    }
    // Guards against two unreadable lists, where an empty expectation would equal an empty
    // recording.
    ASSERT_GT(expected.size(), 2u);
    std::vector<std::string> preloaded;
    for (const auto& e : eng::Audio::recorded()) {
        // The recording backend logs other operations too, such as "play".
        if (e.op == "preload") preloaded.push_back(e.file);
    }
    EXPECT_EQ(preloaded, expected);
    EXPECT_EQ(preloaded.front(), "commonSe.mp3");  // the file text is passed on unchanged
}

// The sound lists of a package made for the test: rows are passed on as they stand, in order.
TEST_F(LaunchTest, PreLoadMusicPassesEachFileCellOnUnchanged) {
    // The blank row must be skipped, and "c" must pass through without gaining an extension.
    writeFile("pkg/data/music_se_file.csv", "file\na.mp3\nsub/b.ogg\n\nc\n");
    // The file column comes second here, so it has to be found by its heading and not by its
    // position.
    writeFile("pkg/data/music_bgm_file.csv", "name,file\nx,home.mp3\n");
    // From here on the lists are looked up under pkg/data, not in the real package.
    eng::Files::get()->setAssetsRoot(dir_ + "/pkg");
    eng::Files::get()->setSearchPaths({"data"});
    app_.preLoadMusic(0);
    app_.preLoadMusic(1);
    app_.preLoadMusic(5);  // any kind but 0 is the music list
    std::vector<std::string> preloaded;
    for (const auto& e : eng::Audio::recorded()) {
        if (e.op == "preload") preloaded.push_back(e.file);
    }
    EXPECT_EQ(preloaded, (std::vector<std::string>{"a.mp3", "sub/b.ogg", "c", "home.mp3", "home.mp3"}));
}

TEST_F(LaunchTest, AMissingPackageStillLaunches) {
    // This folder is never created, so no package file can be found under it.
    eng::Files::get()->setAssetsRoot(dir_ + "/empty");
    launch();
    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"PrologueScene"}));
    EXPECT_EQ(CommonUtils::getCharaMst(0).name, "");
    EXPECT_TRUE(store()->getBool("key_savedata_exist", false));
}

TEST_F(LaunchTest, AnUnregisteredFirstSceneShowsAnEmptyMainLayer) {
    // Removes the fixture's named scenes, so that the null builder below is the entry the launch
    // finds.
    SceneRegistry::clear();
    // The launch registers the real first screens; one that cannot be built stands in for a
    // screen that is missing.
    SceneRegistry::add("PrologueScene", [] { return static_cast<eng::Scene*>(nullptr); });
    launch();
    eng::Scene* s = eng::Director::get()->getRunningScene();
    ASSERT_NE(s, nullptr);
    // The fallback must be an ExLayer under the usual tag, not just any scene without content.
    auto* layer = dynamic_cast<ExLayer*>(s->getChildByTag(mainLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_TRUE(logged("PrologueScene"));
}

TEST_F(LaunchTest, GLContextAttributes) {
    // Needs no launch(): the attributes are read back through a static call, without a view
    // object.
    app_.initGLContextAttrs();
    const eng::GLContextAttrs a = eng::View::getGLContextAttrs();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
}

}  // namespace
