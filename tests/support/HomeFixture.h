// Scene-test support for the home hub: a fresh data directory and store per test, the real package,
// a store that has been through the game's first-run launch (the real AppDelegate), a time service
// on 127.0.0.1 whose verdict the test chooses, a fixed clock in UTC, the recording audio backend, a
// scripted host, and helpers to find, read and tap what the hub shows.
//
//   class MyTest : public home_test::HomeFixture {};
//   TEST_F(MyTest, X) {
//       store()->setInt("key_cr_clear_stage", 20);   // anything before the hub is built
//       HomeScene* h = openHub();                    // the hub runs; the clock check has answered
//       tap(findButton(h, HomeScene::kBtnSortie));
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/GameManager.h"
#include "core/NtpChecker.h"
#include "engine/Engine.h"
#include "home/HomeScene.h"
#include "support/HttpTestServer.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace home_test {

// 2024-01-31 12:00:00 UTC.
constexpr int64_t kNow = 1706702400;
constexpr int kToday = 20240131;

// What the time service answers.
enum class Clock { OK, NG, Un, Silent };

// A seed whose fresh engine's first draw picks the review reminder's message messageNo.
uint32_t seedOfReviewMessage(int messageNo);

class HomeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The first-run launch (done by SetUp): first-run keys, master tables, search paths. The
    // prologue is a plain stand-in scene unless keepScenes was set before SetUp.
    void launchFirstRun();
    // The time service's next answers.
    void answerClock(Clock c);
    // A new hub as the running scene, after its first frame. With waitClock the clock check has
    // answered and the catch-up after it (0.2 s) has run.
    HomeScene* openHub(bool waitClock = true);
    // A hub of a derived class (frame-counter tests).
    template <class T>
    T* openHubAs(bool waitClock = true) {
        T* hub = HomeScene::createAs<T>();
        runHub(hub, waitClock);
        return hub;
    }
    void runHub(HomeScene* hub, bool waitClock);
    // Makes the scene the running one (replacing any) and steps its first frame.
    static void runScene(eng::Scene* scene);
    // Lets the clock check's answer in and the catch-up after it run.
    void deliverClock();
    // The hub of the running scene (null when it is not a hub).
    static HomeScene* runningHub();
    static std::string runningSceneName();

    static void step(int frames = 1) { eng::Director::get()->stepFrames(frames); }
    static void tap(eng::Node* n);
    static void tapAt(float x, float y) { eng::Director::get()->injectTap(eng::Vec2(x, y)); }

    // --- reading ---
    static void collect(eng::Node* n, const std::function<void(eng::Node*)>& fn);
    static eng::MenuItem* findButton(eng::Node* n, int tag);
    static std::vector<std::string> labelsOf(eng::Node* n);
    static eng::Label* label(eng::Node* n, int tag);
    static std::string labelText(eng::Node* n, int tag);
    static int effectPlays(const std::string& name);
    bool logged(const std::string& part) const;

    // Renders the running scene off-screen and writes build/screenshots/<name>; the pixels.
    std::vector<uint32_t> screenshot(const std::string& name);
    // Switches the director to an off-screen view (for screenshots); call before the scene runs.
    static void useOffscreenView();

    static eng::Store* store() { return eng::Store::get(); }
    // What a restarted game reads: the store reopened as last flushed (unflushed writes are gone).
    static void reopenStore();
    // Two players on one machine: a second data directory (dir_ + "/" + sub + "/") holding a copy
    // of this player's flushed store; and the switch to the player of a data directory.
    std::string copyPlayerTo(const std::string& sub) const;
    static void playAs(const std::string& dir);
    static GameManager* gm() { return GameManager::sharedGameManager(); }

    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
    std::vector<std::string> log_;
    int logSink_ = -1;
    bool keepScenes_ = false;  // the real scenes of the launch (set before SetUp runs launchFirstRun)
    AppDelegate app_;
    std::unique_ptr<ScriptedHost> host_;
    std::unique_ptr<testsupport::HttpTestServer> ntp_;
};

}  // namespace home_test
