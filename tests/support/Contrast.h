// How well a text reads on what is drawn behind it: the WCAG contrast ratio between the text
// colour and the pixels behind the text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contrast {

// WCAG relative luminance of an sRGB colour (0 black .. 1 white).
inline double luminance(double r, double g, double b) {
    const auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

inline double luminanceOf(uint32_t argb) {
    return luminance((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
}

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
inline double ratio(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least ratio a text of this drawn size needs: large text (24 pt and more) 3, smaller 4.5.
inline double needed(double points) {
    return points >= 24 ? 3.0 : 4.5;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The ratio that three quarters of the pixels behind the text reach against it: a text half over
// a dark picture and half over a light one reads as the worse half. alpha is the text's opacity
// (0..1): a faded text is its colour blended over each pixel. 21 when nothing is behind.
inline double textRatio(const Rgb& text, double alpha, const std::vector<uint32_t>& behind) {
    if (behind.empty()) return 21.0;
    std::vector<double> ratios;
    ratios.reserve(behind.size());
    for (uint32_t px : behind) {
        const double r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
        const double lt = luminance(alpha * text.r + (1 - alpha) * r, alpha * text.g + (1 - alpha) * g,
                                    alpha * text.b + (1 - alpha) * b);
        ratios.push_back(ratio(lt, luminance(r, g, b)));
    }
    const size_t q = ratios.size() / 4;
    std::nth_element(ratios.begin(), ratios.begin() + q, ratios.end());
    return ratios[q];
}

}  // namespace contrast
