// The game killed at random moments while a reincarnation runs: the store always holds either the
// old game or the new one, never a mix.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "HomeFixture.h"
#include "core/StoreKeys.h"
#include "home/AfterReinLayer.h"
#include "home/ReinLayer.h"

using namespace home_test;
namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, std::string>;

// Every key the reset writes (and the day's totals, which go with it).
std::vector<std::string> resetKeys() {
    // These names must cover what the reset changes: a key left out here could be half written
    // without the comparison noticing.
    std::vector<std::string> keys = {StoreKeys::kCrClearStage,   StoreKeys::kSelectSortieStage,
                                     StoreKeys::kSoulRank,       StoreKeys::kReinCnt,
                                     StoreKeys::kDayRein,        StoreKeys::kGetSoulForDay,
                                     StoreKeys::kMaxFloorForDay, "key_st_soul",
                                     "key_st_soul_mega",         "key_st_sphere",
                                     "key_st_sphere_mega",       "key_new_getsoul_for_day"};
    for (int n = 0; n <= 6; ++n) keys.push_back(StoreKeys::indexed(StoreKeys::kEventPtGetCheckPre, n));
    for (int n = 0; n < 35; ++n) {
        keys.push_back(StoreKeys::indexed(StoreKeys::kCharaLvPre, n));
        keys.push_back(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, n));
    }
    // Rows 9 to 14 are the two grades of the three key kinds, numbered as rein::keyShopRow gives
    // them.
    for (int row : {9, 10, 11, 12, 13, 14})
        keys.push_back(StoreKeys::indexed(StoreKeys::kShopItemCntPre, row));
    return keys;
}

// Opens the file with a reader of its own, apart from the fixture's store. A file that does not
// open gives an empty map, which equals neither game.
Snapshot snapshot(const std::string& path) {
    eng::Store s;
    Snapshot out;
    if (!s.open(path)) return out;
    // A missing key becomes "-", so a key that was never written differs from one that holds 0.
    for (const std::string& k : resetKeys()) out[k] = s.has(k) ? std::to_string(s.getInt(k, 0)) : "-";
    return out;
}

// Lists the keys that differ as "key a/b; ". Both maps need the same keys, since at() throws on a
// missing one.
std::string diff(const Snapshot& a, const Snapshot& b) {
    std::string out;
    for (const auto& [k, v] : a)
        if (b.at(k) != v) out += k + " " + v + "/" + b.at(k) + "; ";
    return out;
}

// Copies the database with its side files. The target's old ones go first, because a journal left
// by a killed run would otherwise be applied to the restored database.
void copyStore(const std::string& from, const std::string& to) {
    for (const char* ext : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(to + ext);
        if (fs::exists(from + ext)) fs::copy_file(from + ext, to + ext);
    }
}

int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ReinKillTest : public HomeFixture {
protected:
    // The child: the store reopened, the reincarnation confirmed, the result popup closed; it
    // reports before the tap and when everything is done, then waits to be killed or leaves.
    [[noreturn]] void runChild(ReinLayer* rein, HomeScene* hub, const std::string& path, int fd) {
        // The parent closed its store before the fork, so the child works on a connection of its
        // own. The child leaves through _exit, which skips the destructors and exit handlers
        // copied from the parent; codes 2 to 4 tell which step failed.
        if (!store()->open(path)) ::_exit(2);
        const char ready = 'r';
        if (::write(fd, &ready, 1) != 1) ::_exit(3);
        tap(findButton(rein, ReinLayer::kTagRein));
        // 190 frames pass the three seconds after which the result popup replaces the
        // reincarnation popup.
        step(190);
        if (auto* result = dynamic_cast<AfterReinLayer*>(hub->getChildByTag(popupTag)))
            tap(findButton(result, AfterReinLayer::kTagClose));
        step(20);
        const char done = 'd';
        if (::write(fd, &done, 1) != 1) ::_exit(4);
        ::_exit(0);
    }

    // Runs one child; kills it `delay` microseconds after it is ready (-1: lets it finish). The
    // microseconds it took from ready to done when it finished.
    int64_t runOnce(ReinLayer* rein, HomeScene* hub, const std::string& path, int64_t delay) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            runChild(rein, hub, path, fds[1]);
        }
        ::close(fds[1]);
        char c = 0;
        // Blocks until the child has its store open, so the delay counts from just before the tap
        // and not from the fork.
        EXPECT_EQ(::read(fds[0], &c, 1), 1);
        const int64_t start = micros();
        int64_t took = -1;
        if (delay >= 0) {
            // The delay may outlast the child. The kill then does nothing, as the process id stays
            // reserved until waitpid collects it.
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            ::kill(pid, SIGKILL);
        } else if (::read(fds[0], &c, 1) == 1) {
            took = micros() - start;
        }
        int status = 0;
        // After this the child is gone and can write no more, so the caller may read or replace
        // the files.
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(fds[0]);
        return took;
    }
};

