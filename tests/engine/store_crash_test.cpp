// A writer killed at random moments: the store keeps exactly the batches it flushed (synced or
// not), each whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Store;

namespace {

constexpr int kValueKeys = 299;  // plus the batch's own marker: 300 keys a batch

std::string valueKey(int i) {
    return "key_v_" + std::to_string(i);
}
std::string markerKey(int b) {
    return "key_batch_" + std::to_string(b);
}

// Batch b sets every value key to b (as int, bool parity or text) and adds its marker.
void writeBatch(Store& s, int b) {
    for (int i = 0; i < kValueKeys; ++i) {
        switch (i % 3) {
            case 0:
                s.setInt(valueKey(i), b);
                break;
            case 1:
                s.setBool(valueKey(i), b % 2 == 1);
                break;
            default:
                s.setString(valueKey(i), "batch-" + std::to_string(b) + "-" + std::to_string(i));
                break;
        }
    }
    s.setBool(markerKey(b), true);
}

// True when every value key holds batch b.
bool holdsBatch(const Store& s, int b) {
    for (int i = 0; i < kValueKeys; ++i) {
        bool ok = false;
        switch (i % 3) {
            case 0:
                ok = s.getInt(valueKey(i), -1) == b;
                break;
            case 1:
                ok = s.has(valueKey(i)) && s.getBool(valueKey(i), false) == (b % 2 == 1);
                break;
            default:
                ok = s.getString(valueKey(i), "") == "batch-" + std::to_string(b) + "-" + std::to_string(i);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

[[noreturn]] void runWriter(const std::string& path, int firstBatch, int reportFd) {
    Store s;
    if (!s.open(path)) ::_exit(2);
    for (int b = firstBatch;; ++b) {
        writeBatch(s, b);
        // Every third batch unsynced: a kill keeps it all the same.
        if (!s.flush(b % 3 == 1 ? Store::Sync::Later : Store::Sync::Now)) ::_exit(3);
        if (::write(reportFd, &b, sizeof b) != sizeof b) ::_exit(4);
    }
}

}  // namespace

TEST(StoreCrash, KilledWriterKeepsExactlyTheFlushedBatchesWhole) {
    eng_test::TempDir dir;
    const std::string path = dir / "store.db";
    const uint32_t seed = eng::Random::seed();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    eng_test::LogCapture logs;

    const int kills = 60;
    int inStore = 0;  // batches 0 .. inStore-1 are in the store
    int reportedTotal = 0;
    int extraCommits = 0;  // kills that landed after a commit but before its report
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(path, inStore, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

        int last = inStore - 1, b = 0;
        while (::read(fds[0], &b, sizeof b) == sizeof b) {
            EXPECT_EQ(b, last + 1);
            last = b;
            ++reportedTotal;
        }
        ::close(fds[0]);

        Store s;
        ASSERT_TRUE(s.open(path)) << "kill " << k;
        int held = 0;
        while (s.has(markerKey(held))) ++held;
        for (int extra = held; extra < held + 3; ++extra) EXPECT_FALSE(s.has(markerKey(extra)));
        // Every reported batch is there; at most one more (committed, then killed before reporting).
        ASSERT_GE(held, last + 1) << "kill " << k << ": a flushed batch was lost";
        ASSERT_LE(held, last + 2) << "kill " << k << ": an unflushed batch appeared";
        if (held == last + 2) ++extraCommits;
        if (held > 0) {
            ASSERT_TRUE(holdsBatch(s, held - 1)) << "kill " << k << ": batch " << held - 1 << " not whole";
        }
        inStore = held;
    }
    EXPECT_FALSE(logs.contains("damaged"));
    EXPECT_GT(reportedTotal, 0);  // some kills did land among flushes
    eng::log("store crash: %d kills, %d batches flushed, %d committed but not reported", kills, inStore,
             extraCommits);
}
