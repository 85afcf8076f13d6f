// The desktop host: what the game sees of ads, links, the app version and the backend on a desktop.
#include <gtest/gtest.h>

#include "core/bridge/NativeBridge.h"
#include "core/bridge/NativeLauncher.h"
#include "engine/Director.h"
#include "engine/HostRegistry.h"
#include "host/DesktopHost.h"
#include "support/RecordingMainLayer.h"
#include "support/ScriptedHost.h"

namespace {

// Runs the desktop host through the same launcher calls and method registry the game uses, with no
// backend file given. Links go to a recorder in place of a browser, and openerWorks_ decides
// whether opening one seems to succeed. Answers to ads and backend requests come only as frames
// are stepped, so a test puts a RecordingMainLayer in a new scene, sends the call, steps, and then
// compares the recorded events.
class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        host::setUrlOpener([this](const std::string& url) {
            opened_.push_back(url);
            return openerWorks_;
        });
        host::registerDesktopHost();
    }
    void TearDown() override {
        host::unregisterDesktopHost();
        // The opener captures this fixture, so leaving it set would let a later call reach a
        // destroyed object.
        host::setUrlOpener({});
        eng::Director::get()->reset();
    }
    static void step(int n = 1) { eng::Director::get()->stepFrames(n); }
    static eng::Node* placeholder() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        // Null means either no running scene or no ad in it; the tests treat both as no ad on
        // show.
        return s ? s->getChildByName(host::kAdPlaceholderName) : nullptr;
    }
    // Turns seconds into frames at 60 a second; adding 0.5 before the cut rounds to the nearest,
    // so 2.5 s would give 150.
    static int adFrames() { return int(host::kAdSeconds * 60 + 0.5); }

    std::vector<std::string> opened_;
    bool openerWorks_ = true;
};

}  // namespace

TEST_F(DesktopHost, ServesEveryMethodTheGameCalls) {
    EXPECT_STREQ(host::kActivityClass, kHostActivityClass);
    auto* reg = eng::HostRegistry::get();
    for (const auto& m : ScriptedHost::methods())
        EXPECT_TRUE(reg->findMethod(kHostActivityClass, m.name, m.signature).has_value())
            << m.name << m.signature;
    // The loop finds each expected method; the equal count shows that nothing else is registered.
    EXPECT_EQ(reg->methodCount(), ScriptedHost::methods().size());
}

TEST_F(DesktopHost, AnswersTheImmediateCalls) {
    EXPECT_FALSE(host::appVersion().empty());
    EXPECT_EQ(NativeLauncher::getVersionNo(), host::appVersion());
    EXPECT_TRUE(NativeLauncher::checkAdMovieLoad());

    EXPECT_EQ(NativeLauncher::tweet("", 0, "ギルドCD 42&x"), 1);
    ASSERT_EQ(opened_.size(), 1u);
    // Each katakana is three UTF-8 bytes, each escaped by itself. A bare & would end the query
    // value, so it must come out as %26.
    EXPECT_EQ(opened_[0], std::string(host::kShareUrl) + "%E3%82%AE%E3%83%AB%E3%83%89CD%2042%26x");
    openerWorks_ = false;
    EXPECT_EQ(NativeLauncher::tweet("a", 0, "b"), 0);  // no way to post
    // The two texts are joined by a space, yet the empty first text above left no leading %20.
    EXPECT_EQ(opened_.back(), std::string(host::kShareUrl) + "a%20b");
}

TEST_F(DesktopHost, OpensTheStorePageMailAndWebLinks) {
    NativeLauncher::review();
    NativeLauncher::contactMail();
    NativeLauncher::openURL("https://example.org/app");
    EXPECT_EQ(opened_, (std::vector<std::string>{host::kStorePageUrl, host::kContactMailUrl,
                                                 "https://example.org/app"}));
    // Nothing can open them: the player is told, not left without a word.
    eng::MessageBox::clearRecorded();
    openerWorks_ = false;
    NativeLauncher::contactMail();
    NativeLauncher::openURL("https://example.org/app");
    EXPECT_EQ(eng::MessageBox::recorded(),
              (std::vector<std::string>{"メールアプリを開けませんでした。", "ページを開けませんでした。"}));
}

TEST_F(DesktopHost, EveryBackendRequestIsAnsweredWithDbErrorOnTheNextFrame) {
    auto* layer = RecordingMainLayer::runInNewScene();
    int requests = 0;
    for (const auto& m : ScriptedHost::methods()) {
        if (!*m.success || std::string(m.name) == "showAdMovie") continue;
        auto fn = eng::HostRegistry::get()->findMethod(kHostActivityClass, m.name, m.signature);
        ASSERT_TRUE(fn.has_value()) << m.name;
        (*fn)({});
        ++requests;
    }
    EXPECT_EQ(requests, 33);
    EXPECT_TRUE(layer->events.empty());  // never inside the call
    step();
    // One event per request, so a lost or doubled answer fails as well as a wrong one.
    EXPECT_EQ(layer->events, std::vector<std::string>(requests, "dbError"));

    layer->events.clear();
    NativeLauncher::getDBRanking(0, 0, 10672);
    NativeLauncher::checkSaveData("user", "secret");
    step();
    EXPECT_EQ(layer->events, std::vector<std::string>(2, "dbError"));
}

TEST_F(DesktopHost, RewardMovieShowsAPlaceholderThenRewardsThenCloses) {
    auto* layer = RecordingMainLayer::runInNewScene();
    NativeLauncher::showAdMovie();
    EXPECT_EQ(placeholder(), nullptr);
    step();
    ASSERT_NE(placeholder(), nullptr);
    EXPECT_GT(placeholder()->getLocalZOrder(), 1000);
    // One frame has run already, so this makes adFrames() - 1 in all, just short of the end; the
    // three below carry it past.
    step(adFrames() - 2);
    EXPECT_NE(placeholder(), nullptr);
    EXPECT_TRUE(layer->events.empty());
    step(3);
    EXPECT_EQ(placeholder(), nullptr);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"movieRewardGetReward", "movieRewardCloseAd"}));
}

TEST_F(DesktopHost, InterstitialShowsAPlaceholderAndAnswersNothing) {
    auto* layer = RecordingMainLayer::runInNewScene();
    int touches = 0;
    auto* listener = eng::TouchListener::create();
    listener->onTouchBegan = [&](eng::Touch*) { return ++touches, true; };
    layer->addTouchListener(listener);

    NativeLauncher::showInterstitial();
    step();
    ASSERT_NE(placeholder(), nullptr);
    // The ad covers the screen: a tap does not reach the game below.
    eng::Director::get()->injectTap(eng::Vec2(320, 568));
    EXPECT_EQ(touches, 0);
    step(adFrames() + 2);
    EXPECT_EQ(placeholder(), nullptr);
    EXPECT_TRUE(layer->events.empty());
    // The same tap now counts, which shows that the listener worked and the ad had held back the
    // first one.
    eng::Director::get()->injectTap(eng::Vec2(320, 568));
    EXPECT_EQ(touches, 1);
}

TEST_F(DesktopHost, RewardMovieStillAnswersWhenTheSceneChangesMeanwhile) {
    RecordingMainLayer::runInNewScene();
    NativeLauncher::showAdMovie();
    step(5);
    auto* next = RecordingMainLayer::runInNewScene();
    EXPECT_EQ(placeholder(), nullptr);
    // The placeholder went with the old scene, but the countdown did not: the answers reach the
    // layer that is running when it ends.
    step(adFrames());
    EXPECT_EQ(next->events, (std::vector<std::string>{"movieRewardGetReward", "movieRewardCloseAd"}));
}
