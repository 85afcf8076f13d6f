// The software rasteriser through real scenes: blending, tint, flips, texture rectangles, clips,
// show-all bars, the headless backend and bad input.
#include <cmath>
#include <limits>

#include "render_support.h"

using namespace eng;
using render_test::near;

namespace {

struct RenderTest : ::testing::Test {
    eng_test::TempDir dir;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = render_test::offscreenScene(dir.path);
        scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -10);
    }
    // A sprite of a w x h image whose pixels come from fn.
    template <class Fn>
    Sprite* image(const std::string& name, int w, int h, Fn fn) {
        EXPECT_TRUE(render_test::writeImage(dir / name, w, h, fn));
        return Sprite::create(name);
    }
    Sprite* solid(const std::string& name, uint32_t argb, int w = 20, int h = 20) {
        return image(name, w, h, [argb](int, int) { return argb; });
    }
};

}  // namespace

// Table: one sprite over a grey layer, in each colour mode.
TEST_F(RenderTest, BlendTintAndOpacityModes) {
    struct Case {
        const char* name;
        uint32_t texel;
        Color3B tint;
        uint8_t opacity;
        BlendMode blend;
        int r, g, b;  // expected over grey 100
    };
    const Case cases[] = {
        {"opaque", 0xffc83210u, Color3B::WHITE, 255, BlendMode::Normal, 200, 50, 16},
        {"opacity 128", 0xffffffffu, Color3B::WHITE, 128, BlendMode::Normal, 178, 178, 178},
        {"texel alpha 64", 0x40ff0000u, Color3B::WHITE, 255, BlendMode::Normal, 139, 75, 75},
        {"tinted", 0xffffffffu, Color3B(255, 0, 128), 255, BlendMode::Normal, 255, 0, 128},
        {"additive", 0xff202040u, Color3B::WHITE, 255, BlendMode::Additive, 132, 132, 164},
        {"additive saturates", 0xffc0c0c0u, Color3B::WHITE, 255, BlendMode::Additive, 255, 255, 255},
        {"additive at half", 0xff404040u, Color3B::WHITE, 128, BlendMode::Additive, 132, 132, 132},
        {"transparent texel", 0x00ffffffu, Color3B::WHITE, 255, BlendMode::Normal, 100, 100, 100},
        {"opacity 0", 0xffffffffu, Color3B::WHITE, 0, BlendMode::Additive, 100, 100, 100},
    };
    scene->addChild(LayerColor::create(Color4B(100, 100, 100, 255)), -5);
    std::vector<Sprite*> sprites;
    int i = 0;
    for (const Case& c : cases) {
        Sprite* s = solid("c" + std::to_string(i) + ".png", c.texel);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.blend);
        s->setPosition(40 + 60 * (i % 9), 500);
        scene->addChild(s);
        ++i;
    }
    render_test::Frame f = render_test::drawFrame();
    i = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(near(f.at(40.5f + 60 * (i % 9), 500.5f), c.r, c.g, c.b, 2)) << c.name;
        ++i;
    }
}

// A white tint at reduced opacity scales only the texels' alpha: every pixel exactly as the
// per-channel arithmetic gives it, for texels of every alpha, in both blends.
TEST_F(RenderTest, AFadedWhiteSpriteIsExactlyItsTexelsAtLowerAlpha) {
    auto texel = [](int x, int y) -> uint32_t {
        const uint32_t a = uint32_t(x * 17 + y * 40) & 0xff, r = uint32_t(x * 29 + 3) & 0xff;
        return (a << 24) | (r << 16) | (uint32_t(y * 61 + 7) & 0xff) << 8 | (uint32_t(x * y * 13) & 0xff);
    };
    auto div255 = [](uint32_t t) { return ((t + 128) + ((t + 128) >> 8)) >> 8; };
    scene->addChild(LayerColor::create(Color4B(100, 100, 100, 255)), -5);
    const uint8_t opacity = 77;
    for (int k = 0; k < 2; ++k) {
        Sprite* s = image("fade" + std::to_string(k) + ".png", 15, 6, texel);
        s->setOpacity(opacity);
        s->setBlendMode(k ? BlendMode::Additive : BlendMode::Normal);
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(100 + 40 * k, 300);
        scene->addChild(s);
    }
    render_test::Frame f = render_test::drawFrame();
    for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 15; ++x) {
                const uint32_t t = texel(x, y), a = div255((t >> 24) * opacity);
                uint32_t want[3];
                for (int ch = 0; ch < 3; ++ch) {
                    const uint32_t sc = (t >> (16 - 8 * ch)) & 0xff;
                    want[ch] =
                        k ? std::min<uint32_t>(255, 100 + div255(sc * a)) : div255(sc * a + 100 * (255 - a));
                }
                if (a == 0) want[0] = want[1] = want[2] = 100;
                const uint32_t got = f.at(100.5f + 40 * k + x, 300.5f + 5 - y);
                EXPECT_EQ((got >> 16) & 0xff, want[0]) << k << " " << x << "," << y;
                EXPECT_EQ((got >> 8) & 0xff, want[1]) << k << " " << x << "," << y;
                EXPECT_EQ(got & 0xff, want[2]) << k << " " << x << "," << y;
            }
}

