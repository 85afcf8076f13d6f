// The built game playing a long game on its own (battle climb, shop, expedition, magic circle and
// training fight, reincarnation, over and over) and ended at random moments by SIGKILL and by
// SIGTERM. After every end the store passes its integrity check and every save file reads; the
// next start then finds everything the player had at that end: no amount of the saved game is
// lower after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ItemBox.h"
#include "core/MValue.h"
#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "engine/Engine.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using test_support::TempDir;

// The parts of a round, each from the hub and back to it. Every press waits for its button (a
// button that the saved state may not offer waits briefly), so a part started from any saved state
// plays on. "press 2 N" on the hub closes whatever popup it opened meanwhile (login bonus, notices).
const char* const kParts[] = {
    // the battle climb
    "screen HomeScene\nwait 30\npress 2 40\npress 20\npress 3\nscreen GameScene\nwait 240\npress 2\n"
    "screen HomeScene\npress 2 30\n",
    // a shop purchase: gold for cubes
    "press 33\npress 101\npress 2\npress 3 120\npress 2 120\npress 2 30\n",
    // an expedition sent out (or its progress shown)
    "press 19\nscreen EnseiScene\npress 100\npress 21 60\npress 4 60\npress 3 30\npress 2 120\n"
    "screen HomeScene\npress 2 30\n",
    // a magic circle: a monster chosen, grown, and its training fight
    "press 201\npress 101 120\nclock +40000\nwait 64\npress 2 40\npress 201\npress 5 120\npress 7 120\n"
    "press 7 120\npress 7 120\npress 2 300\npress 2 30\n",
    // the expedition's result collected
    "press 19\nscreen EnseiScene\npress 100\npress 2 120\npress 3 30\npress 2 120\nscreen HomeScene\n"
    "press 2 30\n",
    // a reincarnation
    "press 31\npress 3 120\npress 22 40\npress 2 300\n",
};
constexpr int kPartCount = 6;

