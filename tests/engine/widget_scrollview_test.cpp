// Scroll view: dragging within bounds, no bounce, clipping, and the touch hooks of derived views.
#include <gtest/gtest.h>

#include "widget_support.h"

using eng::ScrollView;
using eng::Size;
using eng::Vec2;

namespace {

// View 300 x 400 at (100, 100); content 300 x 1000, so y runs from -600 (top shown) to 0.
struct ScrollTest : ::testing::Test {
    eng::Scene* scene = nullptr;
    ScrollView* view = nullptr;
    eng::Director* d = eng::Director::get();
    void SetUp() override {
        scene = eng_test::freshScene();
        view = ScrollView::create(Size(300, 400));
        view->setPosition(100, 100);
        // Sets the size of the scrolled content. The window keeps the 300 x 400 given to create,
        // so the lowest offset is 400 - 1000 = -600.
        view->setContentSize(Size(300, 1000));
        scene->addChild(view);
    }
    void TearDown() override { d->reset(); }

    // Sends a whole drag in even steps, the last one exactly at the end point. float(i) matters:
    // an integer division would give 0 for every step but the last. No frame is stepped in
    // between.
    void drag(Vec2 from, Vec2 to, int steps = 5) {
        d->injectTouchBegan(from);
        for (int i = 1; i <= steps; ++i) d->injectTouchMoved(from + (to - from) * (float(i) / steps));
        d->injectTouchEnded(to);
    }
};

struct Counter : eng::ScrollViewDelegate {
    int n = 0;
    void scrollViewDidScroll(ScrollView*) override { ++n; }
};

}  // namespace

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsBounds) {
    EXPECT_EQ(view->getContentSize(), Size(300, 1000));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    // Starting at the top leaves 600 to scroll before the other end is reached.
    view->setContentOffset(view->minContainerOffset());  // the top of the list
    Counter c;
    view->setDelegate(&c);

    drag(Vec2(250, 200), Vec2(240, 320));  // up by 120; sideways movement is ignored
    // -600 + 120 = -480. The content is as wide as the view, so x has no room to move.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -480));
    // How many notifications one drag causes is left open; only their presence is checked.
    EXPECT_GT(c.n, 0);

    // Two drags of 300 would lead from -480 to 120, so the second one runs into the limit at 0.
    drag(Vec2(250, 150), Vec2(250, 450));
    drag(Vec2(250, 150), Vec2(250, 450));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));  // stopped at the bottom end

    // Now 360 down each time: -360 after the first, and the second would reach -720 but stops at
    // -600.
    drag(Vec2(250, 480), Vec2(250, 120));
    drag(Vec2(250, 480), Vec2(250, 120));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));  // and at the top end

    // No bounce and no drift: frames after the release leave it where it is.
    drag(Vec2(250, 200), Vec2(250, 250));
    // The offset is about -550, away from both ends, so a drift in either direction would be
    // visible.
    Vec2 at = view->getContentOffset();
    d->stepFrames(30);
    EXPECT_EQ(view->getContentOffset(), at);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollTest, SetContentOffsetIsClamped) {
    struct Case {
        Vec2 in, out;
    } cases[] = {
        {{0, -300}, {0, -300}},
        {{0, 50}, {0, 0}},
        {{0, -900}, {0, -600}},
        {{40, -10}, {0, -10}},
    };
    for (const auto& c : cases) {
        // Each axis is clamped by itself: (40, -10) loses its x but keeps its y.
        view->setContentOffset(c.in);
        EXPECT_EQ(view->getContentOffset(), c.out) << c.in.x << "," << c.in.y;
    }
}

TEST_F(ScrollTest, AShortContentStaysAtTheTop) {
    view->setContentSize(Size(300, 250));
    // Content shorter than the view is pinned with its top edge at the view's top: 400 - 250 =
    // 150. This holds right after setContentSize, without a frame.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 150));
    drag(Vec2(250, 200), Vec2(250, 400));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 150));
}

TEST_F(ScrollTest, ATouchOutsideTheViewDoesNotScroll) {
    // The middle of the range, so a scroll in either direction would change the offset.
    view->setContentOffset(Vec2(0, -300));
    drag(Vec2(50, 200), Vec2(50, 400));    // left of the view
    drag(Vec2(250, 600), Vec2(250, 800));  // above it
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    // With touch disabled, even a drag that starts inside the view changes nothing.
    view->setTouchEnabled(false);
    drag(Vec2(250, 200), Vec2(250, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
}

TEST_F(ScrollTest, DrawingIsClippedToTheView) {
    auto* row = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 300, 50);
    view->getContainer()->addChild(row);
    eng_test::CaptureRenderer r;
    // visit rather than draw, so that the row inside the container is drawn as well.
    view->visit(r, eng::DrawState());
    ASSERT_FALSE(r.clips.empty());
    // The clip is the view's window at its place in the scene, not the size of the content.
    EXPECT_EQ(r.clips[0].origin, Vec2(100, 100));
    EXPECT_EQ(r.clips[0].size, Size(300, 400));
    EXPECT_EQ(r.depth, 0);
    EXPECT_FALSE(r.batches.empty());
}

TEST(ScrollViewHooks, ADerivedViewSeesTheTouchesAndStillScrolls) {
    // Each hook counts and then passes the touch on to ScrollView. The scrolling is done there, so
    // an override that doesn't forward would stop it. The result of onTouchBegan is handed back
    // unchanged.
    struct Hooked : ScrollView {
        int began = 0, moved = 0, ended = 0;
        bool onTouchBegan(eng::Touch* t) override {
            ++began;
            return ScrollView::onTouchBegan(t);
        }
        void onTouchMoved(eng::Touch* t) override {
            ++moved;
            ScrollView::onTouchMoved(t);
        }
        void onTouchEnded(eng::Touch* t) override {
            ++ended;
            ScrollView::onTouchEnded(t);
        }
    };
    eng::Scene* scene = eng_test::freshScene();
    // ScrollView::create returns a plain ScrollView, so the derived type has to be named here.
    auto* v = eng::makeRef<Hooked>(Size(300, 400), nullptr);
    v->setContentSize(Size(300, 800));
    v->setContentOffset(Vec2(0, -400));
    scene->addChild(v);
    auto* d = eng::Director::get();
    d->injectTouchBegan(Vec2(100, 100));
    d->injectTouchMoved(Vec2(100, 160));
    d->injectTouchEnded(Vec2(100, 160));
    EXPECT_EQ(v->began, 1);
    EXPECT_EQ(v->moved, 1);
    EXPECT_EQ(v->ended, 1);
    // The top is at 400 - 800 = -400, and the move up by 60 gives -340.
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -340));
    // There is no fixture here, so the test resets the director itself.
    d->reset();
}