TEST_F(RenderTest, FlipsAndTextureRectsPickTheRightTexels) {
    // 4 x 4 image of 4 quadrants: red top left, green top right, blue bottom left, white bottom right.
    auto quad = [](int x, int y) -> uint32_t {
        if (y < 2) return x < 2 ? 0xffff0000u : 0xff00ff00u;
        return x < 2 ? 0xff0000ffu : 0xffffffffu;
    };
    struct Case {
        bool fx, fy;
        int tl[3];  // expected colour at the sprite's top-left quarter
    };
    const Case cases[] = {{false, false, {255, 0, 0}},
                          {true, false, {0, 255, 0}},
                          {false, true, {0, 0, 255}},
                          {true, true, {255, 255, 255}}};
    int i = 0;
    for (const Case& c : cases) {
        Sprite* s = image("q.png", 4, 4, quad);
        s->setScale(10);  // 40 x 40 on screen
        s->setFlippedX(c.fx);
        s->setFlippedY(c.fy);
        s->setPosition(100 + 100 * i, 800);
        scene->addChild(s);
        ++i;
    }
    // The sub-rectangle x 2, y 2, 2 x 2 of the image is its white quarter.
    Sprite* part = Sprite::create("q.png", Rect(2, 2, 2, 2));
    EXPECT_EQ(part->getContentSize(), Size(2, 2));
    part->setScale(10);
    part->setPosition(300, 300);
    scene->addChild(part);

    render_test::Frame f = render_test::drawFrame();
    i = 0;
    for (const Case& c : cases) {
        float cx = 100.0f + 100 * i;
        EXPECT_TRUE(near(f.at(cx - 10.5f, 810.5f), c.tl[0], c.tl[1], c.tl[2], 0)) << i;
        ++i;
    }
    EXPECT_TRUE(near(f.at(291, 291), 255, 255, 255, 0));
    EXPECT_TRUE(near(f.at(309, 309), 255, 255, 255, 0));
    EXPECT_TRUE(near(f.at(311.5f, 300), 0, 0, 0, 0));
}

// Half-transparent quads: pixels on the shared diagonal are drawn exactly once, rotated or not.
TEST_F(RenderTest, TransparentQuadsHaveNoSeams) {
    for (float rot : {0.0f, 33.0f}) {
        Sprite* s = solid("w.png", 0x80ffffffu, 64, 64);
        s->setRotation(rot);
        s->setScale(1.7f, 1.3f);
        s->setPosition(rot == 0 ? 160 : 460, 600);
        scene->addChild(s);
        LayerColor* l = LayerColor::create(Color4B(255, 255, 255, 128), 70, 50);
        l->setPosition(rot == 0 ? 120 : 420, 300);
        l->setRotation(rot);
        scene->addChild(l);
    }
    render_test::Frame f = render_test::drawFrame();
    std::map<uint32_t, int> seen;
    for (uint32_t p : f.px)
        if (p != 0xff000000u) ++seen[p & 0xffffff];
    // Only one colour besides black (the 50% grey): no pixel was blended twice.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(near(seen.begin()->first | 0xff000000u, 128, 128, 128, 1));
}

