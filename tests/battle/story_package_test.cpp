// The package's story files: the story table, its pages, the opening and the ending texts, the
// pictures and the star particle the story screens name.
#include "battle/BattleStoryLayer.h"
#include "battle/PrologueScene.h"
#include "story_support.h"

using namespace story_test;

namespace {

class StoryPackageTest : public S1Test {
protected:
    // Widest line of a text at the given font size, in points.
    static float widest(const std::vector<std::string>& lines, float size) {
        float w = 0;
        for (const auto& line : lines) {
            eng::RefPtr<eng::Label> l(eng::Label::createWithTTF(line, "fonts/Kazesawa-Regular.ttf", size));
            w = std::max(w, l->getContentSize().width);
        }
        return w;
    }
    static std::vector<std::string> textLines(const std::string& file) {
        EXPECT_TRUE(eng::Files::get()->isFileExist(file)) << file;
        std::vector<std::string> lines =
            CommonUtils::csvSplit(eng::Files::get()->getStringFromFile(file), '\n');
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
};

TEST_F(StoryPackageTest, StoryTableHasElevenEpisodesInFloorOrderBeforeTheEnding) {
    const auto rows = CommonUtils::getCsvData("storyData.csv");
    ASSERT_EQ(rows.size(), 11u);
    for (const char* col : {"no", "floor", "storyNo", "storyHihou", "title"})
        EXPECT_TRUE(rows[0].has(col)) << col;
    const auto table = BattleStoryLayer::readStoryTable(11);
    ASSERT_EQ(table.size(), 11u);
    int prev = 0;
    std::vector<int> treasures;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& e = table[i];
        EXPECT_EQ(CommonUtils::csvInt(rows[i], "no"), int(i) + 1);
        EXPECT_EQ(e.storyNo, int(i) + 1) << "row " << i << " must be episode " << i + 1;
        EXPECT_GT(e.floor, prev) << "floors ascend";
        EXPECT_LT(e.floor, 10000) << "the ending, not a page, is at floor 10000";
        EXPECT_FALSE(e.title.empty());
        EXPECT_GE(e.storyHihou, -1);
        EXPECT_LE(e.storyHihou, 2);  // treasure 3 comes from the boss of floor 8000
        if (e.storyHihou != -1) treasures.push_back(e.storyHihou);
        prev = e.floor;
    }
    EXPECT_EQ(treasures, (std::vector<int>{0, 1, 2}));  // each story treasure once, in order
    EXPECT_FALSE(logged("storyData.csv"));
}

TEST_F(StoryPackageTest, EveryPageFitsTheScreenAndOutlastsItsTreasure) {
    for (const auto& e : BattleStoryLayer::readStoryTable(11)) {
        SCOPED_TRACE(BattleStoryLayer::storyFileName(e.storyNo));
        const auto lines = BattleStoryLayer::readStoryLines(e.storyNo);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_LE(lines.size(), 14u);  // above the close button, below the top
        EXPECT_LE(widest(lines, 30), 620);
        eng::RefPtr<BattleStoryLayer> page(BattleStoryLayer::create());
        page->setStoryNo(e.storyNo);
        EXPECT_EQ(page->lineCnt, int(lines.size()));
        if (e.storyHihou != -1) {
            // The treasure popup (2 s) is over before the page closes itself.
            EXPECT_LT(BattleStoryLayer::hihouDelay(e.storyHihou) + 2, page->closeTime());
        }
        EXPECT_LT(page->closeTime(), 30);
    }
}

TEST_F(StoryPackageTest, OpeningAndEndingTextsFitTheScreen) {
    for (int mode : {0, 1}) {
        const auto lines = textLines(PrologueScene::textFileName(mode));
        EXPECT_GE(lines.size(), 10u) << mode;
        EXPECT_LE(widest(lines, 34), 620) << mode;
    }
}

TEST_F(StoryPackageTest, PicturesAndTheStarParticleArePackaged) {
    for (const char* file : {"skipBtn.png", "cmBk.png", "prologue_bk.png", "bk_black.png",
                             "reviewReminderHukidashi.png", "reviewExeBtn.png", "developper0.png",
                             "developper1.png", "cmModalLayer_s.png", "cmCloseBtn.png", "story_hihou_0.png",
                             "story_hihou_1.png", "story_hihou_2.png", "story_hihou_3.png", "par_star.png"}) {
        eng::Texture* t = eng::TextureCache::get()->addImage(file);
        EXPECT_NE(t, nullptr) << file;
    }
    for (const char* file : {"prologue_bk.png", "bk_black.png", "cmBk.png"}) {
        eng::Texture* t = eng::TextureCache::get()->addImage(file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), 640) << file;
        EXPECT_EQ(t->height(), 1136) << file;
    }
    EXPECT_NE(eng::Files::get()->fullPathForFilename("par_star.plist").find("/effect/"), std::string::npos);
    eng::RefPtr<eng::ParticleSystem> stars(eng::ParticleSystem::create("par_star.plist"));
    ASSERT_TRUE(stars);
    EXPECT_FALSE(logged("par_star"));
    // The stars burst and end, so the popups' auto-removal takes them away.
    ExLayer* screen = runPlainScreen();
    screen->addChild(stars.get());
    stars->setAutoRemoveOnFinish(true);
    step(20);
    EXPECT_GT(stars->getParticleCount(), 0u);
    step(180);
    EXPECT_EQ(stars->getParent(), nullptr);
}

// The opening and the ending roll over a village of their own: the hub's counter boxes (dark boxes
// the hub writes its numbers into) are not on it.
TEST_F(StoryPackageTest, TheRollsVillageHasNoEmptyCounterBoxes) {
    eng::Texture* hub = eng::TextureCache::get()->addImage("home_bk.png");
    eng::Texture* roll = eng::TextureCache::get()->addImage("prologue_bk.png");
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(roll, nullptr);
    auto darkShare = [](eng::Texture* t, int x0, int y0) {  // a box of the hub, its inside
        int dark = 0, n = 0;
        for (int y = y0 + 4; y < y0 + 28; ++y)
            for (int x = x0 + 40; x < x0 + 130; ++x, ++n) {
                const uint32_t c = t->pixelAt(x, y);
                dark += ((c >> 16) & 0xff) < 60 && ((c >> 8) & 0xff) < 60 && (c & 0xff) < 60;
            }
        return double(dark) / n;
    };
    for (auto [x, y] : {std::pair{28, 116}, {481, 116}, {29, 153}, {480, 153}}) {
        EXPECT_GT(darkShare(hub, x, y), 0.9) << x << "," << y;
        EXPECT_LT(darkShare(roll, x, y), 0.5) << x << "," << y;
    }
}

}  // namespace
