// Lifetime rules: nodes removed (and scenes replaced) from inside their own callbacks stay valid
// until the frame ends; scene changes happen between frames; reset leaves nothing behind.
#include "scene_fixture.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::TraceNode;

// Everything of this file stays local to it (the test executable holds many files).
namespace {

namespace {

// A popup: a layer holding a menu with one button that closes the popup.
struct Popup {
    TraceNode* layer = nullptr;
    MenuItem* close = nullptr;
};

Popup makePopup(Node* parent, std::function<void(Popup&)> onClose, Popup& out) {
    out.layer = TraceNode::create("popup");
    parent->addChild(out.layer, 13);
    out.close = MenuItem::create([&out, onClose](Ref*) { onClose(out); });
    out.close->setContentSize(Size(120, 60));
    out.close->setPosition(Vec2(320, 99));
    Menu* menu = Menu::create(out.close);
    menu->setPosition(Vec2(0, 0));
    out.layer->addChild(menu, 1);
    return out;
}

}  // namespace

class LifetimeTest : public EngineTest {};

TEST_F(LifetimeTest, PopupRemovedInsideItsOwnButtonCallbackStaysValidUntilTheFrameEnds) {
    Scene* scene = runScene();
    Popup popup;
    int closes = 0;
    std::string seenName;
    makePopup(
        scene,
        [&](Popup& p) {
            ++closes;
            p.layer->removeFromParent();
            // Everything of the popup is still there for the rest of the callback.
            seenName = p.layer->getName();
            p.close->setColor(Color3B::RED);
            p.close->getParent()->setVisible(false);
            EXPECT_EQ(p.close->getParent()->getParent(), p.layer);
            EXPECT_EQ(p.layer->getParent(), nullptr);
        },
        popup);
    dir()->stepFrame();
    EXPECT_EQ(TraceNode::alive, 1);

    dir()->injectTapOnNode(popup.close);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(seenName, "popup");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(TraceNode::alive, 1);  // still allocated until the frame ends
    EXPECT_FALSE(popup.layer->isRunning());

    dir()->stepFrame();
    EXPECT_EQ(TraceNode::alive, 0);
    // A second tap at the same place finds nothing.
    dir()->injectTap(Vec2(320, 99));
    EXPECT_EQ(closes, 1);
}

TEST_F(LifetimeTest, PopupRemovedFromAnActionCallbackInsideAFrame) {
    Scene* scene = runScene();
    Popup popup;
    makePopup(
        scene, [](Popup&) {}, popup);
    bool after = false;
    popup.layer->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                popup.layer->removeFromParent();
                                                after = popup.layer->getChildrenCount() == 1;
                                            }),
                                            CallFunc::create([&] { ADD_FAILURE() << "ran after cleanup"; })));
    dir()->stepFrames(6);
    EXPECT_TRUE(after);
    EXPECT_EQ(TraceNode::alive, 0);  // gone at the end of the frame that removed it
    dir()->stepFrames(10);
}

TEST_F(LifetimeTest, NodeRemovingItselfInItsUpdateStopsUpdatingAndIsFreedAtFrameEnd) {
    Scene* scene = runScene();
    TraceNode* n = TraceNode::create("n");
    scene->addChild(n);
    n->scheduleUpdate();
    int seen = 0;
    n->onUpdate = [&](TraceNode* self) {
        if (self->updates == 3) {
            self->removeFromParent();
            seen = self->updates;  // still valid
        }
    };
    dir()->stepFrames(3);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(TraceNode::alive, 0);
    dir()->stepFrames(3);
}

