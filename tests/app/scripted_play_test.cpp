// The executable's scripted play: a bad step is refused before the launch, a missing button is
// logged after its wait and the play goes on, and quit ends the run like any other end.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

TEST(ScriptedPlayTest, BadStepsAreRefusedAndMissingButtonsAreLoggedAndPassed) {
    test_support::TempDir dir;
    const std::string data = dir / "data", backend = dir / "backend.sqlite";
    auto play = [&](const std::string& name, const std::string& text) {
        test_support::writeFile(dir / name, text);
        return test_support::runGame({"--headless", "--frames", "100000", "--data-dir", data, "--backend",
                                      backend, "--set", "ntp_url=http://127.0.0.1:9/", "--play", dir / name},
                                     dir / (name + ".log"));
    };
    ASSERT_EQ(play("first.txt", "wait 3\nquit\n"), 0) << test_support::readFile(dir / "first.txt.log");
    for (const char* bad : {"press\n", "press 2 x\n", "wait -1\n", "jump 3\n", "screen\n", "clock +x\n"}) {
        EXPECT_EQ(play("bad.txt", std::string("wait 1\n") + bad), 2) << bad;
        EXPECT_NE(test_support::readFile(dir / "bad.txt.log").find("bad.txt:2: bad step"), std::string::npos)
            << bad;
    }
    ASSERT_EQ(play("miss.txt", "screen HomeScene\npress 99999 7\nwait 2\nquit\nwait 100000\n"), 0);
    const std::string log = test_support::readFile(dir / "miss.txt.log");
    EXPECT_NE(log.find("play 1: screen HomeScene"), std::string::npos) << log;
    EXPECT_NE(log.find("play 2: no button 99999 within 7 frames"), std::string::npos) << log;
    EXPECT_NE(log.find("play 4: quit"), std::string::npos) << log;
    EXPECT_EQ(log.find("play 5"), std::string::npos) << log;
}

}  // namespace
