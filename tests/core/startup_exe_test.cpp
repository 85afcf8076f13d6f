// The built executable: a headless run of the real launch on a fresh data directory.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "startup_support.h"

namespace {

class ExecutableTest : public startup_test::LaunchFixture {
protected:
    // Runs the game headless for 60 frames with its own data directory; returns the exit code.
    int runGame(const std::string& dataDir, const std::string& shot, const std::string& logFile) {
        const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                                TERVOLK_TERVOLK_EXE + "' --headless --frames 60 --screenshot '" + shot +
                                "' --data-dir '" + dataDir + "' > '" + logFile + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Runs the game with these arguments (headless, dummy drivers), output to logFile.
    int runWith(const std::string& args, const std::string& logFile) const {
        const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                                TERVOLK_TERVOLK_EXE + "' " + args + " --backend '" + dir_ +
                                "/backend.sqlite' > '" + logFile + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Every row of a store file, in key order.
    static std::string dump(const std::string& dbPath) {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key", -1, &st, nullptr) ==
                SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    for (int c = 0; c < 3; ++c) {
                        const unsigned char* t = sqlite3_column_text(st, c);
                        out += (t ? reinterpret_cast<const char*>(t) : "") + std::string(c < 2 ? "|" : "\n");
                    }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(ExecutableTest, AHeadlessRunOnAFreshDataDirectoryWritesTheFirstRunKeys) {
    store()->close();
    const std::string data = dir_ + "/data";
    ASSERT_EQ(runGame(data, dir_ + "/shot.png", dir_ + "/run1.log"), 0) << slurp(dir_ + "/run1.log");
    EXPECT_GT(std::filesystem::file_size(dir_ + "/shot.png"), 0u);
    const std::string log1 = slurp(dir_ + "/run1.log");
    EXPECT_EQ(log1.find("HomeScene"), std::string::npos) << log1;

    ASSERT_TRUE(store()->open(data + "/store.db"));
    EXPECT_TRUE(store()->getBool("key_savedata_exist", false));
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_0", 0), 11);
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_1", 0), 12);
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_2", 0), 13);
    EXPECT_EQ(store()->getInt("key_party_member_tactics_key_pre_1", -1), 2);
    EXPECT_EQ(store()->getString("key_tactics_name_pre_0", ""), "攻撃重視");
    EXPECT_EQ(store()->getString("key_tactics_name_pre_5", ""), "命令セット5");
    EXPECT_GT(store()->getInt("key_last_login_bonus_date", 0), 20200000);
    EXPECT_TRUE(store()->has("key_local_version"));
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_34", 0), -99);
    EXPECT_EQ(store()->getInt("key_event_end_date", 0), 20200405);
    store()->close();

    // The next start is a normal one.
    ASSERT_EQ(runGame(data, dir_ + "/shot2.png", dir_ + "/run2.log"), 0) << slurp(dir_ + "/run2.log");
    ASSERT_TRUE(store()->open(data + "/store.db"));
    EXPECT_EQ(store()->getInt("key_member_st_key_pre_0", 0), 11);
}

// Runs with the same seed, clock, data directory and script play the same game: the same store,
// box file and log, line for line, whether every frame is drawn or only the screenshot's.
TEST_F(ExecutableTest, ASeedPlaysTheSameClimbDrawnOrNot) {
    store()->close();
    namespace fs = std::filesystem;
    const std::string data = dir_ + "/data", pristine = dir_ + "/pristine", script = dir_ + "/climb.txt";
    const std::string fixed =
        " --seed 7 --clock 1767225600 --set ntp_url=http://127.0.0.1:9/ --data-dir '" + data + "'";
    ASSERT_EQ(runWith("--headless --frames 5" + fixed, dir_ + "/first.log"), 0) << slurp(dir_ + "/first.log");
    fs::copy(data, pristine, fs::copy_options::recursive);
    std::ofstream(script) << "wait 90\ntap 560 55\nwait 30\ntap 320 380\nwait 2400\nscreenshot " << dir_
                          << "/climb.png\n";
    const std::string climb = "--headless --lang ja --script '" + script + "'" + fixed +
                              " --set key_tutorial_1_no=99 --set key_select_sortie_stage=101"
                              " --set key_cr_clear_stage=300 --set key_chara_lv_pre_0=400"
                              " --set key_chara_lv_pre_1=400 --set key_chara_lv_pre_2=400";
    const char* const drawn[] = {"", "", " --draw-all"};
    std::string stores[3], logs[3], boxes[3], shots[3];
    for (int run = 0; run < 3; ++run) {
        fs::remove_all(data);
        fs::copy(pristine, data, fs::copy_options::recursive);
        const std::string logFile = dir_ + "/climb" + std::to_string(run) + ".log";
        ASSERT_EQ(runWith(climb + drawn[run], logFile), 0) << slurp(logFile);
        stores[run] = dump(data + "/store.db");
        // curl's messages carry how long a refused connection took: the one part that may differ.
        logs[run] = std::regex_replace(slurp(logFile), std::regex("after [0-9]+ ms"), "after _ ms");
        boxes[run] = slurp(data + "/dropItemListData.plist");
        shots[run] = slurp(dir_ + "/climb.png");
    }
    EXPECT_NE(logs[0].find("killenemyCnt"), std::string::npos) << "no fight";
    EXPECT_NE(stores[0].find("key_kill_zako|0|"), std::string::npos);
    for (int run = 1; run < 3; ++run) {
        EXPECT_EQ(stores[0], stores[run]) << drawn[run];
        EXPECT_EQ(logs[0], logs[run]) << drawn[run];
        EXPECT_EQ(boxes[0], boxes[run]) << drawn[run];
        EXPECT_TRUE(shots[0] == shots[run]) << "the screenshot's pixels differ" << drawn[run];
    }
    EXPECT_GT(shots[0].size(), 1000u);
}

// The runner's own settings (the time service's address) stay in the process: the player's store
// never holds them, and a value too large for the store is refused before the launch.
TEST_F(ExecutableTest, RunnerSettingsStayOutOfTheStore) {
    store()->close();
    const std::string data = dir_ + "/data";
    ASSERT_EQ(
        runWith(
            "--headless --frames 3 --set ntp_url=http://127.0.0.1:9/ --set key_st_money=10420 --data-dir '" +
                data + "'",
            dir_ + "/run.log"),
        0)
        << slurp(dir_ + "/run.log");
    EXPECT_EQ(dump(data + "/store.db").find("ntp_url"), std::string::npos);
    EXPECT_NE(dump(data + "/store.db").find("key_st_money|0|10420"), std::string::npos);

    EXPECT_EQ(runWith("--headless --frames 3 --set key_st_money=99999999999 --data-dir '" + data + "'",
                      dir_ + "/big.log"),
              2);
    EXPECT_NE(slurp(dir_ + "/big.log").find("does not fit"), std::string::npos) << slurp(dir_ + "/big.log");
    EXPECT_NE(dump(data + "/store.db").find("key_st_money|0|10420"), std::string::npos);
}

}  // namespace
