// A plist writer killed at random moments: the file is always the old or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Files;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

// Generation g of the file: 60 rows that all name g, so a mix of two generations shows.
ValueMap generation(int g) {
    ValueMap rows;
    for (int i = 0; i < 60; ++i)
        rows[std::to_string(i)] = ValueMap{{"itemNo", g},
                                           {"itemRank", i},
                                           {"name", "世代" + std::to_string(g)},
                                           {"rate", g + 0.5},
                                           {"odd", g % 2 == 1}};
    return ValueMap{{"gen", g}, {"dropItemListMap", rows}};
}

[[noreturn]] void runWriter(const std::string& path, int first, int reportFd) {
    Files f;
    for (int g = first;; ++g) {
        if (!f.writePlist(generation(g), path)) ::_exit(3);
        if (::write(reportFd, &g, sizeof g) != sizeof g) ::_exit(4);
    }
}

}  // namespace

TEST(PlistCrash, KilledWriterLeavesTheOldOrTheNewFile) {
    eng_test::TempDir dir;
    const std::string path = dir / "dropItemListData.plist";
    Files f;
    ASSERT_TRUE(f.writePlist(generation(0), path));
    const uint32_t seed = eng::Random::seed();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    eng_test::LogCapture logs;

    const int kills = 60;
    int onDisk = 0, written = 0, newer = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(path, onDisk + 1, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;
        int last = onDisk, g = 0;
        while (::read(fds[0], &g, sizeof g) == sizeof g) {
            last = g;
            ++written;
        }
        ::close(fds[0]);

        ValueMap m = f.readPlistMap(path);
        ASSERT_FALSE(m.empty()) << "kill " << k << ": file missing or damaged";
        const int found = m["gen"].asInt(-1);
        // The last reported write, or the one after it (renamed, then killed before reporting).
        ASSERT_TRUE(found == last || found == last + 1)
            << "kill " << k << ": found " << found << ", last " << last;
        if (found == last + 1) ++newer;
        ASSERT_TRUE(m == generation(found)) << "kill " << k << ": generation " << found << " not whole";
        onDisk = found;
    }
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    // Some kills must land after completed writes, or the test proved nothing.
    EXPECT_GT(written + newer, 0);
    eng::log("plist crash: %d kills, %d writes, %d renamed but not reported", kills, written, newer);
}
