// The story page on its own, over a plain screen: typing pace, the close button, the page's own
// close, skip, the story treasure popup, and the story table reader.
#include <cmath>

#include "battle/BattleStoryLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "story_support.h"

using namespace story_test;

namespace {

// These two are globals because battleCloseCall is a plain function pointer: the lambda that SetUp
// installs cannot capture the fixture.
int g_battleCloses = 0;
ExLayer* g_closedOn = nullptr;

// Fixture that opens one page at a time over a plain screen and drives it frame by frame. The
// helpers below read layer_, so they follow the page opened last.
class StoryLayerTest : public S1Test {
protected:
    void SetUp() override {
        S1Test::SetUp();
        // The hook is static and outlives a test, so the value found here is kept and put back in
        // TearDown. Without that, later tests in the same run would still call the counting
        // lambda.
        savedClose_ = BattleStoryLayer::battleCloseCall;
        g_battleCloses = 0;
        g_closedOn = nullptr;
        BattleStoryLayer::battleCloseCall = [](ExLayer* main) {
            ++g_battleCloses;
            g_closedOn = main;
        };
        main_ = runPlainScreen();
    }
    void TearDown() override {
        BattleStoryLayer::battleCloseCall = savedClose_;
        S1Test::TearDown();
    }

    // A page of the test's own, opened as the battle opens it (on the screen at z 19).
    BattleStoryLayer* open(const std::string& text, int hihou = -1, int callScreen = 0) {
        // The text is on disk before the layer gets its number, and the layer is fully set up
        // before it joins the screen.
        writePage("story_901.txt", text);
        BattleStoryLayer* layer = BattleStoryLayer::create();
        // The default values 0 and -1 are not passed on, so a test that opens a plain page also
        // checks what a new layer starts with.
        if (callScreen != 0) layer->setCallScreen(callScreen);
        layer->setStoryNo(901);
        if (hihou != -1) layer->setStoryHihou(hihou);
        main_->addChild(layer, 19);
        // This reference keeps the page alive after it has left the screen, so isOpen() and the
        // fields can still be read once it has closed. A second open() moves it to the new page.
        layer_.reset(layer);
        elapsed_ = 0;
        return layer;
    }
    // Steps frames until the page has been open for t seconds.
    void until(float t) {
        // The time is counted from the opening, not from the last call, so a t already reached
        // steps nothing. Whole frames are counted and multiplied, so rounding does not add up over
        // a long wait.
        while (float(elapsed_) * kFrame < t) {
            step();
            ++elapsed_;
        }
    }
    int visibleLetters() const {
        int n = 0;
        for (int j = 0; j < layer_->lineCnt; ++j) {
            auto* label = layer_->getChildByTag<eng::Label>(BattleStoryLayer::kTagFirstLine + j);
            // A line without a label counts as no letters instead of ending the count.
            if (!label) continue;
            for (int k = 0; k < label->getStringLength(); ++k)
                if (label->getLetter(k)->isVisible()) ++n;
        }
        return n;
    }
    bool isOpen() const { return layer_->getParent() != nullptr; }
    ItemDetailLayer* treasurePopup() const { return layer_->getChildByTag<ItemDetailLayer>(popupTag); }
    int closeMenus() const {
        int n = 0;
        // Counts the children rather than asking for the first with the tag, so a close button
        // added twice shows up as 2.
        for (eng::Node* c : layer_->getChildren())
            if (c->getTag() == BattleStoryLayer::kTagCloseBtn) ++n;
        return n;
    }

    // 3 lines, 8 letters: the close button at 2.2 s, the page closes at 5.2 s.
    static constexpr const char* kShortPage = "あいう\n\nかきくけこ\n";
    // 9 lines of 10 letters: the close button at 14.5 s, the page closes at 17.5 s.
    static std::string longPage() {
        std::string s;
        // 90 letters at 0.15 s each take 13.5 s after the first second, which gives 14.5 s; the
        // page's own close follows 3 s later.
        for (int i = 0; i < 9; ++i) s += "一二三四五六七八九十\n";
        return s;
    }

