// Background and foreground of the application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "core/ExLayer.h"
#include "core/GameManager.h"
#include "core/Tags.h"
#include "startup_support.h"

namespace {

// A main layer that notes the two application callbacks.
class NotingLayer : public ExLayer {
public:
    static NotingLayer* create() { return exCreate<NotingLayer>(); }
    void enterBackground() override { events.push_back("enterBackground"); }
    void enterForground() override { events.push_back("enterForground"); }
    // Callback names in call order, so the tests check sequence as well as presence.
    std::vector<std::string> events;
};

class BackgroundTest : public startup_test::LaunchFixture {
protected:
    // Runs a scene holding the layer, under mainLayerTag or (as the prologue does) without a tag.
    NotingLayer* runLayer(bool asMainLayer) {
        eng::Scene* scene = eng::Scene::create();
        NotingLayer* layer = NotingLayer::create();
        if (asMainLayer) {
            scene->addChild(layer, 1, mainLayerTag);
        } else {
            scene->addChild(layer, 1);
        }
        eng::Director::get()->runWithScene(scene);
        eng::Director::get()->stepFrame();
        // Drops whatever starting the scene recorded, so the tests see only audio calls made after
        // this point.
        eng::Audio::clearRecorded();
        return layer;
    }
    // What the audio player was asked, without preloads: "play <file> loop", "stop", "pauseAll", ...
    static std::vector<std::string> audioOps() {
        std::vector<std::string> out;
        for (const auto& e : eng::Audio::recorded()) {
            if (e.op == "preload") continue;
            if (e.op == "play") {
                // Only "play" carries its file and loop flag, as in "play battle3.mp3 loop"; other
                // operations are reduced to their name.
                out.push_back("play " + e.file + (e.loop ? " loop" : ""));
            } else {
                out.push_back(e.op);
            }
        }
        return out;
    }
    // Sets the music switch as asked, keeps the sound effect switch on, and sets bgmId to -1, the
    // value for no music playing. Call it before starting music, since it would forget a running
    // id.
    void switches(bool bgm) {
        gm()->bgmFlg = bgm ? 1 : 0;
        gm()->seFlg = 1;
        gm()->bgmId = -1;
    }

    AppDelegate app_;
};

TEST_F(BackgroundTest, BackgroundStopsTheLoopTellsTheScreenAndSilencesTheMusic) {
    NotingLayer* layer = runLayer(true);
    switches(true);
    CommonUtils::cmPlayBkMusic("battle1", true);
    // The test needs music really running: with bgmId at -1 the background step asks for no
    // "stop".
    ASSERT_NE(gm()->bgmId, -1);
    // Removes the start of battle1 from the record, leaving only what going to the background asks
    // for.
    eng::Audio::clearRecorded();

    app_.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::get()->isAnimating());
    EXPECT_EQ(layer->events, (std::vector<std::string>{"enterBackground"}));
    // The whole list is compared, so the music must be stopped before the general pause, with
    // nothing else in between.
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"stop", "pauseAll"}));
    EXPECT_EQ(gm()->bgmId, -1);
}

TEST_F(BackgroundTest, ForegroundRestartsTheLastRecordedMusicFromItsBeginning) {
    NotingLayer* layer = runLayer(true);
    switches(true);
    // Written straight to the store without playing anything, so the foreground step can take the
    // name only from there. The stored name has no extension; the file played does.
    store()->setString("key_last_play_bgm", "battle3");
    app_.applicationDidEnterBackground();
    eng::Audio::clearRecorded();

    app_.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::get()->isAnimating());
    EXPECT_EQ(layer->events, (std::vector<std::string>{"enterBackground", "enterForground"}));
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"resumeAll", "play battle3.mp3 loop"}));
    // The restarted music has a new id in bgmId, which the next trip to the background needs in
    // order to stop it.
    EXPECT_NE(gm()->bgmId, -1);
    EXPECT_EQ(store()->getString("key_last_play_bgm", ""), "battle3");
}

TEST_F(BackgroundTest, ForegroundPlaysHomeWhenNoMusicWasEverRecorded) {
    runLayer(true);
    switches(true);
    // Called without a background step before it: the resume and the music start do not depend on
    // one.
    app_.applicationWillEnterForeground();
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"resumeAll", "play home.mp3 loop"}));
    // The fallback is recorded too, so from here on "home" counts as the last music.
    EXPECT_EQ(store()->getString("key_last_play_bgm", ""), "home");
}

TEST_F(BackgroundTest, ForegroundWithTheMusicSwitchOffPlaysNothing) {
    runLayer(true);
    switches(false);
    // A stored name makes the test stricter: battle2 could be played, and only the switch holds it
    // back.
    store()->setString("key_last_play_bgm", "battle2");
    app_.applicationDidEnterBackground();
    eng::Audio::clearRecorded();
    app_.applicationWillEnterForeground();
    // The general resume still happens with music off; just the "play" is left out.
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"resumeAll"}));
    EXPECT_EQ(gm()->bgmId, -1);
}

TEST_F(BackgroundTest, WithoutAMainLayerOnlyTheLayerCallIsSkipped) {
    NotingLayer* layer = runLayer(false);
    switches(true);
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::get()->isAnimating());
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"pauseAll"}));  // no music was playing: no stop
    eng::Audio::clearRecorded();
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::get()->isAnimating());
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"resumeAll", "play home.mp3 loop"}));
    // The layer is in the running scene but has no tag, so neither callback reaches it, while loop
    // and audio behave as usual.
    EXPECT_TRUE(layer->events.empty());
}

TEST_F(BackgroundTest, WithNoSceneAtAllNothingBreaks) {
    // No scene is run in this test, so both calls must cope without one and leave the loop
    // animating again.
    switches(true);
    app_.applicationDidEnterBackground();
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::get()->isAnimating());
}

}  // namespace
