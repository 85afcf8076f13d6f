// A flush with Sync::Soon: the caller goes on while a thread of the store's syncs the WAL.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Services.h"
#include "files_tempdir.h"
#include "support/DiskCalls.h"

using eng::Store;
using eng_test::LogCapture;
using eng_test::TempDir;

namespace {

// The WAL syncs while watched, by the thread that made them; a sync can be held until released.
class WalSyncs {
public:
    WalSyncs() {
        disk_calls::watch(disk_calls::onSync, [this](int fd) {
            const std::string p = disk_calls::pathOf(fd);
            if (p.find("-wal") == std::string::npos) return;  // under its name or moved away
            std::unique_lock<std::mutex> lock(m_);
            byTest_.push_back(std::this_thread::get_id() == test_);
            changed_.notify_all();
            // Held for at most a few seconds: a flush that waited for its sync shows as a late return.
            changed_.wait_for(lock, std::chrono::seconds(3), [this] { return !hold_; });
        });
    }
    ~WalSyncs() {
        release();
        disk_calls::watch(disk_calls::onSync, nullptr);
    }
    void hold() {
        std::lock_guard<std::mutex> lock(m_);
        hold_ = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        hold_ = false;
        changed_.notify_all();
    }
    // Waits (a few seconds at most) until n syncs began.
    bool waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return byTest_.size() >= n; });
    }
    std::vector<bool> byTest() {
        std::lock_guard<std::mutex> lock(m_);
        return byTest_;
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<bool> byTest_;  // each sync: made by the test's own thread
    bool hold_ = false;
    std::thread::id test_ = std::this_thread::get_id();
};

using Clock = std::chrono::steady_clock;

TEST(StoreSync, ASoonFlushReturnsBeforeItsSyncAndANowFlushWaitsForIt) {
    TempDir dir;
    Store s;
    ASSERT_TRUE(s.open(dir / "store.db"));
    s.setInt("key_floor", 1);
    ASSERT_TRUE(s.flush());  // the WAL exists
    WalSyncs syncs;
    syncs.hold();
    s.setInt("key_floor", 2);
    const auto t0 = Clock::now();
    ASSERT_TRUE(s.flush(Store::Sync::Soon));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));  // did not wait for the held sync
    ASSERT_TRUE(syncs.waitFor(1));
    EXPECT_EQ(syncs.byTest(), std::vector<bool>{false});

    // A synced flush with nothing to write waits for the held sync instead of syncing again.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        syncs.release();
    });
    const auto t1 = Clock::now();
    ASSERT_TRUE(s.flush());
    const auto waited = Clock::now() - t1;
    releaser.join();
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_EQ(syncs.byTest(), std::vector<bool>{false});

    // Soon after unsynced batches syncs them too, and nothing is lost on a reopen.
    s.setInt("key_gold", 7);
    ASSERT_TRUE(s.flush(Store::Sync::Later));
    s.setInt("key_floor", 3);
    ASSERT_TRUE(s.flush(Store::Sync::Soon));
    s.settle();
    EXPECT_EQ(syncs.byTest(), (std::vector<bool>{false, false}));
    ASSERT_TRUE(s.flush());  // nothing left to sync
    EXPECT_EQ(syncs.byTest(), (std::vector<bool>{false, false}));
    s.close();
    Store again;
    ASSERT_TRUE(again.open(dir / "store.db"));
    EXPECT_EQ(again.getInt("key_floor", 0), 3);
    EXPECT_EQ(again.getInt("key_gold", 0), 7);
}

// A store whose WAL exists, with a batch (key_floor 2) flushed with Sync::Soon while the WAL is
// away from its name: the store's thread cannot open it (the store's own handle still writes it).
class StoreSyncFails : public ::testing::Test {
protected:
    TempDir dir;
    const std::string wal = dir / "store.db-wal";
    Store s;
    std::optional<WalSyncs> syncs;  // watched from the batch on
    LogCapture logs;
    void SetUp() override {
        ASSERT_TRUE(s.open(dir / "store.db"));
        s.setInt("key_floor", 1);
        ASSERT_TRUE(s.flush());
        syncs.emplace();
        ASSERT_EQ(std::rename(wal.c_str(), (wal + ".away").c_str()), 0);
        s.setInt("key_floor", 2);
        ASSERT_TRUE(s.flush(Store::Sync::Soon));
    }
    void putBack() { ASSERT_EQ(std::rename((wal + ".away").c_str(), wal.c_str()), 0); }
    // What the next start reads.
    int floorAfterReopen() {
        s.close();
        Store again;
        EXPECT_TRUE(again.open(dir / "store.db"));
        return again.getInt("key_floor", 0);
    }
};

// A background sync that fails is told, and its batches are synced by the next synced flush.
TEST_F(StoreSyncFails, ItIsLoggedAndLeftToTheNextSyncedFlush) {
    s.settle();
    putBack();
    EXPECT_TRUE(logs.contains("could not be synced"));
    EXPECT_EQ(syncs->byTest(), std::vector<bool>{});
    ASSERT_TRUE(s.flush());  // nothing new, but the failed batch is synced here
    EXPECT_EQ(syncs->byTest(), std::vector<bool>{true});
    EXPECT_EQ(floorAfterReopen(), 2);
}

// The next battle save hears of a failed background sync at once: it syncs itself (on the caller's
// thread), so a disk that cannot sync fails that flush.
TEST_F(StoreSyncFails, TheNextSoonFlushSyncsItself) {
    // Floors go on until the store's thread has failed; the save after it syncs on this thread.
    int floor = 2;
    for (int tries = 0; tries < 2000 && syncs->byTest() == std::vector<bool>{}; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.setInt("key_floor", ++floor);
        ASSERT_TRUE(s.flush(Store::Sync::Soon));
    }
    putBack();
    s.settle();
    EXPECT_EQ(syncs->byTest(), std::vector<bool>{true});
    EXPECT_GE(logs.count("could not be synced"), 1);
    EXPECT_EQ(floorAfterReopen(), floor);
}

}  // namespace
