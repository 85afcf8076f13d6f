// The software rasteriser's faster paths (quads in one pass, row ends stepped, texel indices four at
// a time, blend spans of four or eight pixels, opaque rows copied, the clear skipped under an opaque
// first draw) give every pixel
// exactly as the plain paths do, over a table of sprites: odd sizes, fractional positions,
// rotations, mirrors, tints, both blends, clip edges and letter-box bars.
#include <cmath>

#include "engine/RenderBackends.h"
#include "render_support.h"

using namespace eng;

namespace {

struct Placed {
    float x, y, rotation, sx, sy;
    bool flipX;
    Color3B tint;
    uint8_t opacity;
    BlendMode blend;
    int image;  // index into the images below
};

// Images of odd sizes: soft alpha with every channel varying, and one fully opaque.
uint32_t softTexel(int x, int y) {
    const uint32_t a = uint32_t(x * 37 + y * 23 + 11) & 0xff;
    return (a << 24) | ((uint32_t(x * 29 + 3) & 0xff) << 16) | ((uint32_t(y * 61 + 7) & 0xff) << 8) |
           (uint32_t(x * y * 13 + 5) & 0xff);
}
uint32_t opaqueTexel(int x, int y) {
    return 0xff000000u | ((uint32_t(x * 41) & 0xff) << 16) | ((uint32_t(y * 19 + 90) & 0xff) << 8) |
           (uint32_t((x ^ y) * 7) & 0xff);
}

struct PathsTest : ::testing::Test {
    eng_test::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(render_test::writeImage(dir / "soft.png", 13, 7, softTexel));
        ASSERT_TRUE(render_test::writeImage(dir / "opaque.png", 17, 11, opaqueTexel));
        ASSERT_TRUE(render_test::writeImage(dir / "tall.png", 3, 29, softTexel));
    }
    SoftwareRenderer* renderer() {
        return dynamic_cast<SoftwareRenderer*>(Director::get()->getView()->renderer());
    }
    // The frame drawn by the faster paths and by the plain ones; the plain ones four pixels at a
    // time, so that eight-pixel spans are held to them too.
    std::pair<render_test::Frame, render_test::Frame> drawBoth() {
        SoftwareRenderer* r = renderer();
        EXPECT_NE(r, nullptr);
        if (!r) return {};
        r->setReferencePaths(false);
        render_test::Frame fast = render_test::drawFrame();
        const bool wide = SoftwareRenderer::avx2();
        SoftwareRenderer::setAvx2(false);
        r->setReferencePaths(true);
        render_test::Frame plain = render_test::drawFrame();
        r->setReferencePaths(false);
        SoftwareRenderer::setAvx2(wide);
        return {fast, plain};
    }
};

const char* const kImages[] = {"soft.png", "opaque.png", "tall.png"};

// Counts differing pixels and names the first few.
::testing::AssertionResult samePixels(const render_test::Frame& a, const render_test::Frame& b) {
    if (a.w != b.w || a.h != b.h || a.px.size() != b.px.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int bad = 0;
    std::string first;
    for (size_t i = 0; i < a.px.size(); ++i)
        if (a.px[i] != b.px[i]) {
            if (++bad <= 5) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " (%d, %d): %08x vs %08x", int(i % size_t(a.w)),
                              int(i / size_t(a.w)), a.px[i], b.px[i]);
                first += buf;
            }
        }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ:" << first;
}

// Every sprite of the table over a mid-grey, some inside a clip whose edges cut them.
void buildScene(Scene* scene, bool background, const std::vector<Placed>& table) {
    if (background) scene->addChild(LayerColor::create(Color4B(90, 100, 110, 255)));
    ClippingRectNode* clip = ClippingRectNode::create(Rect(333.5f, 17.25f, 171.3f, 250.6f));
    scene->addChild(clip);
    int i = 0;
    for (const Placed& p : table) {
        Sprite* s = Sprite::create(kImages[p.image]);
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setScale(p.sx, p.sy);
        s->setFlippedX(p.flipX);
        s->setColor(p.tint);
        s->setOpacity(p.opacity);
        s->setBlendMode(p.blend);
        (i++ % 4 == 0 ? static_cast<Node*>(clip) : static_cast<Node*>(scene))->addChild(s);
    }
    // Plain colour quads, turned and not, half transparent.
    LayerColor* veil = LayerColor::create(Color4B(250, 20, 60, 130), 97.3f, 41.7f);
    veil->setPosition(211.4f, 603.8f);
    veil->setRotation(21.5f);
    scene->addChild(veil);
    LayerColor* bar = LayerColor::create(Color4B(10, 240, 60, 200), 603.1f, 9.5f);
    bar->setPosition(17.7f, 1101.3f);
    scene->addChild(bar);
}

