// The generated art and sounds of the package: every image a manifest names is there at its size
// and says what it shows; every sound the game names plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "startup_support.h"

namespace fs = std::filesystem;

namespace {

// Both paths hang on the build's TERVOLK_ASSETS_DIR: the manifests are reached by stepping up from
// it, so the tools tree has to stay beside the assets directory.
const fs::path kAssets = TERVOLK_ASSETS_DIR;
const fs::path kManifests = kAssets / ".." / "tools" / "art" / "manifest";

struct Row {
    // "name.csv:line" of the row, put into failure messages so that a bad entry can be found at
    // once.
    std::string where;
    // Cells by position, in the column order the header test pins: 0 dir, 1 name, 2 width, 3
    // height, 4 kind, 5 window, 6 caption, 7 icon. Trailing ones may be missing.
    std::vector<std::string> cells;
};

// Cuts at each comma and keeps empty cells, so "a,,b" gives "a", "" and "b", and an empty line
// gives one empty cell. Quotes mean nothing here: a comma inside a caption would push its rest
// into the icon cell.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find(',', start);
        out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

std::vector<fs::path> manifests() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kManifests))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps failures in the same order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Row> manifestRows() {
    std::vector<Row> rows;
    for (const fs::path& f : manifests()) {
        std::ifstream in(f);
        std::string line;
        for (int no = 1; std::getline(in, line); ++no) {
            // getline leaves the '\r' of a CRLF ending, which would stick to the last cell and
            // make a blank line look filled.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The skipped header, blank and '#' lines still advance `no`, so the recorded number
            // is the real line in the file.
            if (no == 1 || line.empty() || line[0] == '#') continue;
            rows.push_back({f.filename().string() + ":" + std::to_string(no), split(line)});
        }
    }
    return rows;
}

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // The 24 bytes reach to the end of the height: signature 0-7, chunk length 8-11, "IHDR" 12-15,
    // width 16-19, height 20-23. A missing or shorter file fails the read.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSig, kSig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
        return {0, 0};
    // PNG integers are big-endian: bytes 00 00 02 80 give 2 * 256 + 128 = 640.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

}  // namespace

TEST(ArtManifests, AllUseTheSharedColumns) {
    // Without this, an empty manifest directory would pass, as the loop below would check nothing.
    ASSERT_FALSE(manifests().empty());
    for (const fs::path& f : manifests()) {
        std::ifstream in(f);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, "dir,name,width,height,kind,window,caption,icon") << f.filename();
    }
}

TEST(ArtManifests, EveryImageIsInThePackageAtItsSize) {
    const std::vector<Row> rows = manifestRows();
    // A floor against rows lost in reading: the loop alone would pass on an empty list.
    ASSERT_GT(rows.size(), 600u);
    for (const Row& r : rows) {
        ASSERT_GE(r.cells.size(), 5u) << r.where;
        // A missing or damaged image comes back as 0 x 0, so it shows up below as a size mismatch.
        const auto [w, h] = pngSize(kAssets / r.cells[0] / r.cells[1]);
        EXPECT_EQ(w, std::stoi(r.cells[2])) << r.where << " " << r.cells[0] << "/" << r.cells[1];
        EXPECT_EQ(h, std::stoi(r.cells[3])) << r.where << " " << r.cells[0] << "/" << r.cells[1];
    }
}

TEST(ArtManifests, EveryImageSaysWhatItShowsUnlessItOnlyHoldsOthers) {
    static const std::set<std::string> kPlain = {"panel",     "frame", "balloon", "field",
                                                 "lightball", "bar",   "turnbar"};
    for (const Row& r : manifestRows()) {
        ASSERT_GE(r.cells.size(), 5u) << r.where;
        const std::string caption = r.cells.size() > 6 ? r.cells[6] : "";
        const std::string icon = r.cells.size() > 7 ? r.cells[7] : "";
        // Leaves before both checks: these kinds may lack caption and icon, and their icon text is
        // not looked at either.
        if (kPlain.count(r.cells[4])) continue;
        EXPECT_FALSE(caption.empty() && icon.empty())
            << r.where << " " << r.cells[1] << " (" << r.cells[4] << ")";
        // An icon is a picture, not a word: no ASCII letters or digits in it.
        for (char c : icon)
            EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(c))) << r.where << " " << icon;
    }
}

class SoundPackage : public startup_test::LaunchFixture {};

TEST_F(SoundPackage, EverySoundTheListsNamePlaysUnderItsOwnName) {
    eng::Files::get()->setAssetsRoot(kAssets.string());
    eng::Files::get()->setSearchPaths(AppDelegate::searchPaths());
    eng::Audio::setBackend(eng::Audio::Backend::Mixer);
    int played = 0;
    for (const char* list : {"music_se_file.csv", "music_bgm_file.csv"}) {
        for (const CsvRow& row : CommonUtils::getCsvData(list)) {
            const std::string file(row.at("file"));
            const int id = eng::Audio::play(file, false, 0.0f);
            // Only a failure of the very first sound, with no log line naming it, counts as a
            // missing device. Once one sound was tried, or when the log names the file, the
            // failure goes to the expectation below.
            if (id == -1 && played == 0 && !logged(file)) {
                // GTEST_SKIP returns from the test, so the silent backend has to be restored
                // before it.
                eng::Audio::shutdown();
                eng::Audio::setBackend(eng::Audio::Backend::Silent);
                GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
            }
            EXPECT_NE(id, -1) << file;
            // Counts sounds tried, not sounds that worked: the 39 below checks the length of the
            // two lists together.
            ++played;
            eng::Audio::stop(id);
        }
    }
    EXPECT_EQ(played, 39);
    // Each line logged during the test is a failure of its own, even when the sounds returned
    // valid ids.
    for (const auto& line : log_) ADD_FAILURE() << "logged: " << line;
    eng::Audio::shutdown();
    eng::Audio::setBackend(eng::Audio::Backend::Silent);
}
