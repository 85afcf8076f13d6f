// The cloud-save password goes to the host and nowhere else: not to the log, not to the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/bridge/NativeLauncher.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "host/DesktopHost.h"
#include "support/RecordingMainLayer.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace {

// All calls send this same text, so one search of the log or of a file is enough to find it.
const std::string kPassword = "Pa55-wörd-7781";

// These three launcher calls carry the password. The test repeats them under each host setup, so a
// new call that takes a password belongs here too.
void runPasswordCalls() {
    NativeLauncher::createSaveData("playerObj", "user01", kPassword, "SaveDataFile");
    NativeLauncher::updateSaveData("cloudObj", "user01", kPassword, "SaveDataFile");
    NativeLauncher::checkSaveData("user01", kPassword);
}

// Binary mode keeps the bytes as they were written, so the search is exact. A file that can't be
// opened gives an empty text, which is why the test also checks that the store file is not empty.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(Password, NeverReachesTheLogOrTheStore) {
    test_support::TempDir tmp("tervolk-pw");
    ASSERT_FALSE(tmp.path.empty());
    std::filesystem::path dir = tmp.dir();
    // The writable path points into the temporary directory, so that files written there are
    // covered by the scan at the end.
    eng::Files::get()->setWritablePath(dir.string() + "/");
    ASSERT_TRUE(eng::Store::get()->open((dir / "store.db").string()));

    std::string log;
    // The sink writes into the local log by reference and has to be removed before that string
    // goes out of scope.
    int sink = eng::addLogSink([&](const std::string& line) { log += line + "\n"; });
    eng::Director::get()->reset();
    auto* layer = RecordingMainLayer::runInNewScene();

    {
        // The scripted host: the password reaches the host, and is recorded redacted.
        ScriptedHost host;
        int seen = 0;
        for (const char* name : {"createSaveData", "updateSaveData", "checkSaveData"})
            host.onCall(name, [&](const eng::HostArgs& args) {
                // Counts arguments equal to the password over all three calls; the expected total
                // of 3 shows that it really is sent.
                for (const auto& a : args) seen += a.asText() == kPassword;
            });
        host.answerAllError();
        runPasswordCalls();
        EXPECT_EQ(seen, 3);
        ASSERT_EQ(host.calls().size(), 3u);
        for (const auto& c : host.calls())
            for (const auto& a : c.args) EXPECT_EQ(a.describe().find(kPassword), std::string::npos) << c.name;
        // Argument 1, after the user id, is the password, and the recording must hold the
        // redaction mark in its place.
        EXPECT_EQ(host.last("checkSaveData")->text(1), ScriptedHost::kRedacted);
        eng::Director::get()->stepFrames(3);
    }
    {
        // The desktop host, and no host at all.
        host::registerDesktopHost();
        runPasswordCalls();
        eng::Director::get()->stepFrames(3);
        host::unregisterDesktopHost();
        runPasswordCalls();
        eng::Director::get()->stepFrames(3);
    }
    EXPECT_EQ(layer->events, std::vector<std::string>(6, "dbError"));  // every request answered

    // Something must be written, or the store file could be empty and finding no password in it
    // would prove nothing.
    eng::Store::get()->setInt("key_probe", 1);  // made-up key
    ASSERT_TRUE(eng::Store::get()->flush());
    // The path is taken before the store is closed, and the files are read only after that.
    std::string storePath = eng::Store::get()->path();
    eng::Store::get()->close();
    eng::removeLogSink(sink);

    // An empty log would pass the next check without testing anything.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
    EXPECT_FALSE(readAll(storePath).empty());
    // The whole directory is searched, not just the store file, so a copy left in a side file is
    // found as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readAll(entry.path()).find(kPassword), std::string::npos) << entry.path();
        }
    }
    std::filesystem::remove_all(dir);
}
