// BMFont labels from a tiny generated text .fnt and its page image.
#include "render_support.h"

using namespace eng;
using render_test::near;

namespace {

// Page 32 x 16: "A" is a red 8 x 10 box at (0, 0), "B" a green 6 x 10 box at (8, 0), "C" lies
// outside the page, "あ" a blue 10 x 12 box at (16, 0).
const char* kFnt =
    "info face=\"Tiny Font\" size=12 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=14 base=11 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"tiny_0.png\"\n"
    "chars count=5\n"
    "char id=65   x=0  y=0 width=8  height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=66   x=8  y=0 width=6  height=10 xoffset=0 yoffset=2 xadvance=8  page=0 chnl=15\n"
    "char id=67   x=30 y=0 width=8  height=10 xoffset=0 yoffset=2 xadvance=8  page=0 chnl=15\n"
    "char id=32   x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\n"
    "char id=12354 x=16 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

struct BMFontTest : ::testing::Test {
    eng_test::TempDir dir;
    Scene* scene = nullptr;
    void SetUp() override {
        ASSERT_TRUE(render_test::writeImage(dir / "fonts/tiny_0.png", 32, 16, [](int x, int y) -> uint32_t {
            if (y >= 12) return 0;
            if (x < 8) return y < 10 ? 0xffff0000u : 0;
            if (x < 14) return y < 10 ? 0xff00ff00u : 0;
            if (x >= 16 && x < 26) return 0xff0000ffu;
            return 0;
        }));
        eng_test::writeFile(dir / "fonts/tiny.fnt", kFnt);
        scene = render_test::offscreenScene(dir.path);
        scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    }
};

}  // namespace

TEST_F(BMFontTest, MeasuresWithAdvancesKerningAndLineHeight) {
    eng_test::LogCapture log;
    Label* l = Label::createWithBMFont("fonts/tiny.fnt", "AB");
    EXPECT_EQ(l->getContentSize(), Size(10 - 2 + 8, 14));  // advances and kerning
    EXPECT_EQ(l->getStringLength(), 2);
    EXPECT_TRUE(log.contains("char 67"));  // "C" points outside its page
    Label* j = Label::createWithBMFont("fonts/tiny.fnt", "あA\nB");
    EXPECT_EQ(j->getContentSize().height, 28);
    EXPECT_EQ(j->getStringLength(), 3);
    l->setBMFontScale(2);
    EXPECT_EQ(l->getContentSize().height, 28);
}

TEST_F(BMFontTest, WrapsAtTheMaximumLineWidth) {
    Label* l = Label::createWithBMFont("fonts/tiny.fnt", "AA BB AA", TextHAlign::Left, 30);
    EXPECT_EQ(l->getContentSize().height, 14 * 3);
    EXPECT_EQ(l->getContentSize().width, 30);
}

TEST_F(BMFontTest, DrawsGlyphsFromThePageAndLettersAreSprites) {
    Label* l = Label::createWithBMFont("fonts/tiny.fnt", "ABC");
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 100);
    l->setScale(4);
    scene->addChild(l);
    render_test::Frame f = render_test::drawFrame();
    // A: x 1..9, y 2..12 from the line's top (14 high), times 4, from (100, 100).
    EXPECT_TRUE(near(f.at(100 + 5 * 4, 100 + (14 - 7) * 4), 255, 0, 0, 0));
    EXPECT_TRUE(near(f.at(100 + 0.5f * 4, 100 + (14 - 7) * 4), 0, 0, 0, 0));
    // B after A's advance and the kerning: x 8..14.
    EXPECT_TRUE(near(f.at(100 + 11 * 4, 100 + (14 - 7) * 4), 0, 255, 0, 0));

    Sprite* b = l->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(6, 10));
    EXPECT_EQ(b->getTextureRect().origin, Vec2(8, 0));
    ASSERT_NE(l->getLetter(2), nullptr);  // "C" has no glyph but keeps its index
    EXPECT_EQ(l->getLetter(3), nullptr);
    l->getLetter(0)->setVisible(false);
    render_test::Frame g = render_test::drawFrame();
    EXPECT_TRUE(near(g.at(100 + 5 * 4, 100 + (14 - 7) * 4), 0, 0, 0, 0));
    EXPECT_TRUE(near(g.at(100 + 11 * 4, 100 + (14 - 7) * 4), 0, 255, 0, 0));
}