TEST_F(RenderTest, NestedClipRectsIntersect) {
    ClippingRectNode* outer = ClippingRectNode::create(Rect(0, 0, 200, 200));
    outer->setPosition(100, 100);
    scene->addChild(outer);
    ClippingRectNode* inner = ClippingRectNode::create(Rect(0, 0, 200, 200));
    inner->setPosition(100, 100);  // (200..400) in the world; the overlap is 200..300
    outer->addChild(inner);
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 640, 640));
    // Drawn after the clips: no clip left behind.
    Sprite* after = solid("g.png", 0xff00ff00u);
    after->setPosition(500, 500);
    scene->addChild(after);

    render_test::Frame f = render_test::drawFrame();
    EXPECT_TRUE(near(f.at(250, 250), 255, 0, 0, 0));
    EXPECT_TRUE(near(f.at(200.5f, 299.5f), 255, 0, 0, 0));
    EXPECT_TRUE(near(f.at(199.5f, 250), 0, 0, 0, 0));
    EXPECT_TRUE(near(f.at(300.5f, 250), 0, 0, 0, 0));
    EXPECT_TRUE(near(f.at(250, 150), 0, 0, 0, 0));
    EXPECT_TRUE(near(f.at(500, 500), 0, 255, 0, 0));
}

// An inner clip wider and taller than its parent is cut at each of the parent's four edges.
TEST_F(RenderTest, AnInnerClipCrossingEveryEdgeIsCutAtEachOne) {
    ClippingRectNode* outer = ClippingRectNode::create(Rect(0, 0, 200, 160));
    outer->setPosition(150, 420);  // 150..350 x 420..580 in the world
    scene->addChild(outer);
    ClippingRectNode* inner = ClippingRectNode::create(Rect(0, 0, 400, 400));
    inner->setPosition(-100, -120);  // 50..450 x 300..700: past every edge of the parent
    outer->addChild(inner);
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 640, 1136));

    render_test::Frame f = render_test::drawFrame();
    struct Case {
        const char* edge;
        float inX, inY, outX, outY;
    };
    for (const Case& c : {Case{"left", 150.5f, 500, 149.5f, 500}, Case{"right", 349.5f, 500, 350.5f, 500},
                          Case{"bottom", 250, 420.5f, 250, 419.5f}, Case{"top", 250, 579.5f, 250, 580.5f}}) {
        EXPECT_TRUE(near(f.at(c.inX, c.inY), 255, 0, 0, 0)) << c.edge << " inside";
        EXPECT_TRUE(near(f.at(c.outX, c.outY), 0, 0, 0, 0)) << c.edge << " outside";
    }
}

TEST_F(RenderTest, ShowAllLetterboxesAnotherFrameShape) {
    Director::get()->getView()->setFrameSize(800, 800);
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    Sprite* s = solid("r.png", 0xffff0000u);
    s->setPosition(0, 0);  // half of it falls outside the design area
    scene->addChild(s);
    render_test::Frame f = render_test::drawFrame();
    ASSERT_EQ(f.w, 800);
    ASSERT_EQ(f.h, 800);
    // 640 x 1136 scaled by 800/1136 is 450.7 pixels wide, centred: bars left and right.
    float scale = 800.0f / 1136.0f;
    int x0 = int(std::lround((800 - 640 * scale) / 2));
    EXPECT_TRUE(near(f.atPixel(x0 - 3, 400), 0, 0, 0, 0));
    EXPECT_TRUE(near(f.atPixel(800 - x0 + 3, 400), 0, 0, 0, 0));
    EXPECT_TRUE(near(f.atPixel(x0 + 30, 400), 255, 255, 255, 0));
    // The sprite at the design origin: the bottom-left corner, clipped to the design area.
    EXPECT_TRUE(near(f.atPixel(x0 + 2, 797), 255, 0, 0, 0));
    EXPECT_TRUE(near(f.atPixel(x0 - 2, 797), 0, 0, 0, 0));
    // Frame pixels map back to design points.
    Vec2 p = Director::get()->getView()->frameToDesign(Vec2(400, 400));
    EXPECT_NEAR(p.x, 320, 0.01);
    EXPECT_NEAR(p.y, 568, 0.01);
}

