// Glyphs keep their ink at every size: each glyph of a set (ideographs with top strokes and thin
// bars, descenders, "_", "~") drawn alone at every size from 10 to 60, and as a 40-point label
// scaled down to each smaller size, against SDL_ttf's own rendering of it at that size.
#include <SDL_ttf.h>

#include <cmath>

#include "render_support.h"

using namespace eng;

namespace {

// Rows with ink (coverage of at least a half), and the span from the first to the last.
struct Ink {
    int rows = 0, height = 0;
};

template <class Covered>
Ink inkOf(int w, int h, Covered covered) {
    Ink k;
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y) {
        bool any = false;
        for (int x = 0; x < w && !any; ++x) any = covered(x, y);
        if (!any) continue;
        if (first < 0) first = y;
        last = y;
        ++k.rows;
    }
    k.height = first < 0 ? 0 : last - first + 1;
    return k;
}

// SDL_ttf's rendering of the glyph alone in the font that draws it.
Ink reference(const char* glyph, int size) {
    const bool tilde = std::string(glyph) == "~";
    TTF_Font* f = TTF_OpenFont(tilde ? TERVOLK_FONT_TILDE : TERVOLK_FONT_FALLBACK, size);
    EXPECT_NE(f, nullptr) << size;
    if (!f) return {};
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, glyph, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    Ink k;
    if (s) {
        k = inkOf(s->w, s->h, [s](int x, int y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            return (row[x] >> 24) >= 128;
        });
        SDL_FreeSurface(s);
    }
    if (raw) SDL_FreeSurface(raw);
    TTF_CloseFont(f);
    return k;
}

struct GlyphInkTest : ::testing::Test {
    eng_test::TempDir dir;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = render_test::offscreenScene(dir.path);
        ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    }

    // The label's ink as drawn (white on the black frame), at a position off the pixel grid.
    Ink drawn(const char* glyph, float size, float scale, int variant) {
        Label* l = Label::createWithTTF(glyph, "fonts/Kazesawa-Regular.ttf", size);
        l->setScale(scale);
        l->setPosition(320.25f + 0.25f * float(variant % 3), 568.5f - 0.25f * float(variant % 2));
        scene->addChild(l);
        const render_test::Frame f = render_test::drawFrame();
        l->removeFromParent();
        return inkOf(f.w, f.h, [&f](int x, int y) { return render_test::ch(f.atPixel(x, y), 8) >= 128; });
    }
};

const char* const kGlyphs[] = {"画", "面", "示", "手", "三", "物", "語", "g", "y", "j", "p", "_", "~"};

// Same ink height within 2 pixels and at least three quarters of the ink rows.
void compare(const char* glyph, int size, const Ink& got, const Ink& want, const char* how,
             std::vector<std::string>& faults) {
    const bool ok = std::abs(got.height - want.height) <= 2 && got.rows * 4 >= want.rows * 3 &&
                    (got.rows > 0 || want.rows == 0);
    if (!ok)
        faults.push_back(std::string(glyph) + " " + how + " at " + std::to_string(size) + ": " +
                         std::to_string(got.rows) + " rows over " + std::to_string(got.height) +
                         ", SDL_ttf " + std::to_string(want.rows) + " over " + std::to_string(want.height));
}

}  // namespace

TEST_F(GlyphInkTest, EveryGlyphKeepsItsInkAtEverySizeAloneAndScaledDown) {
    std::vector<std::string> faults;
    for (const char* glyph : kGlyphs) {
        for (int size = 10; size <= 60; ++size) {
            const Ink want = reference(glyph, size);
            compare(glyph, size, drawn(glyph, float(size), 1, size), want, "alone", faults);
            if (size < 40)
                compare(glyph, size, drawn(glyph, 40, float(size) / 40, size), want, "scaled", faults);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    for (size_t i = 1; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
}

// The underscore hangs at the descent of the font, where SDL_ttf cuts it or its hinting leaves it no
// row: its stroke is drawn at every size (faint at the smallest, as the font makes it).
TEST_F(GlyphInkTest, TheUnderscoreIsDrawnAtEverySize) {
    for (int size = 10; size <= 60; ++size) {
        Label* l = Label::createWithTTF("_", "fonts/Kazesawa-Regular.ttf", float(size));
        l->setPosition(320, 568);
        scene->addChild(l);
        const render_test::Frame f = render_test::drawFrame();
        l->removeFromParent();
        int strongest = 0;
        for (uint32_t c : f.px) strongest = std::max(strongest, render_test::ch(c, 8));
        EXPECT_GE(strongest, 64) << size;
    }
}
