// ScrollMenu in its ScrollMenuView: taps outside the window, drags, the window's edges.
#include "UiFixture.h"
#include "core/ui/ScrollMenuView.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// Ten buttons (200 x 76) a hundred points apart in a 507 x 1000 list, shown through a 507 x 300
// view at (65, 400) scrolled to the top: buttons 0, 1, 2 are in the window at world y 650, 550,
// 450; button 3 (world y 350) is scrolled out below it.
class ScrollMenuTest : public UiTest {
protected:
    static constexpr float kViewX = 65, kViewY = 400, kViewW = 507, kViewH = 300, kContentH = 1000;
    std::vector<int> fired;
    ScrollMenu* menu = nullptr;
    ScrollMenuView* view = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        RecLayer* main = runMain(RecLayer::create());
        std::vector<eng::MenuItem*> items;
        for (int i = 0; i < 10; ++i) {
            items.push_back(popup::makeButton("cmConfirmBtn.png", 100 + i,
                                              Vec2(kViewW / 2, kContentH - 50 - 100 * i),
                                              [this](eng::Ref* s) { fired.push_back(popup::senderTag(s)); }));
        }
        menu = ScrollMenu::createWithArray(items);
        menu->setContentSize(eng::Size(kViewW, kContentH));
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(0, 0);
        view = ScrollMenuView::create(menu);
        view->setViewSize(eng::Size(kViewW, kViewH));
        view->setPosition(kViewX, kViewY);
        view->setContentOffset(Vec2(0, kViewH - kContentH));
        menu->setScrollViewPosition(Vec2(kViewX, kViewY));
        menu->setScrollViewContentSize(eng::Size(kViewW, kViewH));
        main->addChild(view, 2, 3);
        step();
    }

    // World centre of button i.
    Vec2 centreOf(int i) const {
        return Vec2(kViewX + kViewW / 2, kViewY + view->getContentOffset().y + kContentH - 50 - 100 * i);
    }
    void drag(const Vec2& from, const Vec2& by) {
        eng::Director* d = eng::Director::get();
        d->injectTouchBegan(from);
        d->injectTouchMoved(from + by);
        d->injectTouchEnded(from + by);
    }
};

}  // namespace

TEST_F(ScrollMenuTest, ViewHoldsTheMenuByName) {
    EXPECT_EQ(view->getContainer()->getContentSize(), eng::Size(kViewW, kContentH));
    EXPECT_EQ(view->getContainer()->getChildByName("menu"), menu);
    EXPECT_EQ(menu->getLocalZOrder(), 1);
    EXPECT_EQ(view->getMenu(), menu);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(menu->getChildren()[i]->getLocalZOrder(), i);
    EXPECT_EQ(menu->getChildren()[4]->getTag(), 104);
    EXPECT_EQ(menu->getScrollViewPosition(), Vec2(kViewX, kViewY));
    EXPECT_EQ(menu->getScrollViewContentSize(), eng::Size(kViewW, kViewH));
    // A menu fresh from createWithArray covers the screen from its centre, like any menu.
    ScrollMenu* fresh = ScrollMenu::createWithArray({});
    EXPECT_EQ(fresh->getPosition(), Vec2(320, 568));
    EXPECT_TRUE(fresh->isCascadeOpacityEnabled());
    EXPECT_TRUE(fresh->isCascadeColorEnabled());
}

TEST_F(ScrollMenuTest, TapsInsideTheWindowPressTheirButton) {
    tapAt(centreOf(0).x, centreOf(0).y);
    tapAt(centreOf(2).x, centreOf(2).y);
    EXPECT_EQ(fired, (std::vector<int>{100, 102}));
}

TEST_F(ScrollMenuTest, AButtonScrolledOutOfTheWindowDoesNothing) {
    Vec2 hidden = centreOf(3);
    ASSERT_LT(hidden.y + 38, kViewY);  // wholly below the window
    tapAt(hidden.x, hidden.y);
    EXPECT_TRUE(fired.empty());
    // Scrolled into view, the same button works.
    view->setContentOffset(Vec2(0, view->getContentOffset().y + 200));
    tapAt(centreOf(3).x, centreOf(3).y);
    EXPECT_EQ(fired, (std::vector<int>{103}));
}

