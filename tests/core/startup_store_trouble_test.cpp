// What the launch tells the player about a save it cannot read or write: a damaged store set aside,
// a store that cannot be written (with the save kept), later failed saves, and save files that
// could not be read and were copied aside.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/ExLayer.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "startup_support.h"

namespace {

// Puts the store or the save files into trouble around a launch, then checks which messages the
// player gets, which first screen runs and what stays on disk. Damaged files are written into the
// per-test directory, while a full disk is a small tmpfs that one file fills and whose removal
// frees it again. Recorded message boxes are shared by the whole process, so they are cleared at
// set-up and before a second launch whose silence is checked. Tear-down has to close the store and
// unmount before the base fixture deletes the directory.
class StoreTroubleLaunchTest : public startup_test::FirstScreenFixture {
protected:
    void SetUp() override {
        FirstScreenFixture::SetUp();
        eng::MessageBox::clearRecorded();
    }
    void TearDown() override {
        // The callback goes first, so a failure met while closing has nothing left to call.
        store()->setOnFailure(nullptr);
        store()->close();
        // Must come before the base tear-down, because a directory with something mounted on it
        // cannot be removed. MNT_DETACH lets the unmount succeed even if a file on it is still
        // open.
        if (!disk_.empty()) ::umount2(disk_.c_str(), MNT_DETACH);
        FirstScreenFixture::TearDown();
    }
    static std::vector<std::string> messages() { return eng::MessageBox::recorded(); }
    void saveAGame() {
        store()->setBool("key_savedata_exist", true);
        store()->setInt("key_st_money", 12345);
        ASSERT_TRUE(store()->flush());
        // Closed so that tests can overwrite or reopen the file and the launch works from what is
        // on disk.
        store()->close();
    }
    // A tmpfs of 300 KB as the writable directory (unmounted at the end of the test); empty when
    // it cannot be mounted.
    std::string mountSmallDisk() {
        const std::string disk = dir_ + "/disk";
        std::filesystem::create_directories(disk);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=300k") != 0) return "";
        disk_ = disk;
        eng::Files::get()->setWritablePath(disk);
        return disk;
    }
    // Mount point of the tmpfs, set only once the mount has succeeded; while it is empty,
    // tear-down has nothing to unmount.
    std::string disk_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(StoreTroubleLaunchTest, ADamagedStoreIsToldWithWhereItWasKeptBeforeTheOpening) {
    saveAGame();
    // Replaces the closed store with 6000 bytes that are no database.
    writeFile("store.db", std::string(6000, 'x'));
    // Opening still succeeds, because the damaged file is moved aside and an empty store takes its
    // place. That is why the launch below is a first run.
    EXPECT_TRUE(store()->open(dir_ + "/store.db"));  // as the runner opens it
    const std::string aside = store()->setAsidePath();
    ASSERT_FALSE(aside.empty()) << store()->path() << " " << int(store()->problem());
    launch();
    EXPECT_EQ(runningName(), "PrologueScene");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(contains(messages()[0], "セーブデータを読み込めなかった")) << messages()[0];
    EXPECT_TRUE(contains(messages()[0], aside)) << messages()[0];
    EXPECT_EQ(std::string(6000, 'x'), test_support::readFile(aside));  // kept as it was
}

TEST_F(StoreTroubleLaunchTest, AFullDiskKeepsTheSavedGameAndSaysNothingCanBeSaved) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const std::string disk = mountSmallDisk();
    ASSERT_FALSE(disk.empty());
    // Moves the store from the fixture's own file onto the small disk.
    ASSERT_TRUE(store()->open(disk + "/store.db"));
    saveAGame();
    {
        std::ofstream fill(disk + "/fill", std::ios::binary);
        // Writes until the stream fails, which happens once a buffered block no longer fits. The
        // enclosing block closes the file before the store is opened again.
        while (fill.put('x')) {
        }
    }
    // The result is not checked: what counts is that the launch still finds the saved game and
    // reports the problem.
    store()->open(disk + "/store.db");
    launch();
    // The saved game, not the opening of a new one.
    EXPECT_EQ(runningName(), "HomeScene");
    EXPECT_EQ(store()->getInt("key_st_money", 0), 12345);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(contains(messages()[0], "ディスクの空きがない")) << messages()[0];
    EXPECT_TRUE(contains(messages()[0], "保存せずに遊ぶか、ゲームを終了")) << messages()[0];
    // Saves keep failing without another word; once there is room everything is written.
    store()->setInt("key_st_money", 20000);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(messages().size(), 1u);
    std::filesystem::remove(disk + "/fill");
    // Writes everything still pending from the failed saves, without the values being set again.
    EXPECT_TRUE(store()->flush());
    store()->close();
    // Reopening proves that the values are in the file and not only in memory.
    ASSERT_TRUE(store()->open(disk + "/store.db"));
    EXPECT_EQ(store()->getInt("key_st_money", 0), 20000);
    EXPECT_TRUE(store()->getBool("key_savedata_exist", false));
}

TEST_F(StoreTroubleLaunchTest, ADiskThatFillsDuringPlayIsToldOnceWithItsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const std::string disk = mountSmallDisk();
    ASSERT_FALSE(disk.empty());
    ASSERT_TRUE(store()->open(disk + "/store.db"));
    // Runs while there is still room, so the first-run keys are saved and no message appears.
    launch();
    EXPECT_TRUE(messages().empty());
    {
        std::ofstream fill(disk + "/fill", std::ios::binary);
        while (fill.put('x')) {
        }
    }
    // 300 values of 200 characters make 60,000 bytes, which need room the full disk cannot give.
    for (int i = 0; i < 300; ++i) store()->setString("play_" + std::to_string(i), std::string(200, 'p'));
    EXPECT_FALSE(store()->flush());
    // The second failure must stay silent; the single message counted below covers both.
    EXPECT_FALSE(store()->flush());
    ASSERT_EQ(messages().size(), 1u);
    // rfind with position 0 tests for a prefix, so the headline and the reason must open the
    // message in this order.
    EXPECT_EQ(messages()[0].rfind("進行状況を保存できません。\nディスクの空きがありません。", 0), 0u)
        << messages()[0];
    std::filesystem::remove(disk + "/fill");
    EXPECT_TRUE(store()->flush());
    store()->close();
    ASSERT_TRUE(store()->open(disk + "/store.db"));
    // The last value queued survived two failed flushes.
    EXPECT_EQ(store()->getString("play_299", ""), std::string(200, 'p'));
    EXPECT_TRUE(store()->getBool("key_savedata_exist", false));
}

TEST_F(StoreTroubleLaunchTest, ReasonsOfAFailedSave) {
    using P = eng::Store::Problem;
    struct Case {
        P problem;
        const char* reason;
    };
    for (const Case& c : {Case{P::Full, "ディスクの空きがありません。"},
                          Case{P::ReadOnly, "保存先に書き込むことができません。"},
                          Case{P::NotAFile, "保存先がファイルではありません。"},
                          Case{P::Other, "保存先への書き込みに失敗しました。"}}) {
        // Called without a launch. With false the text opens with the same headline as a save that
        // fails during play.
        const std::string text = AppDelegate::storeProblemText(c.problem, false);
        EXPECT_EQ(text.rfind("進行状況を保存できません。\n", 0), 0u) << text;
        EXPECT_TRUE(contains(text, c.reason)) << text;
    }
}

TEST_F(StoreTroubleLaunchTest, AnUnreadableSaveFileIsCopiedAsideAndToldOnce) {
    saveAGame();
    ASSERT_TRUE(store()->open(dir_ + "/store.db"));
    // The three entries go with the three files written below: item box, expedition and drill.
    store()->setInt("key_drop_item_data_cnt", 3);
    store()->setBool("key_ensei_data_exist_flg", true);
    store()->setBool("key_drill_monster_data_exist", true);
    ASSERT_TRUE(store()->flush());
    const std::string box =
        writeFile("dropItemListData.plist", "<?xml version=\"1.0\"?><plist><dict><key>dro");
    const std::string ensei = writeFile("enseiData.plist", "not a property list at all");
    ASSERT_TRUE(
        eng::Files::get()->writePlist(eng::ValueMap{{"drillMonsterListMap", eng::Value(eng::ValueMap{})}},
                                      dir_ + "/drillMonsterData.plist"));
    launch();
    EXPECT_EQ(runningName(), "HomeScene");
    // Both unreadable files share one message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(contains(messages()[0], "・アイテムボックス\n")) << messages()[0];
    EXPECT_TRUE(contains(messages()[0], "・遠征\n")) << messages()[0];
    EXPECT_FALSE(contains(messages()[0], "魔法陣")) << messages()[0];  // it reads
    std::vector<std::string> copies;
    // Copies are recognised by the ".corrupt-" part alone, so the rest of the name is free to
    // vary.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            copies.push_back(e.path().filename().string());
    ASSERT_EQ(copies.size(), 2u);
    for (const std::string& c : copies) {
        // A copy's name begins with that of its original, which tells the two apart. The original
        // is read after the launch, so it must still be in place.
        const std::string original = c.rfind("dropItem", 0) == 0 ? box : ensei;
        EXPECT_EQ(test_support::readFile(dir_ + "/" + c), test_support::readFile(original)) << c;
    }
    // The next launch finds the same bytes already kept: no second copy, no second message.
    eng::MessageBox::clearRecorded();
    eng::Director::get()->reset();
    SceneRegistry::clearRequested();
    launch();
    EXPECT_TRUE(messages().empty());
    int after = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        after += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(after, 2);
}

}  // namespace