std::vector<Placed> spriteTable() {
    const Color3B white = Color3B::WHITE, rose(255, 140, 90);
    // Hand-picked rows first: the exact cases each fast path takes, and their neighbours.
    std::vector<Placed> t = {
        {100, 100, 0, 1, 1, false, white, 255, BlendMode::Normal, 1},        // opaque, unscaled: rows copied
        {160.5f, 100.5f, 0, 1, 1, false, white, 255, BlendMode::Normal, 1},  // on pixel centres
        {220.37f, 100.81f, 0, 1, 1, false, white, 255, BlendMode::Normal, 1},
        {280.25f, 100, 0, 1, 1, true, white, 255, BlendMode::Normal, 1},  // mirrored: not a copy
        {340, 100, 0, 1, 1, false, rose, 255, BlendMode::Normal, 1},      // tinted
        {400, 100, 0, 1, 1, false, white, 254, BlendMode::Normal, 1},     // barely faded
        {460, 100, 0, 1.5f, 1, false, white, 255, BlendMode::Normal, 1},  // stretched
        {520, 100, 0, 1, 1, false, white, 255, BlendMode::Additive, 1},
        {-3.3f, 300, 27, 2, 2, false, white, 200, BlendMode::Normal, 0},       // off the left edge
        {638.6f, 1134.2f, 63, 3, 3, false, white, 255, BlendMode::Normal, 1},  // off the top-right corner
        {320, 568, 90, 2.5f, 2.5f, false, white, 255, BlendMode::Normal, 0},
        {250, 568, 180, 1.7f, 1.3f, true, white, 90, BlendMode::Normal, 0},
        {390, 568, 270, 1, 1, false, rose, 255, BlendMode::Additive, 2},
        {450.5f, 700.5f, 45, 4, 4, false, white, 255, BlendMode::Normal, 0},
        {120.125f, 800.875f, 0.1f, 3, 3, false, white, 128, BlendMode::Normal, 1},
        {520, 420, 359.9f, 0.4f, 0.4f, false, white, 255, BlendMode::Normal, 0},  // minified
        {40, 1000, -33.3f, -1.5f, 2.25f, false, white, 180, BlendMode::Normal, 2},
        {580, 40, 12.5f, 7.3f, 0.6f, false, rose, 77, BlendMode::Additive, 0},
    };
    // Then a sweep: rotations by odd steps, fractional positions and scales, every colour mode.
    const Color3B tints[] = {white, rose, Color3B(255, 255, 254)};
    for (int i = 0; i < 60; ++i) {
        Placed p;
        p.x = 30.0f + float((i * 97) % 600) + float(i % 7) * 0.143f;
        p.y = 150.0f + float((i * 53) % 900) + float(i % 5) * 0.21f;
        p.rotation = float(i) * 13.7f - 80.0f;
        p.sx = 0.6f + float(i % 9) * 0.45f;
        p.sy = (i % 3 == 0 ? -1.0f : 1.0f) * (0.8f + float(i % 4) * 0.55f);
        p.flipX = i % 5 == 1;
        p.tint = tints[i % 3];
        p.opacity = uint8_t(i % 4 == 0 ? 255 : 40 + (i * 37) % 215);
        p.blend = i % 6 == 5 ? BlendMode::Additive : BlendMode::Normal;
        p.image = i % 3;
        t.push_back(p);
    }
    return t;
}

}  // namespace

TEST_F(PathsTest, FastPathsDrawEveryPixelAsThePlainOnes) {
    struct Frame {
        const char* name;
        bool background;  // an opaque first draw over the whole frame (the clear is skipped)
        int frameW, frameH;
    };
    const Frame frames[] = {
        {"opaque background", true, 640, 1136},
        {"cleared frame", false, 640, 1136},
        {"letter-boxed odd frame", true, 701, 999},
        {"pillar-boxed, scaled down", false, 333, 1135},
    };
    const std::vector<Placed> table = spriteTable();
    // Both blend spans: four pixels at a time (SSE2), and eight (AVX2) where the CPU has it.
    const bool avx2 = SoftwareRenderer::setAvx2(true);
    if (!avx2) std::printf("no AVX2 on this CPU: the SSE2 spans only\n");
    for (const bool wide : {false, true}) {
        if (wide && !avx2) continue;
        SoftwareRenderer::setAvx2(wide);
        for (const Frame& f : frames) {
            Scene* scene = render_test::offscreenScene(dir.path);
            Director::get()->getView()->setFrameSize(float(f.frameW), float(f.frameH));
            buildScene(scene, f.background, table);
            auto [fast, plain] = drawBoth();
            ASSERT_EQ(fast.w, f.frameW) << f.name;
            EXPECT_TRUE(samePixels(fast, plain)) << f.name << (wide ? " (AVX2)" : " (SSE2)");
            // Not a blank frame: the sprites drew.
            std::set<uint32_t> colours(plain.px.begin(), plain.px.end());
            EXPECT_GT(colours.size(), 500u) << f.name;
        }
    }
    SoftwareRenderer::setAvx2(true);
}