TEST_F(ScrollMenuTest, ADragOfMoreThanFivePointsCancelsThePress) {
    struct Case {
        const char* name;
        Vec2 by;
        bool fires;
    };
    const Case cases[] = {
        {"4 up", Vec2(0, 4), true},        {"4 down", Vec2(0, -4), true},     {"5 up", Vec2(0, 5), true},
        {"3-4-5", Vec2(3, 4), true},       {"6 up", Vec2(0, 6), false},       {"6 down", Vec2(0, -6), false},
        {"6 sideways", Vec2(6, 0), false}, {"long drag", Vec2(0, 30), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        view->setContentOffset(Vec2(0, kViewH - kContentH));
        drag(centreOf(1), c.by);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(fired[0], 101);
        }
        EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(menu->getChildByTag(101))->isSelected());
    }
}

TEST_F(ScrollMenuTest, TheListStillScrollsUnderADragThatStartsOnAButton) {
    float before = view->getContentOffset().y;
    drag(centreOf(1), Vec2(0, 6));
    EXPECT_EQ(view->getContentOffset().y, before + 6);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ScrollMenuTest, ADragThatComesBackStillPressesNothing) {
    eng::Director* d = eng::Director::get();
    Vec2 p = centreOf(1);
    d->injectTouchBegan(p);
    d->injectTouchMoved(p + Vec2(0, 8));
    d->injectTouchMoved(p);
    d->injectTouchEnded(p);
    EXPECT_TRUE(fired.empty());
    // The next plain tap works again.
    tapAt(centreOf(1).x, centreOf(1).y);
    EXPECT_EQ(fired, (std::vector<int>{101}));
}

TEST_F(ScrollMenuTest, ATapExactlyOnTheWindowEdgeCountsAsInside) {
    // A window whose edges run through button 1: its bottom edge through the centre, then its
    // left edge through the centre.
    Vec2 c = centreOf(1);
    menu->setScrollViewPosition(Vec2(kViewX, c.y));
    menu->setScrollViewContentSize(eng::Size(kViewW, kViewY + kViewH - c.y));
    tapAt(c.x, c.y);
    EXPECT_EQ(fired, (std::vector<int>{101}));
    tapAt(c.x, c.y - 0.5f);  // just outside
    EXPECT_EQ(fired.size(), 1u);

    menu->setScrollViewPosition(Vec2(c.x, kViewY));
    menu->setScrollViewContentSize(eng::Size(kViewX + kViewW - c.x, kViewH));
    tapAt(c.x, c.y);
    EXPECT_EQ(fired.size(), 2u);
    tapAt(c.x - 0.5f, c.y);
    EXPECT_EQ(fired.size(), 2u);

    // The top and right edges too.
    menu->setScrollViewPosition(Vec2(kViewX, kViewY));
    menu->setScrollViewContentSize(eng::Size(c.x - kViewX, c.y - kViewY));
    tapAt(c.x, c.y);
    EXPECT_EQ(fired.size(), 3u);
    tapAt(c.x + 0.5f, c.y);
    tapAt(c.x, c.y + 0.5f);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(ScrollMenuTest, AReleaseOutsideTheWindowPressesNothing) {
    // Moving the window away while the finger is down stands for a finger that ends outside it.
    eng::Director* d = eng::Director::get();
    Vec2 p = centreOf(2);
    d->injectTouchBegan(p);
    menu->setScrollViewPosition(Vec2(kViewX, p.y + 10));
    d->injectTouchEnded(p);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ScrollMenuTest, ADisabledListIgnoresTaps) {
    menu->setEnabled(false);
    tapAt(centreOf(0).x, centreOf(0).y);
    EXPECT_TRUE(fired.empty());
    menu->setEnabled(true);
    tapAt(centreOf(0).x, centreOf(0).y);
    EXPECT_EQ(fired, (std::vector<int>{100}));
}

TEST_F(ScrollMenuTest, AListShownAgainStillWorksAndStillLetsTheViewScroll) {
    eng::RefPtr<ScrollMenuView> keep(view);
    eng::Node* parent = view->getParent();
    view->removeFromParent();  // with cleanup: touch listeners are dropped
    step();
    parent->addChild(view, 2, 3);
    step();
    tapAt(centreOf(0).x, centreOf(0).y);
    EXPECT_EQ(fired, (std::vector<int>{100}));
    float before = view->getContentOffset().y;
    drag(centreOf(1), Vec2(0, 6));
    EXPECT_EQ(view->getContentOffset().y, before + 6);
    EXPECT_EQ(fired.size(), 1u);
}
