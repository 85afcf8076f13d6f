// The loading overlay and the restart scene.
#include "UiFixture.h"
#include "core/SceneRegistry.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/LoadingScene.h"
#include "core/ui/PopupParts.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// Reads the overlay's text and dimming from a detached instance, then lays it over a working
// button to show that touches stop at the overlay and get through again once it is removed. The
// restart scene is stepped frame by frame until it asks SceneRegistry for a battle scene, first
// with a factory registered and then with none. The registry is shared between tests, so the
// fixture empties it after each one.
constexpr float kW = 640, kH = 1136;

using test_support::LogCapture;

class LoadingTest : public UiTest {
protected:
    void TearDown() override {
        // Factories registered by a test may capture its locals by reference, so they must not
        // outlive it.
        SceneRegistry::clear();
        UiTest::TearDown();
    }
};

}  // namespace

TEST_F(LoadingTest, OverlayNamesWhatIsHappening) {
    runMain(RecLayer::create());
    // Zero selects the fetching text and nonzero values the updating text; 7 shows that the
    // argument is not compared with 1.
    for (int updating : {0, 1, 7}) {
        DataLoadingLayer* o = DataLoadingLayer::create();
        o->createBackground(updating);
        std::vector<std::string> labels = labelsOf(o);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0], updating ? "データ更新中" : "データ取得中");
        eng::Label* l = findLabel(o, labels[0]);
        EXPECT_EQ(l->getFontSize(), 40);
        EXPECT_EQ(l->getPosition(), Vec2(kW / 2, kH / 2));
        bool dim = false;
        collect(o, [&](eng::Node* n) {
            // Each colour layer visited overwrites dim, so the last one decides the result.
            if (auto* c = dynamic_cast<eng::LayerColor*>(n))
                dim = c->getOpacity() == 150 && c->getContentSize() == eng::Size(kW, kH);
        });
        EXPECT_TRUE(dim);
        eng::drainReleasePool();
    }
}

TEST_F(LoadingTest, OverlaySwallowsEveryTouch) {
    RecLayer* main = runMain(RecLayer::create());
    int pressed = 0, reached = 0;
    eng::MenuItemSprite* under =
        popup::makeButton("cmConfirmBtn.png", 1, Vec2(kW / 2, kH / 2), [&](eng::Ref*) { ++pressed; });
    popup::addMenu(main, {under}, 1);
    auto* listener = eng::TouchListener::create();
    listener->onTouchBegan = [&](eng::Touch*) {
        ++reached;
        return true;
    };
    main->addTouchListener(listener);
    tap(under);
    ASSERT_EQ(pressed, 1);  // the screen works before the overlay is shown
    // Only touches made while the overlay is up may count here; pressed is not reset, so it must
    // stay at 1 below.
    reached = 0;

    DataLoadingLayer* o = DataLoadingLayer::create();
    o->createBackground(0);
    main->addChild(o, 5, 1001);
    step();
    tap(under);
    // A 5 by 5 grid that includes the screen's borders and corners, so a gap along an edge would
    // show up in reached.
    for (float x : {0.0f, 1.0f, kW / 2, kW - 1, kW})
        for (float y : {0.0f, 1.0f, kH / 2, kH - 1, kH}) tapAt(x, y);
    eng::Director* d = eng::Director::get();
    // A touch that starts elsewhere and ends on the button must not press it either.
    d->injectTouchBegan(Vec2(100, 100));
    d->injectTouchMoved(Vec2(kW / 2, kH / 2));
    d->injectTouchEnded(Vec2(kW / 2, kH / 2));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(reached, 0);

    main->removeChildByTag(1001);  // the answer came: the screen works again
    tap(under);
    EXPECT_EQ(pressed, 2);
}

TEST_F(LoadingTest, RestartSceneStartsTheBattleOnceOnThe102ndUpdate) {
    LogCapture log;
    int made = 0;
    eng::Scene* battle = nullptr;
    SceneRegistry::add("GameScene", [&]() {
        ++made;
        battle = eng::Scene::create();
        battle->addChild(RecLayer::create(), 1, mainLayerTag);
        return battle;
    });
    eng::Scene* loading = LoadingScene::createScene();
    ASSERT_NE(loading, nullptr);
    auto* layer = dynamic_cast<LoadingScene*>(loading->getChildByTag(mainLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    EXPECT_EQ(layer->getCounter(), 100);
    EXPECT_EQ(log.countLine("LoadingScene Start"), 1);
    eng::Label* text = findLabel(layer, "ロード中...");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getFontSize(), 50);
    EXPECT_EQ(text->getPosition(), Vec2(kW / 2, kH / 2));

    eng::Director* d = eng::Director::get();
    // Keeps the scene alive after it is replaced, so the pointer compared below stays valid.
    eng::RefPtr<eng::Scene> keep(loading);
    d->runWithScene(loading);
    // The counter reads 0 after update 100 and -1 after update 101; update 102 finds it below zero
    // and makes the battle. The limit of 500 ends the loop if that never happens.
    int updates = 0;
    // Each update counts down by one until the counter is below zero.
    while (made == 0 && updates < 500) {
        d->stepFrame();
        ++updates;
        if (made == 0) {
            EXPECT_EQ(layer->getCounter(), 100 - updates);
            EXPECT_EQ(d->getRunningScene(), loading);
        }
    }
    EXPECT_EQ(updates, 102);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log.countLine("LoadingScene End"), 1);
    EXPECT_EQ(d->getRunningScene(), loading);  // the replacement takes effect between frames
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), battle);
    d->stepFrames(300);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log.countLine("LoadingScene End"), 1);
    EXPECT_EQ(d->getRunningScene(), battle);
}

TEST_F(LoadingTest, RestartSceneWithoutABattleSceneRegisteredStillLeavesOnce) {
    SceneRegistry::clear();
    // Empties the request list as well, so the final check sees only what this scene asked for.
    SceneRegistry::clearRequested();
    eng::Director* d = eng::Director::get();
    eng::Scene* loading = LoadingScene::createScene();
    d->runWithScene(loading);
    // 102 updates to ask for the battle, plus one frame for the change of scene to take effect.
    d->stepFrames(103);
    EXPECT_NE(d->getRunningScene(), loading);
    d->stepFrames(200);
    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"GameScene"}));
}
