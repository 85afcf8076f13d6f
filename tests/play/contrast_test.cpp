// The contrast measure the play-through reads every text with.
#include "support/Contrast.h"

#include <gtest/gtest.h>

namespace {

uint32_t argb(int r, int g, int b) {
    return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

TEST(Contrast, RatioOfKnownPairs) {
    struct Case {
        int fg[3], bg[3];
        double ratio;
    };
    // Reference values of the WCAG formula.
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},       {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{255, 255, 255}, {118, 118, 118}, 4.54}, {{255, 0, 0}, {0, 0, 0}, 5.25},
        {{0, 0, 255}, {255, 255, 255}, 8.59},     {{255, 255, 255}, {203, 179, 136}, 2.03},
    };
    for (const Case& c : cases) {
        const double a = contrast::luminance(c.fg[0], c.fg[1], c.fg[2]);
        const double b = contrast::luminance(c.bg[0], c.bg[1], c.bg[2]);
        EXPECT_NEAR(contrast::ratio(a, b), c.ratio, 0.01) << c.fg[0] << "," << c.fg[1] << "," << c.fg[2];
        EXPECT_DOUBLE_EQ(contrast::ratio(a, b), contrast::ratio(b, a));
    }
}

TEST(Contrast, LargeTextFromTwentyFourPoints) {
    EXPECT_EQ(contrast::needed(23.9), 4.5);
    EXPECT_EQ(contrast::needed(24), 3.0);
    EXPECT_EQ(contrast::needed(60), 3.0);
}

TEST(Contrast, TextRatioReadsTheWorseQuarterOfWhatIsBehind) {
    const contrast::Rgb white{255, 255, 255};
    const uint32_t dark = argb(20, 20, 20), light = argb(230, 230, 230);
    // Four fifths dark: the text reads.
    std::vector<uint32_t> mostlyDark(80, dark);
    mostlyDark.insert(mostlyDark.end(), 20, light);
    EXPECT_GT(contrast::textRatio(white, 1, mostlyDark), 15);
    // Half light: the worse half counts.
    std::vector<uint32_t> halfLight(50, dark);
    halfLight.insert(halfLight.end(), 50, light);
    EXPECT_LT(contrast::textRatio(white, 1, halfLight), 1.3);
    // A faded text is blended over what is behind it.
    EXPECT_NEAR(contrast::textRatio(white, 0, mostlyDark), 1.0, 1e-9);
    const double half = contrast::textRatio(white, 0.5, mostlyDark);
    EXPECT_GT(half, 3);
    EXPECT_LT(half, 8);
    EXPECT_EQ(contrast::textRatio(white, 1, {}), 21.0);
}

}  // namespace