    ExLayer* main_ = nullptr;
    eng::RefPtr<BattleStoryLayer> layer_;
    int elapsed_ = 0;
    void (*savedClose_)(ExLayer*) = nullptr;
};

TEST_F(StoryLayerTest, PageLayout) {
    BattleStoryLayer* l = open(kShortPage);
    EXPECT_EQ(l->storyNo, 901);
    EXPECT_EQ(l->storyHihou, -1);
    EXPECT_EQ(l->lineCnt, 3);
    EXPECT_EQ(l->letterCnt, 8);
    EXPECT_EQ(l->hihouDispFlg, 0);
    const float ys[] = {618, 568, 518};  // centred on h/2 = 568, 50 points a line
    const char* texts[] = {"あいう", "", "かきくけこ"};
    for (int j = 0; j < 3; ++j) {
        // The empty middle line has a label too and takes up its 50 points, so the third line
        // stands at 518 and not at 568.
        auto* label = l->getChildByTag<eng::Label>(201 + j);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), texts[j]);
        EXPECT_EQ(label->getPosition(), eng::Vec2(320, ys[j]));
        EXPECT_EQ(label->getLocalZOrder(), 3);
        EXPECT_EQ(label->getFontSize(), 30);
    }
    // No frame has passed yet: the labels already hold their full text, with every letter hidden.
    EXPECT_EQ(visibleLetters(), 0);
    eng::LayerColor* dim = nullptr;
    for (eng::Node* c : l->getChildren())
        if (auto* d = dynamic_cast<eng::LayerColor*>(c)) dim = d;
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getOpacity(), 190);
    EXPECT_EQ(dim->getLocalZOrder(), 1);
    EXPECT_EQ(dim->getContentSize(), eng::Size(640, 1136));
    eng::Node* menu = l->getChildByTag(BattleStoryLayer::kTagSkipBtn);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 2);
    // The menu and the button inside it carry the same tag, so the menu is fetched first and the
    // button is then looked up within it.
    eng::MenuItem* skip = findButton(menu, BattleStoryLayer::kTagSkipBtn);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(buttonFile(skip), "skipBtn.png");
    EXPECT_EQ(skip->getPosition(), eng::Vec2(320, 100));
    EXPECT_EQ(closeMenus(), 0);
    // The backdrop belongs to the replay; over a battle the page has just the dim layer behind it.
    EXPECT_EQ(findSprite(l, "cmBk.png"), nullptr);

    // A page of one line stands at the centre.
    BattleStoryLayer* one = open("ひとこと\n");
    EXPECT_EQ(one->getChildByTag(201)->getPosition(), eng::Vec2(320, 568));
}

TEST_F(StoryLayerTest, TypesOneLetterEvery015SecondsAfterOneSecond) {
    open(kShortPage);
    until(0.95f);
    EXPECT_EQ(visibleLetters(), 0);
    for (int k = 0; k < 8; ++k) {
        // Samples halfway between two letters, so being a frame off cannot change the count. For k
        // = 0 this is 1.075 s with one letter, for k = 7 it is 2.125 s with all eight.
        until(1.0f + 0.15f * float(k) + 0.075f);
        EXPECT_EQ(visibleLetters(), k + 1) << k;
    }
    // Letter 3 is the first of the third line (the empty line has none).
    auto* third = layer_->getChildByTag<eng::Label>(203);
    EXPECT_TRUE(third->getLetter(0)->isVisible());
    // At 2.125 s the last letter is out, but the close button is not due until 2.2 s.
    EXPECT_EQ(closeMenus(), 0);
}

TEST_F(StoryLayerTest, CloseButtonReplacesSkipThenThePageClosesItselfAndResumesTheBattle) {
    BattleStoryLayer* l = open(kShortPage);
    // 0.05 s before and after the 2.2 s mark; the 5.2 s mark below is bracketed the same way.
    until(2.15f);
    EXPECT_NE(l->getChildByTag(BattleStoryLayer::kTagSkipBtn), nullptr);
    EXPECT_EQ(closeMenus(), 0);
    until(2.25f);
    EXPECT_EQ(l->getChildByTag(BattleStoryLayer::kTagSkipBtn), nullptr);
    ASSERT_EQ(closeMenus(), 1);
    eng::MenuItem* close = findButton(l, BattleStoryLayer::kTagCloseBtn);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(buttonFile(close), "cmCloseBtn.png");
    EXPECT_EQ(close->getPosition(), eng::Vec2(320, 100));
    EXPECT_EQ(l->getChildByTag(BattleStoryLayer::kTagCloseBtn)->getLocalZOrder(), 2);
    until(5.15f);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(g_battleCloses, 0);
    until(5.25f);  // nobody touched it: 3 s after the close button it closes by itself
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(g_battleCloses, 1);
    EXPECT_EQ(g_closedOn, main_);
    // Runs well past the close, with the page still held by layer_, to catch a timeline that would
    // report the close twice.
    until(8);
    EXPECT_EQ(g_battleCloses, 1);
}

