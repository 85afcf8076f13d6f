// What a floor's result costs the disk: a piece picked up and a boss's reward are written at once
// (a kill keeps them) and reach the disk for good with the floor's one synced store commit (which
// holds the store's copy of the box).
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "support/DiskCalls.h"
#include "victory_support.h"

namespace {

using victory_test::killEnemies;
using victory_test::VictoryFixture;

// The syncs while `on`, in order: "wal" (the store's commits), "dir", or the file's name.
struct Syncs {
    bool on = false;
    std::vector<std::string> seen;
    Syncs() {
        eng::Store::get()->settle();  // the syncs of earlier flushes are not this test's
        disk_calls::watch(disk_calls::onSync, [this](int fd) {
            if (!on) return;
            if (disk_calls::isDirectory(fd)) {
                seen.push_back("dir");
                return;
            }
            const std::string p = disk_calls::pathOf(fd);
            const std::string name = p.substr(p.rfind('/') + 1);
            seen.push_back(name == "store.db-wal" ? "wal" : name);
        });
    }
    ~Syncs() { disk_calls::watch(disk_calls::onSync, nullptr); }
};

class FloorSyncTest : public VictoryFixture {};

TEST_F(FloorSyncTest, APiecePickedUpAndABossRewardMakeOneSyncedCommitWithTheFloorsResult) {
    GameScene* g = battleAt(20);  // a boss floor: a treasure or a skill besides the piece
    ASSERT_NE(g, nullptr);
    // The box's first piece is synced at once (with the first copy of the box in the store).
    ASSERT_GE(g->dropItemProc(eng::Vec2(300, 600), 30, false).targetCharaNo, 0);
    Syncs syncs;
    syncs.on = true;
    const GetItemInfo piece = g->dropItemProc(eng::Vec2(300, 600), 40, false);
    ASSERT_GE(piece.targetCharaNo, 0);
    // Written at once, synced later.
    const std::vector<std::string> atPickup = syncs.seen;
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 2);
    EXPECT_TRUE(fileExists(ItemBox::kPlistName));

    syncs.seen.clear();
    killEnemies(g);
    ASSERT_TRUE(runUntilPast(g, 20));
    store()->settle();
    syncs.on = false;
    EXPECT_EQ(atPickup, std::vector<std::string>{});
    EXPECT_EQ(syncs.seen, std::vector<std::string>{"wal"});

    // What the next start reads: the piece, the box's count and the floor's result.
    ASSERT_TRUE(store()->open(dir_ + "/store.db"));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 2);
    EXPECT_EQ(store()->getInt(StoreKeys::kSelectSortieStage, -1), 21);
    EXPECT_EQ(store()->getString(StoreKeys::kRestoreJournal, "?"), "");
    const std::vector<GetItemInfo> box = ItemBox::restore(2, [] { return 1; });
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].itemRank, 40);  // newest first
    EXPECT_EQ(box[1].itemRank, 30);
}

// A wipe writes the order file (synced: it has no copy in the store), the box and the battle's keys,
// and makes them durable with one synced store commit.
TEST_F(FloorSyncTest, AWipeWithANewPieceAndChangedOrdersMakesOneSyncedCommit) {
    GameScene* g = battleAt(20);
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->dropItemProc(eng::Vec2(300, 600), 30, false).targetCharaNo, 0);  // the first copy
    g->battle().box.itemBox.push_back(piece(g->battle().charaNo[0][0], 0, 40));
    g->battle().orders[0][0][2].enable = false;
    Syncs syncs;
    syncs.on = true;
    wipeParty(g);
    store()->settle();
    syncs.on = false;
    ASSERT_TRUE(logged("zenmetuProc1"));
    EXPECT_EQ(syncs.seen, (std::vector<std::string>{"orderAbleInfo.plist.tmp", "dir", "wal"}));

    ASSERT_TRUE(store()->open(dir_ + "/store.db"));
    EXPECT_EQ(store()->getInt(ItemBox::kCountKey, -1), 2);
    EXPECT_TRUE(store()->getBool(OrderAbleFile::kExistKey, false));
    EXPECT_EQ(store()->getString(StoreKeys::kRestoreJournal, "?"), "");
    EXPECT_EQ(store()->getString(std::string(StoreKeys::kSaveFileCopyPre) + ItemBox::kPlistName, ""),
              test_support::readFile(dir_ + "/" + ItemBox::kPlistName));
    EXPECT_EQ(ItemBox::restore(2, [] { return 1; }).size(), 2u);
    const eng::ValueMap orders = eng::Files::get()->readPlistMap(dir_ + "/" + OrderAbleFile::kPlistName);
    EXPECT_FALSE(orders.empty());
}

// A fixture's directory goes with it: the renames of a piece synced in one leave nothing for the
// next fixture's store to sync, so its flushes write in full.
TEST_F(FloorSyncTest, TheRenamesOfOneDirectoryAreNotSyncedInTheNext) {
    GameScene* g = battleAt(20);
    ASSERT_NE(g, nullptr);
    for (int rank : {30, 40}) g->battle().box.itemBox.push_back(piece(g->battle().charaNo[0][0], 0, rank));
    g->afterDropItemSettingLayer(1, 2, 1, 0);  // the box sorted again and written at once
    TearDown();
    clearLog();
    SetUp();
    store()->setInt(StoreKeys::kSelectSortieStage, 7);
    EXPECT_TRUE(store()->flush());
    EXPECT_FALSE(logged("may not be on disk"));
    EXPECT_FALSE(logged("held back"));
    ASSERT_TRUE(store()->open(dir_ + "/store.db"));
    EXPECT_EQ(store()->getInt(StoreKeys::kSelectSortieStage, -1), 7);
}

}  // namespace
