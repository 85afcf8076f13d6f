// The built game climbing on its own, ended at random moments by SIGKILL and by SIGTERM: after
// every end the box file and the store (what the next start reads) hold every piece picked up,
// and the store passes its integrity check.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/ItemBox.h"
#include "core/SaveFiles.h"
#include "engine/Engine.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using test_support::TempDir;

// The piece count of the last "saveItemBox: N pieces" line; -1 when there is none.
int lastSavedCount(const std::string& logText) {
    const std::string tag = "saveItemBox: ";
    size_t at = logText.rfind(tag);
    if (at == std::string::npos) return -1;
    return std::atoi(logText.c_str() + at + tag.size());
}

using Piece = std::tuple<int, int, int, int, int, int>;

// The box the next start reads: the count in the store, the pieces of the file.
std::vector<Piece> boxOnDisk(const std::string& data) {
    eng::Files::get()->setWritablePath(data);
    eng::Store* store = eng::Store::get();
    EXPECT_TRUE(store->open(data + "/store.db"));
    SaveFiles::recover();  // as the next start does first
    const int count = store->getInt(ItemBox::kCountKey, -1);
    std::vector<Piece> out;
    for (const GetItemInfo& g : ItemBox::restore(count, [] { return 0; }))
        out.emplace_back(g.itemKbn, g.itemNo, g.itemRank, g.targetCharaNo, g.itemGetDate, g.itemGetTime);
    store->close();
    eng::Files::get()->setWritablePath("");
    return out;
}

TEST(ItemBoxKillTest, ALongClimbEndedBySigkillOrSigtermKeepsEveryPiece) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string script = dir / "climb.txt";
    test_support::writeFile(script, "wait 90\ntap 560 55\nwait 30\ntap 320 380\nwait 100000000\n");
    // The first start writes a new game; then a party strong enough for floor 101, where pieces drop.
    {
        ASSERT_EQ(test_support::runGame({"--headless", "--frames", "5", "--data-dir", data, "--backend",
                                         dir / "backend.sqlite"},
                                        dir / "first.log"),
                  0)
            << test_support::readFile(dir / "first.log");
    }
    const std::vector<std::string> climb = {"--headless",
                                            "--lang",
                                            "ja",
                                            "--script",
                                            script,
                                            "--data-dir",
                                            data,
                                            "--set",
                                            "key_tutorial_1_no=99",
                                            "--set",
                                            "key_select_sortie_stage=101",
                                            "--set",
                                            "key_cr_clear_stage=300",
                                            "--set",
                                            "key_chara_lv_pre_0=400",
                                            "--set",
                                            "key_chara_lv_pre_1=400",
                                            "--set",
                                            "key_chara_lv_pre_2=400",
                                            "--set",
                                            "key_conbat_speed=4",
                                            "--backend",
                                            dir / "backend.sqlite"};

    std::mt19937 moments(20261229);
    std::vector<Piece> before;  // what the last start found
    int picked = 0;
    for (int run = 0; run < 8; ++run) {
        const int sig = run % 2 ? SIGTERM : SIGKILL;
        const std::string logFile = dir / ("run" + std::to_string(run) + ".log");
        pid_t pid = test_support::startGame(climb, logFile);
        ASSERT_GT(pid, 0);
        // The end comes at a random moment after the climb has saved one to three new pieces,
        // however slowly the machine climbs.
        const int target = int(before.size()) + 1 + int(moments() % 3);
        const bool reached = test_support::waitUntil(pid, [&] {
            const int n = lastSavedCount(test_support::readFile(logFile));
            return n >= target || n >= ItemBox::kMax;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(moments() % 300));
        ::kill(pid, sig);
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        const std::string logText = test_support::readFile(logFile);
        SCOPED_TRACE("run " + std::to_string(run) + (sig == SIGTERM ? " (SIGTERM)" : " (SIGKILL)"));
        ASSERT_TRUE(reached) << "the climb saved no new piece\n" << logText;
        if (sig == SIGTERM) {
            ASSERT_TRUE(WIFEXITED(st)) << logText;
            EXPECT_EQ(WEXITSTATUS(st), 0) << logText;
            EXPECT_NE(logText.find("signal 15: the run ends"), std::string::npos);
        } else {
            ASSERT_TRUE(WIFSIGNALED(st));
        }

        EXPECT_EQ(test_support::storeIntegrity(data + "/store.db"), "ok");
        const std::vector<Piece> box = boxOnDisk(data);
        const int saved = lastSavedCount(logText);
        if (saved >= 0) {
            // SIGTERM: the box as it was at the end; SIGKILL: as at its last change (the kill may
            // fall between the write and its log line).
            if (sig == SIGTERM)
                EXPECT_EQ(int(box.size()), saved);
            else
                EXPECT_TRUE(int(box.size()) == saved || int(box.size()) == saved + 1)
                    << box.size() << " " << saved;
        }
        // Nothing is sold in this climb: the box only grows at the front.
        ASSERT_GE(box.size(), before.size());
        if (box.size() < size_t(ItemBox::kMax)) {
            EXPECT_TRUE(std::equal(before.rbegin(), before.rend(), box.rbegin())) << "pieces lost";
        }
        picked += int(box.size() - before.size());
        before = box;
    }
    EXPECT_GE(picked, 8) << "too few pieces dropped to tell";
    std::printf("pieces picked up over the runs: %d\n", picked);
}

}  // namespace
