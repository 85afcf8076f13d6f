// TTF labels: wrapping, explicit newlines, alignment, measured size, per-letter sprites and colours.
#include "render_support.h"

using namespace eng;
using render_test::near;

namespace {

struct LabelTest : ::testing::Test {
    eng_test::TempDir dir;
    Scene* scene = nullptr;
    void SetUp() override { scene = render_test::offscreenScene(dir.path); }

    // A width of 0 means no wrapping; the height of 0 leaves the height to the number of lines.
    static Label* jp(const std::string& text, float size, float width = 0) {
        return Label::createWithTTF(text, "fonts/Kazesawa-Regular.ttf", size, Size(width, 0));
    }
    // Line index of every letter, from the letters' heights (line 0 on top).
    static std::vector<int> lineOf(Label* l) {
        std::vector<int> out;
        float top = 0;
        int line = -1;
        for (int i = 0; i < l->getStringLength(); ++i) {
            float y = l->getLetter(i)->getPositionY();
            // Heights grow upwards, so a letter more than 1 below its line's first one opens the
            // next line; the slack absorbs rounding. Letters at 90, 90, 50 give 0, 0, 1. A blank
            // line holds no letters and gets no index.
            if (line < 0 || y < top - 1) {
                ++line;
                top = y;
            }
            out.push_back(line);
        }
        return out;
    }
};

// Pixels of a frame that are not the background.
int inkIn(const render_test::Frame& f, float x0, float y0, float x1, float y1, uint32_t bg = 0xff000000u) {
    int n = 0;
    // Samples sit at half units, so x0 = 100 and x1 = 103 read 100.5, 101.5 and 102.5. The
    // comparison with bg is exact: faint edge pixels count as ink too.
    for (float y = y0 + 0.5f; y < y1; y += 1)
        for (float x = x0 + 0.5f; x < x1; x += 1)
            if (f.at(x, y) != bg) ++n;
    return n;
}

}  // namespace

