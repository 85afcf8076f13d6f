// The commit of save files and store values: what a kill right after a commit, or in the middle of
// the next one, leaves for the next start; and the order in which its parts reach the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "engine/Engine.h"
#include "support/DiskCalls.h"
#include "support/TempDir.h"

// What reaches the disk, in order, while `on`: each sync ("sync NAME", "sync dir" for a directory)
// and each rename ("rename FROM > TO"), by file name.
namespace disk {
bool on = false;
std::vector<std::string> events;

std::string base(const std::string& p) {
    return p.substr(p.rfind('/') + 1);
}
const bool watching = [] {
    disk_calls::watch(disk_calls::onSync, [](int fd) {
        if (on)
            events.push_back(disk_calls::isDirectory(fd) ? "sync dir"
                                                         : "sync " + base(disk_calls::pathOf(fd)));
    });
    disk_calls::watch(disk_calls::onRename, [](const char* from, const char* to) {
        if (on) events.push_back("rename " + base(from) + " > " + base(to));
    });
    return true;
}();
}  // namespace disk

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

// A commit's files reach the disk before the journal that names them, and their moves into place
// before the flush that clears it (else a power cut could keep the clear and lose the file). An
// unsynced commit syncs nothing: the store's copy of the file goes with the next synced flush, one
// for the floor's result; only the first copy is synced at once. A synced commit keeps the copy at
// its bytes: the unsynced commit after it syncs nothing either.
TEST_F(SaveFilesTest, FilesAndTheirMovesReachTheDiskBeforeTheCommitThatNeedsThem) {
    using Sync = eng::Store::Sync;
    const std::string name = kBox;
    const std::string wrote = "sync " + name + ".restoring.tmp";
    const std::string toPending = "rename " + name + ".restoring.tmp > " + name + ".restoring";
    const std::string intoPlace = "rename " + name + ".restoring > " + name;
    const std::string wal = "sync store.db-wal";
    struct Case {
        const char* what;
        Sync sync;
        std::vector<std::string> commit, nextFlush;
        bool copy;  // the store holds a copy of the box after the commit
    };
    const Case cases[] = {
        {"synced", Sync::Now, {wrote, toPending, "sync dir", wal, intoPlace}, {"sync dir", wal}, false},
        {"unsynced, the first copy",
         Sync::Later,
         {wrote, toPending, "sync dir", wal, intoPlace},
         {wal},
         true},
        {"unsynced", Sync::Later, {toPending, intoPlace}, {wal}, true},
        {"synced again", Sync::Now, {wrote, toPending, "sync dir", wal, intoPlace}, {wal}, true},
        {"unsynced after a synced commit", Sync::Later, {toPending, intoPlace}, {wal}, true},
    };
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store()->setInt(StoreKeys::kStCrystal, ++n);  // the store's WAL exists before
        ASSERT_TRUE(store()->flush());
        disk::events.clear();
        disk::on = true;
        const bool committed = SaveFiles::commit(box(n), c.sync);
        const std::vector<std::string> commitEvents = disk::events;
        disk::events.clear();
        store()->setInt(StoreKeys::kMaxFloor, n);  // the floor's result, with the journal clear
        const bool flushed = store()->flush();
        disk::on = false;
        ASSERT_TRUE(committed);
        ASSERT_TRUE(flushed);
        EXPECT_EQ(commitEvents, c.commit);
        EXPECT_EQ(disk::events, c.nextFlush);
        // The store's copy of the box, once made, holds the bytes of its last commit.
        const std::string copy = store()->getString(std::string(StoreKeys::kSaveFileCopyPre) + kBox, "");
        EXPECT_EQ(copy, c.copy ? test_support::readFile(dir / kBox) : "");
        EXPECT_EQ(killAndRestart(), n);
        EXPECT_EQ(store()->getInt(StoreKeys::kDropItemDataCnt, 0), n);
        EXPECT_EQ(store()->getInt(StoreKeys::kMaxFloor, 0), n);
        EXPECT_EQ(store()->getString(StoreKeys::kRestoreJournal, "?"), "");
    }
}