// A rectangle drawn as two triangles gives the same pixels whichever way its triangles run: as a
// sprite gives them (corners a, b, c then c, b, d) and as a layer does (a, b, d then a, d, c),
// mirrored either way, tinted or not.
TEST_F(PathsTest, ARectangleDrawsTheSameWhicheverWayItsTrianglesRun) {
    struct Case {
        float ax, ay, dx, dy;  // corners a and d, design points (b = (dx, ay), c = (ax, dy))
        float ua, va, ud, vd;  // texture coordinates at a and d
        Color4B colour;
    };
    const Color4B white(255, 255, 255, 255), faded(255, 255, 255, 140), tinted(255, 150, 90, 200);
    const Case cases[] = {
        {100.3f, 200.7f, 131.9f, 207.2f, 0, 1, 1, 0, white},                 // a bottom left, as sprites
        {300.6f, 200.1f, 269.2f, 213.7f, 0, 1, 1, 0, faded},                 // a bottom right
        {100.25f, 600.5f, 113.5f, 580.75f, 1, 0, 0, 1, tinted},              // a top left, mirrored both ways
        {400.1f, 640.2f, 361.4f, 600.9f, 1, 1, 0, 0, faded},                 // a top right
        {50.5f, 900.5f, 76.5f, 907.5f, 0.25f, 0.75f, 0.5f, 0.125f, tinted},  // part of the image
    };
    render_test::offscreenScene(dir.path);
    SoftwareRenderer* r = renderer();
    ASSERT_NE(r, nullptr);
    std::vector<uint32_t> px;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) px.push_back(softTexel(x, y));
    Texture* tex = Texture::createFromPixels(13, 7, px, "soft-pixels");
    ASSERT_NE(tex, nullptr);
    for (const Case& k : cases) {
        const Vertex a{Vec2(k.ax, k.ay), k.ua, k.va, k.colour}, d{Vec2(k.dx, k.dy), k.ud, k.vd, k.colour};
        const Vertex b{Vec2(k.dx, k.ay), k.ud, k.va, k.colour}, c{Vec2(k.ax, k.dy), k.ua, k.vd, k.colour};
        const Vertex asSprite[6] = {a, b, c, c, b, d}, asLayer[6] = {a, b, d, a, d, c};
        render_test::Frame frames[2];
        for (int i = 0; i < 2; ++i) {
            r->beginFrame(Color4B(90, 100, 110, 255));
            r->drawTriangles(tex, i == 0 ? asSprite : asLayer, 2, BlendMode::Normal);
            r->endFrame();
            ASSERT_TRUE(r->readPixels(frames[i].w, frames[i].h, frames[i].px));
        }
        EXPECT_TRUE(samePixels(frames[0], frames[1])) << "corner a at " << k.ax << ", " << k.ay;
        std::set<uint32_t> colours(frames[0].px.begin(), frames[0].px.end());
        EXPECT_GT(colours.size(), 10u) << "corner a at " << k.ax << ", " << k.ay;
    }
}

// The skipped clear leaves nothing of the last frame behind, and a frame with no draw at all is
// still cleared.
TEST_F(PathsTest, ASkippedClearLeavesNothingOfTheLastFrame) {
    Scene* scene = render_test::offscreenScene(dir.path);
    LayerColor* back = LayerColor::create(Color4B(200, 10, 10, 255));
    scene->addChild(back);
    Sprite* s = Sprite::create("opaque.png");
    s->setPosition(300, 300);
    scene->addChild(s);
    render_test::drawFrame();
    s->setPosition(500, 900);  // moves: its old place shows the background again
    render_test::Frame f = render_test::drawFrame();
    EXPECT_TRUE(render_test::near(f.at(300, 300), 200, 10, 10, 0));
    back->setVisible(false);
    s->setVisible(false);
    f = render_test::drawFrame();
    EXPECT_TRUE(render_test::near(f.at(300, 300), 0, 0, 0, 0));
    EXPECT_TRUE(render_test::near(f.at(500, 900), 0, 0, 0, 0));
    // Half-transparent over the whole frame: drawn over the cleared frame, not the last one.
    back->setVisible(true);
    back->setOpacity(128);
    f = render_test::drawFrame();
    EXPECT_TRUE(render_test::near(f.at(300, 300), 100, 5, 5, 1));
}

TEST(TextureOpacity, FoundWhenThePixelsAreSet) {
    Texture* solid =
        Texture::createFromPixels(2, 2, {0xff000000u, 0xffffffffu, 0xff123456u, 0xff00ff00u}, "a");
    Texture* soft =
        Texture::createFromPixels(2, 2, {0xff000000u, 0xffffffffu, 0xfe123456u, 0xff00ff00u}, "b");
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(soft, nullptr);
    EXPECT_TRUE(solid->opaque());
    EXPECT_FALSE(soft->opaque());
}
