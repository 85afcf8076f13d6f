// The commit of save files and store values: what a kill right after a commit, or in the middle of
// the next one, leaves for the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kBox = "dropItemListData.plist";

class SaveFilesTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervolk-savefiles"};
    void SetUp() override {
        eng::Files::get()->setWritablePath(dir.dir());
        ASSERT_TRUE(store()->open(dir / "store.db"));
    }
    void TearDown() override {
        store()->close();
        eng::Files::get()->setWritablePath("");
    }
    static eng::Store* store() { return eng::Store::get(); }

    static SaveFiles::Snapshot box(int n) {
        SaveFiles::Snapshot s;
        s.files[kBox] =
            eng::ValueMap{{"dropItemListMap", eng::ValueMap{{"0", eng::ValueMap{{"itemNo", n}}}}}};
        s.ints[StoreKeys::kDropItemDataCnt] = n;
        return s;
    }
    // A kill now, then the next start: the store as on disk, the recovery, the box file's number.
    int killAndRestart() {
        const std::string path = store()->path();
        store()->close();  // drops what was not flushed
        EXPECT_TRUE(store()->open(path));
        SaveFiles::recover();
        const eng::ValueMap m = eng::Files::get()->readPlistMap(dir / kBox);
        auto root = m.find("dropItemListMap");
        if (root == m.end() || !root->second.mapValue()) return -1;
        auto first = root->second.mapValue()->find("0");
        if (first == root->second.mapValue()->end() || !first->second.mapValue()) return -1;
        return int(first->second.mapValue()->at("itemNo").intValue().value_or(-1));
    }
};

// The journal clear of a commit may wait for a later flush, but never past the next commit's files:
// else a kill before that commit's flush would bring its file back without its values.
TEST_F(SaveFilesTest, TheNextCommitWritesTheJournalClearBeforeItsOwnFiles) {
    ASSERT_TRUE(SaveFiles::commit(box(3)));
    EXPECT_EQ(killAndRestart(), 3);
    EXPECT_EQ(store()->getInt(StoreKeys::kDropItemDataCnt, 0), 3);

    ASSERT_TRUE(SaveFiles::commit(box(5)));
    // The next commit's file cannot be written (a directory where its temporary goes): it saves
    // nothing, not even the price set for it beforehand, but the earlier journal clear is on disk.
    const std::string blocker = dir / (std::string(kBox) + ".restoring.tmp");
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    store()->setInt(StoreKeys::kStCrystal, 41);
    EXPECT_FALSE(SaveFiles::commit(box(7)));
    EXPECT_EQ(killAndRestart(), 5);
    EXPECT_EQ(store()->getInt(StoreKeys::kDropItemDataCnt, 0), 5);
    EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, -1), -1);
    EXPECT_EQ(store()->getString(StoreKeys::kRestoreJournal, "?"), "");

    ASSERT_EQ(::rmdir(blocker.c_str()), 0);
    ASSERT_TRUE(SaveFiles::commit(box(9)));
    EXPECT_EQ(killAndRestart(), 9);
    EXPECT_EQ(store()->getInt(StoreKeys::kDropItemDataCnt, 0), 9);
}

}  // namespace
