// The built game climbing on its own, ended at random moments by SIGKILL and by SIGTERM: after
// every end the box file and the store (what the next start reads) hold every piece picked up,
// and the store passes its integrity check.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/ItemBox.h"
#include "core/SaveFiles.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using test_support::TempDir;

// Starts the game with its log going to logFile; returns the pid (or -1).
pid_t startGame(const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<std::string> all = {TERVOLK_TERVOLK_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The piece count of the last "saveItemBox: N pieces" line; -1 when there is none.
int lastSavedCount(const std::string& logText) {
    const std::string tag = "saveItemBox: ";
    size_t at = logText.rfind(tag);
    if (at == std::string::npos) return -1;
    return std::atoi(logText.c_str() + at + tag.size());
}

std::string integrity(const std::string& dbPath) {
    sqlite3* db = nullptr;
    std::string r = "cannot open";
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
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
        pid_t pid = startGame({"--headless", "--frames", "5", "--data-dir", data, "--backend", dir / "backend.sqlite"},
                              dir / "first.log");
        ASSERT_GT(pid, 0);
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << test_support::readFile(dir / "first.log");
    }
    const std::vector<std::string> climb = {
        "--headless", "--lang", "ja", "--script", script, "--data-dir", data, "--set", "key_tutorial_1_no=99",
        "--set", "key_select_sortie_stage=101", "--set", "key_cr_clear_stage=300", "--set",
        "key_chara_lv_pre_0=400", "--set", "key_chara_lv_pre_1=400", "--set", "key_chara_lv_pre_2=400",
        "--set", "key_conbat_speed=4", "--backend", dir / "backend.sqlite"};

    std::mt19937 moments(20261229);
    std::vector<Piece> before;  // what the last start found
    int picked = 0;
    // Eight runs at least, more while too few pieces dropped to tell (a loaded machine climbs slowly).
    for (int run = 0; run < 8 || (picked < 4 && run < 20); ++run) {
        const int sig = run % 2 ? SIGTERM : SIGKILL;
        const std::string logFile = dir / ("run" + std::to_string(run) + ".log");
        pid_t pid = startGame(climb, logFile);
        ASSERT_GT(pid, 0);
        // Once the battle runs (however loaded the machine is), a random moment of its climb.
        for (int i = 0; i < 400 && test_support::readFile(logFile).find("checkUpdate") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(800 + moments() % 2400));
        // On a loaded machine the climb may not have reached its next piece yet: then the end
        // comes a random moment after the next save, so every run still has something to keep.
        for (int i = 0; i < 600 && lastSavedCount(test_support::readFile(logFile)) <= int(before.size()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(moments() % 200));
        ::kill(pid, sig);
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        const std::string logText = test_support::readFile(logFile);
        SCOPED_TRACE("run " + std::to_string(run) + (sig == SIGTERM ? " (SIGTERM)" : " (SIGKILL)"));
        if (sig == SIGTERM) {
            ASSERT_TRUE(WIFEXITED(st)) << logText;
            EXPECT_EQ(WEXITSTATUS(st), 0) << logText;
            EXPECT_NE(logText.find("signal 15: the run ends"), std::string::npos);
        } else {
            ASSERT_TRUE(WIFSIGNALED(st));
        }

        EXPECT_EQ(integrity(data + "/store.db"), "ok");
        const std::vector<Piece> box = boxOnDisk(data);
        const int saved = lastSavedCount(logText);
        if (saved >= 0) {
            // SIGTERM: the box as it was at the end; SIGKILL: as at its last change (the kill may
            // fall between the write and its log line).
            if (sig == SIGTERM)
                EXPECT_EQ(int(box.size()), saved);
            else
                EXPECT_TRUE(int(box.size()) == saved || int(box.size()) == saved + 1) << box.size() << " " << saved;
        }
        // Nothing is sold in this climb: the box only grows at the front.
        ASSERT_GE(box.size(), before.size());
        if (box.size() < size_t(ItemBox::kMax))
            EXPECT_TRUE(std::equal(before.rbegin(), before.rend(), box.rbegin())) << "pieces lost";
        picked += int(box.size() - before.size());
        before = box;
    }
    EXPECT_GE(picked, 4) << "too few pieces dropped to tell";
    std::printf("pieces picked up over the runs: %d\n", picked);
}

}  // namespace
