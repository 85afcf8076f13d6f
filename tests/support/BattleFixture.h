// The shared set-up of the battle tests: a fresh writable directory and store per test, the real
// package, and a store that has been through the game's first-run launch (the real AppDelegate:
// search paths, master tables, party of three, order-set assignment and names). Then a
// GameScene built headless through the director.
//
//   class MyTest : public battle_test::BattleFixture {};
//   TEST_F(MyTest, X) {
//       store()->setInt("key_select_sortie_stage", 20);  // anything before the battle starts
//       GameScene* g = startBattle();                   // walk-ins not yet done
//       runUntilLoop(g);                                // walk-ins done, the loop scheduled
//       stepFrames(600);
//   }
//
// Chance: every seed of eng::Random comes from setDeterministic(seedBase()) unless the test
// scripts its own. The clock is fixed; the clock check is answered "no answer" (a pass) on the
// first frame; the audio backend records; a ScriptedHost stands in for the Java side.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameScene.h"
#include "core/AppDelegate.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace battle_test {

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kNow = 1700000000;

class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The launch of a first run (done by SetUp): store keys, master tables, search paths.
    void launchFirstRun();
    // The first tutorial as finished (step 99), so that floors show their own enemies.
    void finishTutorial();
    // A GameScene (through GameScene::createScene) as the running scene, after one frame. The clock
    // check has answered. Null when the set-up failed.
    GameScene* startBattle();
    // Steps frames until the loop is scheduled (walk-ins done) or the limit passes; true when it is.
    bool runUntilLoop(GameScene* scene, int limit = 600);
    static void stepFrames(int n) { eng::Director::get()->stepFrames(n); }
    // The battle running now (null when the running scene holds none).
    static GameScene* runningBattle();

    static eng::Store* store() { return eng::Store::get(); }
    static GameManager* gm() { return GameManager::sharedGameManager(); }
    bool logged(const std::string& part) const;
    int loggedCount(const std::string& part) const;
    void clearLog() { log_.clear(); }
    // A file in the writable directory (folders created); returns its full path.
    std::string writeFile(const std::string& rel, const std::string& text) const;

    static constexpr uint32_t seedBase() { return 12345; }

    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
    std::vector<std::string> log_;
    int logSink_ = -1;
    AppDelegate app_;
    std::unique_ptr<ScriptedHost> host_;
};

}  // namespace battle_test