TEST_F(LifetimeTest, SceneReplacedInsideAnUpdateTakesOverOnTheNextFrame) {
    Scene* a = runScene();
    TraceNode* na = TraceNode::create("a");
    a->addChild(na);
    na->scheduleUpdate();
    Scene* b = Scene::create();
    TraceNode* nb = TraceNode::create("b");
    b->addChild(nb);
    nb->scheduleUpdate();
    b->retain();  // kept by the test to look at it before it runs

    int aUpdates = 0;  // counted here: a's nodes are gone once it has been replaced
    na->onUpdate = [&](TraceNode* self) {
        aUpdates = self->updates;
        if (self->updates == 3) {
            dir()->replaceScene(b);
            // Nothing changes inside the frame.
            EXPECT_EQ(dir()->getRunningScene(), a);
            EXPECT_TRUE(self->isRunning());
        }
    };
    dir()->stepFrames(3);
    EXPECT_EQ(dir()->getRunningScene(), a);
    EXPECT_FALSE(nb->isRunning());
    EXPECT_EQ(nb->updates, 0);

    dir()->stepFrame();  // frame 4: b enters, a exits and is cleaned up
    EXPECT_EQ(dir()->getRunningScene(), b);
    EXPECT_EQ(aUpdates, 3);
    EXPECT_EQ(nb->updates, 1);
    EXPECT_EQ(TraceNode::alive, 1);  // a's tree went with the end of frame 4

    dir()->stepFrames(10);
    EXPECT_EQ(nb->updates, 11);
    EXPECT_EQ(aUpdates, 3);
    b->release();
}

TEST_F(LifetimeTest, OnlyTheLastSceneRequestedInAFrameEnters) {
    runScene();
    Scene* b = Scene::create();
    Scene* c = Scene::create();
    dir()->replaceScene(b);
    dir()->replaceScene(c);
    dir()->stepFrame();
    EXPECT_EQ(dir()->getRunningScene(), c);
}

TEST_F(LifetimeTest, UnownedObjectsDieAtFrameEndAndRetainedOnesLive) {
    runScene();
    TraceNode* loose = TraceNode::create("loose");
    TraceNode* kept = TraceNode::create("kept");
    kept->retain();
    EXPECT_EQ(TraceNode::alive, 2);
    (void)loose;
    dir()->stepFrame();
    EXPECT_EQ(TraceNode::alive, 1);
    kept->release();
    EXPECT_EQ(TraceNode::alive, 0);
}

TEST_F(LifetimeTest, RemovedWithoutCleanupKeepsItsActionsAndResumesThemWhenAddedAgain) {
    Scene* scene = runScene();
    TraceNode* n = TraceNode::create("n");
    n->retain();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    n->scheduleUpdate();
    dir()->stepFrames(30);
    n->removeFromParentAndCleanup(false);
    dir()->stepFrames(30);  // not running: nothing advances
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(n->updates, 30);
    scene->addChild(n);
    dir()->stepFrames(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_EQ(n->updates, 60);

    n->removeFromParent();  // with cleanup
    scene->addChild(n);
    dir()->stepFrames(5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->updates, 60);
    n->release();
}

TEST_F(LifetimeTest, ResetLeavesACleanDirector) {
    Scene* scene = runScene();
    TraceNode* n = TraceNode::create("n");
    scene->addChild(n);
    n->scheduleUpdate();
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0, "t");
    n->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    dir()->getScheduler()->performInMainThread([&] { ++fired; });
    dir()->replaceScene(Scene::create());
    dir()->injectTouchBegan(Vec2(1, 1));
    dir()->stopAnimation();

    dir()->reset();
    EXPECT_EQ(dir()->getRunningScene(), nullptr);
    EXPECT_EQ(dir()->getTotalFrames(), 0u);
    EXPECT_TRUE(dir()->isAnimating());
    EXPECT_EQ(TraceNode::alive, 0);
    dir()->stepFrames(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(dir()->getRunningScene(), nullptr);
    EXPECT_EQ(dir()->getTotalFrames(), 3u);
}

TEST_F(LifetimeTest, OnEnterAndOnExitFollowTheRunningTree) {
    struct Probe : Node {
        int enters = 0, exits = 0;
        void onEnter() override {
            Node::onEnter();
            ++enters;
        }
        void onExit() override {
            Node::onExit();
            ++exits;
        }
    };
    Scene* scene = runScene();
    auto* parent = Node::create();
    auto* p = makeRef<Probe>();
    parent->addChild(p);
    EXPECT_EQ(p->enters, 0);
    scene->addChild(parent);
    EXPECT_EQ(p->enters, 1);
    EXPECT_TRUE(p->isRunning());
    parent->removeFromParent();
    EXPECT_EQ(p->exits, 1);
    EXPECT_FALSE(p->isRunning());
}

}  // namespace
