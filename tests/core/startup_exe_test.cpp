// The built executable: a headless run of the real launch on a fresh data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
