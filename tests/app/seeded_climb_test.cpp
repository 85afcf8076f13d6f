// The runner's --seed: the same seed plays the same climb (its debug log line for line), and the
// next seed plays another one, not the same game shifted by a draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// The log's lines, without those of the network (their timings vary from run to run).
std::vector<std::string> gameLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("Http: ", 0) != 0 && l.rfind("clock check: ", 0) != 0) lines.push_back(l);
    return lines;
}

// The length of the longest common subsequence of two lists of lines.
size_t commonInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;)
            next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
        std::swap(row, next);
    }
    return row[0];
}

int count(const std::vector<std::string>& lines, const std::string& start) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(start, 0) == 0;
    return n;
}

TEST(SeededClimbTest, TheSameSeedRepeatsTheClimbAndTheNextSeedPlaysAnother) {
    test_support::TempDir dir;
    const std::string start = dir / "start", data = dir / "data", backend = dir / "backend.sqlite";
    const std::vector<std::string> common = {
        "--headless", "--lang", "ja", "--backend", backend, "--set", "ntp_url=http://127.0.0.1:9/"};
    auto run = [&](const std::string& dataDir, std::vector<std::string> extra, const std::string& log) {
        std::vector<std::string> v = common;
        v.insert(v.end(), {"--data-dir", dataDir});
        v.insert(v.end(), extra.begin(), extra.end());
        return test_support::runGame(v, log);
    };
    // A new game past its tutorials, fighting at four times the speed.
    ASSERT_EQ(run(start, {"--frames", "5"}, dir / "new.log"), 0) << test_support::readFile(dir / "new.log");
    std::vector<std::string> player = {"--frames", "5"};
    for (int k = 1; k <= 7; ++k)
        player.insert(player.end(), {"--set", "key_tutorial_" + std::to_string(k) + "_no=99"});
    player.insert(player.end(), {"--set", "key_conbat_speed=4"});
    ASSERT_EQ(run(start, player, dir / "player.log"), 0) << test_support::readFile(dir / "player.log");
    // From the hub (the login bonus closed) to floor 1, then a climb of 3,000 frames.
    test_support::writeFile(dir / "climb.txt",
                            "wait 60\ntap 320 95\nwait 30\ntap 560 55\nwait 20\ntap 320 380\nwait 3000\n");

    auto climb = [&](int seed) {
        std::filesystem::remove_all(data);
        std::filesystem::remove(backend);
        std::filesystem::copy(start, data, std::filesystem::copy_options::recursive);
        const std::string log = dir / ("climb" + std::to_string(seed) + ".log");
        EXPECT_EQ(run(data,
                      {"--seed", std::to_string(seed), "--debug-log", "--clock", "1767225600", "--script",
                       dir / "climb.txt"},
                      log),
                  0)
            << test_support::readFile(log);
        return gameLines(test_support::readFile(log));
    };
    const std::vector<std::string> seven = climb(7), eight = climb(8), again = climb(7);
    ASSERT_GT(count(seven, "updateEnemyHp"), 100) << "the climb did not fight";
    EXPECT_EQ(again, seven);
    // Most hits of one climb have no counterpart in the other (hits outside their longest common
    // run of lines in order: a climb shifted by a draw or two would share nearly all).
    auto hits = [](const std::vector<std::string>& log) {
        std::vector<std::string> h;
        for (const std::string& l : log)
            if (l.rfind("update", 0) == 0) h.push_back(l);
        return h;
    };
    const std::vector<std::string> hitsOf7 = hits(seven), hitsOf8 = hits(eight);
    const size_t lines = std::max(hitsOf7.size(), hitsOf8.size());
    const size_t differ = lines - commonInOrder(hitsOf7, hitsOf8);
    std::printf("seeds 7 and 8 differ in %zu of %zu hit lines (%zu and %zu log lines)\n", differ, lines,
                seven.size(), eight.size());
    EXPECT_GT(differ * 2, lines);
}

}  // namespace
