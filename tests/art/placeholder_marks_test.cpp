// The placeholder generator draws a background's marks (a counter's box and icon) where its marks
// file says, the same bytes each run, and rejects marks it cannot place; the package's fireworks
// sheet holds one frame per cell.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

const std::string kTool = std::string(TERVOLK_BUILD_DIR) + "/tools/art/make_placeholders";

const char* kManifest =
    "dir,name,width,height,kind,window,caption,icon\n"
    "bk,night.png,121,83,background,,,🌙\n"
    "bk,other.png,40,30,background,,,🌙\n";

struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs the generator on the manifest and marks text, writing under tmp/name/out.
Outcome generate(const TempDir& tmp, const std::string& name, const std::string& marks) {
    const std::string dir = tmp / name;
    std::filesystem::create_directories(dir + "/manifest");
    writeFile(dir + "/manifest/a.csv", kManifest);
    if (!marks.empty()) writeFile(dir + "/manifest/b.marks", marks);
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + kTool + "' --quiet --manifests '" + dir +
                            "/manifest' --out '" + dir + "/out' 2>'" + dir + "/errors'";
    Outcome r;
    r.status = std::system(cmd.c_str());
    r.errors = readFile(dir + "/errors");
    return r;
}

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;
    uint32_t at(int x, int y) const { return rgba[size_t(y) * w + x]; }
};

Pixels load(const std::string& file) {
    Pixels p;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return p;
    p.w = s->w, p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        p.rgba.insert(p.rgba.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return p;
}

// The mean brightness (0-255) of a rectangle.
double brightness(const Pixels& p, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t v = p.at(x, y);
            const auto* c = reinterpret_cast<const uint8_t*>(&v);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
    return sum / (w * h);
}

TEST(PlaceholderMarks, ABackgroundsMarksAreDrawnInTheirBoxesOnlyAndTheSameEachRun) {
    ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool;
    TempDir tmp("tervolk-marks");
    // Two marks on an odd-sized background; the second one's box reaches the right and bottom edges.
    const std::string marks =
        "dir,name,x,y,w,h,icon\n"
        "# counters\n"
        "bk,night.png,7,11,50,21,🪙\n"
        "bk,night.png,70,60,51,23,🔵\n";
    const Outcome plain = generate(tmp, "plain", "");
    const Outcome first = generate(tmp, "first", marks);
    const Outcome again = generate(tmp, "again", marks);
    ASSERT_EQ(plain.status, 0) << plain.errors;
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(again.status, 0) << again.errors;

    const std::string night = "/out/bk/night.png";
    EXPECT_EQ(readFile(tmp / "first" + night), readFile(tmp / "again" + night));
    EXPECT_EQ(readFile(tmp / "plain/out/bk/other.png"), readFile(tmp / "first/out/bk/other.png"));

    const Pixels without = load(tmp / "plain" + night), with = load(tmp / "first" + night);
    ASSERT_EQ(with.w, 121);
    ASSERT_EQ(with.h, 83);
    ASSERT_EQ(without.w, 121);
    auto inBox = [](int x, int y) { return (x >= 7 && x < 57 && y >= 11 && y < 32) || (x >= 70 && y >= 60); };
    int changedInside = 0, insideCount = 0;
    for (int y = 0; y < with.h; ++y)
        for (int x = 0; x < with.w; ++x) {
            if (!inBox(x, y)) {
                ASSERT_EQ(with.at(x, y), without.at(x, y)) << "outside the marks at " << x << "," << y;
            } else {
                ++insideCount;
                changedInside += with.at(x, y) != without.at(x, y);
            }
        }
    EXPECT_GT(changedInside, insideCount / 2);
    // The icon sits at the box's left end; the rest of the box stays dark for the number.
    EXPECT_GT(brightness(with, 9, 13, 17, 17), brightness(with, 36, 15, 16, 13) + 40);
    EXPECT_LT(brightness(with, 36, 15, 16, 13), 40);
}

TEST(PlaceholderMarks, AMarkOutsideItsImageOrOnAnUnknownImageIsRejectedAndTheImagesStillWritten) {
    ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool;
    TempDir tmp("tervolk-marks");
    struct Case {
        const char* row;
    } cases[] = {
        {"bk,missing.png,0,0,10,10,🪙"},  // no such image
        {"bk,night.png,72,60,50,20,🪙"},  // one column past the right edge
        {"bk,night.png,0,64,10,20,🪙"},   // one row past the bottom
        {"bk,night.png,0,0,0,10,🪙"},     // empty box
        {"bk,night.png,-1,0,10,10,🪙"},   // not a number
        {"bk,night.png,0,0,10,10"},         // no icon cell
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string name = "case" + std::to_string(k++);
        const Outcome r = generate(tmp, name, std::string("dir,name,x,y,w,h,icon\n") + c.row + "\n");
        EXPECT_NE(r.status, 0) << c.row;
        EXPECT_NE(r.errors.find("b.marks:2: rejected mark"), std::string::npos) << c.row << ": " << r.errors;
        EXPECT_EQ(load(tmp / name + "/out/bk/night.png").w, 121) << c.row;
    }
}

// The rank-up fireworks play the cells of a 5 x 5 sheet of 160 x 160 one after the other: each cell
// is a frame of its own (ink inside, a clear edge), the burst grows over the first frames, and no
// two neighbours are the same picture.
TEST(PlaceholderFireworks, TheSheetHoldsTwentyFiveFramesOfABurst) {
    const Pixels p = load(std::string(TERVOLK_ASSETS_DIR) + "/effect/hanabiEffect.png");
    ASSERT_EQ(p.w, 800);
    ASSERT_EQ(p.h, 800);
    auto alpha = [&](int x, int y) { return int(p.at(x, y) >> 24); };  // RGBA32: alpha in the top byte
    std::vector<int> extent;  // widest inked column span of each cell
    std::vector<std::vector<uint32_t>> cells;
    for (int i = 0; i < 25; ++i) {
        const int x0 = (i % 5) * 160, y0 = (i / 5) * 160;
        int ink = 0, lo = 160, hi = -1;
        std::vector<uint32_t> cell;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                const int a = alpha(x0 + x, y0 + y);
                cell.push_back(p.at(x0 + x, y0 + y));
                if (x == 0 || y == 0 || x == 159 || y == 159) {
                    EXPECT_EQ(a, 0) << "cell " << i << " edge";
                }
                if (a > 40) {
                    ++ink;
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        EXPECT_GT(ink, 20) << "cell " << i;
        extent.push_back(hi - lo);
        if (i > 0) {
            EXPECT_NE(cell, cells.back()) << "cell " << i;
        }
        cells.push_back(std::move(cell));
    }
    for (int i = 2; i <= 8; ++i) EXPECT_GT(extent[i], extent[i - 1]) << "cell " << i;
    EXPECT_GT(extent[12], 160 / 2);
}

}  // namespace