// An unsynced commit survives a kill at once, and a synced flush with nothing of its own to write
// still syncs it.
TEST_F(SaveFilesTest, AnUnsyncedCommitSurvivesAKillAndTheNextSyncedFlushSyncsIt) {
    ASSERT_TRUE(SaveFiles::commit(box(4), eng::Store::Sync::Later));
    EXPECT_EQ(killAndRestart(), 4);
    EXPECT_EQ(store()->getInt(StoreKeys::kDropItemDataCnt, 0), 4);

    ASSERT_TRUE(SaveFiles::commit(box(6), eng::Store::Sync::Later));
    EXPECT_EQ(killAndRestart(), 6);
    ASSERT_TRUE(SaveFiles::commit(box(8), eng::Store::Sync::Later));
    disk::events.clear();
    disk::on = true;
    const bool cleared = store()->flush(eng::Store::Sync::Later);  // the journal clear
    const std::vector<std::string> clearEvents = disk::events;
    disk::events.clear();
    const bool flushed = store()->flush();
    disk::on = false;
    ASSERT_TRUE(cleared);
    ASSERT_TRUE(flushed);
    EXPECT_EQ(clearEvents, std::vector<std::string>{});
    EXPECT_EQ(disk::events, std::vector<std::string>{"sync store.db-wal"});
    EXPECT_EQ(killAndRestart(), 8);
}

// Unsynced flushes never sync, however long the WAL grows: the checkpoint waits for the next synced
// flush and syncs with it.
TEST_F(SaveFilesTest, TheStoreCheckpointsOnlyWithASyncedFlush) {
    store()->setInt(StoreKeys::kMaxFloor, 2);  // the store's WAL exists before
    ASSERT_TRUE(store()->flush());
    disk::events.clear();
    disk::on = true;
    for (int n = 0; n < 80; ++n) {  // about 1,300 pages of WAL
        store()->setString(StoreKeys::kLastPlayBgm, std::string(64 * 1024, char('a' + n % 26)));
        ASSERT_TRUE(store()->flush(eng::Store::Sync::Later));
    }
    const std::vector<std::string> unsynced = disk::events;
    disk::events.clear();
    store()->setInt(StoreKeys::kMaxFloor, 3);
    const bool flushed = store()->flush();
    disk::on = false;
    ASSERT_TRUE(flushed);
    EXPECT_EQ(unsynced, std::vector<std::string>{});
    EXPECT_EQ(std::count(disk::events.begin(), disk::events.end(), "sync store.db"), 1);
    EXPECT_EQ(disk::events.back(), "sync store.db-wal");
    EXPECT_EQ(killAndRestart(), -1);
    EXPECT_EQ(store()->getInt(StoreKeys::kMaxFloor, 0), 3);
    EXPECT_EQ(store()->getString(StoreKeys::kLastPlayBgm, "").substr(0, 1),
              std::string(1, char('a' + 79 % 26)));
}

// A power cut after unsynced commits: the store is back at its last synced commit, while the box
// file holds the later bytes, none (torn), or the later ones still beside its place. The next start
// writes the file again from the store's copy: box and count agree. Box 4 was made durable by the
// floor's synced flush, or by a synced commit of its own (whose move into place is not synced: the
// copy stands for it).
TEST_F(SaveFilesTest, APowerCutAfterUnsyncedCommitsLeavesTheLastSyncedBoxAndCount) {
    const std::string db = dir / "store.db";
    const std::string saved = dir / "store.db.synced";
    enum class Left { LaterFile, Torn, Pending };
    for (const eng::Store::Sync four : {eng::Store::Sync::Later, eng::Store::Sync::Now})
        for (const Left left : {Left::LaterFile, Left::Torn, Left::Pending}) {
            SCOPED_TRACE(int(left) + 10 * int(four));
            ASSERT_TRUE(SaveFiles::commit(box(1), eng::Store::Sync::Later));  // the first copy
            ASSERT_TRUE(SaveFiles::commit(box(4), four));
            ASSERT_TRUE(store()->flush());  // the floor's result: box 4 synced with it
            store()->close();               // the WAL folded into the database
            test_support::writeFile(saved, test_support::readFile(db));
            ASSERT_TRUE(store()->open(db));
            ASSERT_TRUE(SaveFiles::commit(box(6), eng::Store::Sync::Later));
            ASSERT_TRUE(SaveFiles::commit(box(7), eng::Store::Sync::Later));
            store()->close();
            // What the disk held at the cut: the synced store, and the file as `left` says.
            test_support::writeFile(db, test_support::readFile(saved));
            std::remove((db + "-wal").c_str());
            std::remove((db + "-shm").c_str());
            if (left == Left::Torn) test_support::writeFile(dir / kBox, "");
            if (left == Left::Pending) ::rename((dir / kBox).c_str(), (dir / kBox + ".restoring").c_str());
            ASSERT_TRUE(store()->open(db));
            SaveFiles::recover();
            EXPECT_EQ(store()->getInt(StoreKeys::kDropItemDataCnt, 0), 4);
            const int inFile = killAndRestart();
            EXPECT_EQ(inFile, 4);
            EXPECT_FALSE(eng::Files::get()->isFileExist(dir / (std::string(kBox) + ".restoring")));
        }
}

}  // namespace