TEST_F(LabelTest, JapaneseWrapsBetweenAnyTwoCharacters) {
    Label* l = jp("あいうえおかきくけこ", 30, 100);  // three 30-point characters fit in 100
    EXPECT_EQ(l->getStringLength(), 10);
    // Three characters take 90 of the 100 and a fourth would need 120, so ten make 3 + 3 + 3 + 1.
    EXPECT_EQ(lineOf(l), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(l->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 4 * l->getLineHeight());
    EXPECT_NEAR(l->getLetter(3)->getPositionX(), l->getLetter(0)->getPositionX(), 1);
    Label* one = jp("あいうえおかきくけこ", 30);
    EXPECT_NEAR(one->getContentSize().width, 300, 2);
    EXPECT_FLOAT_EQ(one->getContentSize().height, one->getLineHeight());
}

TEST_F(LabelTest, ClosingPunctuationNeverStartsALine) {
    // Filling by width alone would give "あいう" and "。えお". Moving "う" down gives "あい", "う。え" and
    // "お", so a third line appears.
    Label* l = jp("あいう。えお", 30, 100);
    // "。" would start line 2; "う" moves down with it.
    EXPECT_EQ(lineOf(l), (std::vector<int>{0, 0, 1, 1, 1, 2}));
    // The rules act in turn: once "「" has gone down, "「うえ" fills the second line, and "」" may not
    // start the third. That leaves "あい", "「う" and "え」".
    Label* open = jp("あい「うえ」", 30, 100);
    // "「" never ends a line: it goes down with "う"; "」" takes "え" along.
    EXPECT_EQ(lineOf(open), (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

TEST_F(LabelTest, LatinWrapsAtSpacesAndBreaksOverlongWords) {
    // Measuring the first two words keeps the test free of fixed glyph widths; the 2 added below
    // keeps rounding from pushing "big" down.
    float w = Label::createWithTTF("hello big", "", 20)->getContentSize().width;
    Label* l = Label::createWithTTF("hello big world", "", 20, Size(w + 2, 0));
    // Spaces are letters with an index: "hello big" is 0 to 8, the space at the break is 9 and
    // stays on the first line, and "world" starts at 10.
    EXPECT_EQ(lineOf(l), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_NEAR(l->getLetter(10)->getPositionX(), l->getLetter(0)->getPositionX(), 2);

    Label* longWord = Label::createWithTTF("abcdefghijklmnopqrstuvwxyz", "", 20, Size(60, 0));
    EXPECT_EQ(longWord->getStringLength(), 26);
    std::vector<int> lines = lineOf(longWord);
    EXPECT_GE(lines.back(), 3);
    for (int i = 0; i < 26; ++i) {
        Sprite* s = longWord->getLetter(i);
        // A letter's position is its centre, so half its width leads to its right edge.
        EXPECT_LE(s->getPositionX() + s->getContentSize().width / 2, 62) << i;  // cell plus 1 of padding
    }
}

TEST_F(LabelTest, NewlinesBreakAndAreNotLetters) {
    // Four lines, the third blank: letter 2 is "う", one line height below the first letter, and
    // letter 3 is "え", three below.
    Label* l = jp("あい\nう\n\nえ", 30);
    EXPECT_EQ(l->getStringLength(), 4);
    EXPECT_NEAR(l->getContentSize().width, 60, 2);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 4 * l->getLineHeight());
    EXPECT_EQ(l->getLetter(4), nullptr);
    EXPECT_EQ(l->getLetter(-1), nullptr);
    float lh = l->getLineHeight();
    EXPECT_NEAR(l->getLetter(2)->getPositionY(), l->getLetter(0)->getPositionY() - lh, 1);
    EXPECT_NEAR(l->getLetter(3)->getPositionY(), l->getLetter(0)->getPositionY() - 3 * lh, 1);

    Label* empty = jp("", 30);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getStringLength(), 0);
    EXPECT_EQ(empty->getLetter(0), nullptr);
}

TEST_F(LabelTest, MeasuredSizeFollowsTextDimensionsAndLineHeight) {
    Label* l = jp("あいう", 30);
    EXPECT_NEAR(l->measured().width, 90, 2);
    l->setString("あいうえお");
    EXPECT_NEAR(l->getContentSize().width, 150, 2);
    l->setDimensions(300, 200);
    EXPECT_EQ(l->getContentSize(), Size(300, 200));
    l->setDimensions(0, 0);
    l->setWidth(70);
    EXPECT_EQ(l->getContentSize().width, 70);
    // At a width of 70 two 30-point characters fit on a line, so five need three lines; a line
    // height of 50 then makes 150.
    EXPECT_FLOAT_EQ(l->getContentSize().height, 3 * l->getLineHeight());
    l->setLineHeight(50);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 150);
    l->setSystemFontSize(15);
    l->setLineHeight(0);
    EXPECT_EQ(l->getContentSize().width, 70);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 2 * l->getLineHeight());  // four 15-point characters a line
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextHAlign h;
        TextVAlign v;
        float x, y;  // expected centre of the single letter
    };
    // The box's origin is at the bottom left and the letter is about 30 square, so its centre lies
    // 15 from an edge it is aligned to: 200 - 15 = 185 for the top, 300 - 15 = 285 for the right.
    const Case cases[] = {{TextHAlign::Left, TextVAlign::Top, 15, 185},
                          {TextHAlign::Center, TextVAlign::Center, 150, 100},
                          {TextHAlign::Right, TextVAlign::Bottom, 285, 15}};
    for (const Case& c : cases) {
        Label* l = Label::createWithTTF("あ", "", 30, Size(300, 200), c.h, c.v);
        Sprite* s = l->getLetter(0);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->getPositionX(), c.x, 3);
        EXPECT_NEAR(s->getPositionY(), c.y, 4);
    }
}

