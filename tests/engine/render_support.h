// Helpers for the rendering, label and runner tests: an off-screen director, generated images and
// pixel checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "files_tempdir.h"

namespace render_test {

// Resets the director onto an off-screen software view (640 x 1136, design 640 x 1136) and runs a
// fresh scene. The assets root is dir, so bare image names resolve there.
inline eng::Scene* offscreenScene(const std::string& dir) {
    eng::Director* d = eng::Director::get();
    d->reset();
    eng::Files::get()->setAssetsRoot(dir);
    eng::Files::get()->setSearchPaths({});
    eng::View::setDefaultKind(eng::ViewKind::Offscreen);
    d->setView(eng::View::create("test"));
    d->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
    eng::Scene* s = eng::Scene::create();
    d->runWithScene(s);
    d->stepFrame();
    return s;
}

// Pixels of the last frame drawn (0xAARRGGBB, rows top to bottom).
struct Frame {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    // Pixel at a design point (design y up, one design point per pixel).
    uint32_t at(float x, float y) const {
        int ix = int(x), iy = h - 1 - int(y);
        if (ix < 0 || iy < 0 || ix >= w || iy >= h) return 0;
        return px[size_t(iy) * w + ix];
    }
    uint32_t atPixel(int x, int y) const { return px[size_t(y) * w + x]; }
};

inline Frame grab() {
    Frame f;
    eng::Renderer* r = eng::Director::get()->getView()->renderer();
    EXPECT_TRUE(r->readPixels(f.w, f.h, f.px));
    return f;
}

inline Frame drawFrame() {
    eng::Director::get()->stepFrame();
    return grab();
}

inline int ch(uint32_t c, int shift) {
    return int((c >> shift) & 0xff);
}

// Colour close to (r, g, b) within tol per channel.
inline ::testing::AssertionResult near(uint32_t c, int r, int g, int b, int tol = 3) {
    if (std::abs(ch(c, 16) - r) <= tol && std::abs(ch(c, 8) - g) <= tol && std::abs(ch(c, 0) - b) <= tol)
        return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "pixel (%d, %d, %d) is not near (%d, %d, %d)", ch(c, 16), ch(c, 8),
                  ch(c, 0), r, g, b);
    return ::testing::AssertionFailure() << buf;
}

// An image of w x h whose pixels come from fn(x, y) (rows top to bottom), written as PNG.
template <class Fn>
inline bool writeImage(const std::string& path, int w, int h, Fn fn) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = fn(x, y);
    return eng::writePng(path, w, h, px);
}

inline bool writeSolid(const std::string& path, int w, int h, uint32_t argb) {
    return writeImage(path, w, h, [argb](int, int) { return argb; });
}

// Keeps the PNG of the last frame under the build folder for people to look at.
inline void keepScreenshot(const std::string& name) {
    Frame f = grab();
    EXPECT_TRUE(eng::writePng(std::string(TERVOLK_BUILD_DIR) + "/screenshots/" + name, f.w, f.h, f.px));
}

}  // namespace render_test