TEST_F(StoryLayerTest, CloseButtonClosesAtOnceAndOnlyOnce) {
    BattleStoryLayer* l = open(kShortPage);
    until(2.5f);
    eng::MenuItem* close = findButton(l, BattleStoryLayer::kTagCloseBtn);
    ASSERT_NE(close, nullptr);
    // Forgets earlier sounds, so the count below belongs to this tap alone.
    eng::Audio::clearRecorded();
    director()->injectTapOnNode(close);
    // The tap acts at once: no frame is stepped between it and these checks.
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(g_battleCloses, 1);
    EXPECT_EQ(plays("commonSe"), 1);
    until(6);  // the page's own close never comes
    EXPECT_EQ(g_battleCloses, 1);
}

TEST_F(StoryLayerTest, ReplayShowsTheBackdropAndTellsNobody) {
    BattleStoryLayer* l = open(kShortPage, -1, BattleStoryLayer::kCallReplay);
    eng::Sprite* back = findSprite(l, "cmBk.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLocalZOrder(), 0);
    EXPECT_EQ(back->getPosition(), eng::Vec2(320, 568));
    // A replayed page keeps the same timeline and closes itself at 5.2 s; what differs is that the
    // battle hook is not called.
    until(5.3f);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(g_battleCloses, 0);
}

TEST_F(StoryLayerTest, SkipShowsThePageAtOnceAndKeepsThePagesOwnTimeline) {
    BattleStoryLayer* l = open(kShortPage);
    // Letters 0, 1 and 2 are due at 1.0, 1.15 and 1.3 s, so three are visible.
    until(1.3f);
    EXPECT_EQ(visibleLetters(), 3);
    eng::Audio::clearRecorded();
    director()->injectTapOnNode(findButton(l, BattleStoryLayer::kTagSkipBtn));
    EXPECT_EQ(plays("commonSe"), 1);
    EXPECT_EQ(visibleLetters(), 8);
    EXPECT_EQ(l->getChildByTag(BattleStoryLayer::kTagSkipBtn), nullptr);
    EXPECT_EQ(closeMenus(), 1);
    until(2.3f);  // the timeline's close button is not added a second time
    EXPECT_EQ(closeMenus(), 1);
    EXPECT_EQ(visibleLetters(), 8);
    // Three seconds from the skip would end at 4.3 s. The page is still open here, so the skip
    // leaves the close at 5.2 s.
    until(5.15f);
    EXPECT_TRUE(isOpen());
    until(5.25f);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(g_battleCloses, 1);
}

struct TreasureCase {
    int no;
    // Seconds from the opening of the page to the popup.
    float delay;
};

class TreasureTimerTest : public StoryLayerTest, public ::testing::WithParamInterface<TreasureCase> {};

TEST_P(TreasureTimerTest, TreasurePopupComesOnceAfterItsDelay) {
    const TreasureCase c = GetParam();
    // The long page stays open for 17.5 s, longer than the latest popup needs: treasure 2 comes at
    // 9.7 s and is gone at 11.7 s.
    BattleStoryLayer* l = open(longPage(), c.no);
    EXPECT_EQ(l->storyHihou, c.no);
    EXPECT_FLOAT_EQ(BattleStoryLayer::hihouDelay(c.no), c.delay);
    until(c.delay - 0.05f);
    EXPECT_EQ(treasurePopup(), nullptr);
    EXPECT_EQ(l->hihouDispFlg, 0);
    until(c.delay + 0.05f);
    ItemDetailLayer* popupLayer = treasurePopup();
    ASSERT_NE(popupLayer, nullptr);
    EXPECT_EQ(l->hihouDispFlg, 1);
    EXPECT_EQ(popupLayer->getLocalZOrder(), 4);
    const hihouInfo info = CommonUtils::getStoryHihouData(c.no);
    // With an empty name the label search below would prove nothing, so the test stops here.
    ASSERT_FALSE(info.name.empty());
    EXPECT_TRUE(hasLabel(popupLayer, info.name));
    EXPECT_TRUE(hasLabel(popupLayer, info.discript));
    EXPECT_NE(findSprite(popupLayer, "story_hihou_" + std::to_string(c.no) + ".png"), nullptr);
    EXPECT_EQ(popupLayer->getChildByTag(ItemDetailLayer::kTitleLogoTag), nullptr);  // no title picture

    // It closes itself after 2 s and never comes back while the page stays.
    int appearances = 1;
    // The popup is already up at this point and counted as the first appearance. The loop then
    // counts changes from hidden to shown, not frames.
    bool shown = true;
    // The limit ends the loop if the page never closes; the closeTime() check after it would then
    // fail.
    while (isOpen() && elapsed_ < 60 * 30) {
        // Moves exactly one frame on, so no change of the popup is missed.
        until(float(elapsed_ + 1) * kFrame);
        const bool now = treasurePopup() != nullptr;
        if (now && !shown) ++appearances;
        if (!now && shown) {
            EXPECT_NEAR(float(elapsed_) * kFrame, c.delay + 2, 0.05f);
        }
        shown = now;
    }
    EXPECT_EQ(appearances, 1);
    EXPECT_NEAR(float(elapsed_) * kFrame, l->closeTime(), 0.05f);
}

// The lambda names each case by its treasure number, such as Treasure2, instead of by its position
// in the list.
INSTANTIATE_TEST_SUITE_P(Treasures, TreasureTimerTest,
                         ::testing::Values(TreasureCase{0, 6.0f}, TreasureCase{1, 6.0f},
                                           TreasureCase{2, 9.7f}, TreasureCase{3, 2.0f}),
                         [](const auto& info) { return "Treasure" + std::to_string(info.param.no); });

TEST_F(StoryLayerTest, SkipBeforeTheTreasureTimerShowsTheTreasureAtOnce) {
    BattleStoryLayer* l = open(longPage(), 0);
    until(3);
    // The skip at 3 s comes before the 6 s timer, so the skip itself has to open the popup.
    director()->injectTapOnNode(findButton(l, BattleStoryLayer::kTagSkipBtn));
    EXPECT_NE(treasurePopup(), nullptr);
    EXPECT_EQ(l->hihouDispFlg, 1);
    // A popup opened by the timer at 6 s would stay until 8 s, so it would still be seen here.
    until(6.5f);  // the stopped timer adds nothing, and the first popup closed after 2 s
    EXPECT_EQ(treasurePopup(), nullptr);
    // The page is open until 17.5 s, so the popup is not missing merely because the page has gone.
    until(12);
    EXPECT_EQ(treasurePopup(), nullptr);
}

TEST_F(StoryLayerTest, SkipAfterTheTreasurePopupAddsNoSecondOne) {
    BattleStoryLayer* l = open(longPage(), 1);
    // Treasure 1 shows from 6 to 8 s, so this falls inside its time and the 8.5 s below falls
    // after it.
    until(6.5f);
    ASSERT_NE(treasurePopup(), nullptr);
    // The treasure popup is modal: while it shows, the skip button below it takes no tap.
    const int typed = visibleLetters();
    director()->injectTapOnNode(findButton(l, BattleStoryLayer::kTagSkipBtn));
    // No frame passes between the two counts, so typing cannot change the number; a skip that got
    // through would show all 90 letters.
    EXPECT_EQ(visibleLetters(), typed);
    until(8.5f);
    ASSERT_EQ(treasurePopup(), nullptr);
    director()->injectTapOnNode(findButton(l, BattleStoryLayer::kTagSkipBtn));
    EXPECT_EQ(visibleLetters(), l->letterCnt);
    EXPECT_EQ(closeMenus(), 1);
    EXPECT_EQ(treasurePopup(), nullptr);
    until(12);
    EXPECT_EQ(treasurePopup(), nullptr);
}

TEST_F(StoryLayerTest, ClosingBeforeTheTreasureTimerLeavesItUnfired) {
    BattleStoryLayer* l = open(kShortPage, 2);  // 9.7 s, longer than this page
    until(5.3f);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(l->hihouDispFlg, 0);
    // Past 9.7 s, when the timer would have fired. The page is closed but still held by layer_, so
    // its flag and children can be read.
    until(11);
    EXPECT_EQ(l->hihouDispFlg, 0);
    EXPECT_EQ(l->getChildByTag(popupTag), nullptr);
}

TEST_F(StoryLayerTest, UnknownTreasureIsRefused) {
    BattleStoryLayer* l = open(longPage(), 7);
    // A number without a treasure is stored as -1, the same as no treasure, so neither the timer
    // nor the skip has anything to show.
    EXPECT_EQ(l->storyHihou, -1);
    EXPECT_TRUE(logged("story treasure 7 does not exist"));
    // Later than the longest delay of 9.7 s and before 14.5 s, so the skip button is still there
    // to be tapped.
    until(10);
    EXPECT_EQ(treasurePopup(), nullptr);
    director()->injectTapOnNode(findButton(l, BattleStoryLayer::kTagSkipBtn));
    EXPECT_EQ(treasurePopup(), nullptr);
}

TEST_F(StoryLayerTest, MissingPageShowsTheCloseButtonAfterOneSecond) {
    // Built by hand because open() would write the page file first.
    BattleStoryLayer* l = BattleStoryLayer::create();
    l->setStoryNo(999);
    main_->addChild(l, 19);
    layer_.reset(l);
    EXPECT_TRUE(logged("story_999.txt is missing"));
    EXPECT_EQ(l->lineCnt, 0);
    // With no letters to type the close button is due at 1 s and the page's own close at 4 s.
    until(1.1f);
    EXPECT_EQ(closeMenus(), 1);
    until(4.1f);
    EXPECT_FALSE(isOpen());
}

TEST_F(StoryLayerTest, BattleMakerBuildsTheEpisodeWithItsTreasure) {
    writePage("story_902.txt", longPage());
    // The maker returns a page without a parent, so the reference here is what holds it.
    eng::RefPtr<eng::Node> made(BattleStoryLayer::createForBattle(902, 2));
    auto* l = dynamic_cast<BattleStoryLayer*>(made.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getParent(), nullptr);
    EXPECT_EQ(l->storyNo, 902);
    EXPECT_EQ(l->storyHihou, 2);
    EXPECT_EQ(l->callScreen, 0);
    EXPECT_EQ(l->lineCnt, 9);
    eng::RefPtr<eng::Node> plain(BattleStoryLayer::createForBattle(902, -1));
    EXPECT_EQ(dynamic_cast<BattleStoryLayer*>(plain.get())->storyHihou, -1);
}

TEST_F(StoryLayerTest, StoryTableReadsItsRowsAndNoMore) {
    std::string csv = "no,floor,storyNo,storyHihou,title\n";
    for (int i = 1; i <= 20; ++i) {
        // Row 2 names a treasure that does not exist and row 3 a real one; the other rows have
        // none.
        const std::string hihou = i == 2 ? "9" : (i == 3 ? "1" : "-1");
        csv += std::to_string(i) + "," + std::to_string(i * 10) + "," + std::to_string(i) + "," + hihou +
               ",話" + std::to_string(i) + "\n";
    }
    writePage("storyData.csv", csv);
    const auto rows = BattleStoryLayer::readStoryTable(11);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(loggedCount("more than 11 rows, row skipped"), 9);
    EXPECT_TRUE(logged("storyData.csv line 21"));
    EXPECT_EQ(rows[0].floor, 10);
    EXPECT_EQ(rows[10].floor, 110);
    EXPECT_EQ(rows[10].storyNo, 11);
    EXPECT_EQ(rows[10].title, "話11");
    // The row itself is kept and only its treasure is dropped.
    EXPECT_EQ(rows[1].storyHihou, -1);  // treasure 9 does not exist
    EXPECT_TRUE(logged("story treasure 9 does not exist"));
    EXPECT_EQ(rows[2].storyHihou, 1);
    // The limit comes from the caller: the same file gives 16 rows when 16 are asked for.
    EXPECT_EQ(BattleStoryLayer::readStoryTable(16).size(), 16u);
}

TEST_F(StoryLayerTest, ScreenshotOfAStoryPage) {
    main_->addChild(eng::LayerColor::create(eng::Color4B(70, 90, 120, 255)), 0);  // something below
    eng::Sprite* below = eng::Sprite::create("home_bk.png");
    below->setPosition(320, 568);
    main_->addChild(below, 1);
    auto lines = BattleStoryLayer::readStoryLines(2);
    ASSERT_FALSE(lines.empty());
    BattleStoryLayer* l = BattleStoryLayer::create();
    l->setStoryNo(2);
    l->setStoryHihou(0);
    main_->addChild(l, 19);
    layer_.reset(l);
    until(5.5f);  // typing the third line
    // Half a second before treasure 0 is due, so the first picture shows the page alone.
    EXPECT_EQ(treasurePopup(), nullptr);
    EXPECT_EQ(visibleLetters(), 31);  // letters 0 to 30 by 1 + 0.15 * 30 = 5.5 s
    EXPECT_GT(screenshot("story_page.png"), 20u);
    // Treasure 0 shows from 6 to 8 s, and the page is still being typed under it.
    until(7);  // the treasure popup over the page
    ASSERT_NE(treasurePopup(), nullptr);
    EXPECT_LT(visibleLetters(), l->letterCnt);
    EXPECT_GT(screenshot("story_page_treasure.png"), 20u);
}

}  // namespace