// The label draws once: through its own texture, or through its letters once they exist.
TEST_F(LabelTest, LettersReplaceTheLabelsOwnDrawingAndCanBeHiddenOrFaded) {
    Label* l = jp("日本語", 40);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 500);
    scene->addChild(l);
    // This frame has to come before the first getLetter(), which hands the drawing over to the
    // letters.
    render_test::Frame whole = render_test::drawFrame();
    const float w = l->getContentSize().width, h = l->getContentSize().height;
    // Two blank frames would be equal as well, so the comparison below needs real ink.
    ASSERT_GT(inkIn(whole, 100, 500, 100 + w, 500 + h), 200);

    ASSERT_NE(l->getLetter(1), nullptr);
    // Asking for one letter creates the sprites of all three.
    EXPECT_EQ(l->getChildrenCount(), 3u);
    render_test::Frame letters = render_test::drawFrame();
    EXPECT_EQ(letters.px, whole.px);  // same pixels: nothing drawn twice

    l->getLetter(1)->setVisible(false);
    l->getLetter(2)->setOpacity(0);
    render_test::Frame part = render_test::drawFrame();
    // Letter 0 covers the 40 units from 100 to 140 and must not change, while hiding one neighbour
    // and fading the other to 0 must each remove its ink.
    EXPECT_EQ(inkIn(part, 100, 500, 140, 500 + h), inkIn(whole, 100, 500, 140, 500 + h));
    EXPECT_EQ(inkIn(part, 141, 500, 100 + w, 500 + h), 0);

    // A style change keeps what the game set on each letter; a new text starts afresh.
    l->setTextColor(Color4B(255, 0, 0, 255));
    EXPECT_FALSE(l->getLetter(1)->isVisible());
    EXPECT_EQ(l->getLetter(2)->getOpacity(), 0);
    l->setString("日本語です");
    EXPECT_EQ(l->getStringLength(), 5);
    EXPECT_EQ(l->getChildrenCount(), 5u);
    EXPECT_TRUE(l->getLetter(1)->isVisible());
    EXPECT_EQ(l->getLetter(2)->getOpacity(), 255);
}

TEST_F(LabelTest, TextColourNodeColourOutlineAndShadow) {
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Label* plain = jp("■", 60);
    plain->setTextColor(Color4B(0, 255, 0, 255));
    plain->setPosition(150, 800);
    scene->addChild(plain);
    Label* tinted = jp("■", 60);
    tinted->setColor(Color3B(255, 0, 0));  // white text times red
    tinted->setPosition(450, 800);
    scene->addChild(tinted);
    Label* outlined = jp("■", 60);
    outlined->enableOutline(Color4B(255, 255, 0, 255), 3);
    outlined->setPosition(150, 400);
    scene->addChild(outlined);
    Label* shadowed = jp("■", 60);
    shadowed->enableShadow(Color4B(0, 0, 0, 255), Size(6, -6));
    shadowed->setPosition(450, 400);
    scene->addChild(shadowed);

    render_test::Frame f = render_test::drawFrame();
    EXPECT_TRUE(near(f.at(150, 800), 0, 255, 0));
    EXPECT_TRUE(near(f.at(450, 800), 255, 0, 0));
    EXPECT_TRUE(near(f.at(150, 400), 255, 255, 255));
    EXPECT_TRUE(near(f.at(450, 400), 255, 255, 255));
    // The outline rings the glyph; the shadow falls down and to the right.
    auto count = [&](float cx, float cy, int r, int g, int b) {
        int n = 0;
        for (float y = cy - 40; y < cy + 40; y += 1)
            for (float x = cx - 40; x < cx + 40; x += 1)
                if (near(f.at(x, y), r, g, b, 2)) ++n;
        return n;
    };
    EXPECT_GT(count(150, 400, 255, 255, 0), 150);
    EXPECT_EQ(count(150, 800, 255, 255, 0), 0);
    EXPECT_GT(count(450, 400, 0, 0, 0), 150);
    auto blackIn = [&](float x0, float y0) {
        int n = 0;
        for (float y = y0; y < y0 + 40; y += 1)
            for (float x = x0; x < x0 + 40; x += 1)
                if (near(f.at(x, y), 0, 0, 0, 2)) ++n;
        return n;
    };
    // The first square lies below and to the right of the glyph's centre, the second above and to
    // the left. An even black ring would fill both alike; the factor of 2 demands the offset, and
    // the 50 demands ink even if the second count is 0.
    EXPECT_GT(blackIn(450, 360), 2 * blackIn(410, 400) + 50);
}