TEST_F(ReinKillTest, KilledAnywhereTheGameRestartsOldOrNew) {
    eng::Store* s = store();
    s->setInt(StoreKeys::kCrClearStage, 260);
    // By the rule the other tests' numbers follow, floor 260 brings 5 x 260 + 260 x 260 / 100 =
    // 1976 souls. 999000 + 1976 passes a million, so the mega key changes along with the low one.
    s->setInt(StoreKeys::kSoulRank, 3);
    s->setInt("key_st_soul", 999000);
    s->setInt("key_st_sphere", 12);
    s->setInt(StoreKeys::indexed(StoreKeys::kShopItemCntPre, 10), 2);
    s->setInt(StoreKeys::indexed(StoreKeys::kShopItemCntPre, 12), 1);
    for (int n = 0; n < 35; ++n) s->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, n), 100 + n);
    s->setString(StoreKeys::kRankingObjId, "player-1");
    s->setString(StoreKeys::kDRankingObjId, "day-1");
    s->setInt(StoreKeys::kTodayDRankingDay, kToday);
    s->setInt(StoreKeys::kGetSoulForDay, 5000);
    gm()->tutorialNo[0] = gm()->tutorialNo[5] = 99;
    s->setInt("key_tutorial_1_no", 99);
    s->setInt("key_tutorial_6_no", 99);
    s->flush();

    HomeScene* hub = openHub();
    ASSERT_TRUE(hub->getTimeCheckResult());
    tap(findButton(hub, HomeScene::kBtnRein));
    step();
    auto* rein = dynamic_cast<ReinLayer*>(hub->getChildByTag(popupTag));
    ASSERT_NE(rein, nullptr);
    // Both keys applied: every part of the reset changes something.
    rein->selectOptionNo = 11;
    rein->afterOptionItemSelectLayer(2);
    rein->selectOptionNo = 12;
    rein->afterOptionItemSelectLayer(2);

    s->flush();
    const std::string path = s->path();
    const std::string pristine = dir_ + "/pristine.db";
    // Closed before the copy and before any fork: the copy is complete, and no child inherits an
    // open connection.
    s->close();
    copyStore(path, pristine);
    const Snapshot oldGame = snapshot(path);

    // An undisturbed run gives the new game and the time it takes.
    const int64_t took = runOnce(rein, hub, path, -1);
    ASSERT_GT(took, 0);
    const Snapshot newGame = snapshot(path);
    // If the two games were equal, the loop below could not tell old from new.
    ASSERT_NE(oldGame, newGame);
    // Transfer grade 2 restarts at 60 % of the floor: 260 x 0.6 = 156.
    EXPECT_EQ(newGame.at(StoreKeys::kCrClearStage), "156");
    EXPECT_EQ(newGame.at(StoreKeys::indexed(StoreKeys::kShopItemCntPre, 10)), "1");
    EXPECT_EQ(newGame.at(StoreKeys::indexed(StoreKeys::kShopItemCntPre, 12)), "0");

    const uint32_t seed = eng::Random::seed();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int olds = 0, news = 0;
    for (int k = 0; k < 40; ++k) {
        // The taps happen in the children, so the parent keeps its popup open with the keys
        // chosen. Restoring the file is enough to start each run alike.
        copyStore(pristine, path);
        // The range runs a quarter past the measured time, so that some kills can land after the
        // last write: with 400000 us measured, delays go from 0 to 500000.
        const int64_t delay = std::uniform_int_distribution<int64_t>(0, took + took / 4)(rng);
        runOnce(rein, hub, path, delay);
        const Snapshot now = snapshot(path);
        if (now == oldGame) {
            ++olds;
        } else if (now == newGame) {
            ++news;
        } else {
            ADD_FAILURE() << "kill " << k << " after " << delay << " us: a mix: old/new "
                          << diff(oldGame, now) << " | " << diff(newGame, now);
        }
    }
    // How the kills split is logged and not asserted, because it depends on the machine's timing.
    eng::log("rein kill: %d old, %d new, run %lld us", olds, news, (long long)took);
    ASSERT_TRUE(store()->open(path));
}

}  // namespace