int stepsOf(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A long game that begins with part p: the parts in turn from p on, round after round.
std::string gameFrom(int p) {
    std::string play;
    for (int k = 0; k < 40 * kPartCount; ++k) play += kParts[(p + k) % kPartCount];
    return play;
}

// What the player owns, by name: currencies (mega and units in one number), floors, levels,
// counters, and the contents of the save files.
using Amounts = std::map<std::string, long long>;

// A save ended after its store flush and before its files were renamed into place has its values
// in the store already and its files waiting beside the old ones, listed in the store's journal;
// the next start moves them in first. What the player owns is read as that start finds it: the
// files as they lie would show the old ones (a circle's fight already settled, still under way).
Amounts amountsOnDisk(const std::string& data, std::vector<std::string>& faults) {
    namespace SK = StoreKeys;
    Amounts a;
    eng::Files* files = eng::Files::get();
    files->setWritablePath(data);
    eng::Store* store = eng::Store::get();
    if (!store->open(data + "/store.db")) {
        faults.push_back("the store does not open");
        return a;
    }
    SaveFiles::recover();
    auto mvalue = [&](const std::string& name, const std::string& value, const std::string& mega) {
        a[name] = (long long)store->getInt(mega, 0) * kMValueUnit + store->getInt(value, 0);
    };
    mvalue("gold", SK::kStMoney, SK::kStMoneyMega);
    mvalue("souls", SK::kStSoul, SK::kStSoulMega);
    mvalue("spheres", SK::kStSphere, SK::kStSphereMega);
    mvalue("magic sand", SK::kStMagicSand, SK::kStMagicSandMega);
    for (int g = 0; g < 3; ++g)
        mvalue("gem " + std::to_string(g), SK::indexed(SK::kStGemPre, g), SK::indexed(SK::kStGemMegaPre, g));
    for (const char* k :
         {SK::kStCrystal, SK::kStKoryujoTuka, SK::kStMagicStone, SK::kMaxFloor, SK::kReinCnt, SK::kKillZako,
          SK::kKillBoss, SK::kEnseiCnt, SK::kDrillCnt, SK::kDropItemDataCnt, SK::kReleaseMahojin})
        a[k] = store->getInt(k, 0);
    for (int c = 0; c < 35; ++c) {
        a[SK::indexed(SK::kCharaLvPre, c)] = store->getInt(SK::indexed(SK::kCharaLvPre, c), 1);
        a[SK::indexed(SK::kCharaClassLvPre, c)] = store->getInt(SK::indexed(SK::kCharaClassLvPre, c), 0);
    }
    for (int r = 0; r < 20; ++r)
        a[SK::indexed(SK::kShopItemCntPre, r)] = store->getInt(SK::indexed(SK::kShopItemCntPre, r), 0);

    // Every save file the store says holds data reads whole; a file there at all reads.
    for (const SaveFiles::File& f : SaveFiles::all()) {
        const std::string path = data + "/" + f.name;
        const bool guarded =
            f.countGuard ? store->getInt(f.guardKey, 0) > 0 : store->getBool(f.guardKey, false);
        const bool there = std::filesystem::exists(path);
        if (guarded && !there) faults.push_back(f.name + " is missing though the store names it");
        if (!there) continue;
        const eng::ValueMap root = files->readPlistMap(path);
        auto it = root.find(f.root);
        const eng::ValueMap* list = it == root.end() ? nullptr : it->second.mapValue();
        if (!list) {
            faults.push_back(f.name + " does not read");
            continue;
        }
        // Entries under way and not yet paid out: expeditions away or back, circles growing or ready.
        const bool ensei = f.name == "enseiData.plist";
        if (ensei || f.name == "drillMonsterData.plist") {
            auto field = [](const eng::ValueMap& e, const char* k) {
                auto at = e.find(k);
                return at == e.end() ? 0 : at->second.asInt(0);
            };
            long long busy = 0;
            for (const auto& [key, v] : *list) {
                const eng::ValueMap* e = v.mapValue();
                if (!e || field(*e, ensei ? "enseiStatus" : "mahojinStatus") <= 0) continue;
                const std::string paid = SK::indexed(
                    ensei ? SK::kEnseiCollectedStartPre : SK::kDrillPaidStartPre, std::atoi(key.c_str()));
                if (field(*e, ensei ? "startTime" : "createStartTime") != store->getInt(paid, -1)) ++busy;
            }
            a[f.name + " entries under way"] = busy;
        }
    }
    const int boxCount = store->getInt(ItemBox::kCountKey, 0);
    a["item box pieces read"] = (long long)ItemBox::restore(boxCount, [] { return 0; }).size();
    if (a["item box pieces read"] != boxCount)
        faults.push_back("the item box holds " + std::to_string(a["item box pieces read"]) + " of its " +
                         std::to_string(boxCount) + " pieces");
    store->close();
    files->setWritablePath("");
    return a;
}

// Play-step lines logged so far ("play N: ..."); the highest N.
int lastStep(const std::string& logText) {
    const std::string tag = "\nplay ";
    int best = 0;
    for (size_t at = logText.find(tag); at != std::string::npos; at = logText.find(tag, at + 1))
        best = std::max(best, std::atoi(logText.c_str() + at + tag.size()));
    return best;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(WholeGameKillTest, ALongGameEndedAtRandomMomentsKeepsEverySavedAmountAcrossRestarts) {
    const auto began = std::chrono::steady_clock::now();
    // The same number of ends on every machine: sixteen rounds of the six parts.
    constexpr int kKills = 16 * kPartCount;

    TempDir dir;
    const std::string data = dir / "data", backend = dir / "backend.sqlite";
    for (int p = 0; p < kPartCount; ++p)
        test_support::writeFile(dir / ("play" + std::to_string(p) + ".txt"), gameFrom(p));
    // Every frame drawn: the backend's answers come in wall time, and the plays wait for them in
    // frames paced as a drawn run paces them.
    const std::vector<std::string> common = {
        "--headless", "--draw-all", "--lang", "ja",    "--data-dir",
        data,         "--backend",  backend,  "--set", "ntp_url=http://127.0.0.1:9/"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> v = common;
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    // A new game, then a player some way in: the tutorials done, a strong party on floor 101, three
    // free characters for expeditions, cubes, one magic circle, one reincarnation behind.
    ASSERT_EQ(test_support::runGame(with({"--frames", "5"}), dir / "new.log"), 0)
        << test_support::readFile(dir / "new.log");
    std::vector<std::string> player = {"--frames", "5"};
    for (const char* kv : {"key_tutorial_1_no=99",
                           "key_tutorial_2_no=99",
                           "key_tutorial_3_no=99",
                           "key_tutorial_4_no=99",
                           "key_tutorial_5_no=99",
                           "key_tutorial_6_no=99",
                           "key_tutorial_7_no=99",
                           "key_select_sortie_stage=101",
                           "key_cr_clear_stage=300",
                           "key_chara_lv_pre_0=400",
                           "key_chara_lv_pre_1=400",
                           "key_chara_lv_pre_2=400",
                           "key_conbat_speed=4",
                           "key_st_crystal=50000",
                           "key_story_hihou_key_0=1",
                           "key_release_mahojin=1",
                           "key_rein_cnt=1",
                           "key_member_st_key_pre_3=1",
                           "key_member_st_key_pre_4=1",
                           "key_member_st_key_pre_5=1",
                           "key_chara_lv_pre_3=60",
                           "key_chara_lv_pre_4=60",
                           "key_chara_lv_pre_5=60"}) {
        player.push_back("--set");
        player.push_back(kv);
    }
    ASSERT_EQ(test_support::runGame(with(player), dir / "player.log"), 0)
        << test_support::readFile(dir / "player.log");

    std::mt19937 rng(20261230);
    long long clock = 1767225600;  // the game clock only moves on, run after run
    int kills = 0, terms = 0;
    std::map<std::string, int> reached;  // what the runs pressed before they were ended
    while (kills < kKills) {
        const int sig = kills % 2 ? SIGTERM : SIGKILL;
        const std::string logFile = dir / ("run" + std::to_string(kills) + ".log");
        SCOPED_TRACE("kill " + std::to_string(kills) + (sig == SIGTERM ? " (SIGTERM)" : " (SIGKILL)"));
        // The run begins with one part (each in turn) and ends at a random step of it, a random
        // moment after that step.
        const int part = kills % kPartCount;
        const int target = 1 + int(rng() % unsigned(stepsOf(kParts[part])));
        const pid_t pid = test_support::startGame(
            with({"--play", dir / ("play" + std::to_string(part) + ".txt"), "--frames", "100000000", "--seed",
                  std::to_string(kills), "--clock", std::to_string(clock)}),
            logFile);
        ASSERT_GT(pid, 0);
        const bool came =
            test_support::waitUntil(pid, [&] { return lastStep(test_support::readFile(logFile)) >= target; });
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 400));
        ::kill(pid, sig);
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        const std::string logText = test_support::readFile(logFile);
        ASSERT_TRUE(came) << "the play did not reach step " << target << "\n" << logText;
        if (sig == SIGTERM) {
            ASSERT_TRUE(WIFEXITED(st)) << logText;
            EXPECT_EQ(WEXITSTATUS(st), 0) << logText;
            ++terms;
        } else {
            ASSERT_TRUE(WIFSIGNALED(st)) << logText;
        }
        clock += 40000LL * count(logText, ": clock +40000 s") + 600;
        for (const char* what : {"press 20\n", "press 33\n", "press 19\n", "press 201\n", "press 31\n"})
            reached[what] += count(logText, what);
        reached["presses"] += count(logText, ": press ");
        reached["missed"] += count(logText, ": no button ");
        // What the end left.
        EXPECT_EQ(test_support::storeIntegrity(data + "/store.db"), "ok");
        std::vector<std::string> faults;
        const Amounts saved = amountsOnDisk(data, faults);
        for (const std::string& f : faults) ADD_FAILURE() << "after the end: " << f;

        // A start on it, to the hub and a normal end: nothing of it is lower.
        // It waits for nothing, so it runs undrawn.
        const std::string checkLog = dir / ("check" + std::to_string(kills) + ".log");
        std::vector<std::string> check = with({"--frames", "90", "--clock", std::to_string(clock)});
        check.erase(std::find(check.begin(), check.end(), "--draw-all"));
        ASSERT_EQ(test_support::runGame(check, checkLog), 0) << test_support::readFile(checkLog);
        EXPECT_EQ(test_support::storeIntegrity(data + "/store.db"), "ok");
        faults.clear();
        const Amounts restarted = amountsOnDisk(data, faults);
        for (const std::string& f : faults) ADD_FAILURE() << "after the restart: " << f;
        for (const auto& [name, value] : saved) {
            auto it = restarted.find(name);
            EXPECT_TRUE(it != restarted.end() && it->second >= value)
                << name << " was " << value << " at the end and " << (it == restarted.end() ? -1 : it->second)
                << " after the restart\n"
                << test_support::readFile(checkLog);
        }
        ++kills;
        std::printf("kill %d (step %d) done after %.0f s\n", kills, target,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        std::fflush(stdout);
        if (HasFatalFailure()) return;
    }
    std::printf(
        "kills: %d (%d SIGKILL, %d SIGTERM) in %.0f s; the runs pressed %d buttons "
        "(%d not there in time): sortie %d, shop %d, expedition %d, circle %d, reincarnation %d\n",
        kills, kills - terms, terms,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), reached["presses"],
        reached["missed"], reached["press 20\n"], reached["press 33\n"], reached["press 19\n"],
        reached["press 201\n"], reached["press 31\n"]);
    EXPECT_EQ(kills, kKills);
    // The play drives the game: most of its presses found their buttons.
    EXPECT_GT(reached["presses"], 2 * reached["missed"]);
}

}  // namespace
