// Message box: recorded everywhere; drawn above the scene with an OK button when there is a view.
#include <gtest/gtest.h>

#include "widget_support.h"

using eng::MessageBox;

namespace {

// A node under everything that counts the touches it is offered.
struct Below {
    int touches = 0;
    // The listener captures this, so the object must stay in place and alive for as long as
    // touches can reach the node.
    explicit Below(eng::Scene* scene) {
        auto* n = eng::Node::create();
        // Covering the whole window means that a tap anywhere in it is offered to this node unless
        // something above swallows it.
        n->setContentSize(eng::Director::get()->getWinSize());
        auto* l = eng::TouchListener::create();
        l->onTouchBegan = [this](eng::Touch*) {
            ++touches;
            return true;
        };
        n->addTouchListener(l);
        // The negative z order puts the node behind whatever is added at the default order.
        scene->addChild(n, -10);
    }
};

// Sets up an offscreen view so that a message box is really drawn, and restores the headless
// default afterwards.
struct DrawnBox : ::testing::Test {
    eng::Director* d = eng::Director::get();
    eng::Scene* scene = nullptr;
    void SetUp() override {
        d->reset();
        // The recorded messages are static and outlive a director reset, so they are cleared
        // separately to make the counts start at zero.
        MessageBox::clearRecorded();
        // View::create takes only a title, so the kind has to be chosen before the call.
        eng::View::setDefaultKind(eng::ViewKind::Offscreen);
        d->setView(eng::View::create("Tervolk"));
        scene = eng::Scene::create();
        d->runWithScene(scene);
        d->stepFrame();
    }
    // Open boxes are closed first, in a loop because they stack, while the director still has its
    // scene. The default kind goes back last, so later tests don't get an offscreen view.
    void TearDown() override {
        while (MessageBox::isShowing()) MessageBox::dismiss();
        d->reset();
        eng::View::setDefaultKind(eng::ViewKind::Headless);
    }
    // Looks in the running scene on each call instead of keeping a pointer. It therefore follows a
    // scene change, and gives null once the box is gone.
    eng::Node* box() const { return d->getRunningScene()->getChildByName("MessageBox"); }
};

}  // namespace

TEST(MessageBoxHeadless, RecordsAndLogsButDrawsNothing) {
    eng::Scene* scene = eng_test::freshScene();
    MessageBox::clearRecorded();
    eng_test::LogCapture log;
    size_t before = scene->getChildrenCount();
    MessageBox::show("動画を準備中です。しばらく経ってから再度お試しください。", "");
    MessageBox::show("二つ目", "");
    // ASSERT rather than EXPECT, because the next lines index both elements.
    ASSERT_EQ(MessageBox::recorded().size(), 2u);
    EXPECT_EQ(MessageBox::recorded()[0], "動画を準備中です。しばらく経ってから再度お試しください。");
    EXPECT_EQ(MessageBox::recorded()[1], "二つ目");
    EXPECT_TRUE(log.contains("動画を準備中です"));
    EXPECT_FALSE(MessageBox::isShowing());
    EXPECT_EQ(scene->getChildrenCount(), before);
    MessageBox::clearRecorded();
    EXPECT_TRUE(MessageBox::recorded().empty());
    eng::Director::get()->reset();
}

TEST_F(DrawnBox, SwallowsTouchesUntilOkIsTapped) {
    Below below(scene);
    MessageBox::show("ネットワークに接続できませんでした", "");
    d->stepFrame();
    ASSERT_TRUE(MessageBox::isShowing());
    ASSERT_NE(box(), nullptr);
    auto texts = eng_test::labelTexts(box());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ネットワークに接続できませんでした"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OK"), texts.end());

    d->injectTap(eng::Vec2(30, 30));  // beside the panel: swallowed, nothing closes
    EXPECT_EQ(below.touches, 0);
    EXPECT_TRUE(MessageBox::isShowing());

    eng::Node* ok = box()->getChildByName("ok");
    ASSERT_NE(ok, nullptr);
    d->injectTapOnNode(ok);
    // The state changes with the tap itself, while the node is only expected to be gone after the
    // next frame.
    EXPECT_FALSE(MessageBox::isShowing());
    d->stepFrame();
    EXPECT_EQ(box(), nullptr);
    // The same point as the swallowed tap. The count of 1 comes from this tap alone.
    d->injectTap(eng::Vec2(30, 30));
    EXPECT_EQ(below.touches, 1);  // the scene gets its touches back
    // Closing a box doesn't erase its message: the record is a history, not a list of open boxes.
    EXPECT_EQ(MessageBox::recorded().size(), 1u);
}

TEST_F(DrawnBox, BoxesStackAndDismissClosesTheTopOne) {
    MessageBox::show("一つ目", "");
    MessageBox::show("二つ目", "");
    d->stepFrame();
    auto boxes = std::count_if(scene->getChildren().begin(), scene->getChildren().end(),
                               [](eng::Node* n) { return n->getName() == "MessageBox"; });
    // Both boxes are in the scene at the same time; the second doesn't wait for the first to
    // close.
    EXPECT_EQ(boxes, 2);
    MessageBox::dismiss();
    EXPECT_TRUE(MessageBox::isShowing());
    d->stepFrame();
    // The whole scene is searched, so the text of the closed box must be gone from everywhere. The
    // box shown last is closed first.
    auto texts = eng_test::labelTexts(scene);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "一つ目"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "二つ目"), texts.end());
    MessageBox::dismiss();
    EXPECT_FALSE(MessageBox::isShowing());
    MessageBox::dismiss();  // nothing left: no effect
}

TEST_F(DrawnBox, ABoxMovesOntoTheNextScene) {
    MessageBox::show("時刻を確認できませんでした", "");
    d->stepFrame();
    eng::Scene* next = eng::Scene::create();
    d->replaceScene(next);
    // Gives the director a few frames to make the replacement; the ASSERT below confirms it before
    // the box is examined.
    d->stepFrames(3);
    ASSERT_EQ(d->getRunningScene(), next);
    EXPECT_TRUE(MessageBox::isShowing());
    ASSERT_NE(box(), nullptr);
    // box() searches the new running scene, and the parent check shows that the box hangs directly
    // under it.
    EXPECT_EQ(box()->getParent(), next);
    d->injectTapOnNode(box()->getChildByName("ok"));  // its touch listener came along
    EXPECT_FALSE(MessageBox::isShowing());
}

TEST_F(DrawnBox, TheOffscreenFrameShowsThePanel) {
    // A frame is drawn first, so that "before" holds the empty scene.
    d->stepFrame();
    int w = 0, h = 0;
    std::vector<uint32_t> before, after;
    ASSERT_TRUE(d->getView()->renderer()->readPixels(w, h, before));
    MessageBox::show("テスト", "");
    d->stepFrame();
    ASSERT_TRUE(d->getView()->renderer()->readPixels(w, h, after));
    // Compares whole frames. It proves that the box changed some pixels, not what they look like.
    EXPECT_NE(before, after);
}
