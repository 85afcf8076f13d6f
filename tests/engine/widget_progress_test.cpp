// Progress bars: the percentage clamp, ProgressTo over frames, and the drawn shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "widget_support.h"

using eng::ProgressBar;
using eng::Vec2;

namespace {

// Every pixel has the same value, since the tests measure only positions and texture coordinates.
// The size matters: it becomes the size of the bar in node space.
eng::Sprite* barSprite(int w = 200, int h = 20) {
    // The cast comes before the multiplication, so the product is computed in size_t and not in
    // int.
    std::vector<uint32_t> px(size_t(w) * h, 0xFF00FF00u);
    eng::Texture* t = eng::Texture::createFromPixels(w, h, std::move(px), "bar");
    return eng::Sprite::createWithTexture(t);
}

// The bounds start inverted, so the first vertex replaces both ends. With nothing drawn they stay
// that way and mean nothing, which is why the empty case is tested through vertices.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minU = 1e9f, maxU = -1e9f;
    size_t vertices = 0;
};

// Draws the bar with the identity transform (node space) and measures the triangles.
Extent drawn(ProgressBar* bar) {
    eng_test::CaptureRenderer r;
    bar->draw(r, eng::DrawState());
    Extent e;
    for (const auto& v : r.all()) {
        e.minX = std::min(e.minX, v.pos.x), e.maxX = std::max(e.maxX, v.pos.x);
        e.minY = std::min(e.minY, v.pos.y), e.maxY = std::max(e.maxY, v.pos.y);
        // The u range tells a cropped picture from a squeezed one: both could cover the same area,
        // but a squeezed one would still run from 0 to 1.
        e.minU = std::min(e.minU, v.u), e.maxU = std::max(e.maxU, v.u);
        ++e.vertices;
    }
    return e;
}

// Signed area of the drawn triangles (node space).
float area(ProgressBar* bar) {
    eng_test::CaptureRenderer r;
    bar->draw(r, eng::DrawState());
    auto v = r.all();
    float a = 0;
    // The condition i + 2 < size leaves out an incomplete triangle at the end and copes with an
    // empty list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 p = v[i].pos, q = v[i + 1].pos, s = v[i + 2].pos;
        // Half the cross product of two edges, for example 100 * 20 / 2 = 1000 for a right
        // triangle with those sides. The absolute value is taken per triangle, so winding doesn't
        // matter and overlapping triangles would count twice.
        a += std::fabs((q.x - p.x) * (s.y - p.y) - (s.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

}  // namespace

TEST(ProgressBar, PercentageIsClampedToZeroToHundred) {
    eng_test::freshScene();
    ProgressBar* bar = ProgressBar::create(barSprite());
    ASSERT_NE(bar, nullptr);
    struct Case {
        float in, out;
    } cases[] = {{-5, 0},
                 {0, 0},
                 {42.5f, 42.5f},
                 {100, 100},
                 {150, 100},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 100}};
    for (const auto& c : cases) {
        // The same bar goes through all cases, so the order tells something: NaN arrives while the
        // bar stands at 100, and the expected 0 shows that it is not just ignored.
        bar->setPercentage(c.in);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.out) << c.in;
    }
    // No sprite, no bar: create gives null.
    EXPECT_EQ(ProgressBar::create(nullptr), nullptr);
}

TEST(ProgressBar, ProgressToRunsOverTheFrames) {
    eng::Scene* scene = eng_test::freshScene();
    ProgressBar* bar = ProgressBar::create(barSprite());
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(eng::ProgressTo::create(0.5f, 80));
    auto* d = eng::Director::get();
    d->stepFrames(15);  // about a quarter second at 60 fps
    // Half of the 0.5 s has passed, so the value is halfway from 20 to 80. One frame is worth 2
    // points, so the tolerance of 4 allows two frames.
    EXPECT_NEAR(bar->getPercentage(), 50, 4);
    int frames = 15;
    float last = bar->getPercentage();
    // The cap of 60 frames ends the loop even if the action never finishes.
    while (bar->getNumberOfRunningActions() > 0 && frames < 60) {
        d->stepFrame();
        ++frames;
        EXPECT_GE(bar->getPercentage(), last);  // never backwards
        last = bar->getPercentage();
    }
    EXPECT_GE(frames, 30);
    // 0.5 s is 30 frames; up to two more are accepted for the start and the end of the action.
    EXPECT_LE(frames, 32);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
    d->stepFrames(10);
    // The finished action no longer writes to the bar, so the value holds.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    // Down again, from wherever it stands; a clone runs the same way.
    auto* down = eng::ProgressTo::create(0.25f, 0);
    // Only the clone is run, so it must carry both the duration and the target itself. It needs 15
    // frames and gets 20.
    bar->runAction(down->clone());
    d->stepFrames(20);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    d->reset();
}

