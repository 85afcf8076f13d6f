// Missing and broken images and fonts: one log line by name, zero size, no crash.
#include "render_support.h"

using namespace eng;

namespace {

// A line counts once however often it holds the text, and the match is a plain substring, so the
// names passed in must not occur in unrelated log lines.
int linesWith(const eng_test::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const auto& l : log.lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace

// Each name is requested nine times, in three rounds of three ways (whole image, rectangle, sprite
// frame), so the single expected line shows that a failure is remembered per name across all
// three.
TEST(RenderImages, MissingOrBrokenImagesAreLoggedOnceAndKeepZeroSize) {
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "broken.png", "not an image at all");
    // The explicit length keeps the zero bytes, which would otherwise end the string early. The 16
    // bytes are the 8-byte signature, a 4-byte chunk length and the chunk type, so the file stops
    // before the width and height.
    eng_test::writeFile(dir / "cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    Scene* scene = render_test::offscreenScene(dir.path);
    eng_test::LogCapture log;
    for (const char* name : {"nothing_here.png", "broken.png", "cut.png"}) {
        for (int i = 0; i < 3; ++i) {
            Sprite* s = Sprite::create(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(s->getContentSize(), Size(0, 0)) << name;
            EXPECT_EQ(s->getTexture(), nullptr);
            s->setPosition(100, 100);
            scene->addChild(s);
            // The 10 x 10 rectangle must not lend its size to an image that did not load.
            Sprite* r = Sprite::create(name, Rect(0, 0, 10, 10));
            EXPECT_EQ(r->getContentSize(), Size(0, 0)) << name;
            scene->addChild(r);
            SpriteFrame* f = SpriteFrame::create(name, Rect(0, 0, 10, 10));
            ASSERT_NE(f, nullptr);
            Sprite* fs = Sprite::createWithSpriteFrame(f);
            EXPECT_EQ(fs->getContentSize(), Size(0, 0));
            scene->addChild(fs);
        }
        EXPECT_EQ(linesWith(log, name), 1) << name;
    }
    Sprite* none = Sprite::createWithTexture(nullptr);
    EXPECT_EQ(none->getContentSize(), Size(0, 0));
    scene->addChild(none);
    // A 2 x 2 texture needs four pixels and gets three, so no texture is made.
    EXPECT_EQ(Texture::createFromPixels(2, 2, {1, 2, 3}, "short"), nullptr);
    render_test::drawFrame();  // draws nothing of them, and does not crash
    // Still one line after drawing: a frame must not report the missing image again.
    EXPECT_EQ(linesWith(log, "nothing_here.png"), 1);
}

TEST(RenderImages, MissingFontFallsBackToTheJapaneseFontLoggedOnce) {
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "bad.ttf", "this is no font");
    render_test::offscreenScene(dir.path);
    eng_test::LogCapture log;
    Label* a = Label::createWithTTF("日本", "fonts/NoSuchFont.ttf", 40);
    // The second size checks that the log line is per font name, not per name and size.
    Label* b = Label::createWithTTF("日本", "fonts/NoSuchFont.ttf", 20);
    Label* c = Label::createWithTTF("日本", "bad.ttf", 40);
    Label* ref = Label::createWithTTF("日本", TERVOLK_FONT_FALLBACK, 40);
    EXPECT_EQ(linesWith(log, "NoSuchFont.ttf"), 1);
    EXPECT_EQ(linesWith(log, "bad.ttf"), 1);  // cannot be read, so it falls back
    EXPECT_EQ(a->getContentSize(), ref->getContentSize());
    EXPECT_EQ(c->getContentSize(), ref->getContentSize());
    // Two full-width characters advance about one font size each: 2 x 40 = 80 here, and 2 x 20 =
    // 40 for the smaller label.
    EXPECT_NEAR(a->getContentSize().width, 80, 2);
    EXPECT_NEAR(b->getContentSize().width, 40, 2);
}

TEST(RenderImages, BrokenBitmapFontsGiveEmptyLabelsOfZeroSize) {
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "garbage.fnt", "\x01\x02 nonsense\nchar id=\n");
    // This description is well formed and only its page image is absent. With an advance of 9,
    // "AAA" would measure about 27 wide if the metrics were used without the page, so the zero
    // size below tells the two apart.
    eng_test::writeFile(dir / "nopage.fnt",
                        "common lineHeight=20 base=16 pages=1\npage id=0 file=\"gone.png\"\n"
                        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9\n");
    Scene* scene = render_test::offscreenScene(dir.path);
    eng_test::LogCapture log;
    for (const char* name : {"missing.fnt", "garbage.fnt", "nopage.fnt"}) {
        for (int i = 0; i < 2; ++i) {
            Label* l = Label::createWithBMFont(name, "AAA");
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->getContentSize(), Size(0, 0)) << name;
            // The text and its letters outlive the failed font, so callers can still index
            // letters; only their sizes are zero.
            EXPECT_EQ(l->getStringLength(), 3);
            ASSERT_NE(l->getLetter(0), nullptr);
            EXPECT_EQ(l->getLetter(0)->getContentSize(), Size(0, 0));
            scene->addChild(l);
        }
        EXPECT_EQ(linesWith(log, name), 1) << name;
    }
    render_test::drawFrame();
}

// A PNG is decoded when it is first drawn: its header gives the size at once, and a body that
// does not decode is logged then (once) and draws nothing.
TEST(RenderImages, APngIsDecodedWhenFirstDrawn) {
    eng_test::TempDir dir;
    // 29 bytes: signature (8), chunk length (4), type (4) and the 13 header bytes, which give
    // width 5, height 3, 8 bits per channel and colour with alpha. The text added below stands
    // where the checksum and image data belong.
    std::string cut("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x05\0\0\0\x03\x08\x06\0\0\0", 29);
    eng_test::writeFile(dir / "body.png", cut + "not the rest of a png");
    Scene* scene = render_test::offscreenScene(dir.path);
    // The blue backdrop makes a sprite that draws nothing visible as an unchanged blue pixel at
    // its centre.
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    eng_test::LogCapture log;
    Sprite* s = Sprite::create("body.png");
    EXPECT_EQ(s->getContentSize(), Size(5, 3));
    s->setScale(20);
    s->setPosition(100, 100);
    scene->addChild(s);
    EXPECT_EQ(linesWith(log, "body.png"), 0);
    render_test::Frame f = render_test::drawFrame();
    EXPECT_EQ(linesWith(log, "body.png"), 1);
    EXPECT_TRUE(render_test::near(f.at(100, 100), 0, 0, 255, 0));
    // A second frame checks that the failed decode is remembered, not logged again on each draw.
    render_test::drawFrame();
    EXPECT_EQ(linesWith(log, "body.png"), 1);
}