TEST_F(RenderTest, BadGeometryDrawsNothingAndDoesNotCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, -inf, 1e30f}) {
        Sprite* s = solid("x.png", 0xffffffffu);
        s->setPosition(v, 500);
        scene->addChild(s);
        Sprite* t = solid("x.png", 0xffffffffu);
        t->setPosition(300, 500);
        t->setScale(v);
        t->setRotation(v);
        scene->addChild(t);
    }
    Sprite* neg = solid("y.png", 0xff00ff00u);
    neg->setScale(-2);  // mirrored, still drawn
    neg->setPosition(100, 100);
    scene->addChild(neg);
    render_test::Frame f = render_test::drawFrame();
    EXPECT_TRUE(near(f.at(100, 100), 0, 255, 0, 0));
    EXPECT_TRUE(near(f.at(600, 1000), 0, 0, 0, 0));
}

TEST(RenderHeadless, DrawsNothingButSizesAreReal) {
    eng_test::TempDir dir;
    ASSERT_TRUE(render_test::writeSolid(dir / "a.png", 37, 21, 0xff123456u));
    Director* d = Director::get();
    d->reset();
    Files::get()->setAssetsRoot(dir.path);
    View::setDefaultKind(ViewKind::Headless);
    d->setView(View::create("headless"));
    ASSERT_TRUE(d->getView()->renderer()->isHeadless());
    Scene* s = Scene::create();
    Sprite* sp = Sprite::create("a.png");
    s->addChild(sp);
    Label* l = Label::createWithTTF("あいう", "", 30);
    s->addChild(l);
    d->runWithScene(s);
    d->stepFrames(3);
    EXPECT_EQ(sp->getContentSize(), Size(37, 21));
    EXPECT_NEAR(l->getContentSize().width, 90, 4);
    int w, h;
    std::vector<uint32_t> px;
    EXPECT_FALSE(d->getView()->renderer()->readPixels(w, h, px));
}

TEST(RenderPng, WritesAndDecodesTheSamePixels) {
    eng_test::TempDir dir;
    std::vector<uint32_t> px = {0xffff0000u, 0x8000ff00u, 0x000000ffu, 0xff123456u, 0x40ffffffu, 0xff000000u};
    ASSERT_TRUE(writePng(dir / "sub/dir/p.png", 3, 2, px));  // folders are made
    Files::get()->setAssetsRoot(dir.path);
    Texture* t = TextureCache::get()->addImage(dir / "sub/dir/p.png");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width(), 3);
    ASSERT_EQ(t->height(), 2);
    for (int i = 0; i < 6; ++i) {
        if (px[size_t(i)] >> 24) {
            EXPECT_EQ(t->pixelAt(i % 3, i / 3), px[size_t(i)]) << i;
        }
    }
    EXPECT_EQ(TextureCache::get()->addImage(dir / "sub/dir/p.png"), t);  // one texture per file
    eng_test::LogCapture log;
    EXPECT_FALSE(writePng("/proc/no/such/dir/p.png", 3, 2, px));
    EXPECT_FALSE(writePng(dir / "q.png", 3, 3, px));  // too few pixels
    EXPECT_EQ(log.lines.size(), 2u);
}

// A purge keeps what is on screen and the most recently used images that fit the budget; the
// rest are decoded again from the file when next asked for.
TEST(RenderPng, PurgeKeepsImagesInUseAndTheMostRecentWithinTheBudget) {
    eng_test::TempDir dir;
    auto write = [&](const std::string& name, int side) {
        ASSERT_TRUE(
            writePng(dir / name, side, side, std::vector<uint32_t>(size_t(side * side), 0xff336699u)));
    };
    for (const char* n : {"a.png", "b.png", "c.png"}) write(n, 4);  // 64 bytes each
    write("shown.png", 8);
    TextureCache* cache = TextureCache::get();
    RefPtr<Texture> shown(cache->addImage(dir / "shown.png"));
    for (const char* n : {"a.png", "b.png", "c.png", "a.png"}) ASSERT_NE(cache->addImage(dir / n), nullptr);

    cache->removeUnusedTextures(128);  // room for two of the unused ones: a and c, used last
    for (const char* n : {"a.png", "b.png", "c.png", "shown.png"}) write(n, 2);
    struct Case {
        const char* name;
        int width;
    } cases[] = {{"a.png", 4}, {"b.png", 2}, {"c.png", 4}, {"shown.png", 8}};
    for (const auto& c : cases) {
        Texture* t = cache->addImage(dir / c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->width(), c.width) << c.name;
    }
    EXPECT_EQ(cache->addImage(dir / "shown.png"), shown.get());
    cache->removeAllTextures();
    EXPECT_EQ(cache->addImage(dir / "a.png")->width(), 2);
}