TEST(ProgressBar, HorizontalBarsGrowFromEitherSide) {
    eng_test::freshScene();
    ProgressBar* bar = ProgressBar::create(barSprite(200, 20));
    bar->setType(ProgressBar::Type::Bar);
    // Growth along x only: the height stays full at any percentage, which the y checks below rely
    // on.
    bar->setBarChangeRate(Vec2(1, 0));

    // A midpoint at x 0 pins the left edge, so 50% of 200 reaches from 0 to 100.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setPercentage(50);
    Extent left = drawn(bar);
    EXPECT_FLOAT_EQ(left.minX, 0);
    EXPECT_FLOAT_EQ(left.maxX, 100);
    EXPECT_FLOAT_EQ(left.minY, 0);
    EXPECT_FLOAT_EQ(left.maxY, 20);
    EXPECT_FLOAT_EQ(left.minU, 0);
    EXPECT_FLOAT_EQ(left.maxU, 0.5f);  // the left half of the picture, not squeezed

    // With x 1 the right edge is pinned: 25% of 200 is 50, so the bar starts at 150, and u starts
    // at 150 / 200 = 0.75.
    bar->setMidpoint(Vec2(1, 0.5f));
    bar->setPercentage(25);
    Extent right = drawn(bar);
    EXPECT_FLOAT_EQ(right.minX, 150);
    EXPECT_FLOAT_EQ(right.maxX, 200);
    EXPECT_FLOAT_EQ(right.minU, 0.75f);

    bar->setPercentage(0);
    // An empty bar gives no vertices at all, not triangles of zero width.
    EXPECT_EQ(drawn(bar).vertices, 0u);
    bar->setPercentage(100);
    EXPECT_FLOAT_EQ(area(bar), 200 * 20);
}

TEST(ProgressBar, RadialSweepsClockwiseFromTwelve) {
    eng_test::freshScene();
    ProgressBar* dial = ProgressBar::create(barSprite(100, 100));
    dial->setType(ProgressBar::Type::Radial);

    // The sweep is around the centre at (50, 50), with y pointing up. A quarter turn covers 50 x
    // 50 = 2500 of the 10000.
    dial->setPercentage(25);  // the top-right quarter
    Extent q = drawn(dial);
    EXPECT_FLOAT_EQ(q.minX, 50);
    EXPECT_FLOAT_EQ(q.maxX, 100);
    EXPECT_FLOAT_EQ(q.minY, 50);
    EXPECT_FLOAT_EQ(q.maxY, 100);
    EXPECT_NEAR(area(dial), 2500, 1);

    dial->setPercentage(50);  // the right half
    Extent h = drawn(dial);
    EXPECT_FLOAT_EQ(h.minX, 50);
    EXPECT_NEAR(area(dial), 5000, 1);

    dial->setPercentage(12.5f);  // up to the top-right corner
    // An eighth of a turn ends exactly in the corner and leaves one triangle of 50 * 50 / 2 =
    // 1250.
    EXPECT_NEAR(area(dial), 1250, 1);

    dial->setReverseDirection(true);  // counter-clockwise: the top-left quarter
    dial->setPercentage(25);
    Extent r = drawn(dial);
    EXPECT_FLOAT_EQ(r.minX, 0);
    EXPECT_FLOAT_EQ(r.maxX, 50);
    EXPECT_FLOAT_EQ(r.minY, 50);

    // The direction is still reversed here; a full dial covers the whole square either way.
    dial->setPercentage(100);
    EXPECT_NEAR(area(dial), 10000, 1);
    dial->setPercentage(0);
    EXPECT_EQ(drawn(dial).vertices, 0u);
}
