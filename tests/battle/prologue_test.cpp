// The opening and ending rolls and the review popup, driven headless through the director.
#include <cmath>

#include "battle/EndingReviewLayer.h"
#include "battle/PrologueScene.h"
#include "story_support.h"

using namespace story_test;

namespace {

// Builds the rolls with the kind picked in gm()->prologueKbn (0 opening, 1 ending) and steps them
// frame by frame, checking line positions, opacities, tags, music and requests for the hub. The
// kind must be set before the layer is created, so startRoll sets it first and then keeps a
// reference to the layer. Buttons are tapped through the director. A tap acts at once, while the
// change to HomeScene shows only after the next step, which is why the tests check homeRequests()
// before a step and runningName() after it. The ending goes through the review popup first.
class PrologueTest : public S1Test {
protected:
    // The roll of the running scene (the scene's only layer, without a tag).
    static PrologueScene* runningRoll() {
        // Null means that no scene runs or that the running one holds no roll, so comparing the
        // result with the known layer tells whether the roll is still on screen.
        eng::Scene* s = eng::Director::get()->getRunningScene();
        if (!s) return nullptr;
        for (eng::Node* c : s->getChildren())
            if (auto* p = dynamic_cast<PrologueScene*>(c)) return p;
        return nullptr;
    }
    PrologueScene* startRoll(int kbn) {
        gm()->prologueKbn = kbn;
        run(PrologueScene::createScene());
        // The reference keeps the layer alive when the hub replaces its scene, so a test may go on
        // using the returned pointer. It is null if the scene has no roll, hence the ASSERT_NE
        // after each call.
        roll_.reset(runningRoll());
        return roll_.get();
    }
    // Lines that have left are removed from the layer, so only tags that still have a child count,
    // including lines waiting below the screen. With lastTag below the first tag, as for a missing
    // text, the loop does not run and the result is 0.
    static int lineCount(PrologueScene* p) {
        int n = 0;
        for (int tag = PrologueScene::kTagFirstLine; tag <= p->lastTag; ++tag)
            if (p->getChildByTag(tag)) ++n;
        return n;
    }
    // The last piece of the split is not counted as a line: 21 pieces give 20 lines, which take
    // the tags 1000 to 1019.
    static int packageLines(const std::string& file) {
        return int(CommonUtils::csvSplit(eng::Files::get()->getStringFromFile(file), '\n').size()) - 1;
    }
    // Looks only at the roll's direct children and returns the first popup found. Null means that
    // none is open.
    static EndingReviewLayer* reviewOf(PrologueScene* p) {
        for (eng::Node* c : p->getChildren())
            if (auto* r = dynamic_cast<EndingReviewLayer*>(c)) return r;
        return nullptr;
    }

    eng::RefPtr<PrologueScene> roll_;  // kept past the change of scene
};

TEST_F(PrologueTest, OpeningLayout) {
    gm()->prologueKbn = 0;
    // Built but not running: the lines still stand where the roll starts them.
    eng::RefPtr<PrologueScene> p(PrologueScene::create());
    ASSERT_TRUE(p);
    const int n = packageLines("introduction.txt");
    ASSERT_GT(n, 10);
    EXPECT_EQ(p->firstTag, 1000);
    EXPECT_EQ(p->lastTag, 1000 + n - 1);

    float expectY = 250;
    for (int i = 0; i < n; ++i) {
        auto* label = p->getChildByTag<eng::Label>(1000 + i);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getPosition(), eng::Vec2(320, expectY)) << i;
        EXPECT_EQ(label->getOpacity(), 0);
        EXPECT_EQ(label->getLocalZOrder(), 2);
        EXPECT_EQ(label->getFontSize(), 34);
        expectY = std::trunc(expectY - (label->getContentSize().height + 17));
    }
    EXPECT_EQ(p->getChildByTag(1000 + n), nullptr);

    eng::Sprite* village = findSprite(p.get(), "prologue_bk.png");
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->getPosition(), eng::Vec2(320, 568));
    EXPECT_EQ(village->getLocalZOrder(), 0);
    auto* veil = p->getChildByTag<eng::Sprite>(PrologueScene::kTagBlack);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getFileName(), "bk_black.png");
    EXPECT_EQ(veil->getOpacity(), 160);
    EXPECT_EQ(veil->getLocalZOrder(), 1);

    // The menu and the button in it carry the same tag: the first lookup takes the menu from the
    // layer, the second searches inside that menu.
    eng::Node* menu = p->getChildByTag(PrologueScene::kTagSkipBtn);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 3);
    eng::MenuItem* skip = findButton(menu, PrologueScene::kTagSkipBtn);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(buttonFile(skip), "skipBtn.png");
    EXPECT_NEAR(skip->getPositionY(), 1136 * 0.2f, 0.01);
    EXPECT_EQ(skip->getPositionX(), 320);
    EXPECT_EQ(p->getChildByTag(PrologueScene::kTagEndingBtn), nullptr);

    // back() on an empty list is undefined, so the list is checked first.
    ASSERT_FALSE(eng::Audio::recorded().empty());
    const auto& music = eng::Audio::recorded().back();
    EXPECT_EQ(music.file, "opning.mp3");
    EXPECT_TRUE(music.loop);
}

// Without the main tag getMainLayer() finds nothing while a roll runs, so code that reaches for
// the main layer must cope with null. The launch test below sends the app to the background in
// that state.
TEST_F(PrologueTest, TheSceneHoldsItsLayerWithoutTheMainTag) {
    PrologueScene* p = startRoll(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTag(), eng::kNoTag);
    EXPECT_EQ(p->getLocalZOrder(), 0);
    EXPECT_EQ(ExLayer::getMainLayer(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 1u);
}

TEST_F(PrologueTest, LinesRiseHalfAPointAFrameFadingInAndOut) {
    writePage("introduction.txt", "ただ一行\n");
    PrologueScene* p = startRoll(0);
    ASSERT_NE(p, nullptr);
    // The roll removes the line at the top of the screen. This reference keeps it valid for the
    // reads after that, including the getParent() that ends the loop.
    eng::RefPtr<eng::Node> line(p->getChildByTag(1000));
    ASSERT_TRUE(line);

    int inFadeIn = 0, maxOpacity = 0;
    float prevY = line->getPositionY();
    int prevOpacity = line->getOpacity();
    bool removed = false;
    // The climb from 250 to 1136.5 at half a point a frame takes 1773 frames, so 2000 is enough,
    // and a line that is never removed fails the test instead of hanging it.
    for (int frame = 0; frame < 2000 && !removed; ++frame) {
        step();
        const float y = line->getPositionY();
        const int o = line->getOpacity();
        // Halves are exact in a float, so the positions here and below can be compared with ==
        // without a tolerance.
        ASSERT_EQ(y, prevY + 0.5f);
        if (y > 260 && y < 390) ++inFadeIn;
        maxOpacity = std::max(maxOpacity, o);
        // Opacity follows height, one step a frame: it is 0 up to y 260, and (384.5 - 260) / 0.5
        // gives 249 here. The way out mirrors it from y 700: at 824.5, 249 frames later, 250 - 249
        // leaves 1.
        if (y == 384.5f) {
            EXPECT_EQ(o, 249);
        }
        if (y == 385) {
            EXPECT_EQ(o, 250);  // the 250th frame of the fade-in
        }
        if (y >= 385 && y <= 700) {
            EXPECT_EQ(o, 250) << y;
        }
        if (y == 700.5f) {
            EXPECT_EQ(o, 249);
        }
        if (y == 824.5f) {
            EXPECT_EQ(o, 1);
        }
        if (y >= 825 || y <= 260) {
            EXPECT_EQ(o, 0) << y;
        }
        // Catches a jump at heights between the sampled ones.
        EXPECT_LE(std::abs(o - prevOpacity), 1);
        prevY = y;
        prevOpacity = o;
        removed = line->getParent() == nullptr;
    }
    EXPECT_EQ(inFadeIn, 259);  // y 260.5 to 389.5: the 260 frames of the climb through the band
    EXPECT_EQ(maxOpacity, 250);
    ASSERT_TRUE(removed);
    EXPECT_EQ(prevY, 1136.5f);  // removed on the frame it passed the top
    EXPECT_EQ(p->firstTag, 1001);

    // A one-line opening never moves on by itself: its only line is the last one.
    step(300);
    EXPECT_EQ(homeRequests(), 0);
    EXPECT_EQ(runningRoll(), p);
    director()->injectTapOnNode(findButton(p, PrologueScene::kTagSkipBtn));
    EXPECT_EQ(homeRequests(), 1);
    step();
    EXPECT_EQ(runningName(), "HomeScene");
}

TEST_F(PrologueTest, OpeningHandsOverToTheHubWhenAllButTheLastLineHaveLeft) {
    writePage("introduction.txt", "一行目\n二行目\n三行目\n");
    // The lines have the tags 1000 to 1002. When the first leaves, firstTag becomes 1001 and the
    // roll goes on; when the second leaves, it becomes 1002, equal to lastTag, and the hub is
    // requested in that same step.
    PrologueScene* p = startRoll(0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->lastTag, 1002);
    eng::RefPtr<eng::Node> last(p->getChildByTag(1002));

    // One counter serves both loops, so the second limit is a total. A stuck roll ends the loops,
    // and the checks after them fail.
    int frames = 0;
    while (p->getChildByTag(1000) && frames < 3000) {
        step();
        ++frames;
    }
    EXPECT_EQ(homeRequests(), 0);  // one line gone, two still there
    EXPECT_FALSE(p->endFlg);
    while (p->getChildByTag(1001) && frames < 6000) {
        step();
        ++frames;
    }
    // The second line has just left the top: the hub is asked for at once, the last line unseen.
    EXPECT_EQ(p->firstTag, p->lastTag);
    EXPECT_TRUE(p->endFlg);
    EXPECT_EQ(homeRequests(), 1);
    EXPECT_TRUE(last->getParent() != nullptr);
    EXPECT_LT(last->getPositionY(), 1136);
    EXPECT_EQ(gm()->bgmId, -1);  // the music was stopped
    EXPECT_EQ(plays("opning"), 1);
    step();
    EXPECT_EQ(runningName(), "HomeScene");
    EXPECT_EQ(homeRequests(), 1);
}

TEST_F(PrologueTest, SkipRemovesTheLinesAndGoesToTheHubOnce) {
    PrologueScene* p = startRoll(0);
    ASSERT_NE(p, nullptr);
    step(120);
    ASSERT_GT(lineCount(p), 0);
    eng::MenuItem* skip = findButton(p, PrologueScene::kTagSkipBtn);
    ASSERT_NE(skip, nullptr);
    eng::Audio::clearRecorded();
    director()->injectTapOnNode(skip);
    director()->injectTapOnNode(skip);  // a double tap in the same frame
    // The lines are gone before any further step: the tap itself removes them.
    EXPECT_EQ(lineCount(p), 0);
    EXPECT_EQ(homeRequests(), 1);
    EXPECT_EQ(plays("commonSe"), 1);
    EXPECT_EQ(gm()->bgmId, -1);
    step();
    EXPECT_EQ(runningName(), "HomeScene");
}

TEST_F(PrologueTest, FirstRunLaunchStartsTheOpeningAndBackgroundSkipsOnlyTheLayerCall) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    step();
    EXPECT_EQ(SceneRegistry::requested(), (std::vector<std::string>{"PrologueScene"}));
    PrologueScene* p = runningRoll();
    ASSERT_NE(p, nullptr);
    // This roll was started by the app and not by startRoll, so the reference has to be taken
    // here.
    roll_.reset(p);
    EXPECT_EQ(p->prologueKbn, 0);
    EXPECT_EQ(ExLayer::getMainLayer(), nullptr);
    step(60);
    eng::Node* line = p->getChildByTag(1000);
    ASSERT_NE(line, nullptr);
    const float y = line->getPositionY();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(gm()->bgmId, -1);
    // With the director's animation stopped, these steps must not move the roll.
    step(10);
    EXPECT_EQ(line->getPositionY(), y);  // the roll waits with the app

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(plays("opning"), 2);  // the opening's music again, from the store's last music
    step(10);
    // Ten frames at half a point each, counted from where the line stood before the pause, so no
    // time is made up on return.
    EXPECT_EQ(line->getPositionY(), y + 5);
    EXPECT_EQ(runningRoll(), p);
    EXPECT_EQ(homeRequests(), 0);
}

TEST_F(PrologueTest, EndingRollsOutAndWaitsForItsButton) {
    PrologueScene* p = startRoll(1);
    ASSERT_NE(p, nullptr);
    const int n = packageLines("ending.txt");
    EXPECT_EQ(p->lastTag, 1000 + n - 1);
    EXPECT_EQ(plays("ending"), 1);
    EXPECT_EQ(findButton(p, PrologueScene::kTagSkipBtn), nullptr);
    eng::MenuItem* button = findButton(p, PrologueScene::kTagEndingBtn);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(buttonFile(button), "skipBtn.png");
    EXPECT_NE(p->getChildByTag(PrologueScene::kTagEndingBtn), nullptr);

    int frames = 0;
    // Unlike the opening, the ending lets its last line leave too, so the loop waits for a count
    // of 0 and no hub request may follow by itself.
    while (lineCount(p) > 0 && frames < 20000) {
        step();
        ++frames;
    }
    ASSERT_EQ(lineCount(p), 0);
    step(600);  // an empty screen until the player presses the button
    EXPECT_EQ(homeRequests(), 0);
    EXPECT_EQ(runningRoll(), p);
    EXPECT_EQ(reviewOf(p), nullptr);

    director()->injectTapOnNode(button);
    EndingReviewLayer* review = reviewOf(p);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getLocalZOrder(), 5);
    EXPECT_TRUE(p->endFlg);
    EXPECT_EQ(homeRequests(), 0);
}

TEST_F(PrologueTest, EndingButtonMidRollStopsTheRollAndShowsTheReviewPopup) {
    PrologueScene* p = startRoll(1);
    ASSERT_NE(p, nullptr);
    step(200);
    director()->injectTapOnNode(findButton(p, PrologueScene::kTagEndingBtn));
    EndingReviewLayer* review = reviewOf(p);
    ASSERT_NE(review, nullptr);
    eng::Node* line = p->getChildByTag(1000);
    ASSERT_NE(line, nullptr);
    const float y = line->getPositionY();
    // The line is still there but no longer moves: the button stops the ending's roll without
    // removing its lines, where the opening's skip removes them.
    step(30);
    EXPECT_EQ(line->getPositionY(), y);

    // The popup's screen.
    auto* panel = findSprite(review, "cmModalLayer_s.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(320, 568 - 35));
    auto* balloon = findSprite(review, "reviewReminderHukidashi.png");
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->getPosition(), eng::Vec2(369, 617));
    EXPECT_EQ(balloon->getLocalZOrder(), 2);
    eng::Label* message = nullptr;
    collect(review, [&](eng::Node* c) {
        if (auto* l = dynamic_cast<eng::Label*>(c)) message = l;
    });
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(),
              "最後まで遊んでいただきありがとうございます。\nもしまだレビューされていないようであれば、"
              "よろしければレビューお願いします。");
    EXPECT_EQ(message->getPosition(), eng::Vec2(200, 700));
    // With this anchor the position is the text's upper left corner, so a width of 360 wraps it
    // between x 200 and 560.
    EXPECT_EQ(message->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(message->getWidth(), 360);
    EXPECT_EQ(message->getFontSize(), 25);
    EXPECT_EQ(message->getColor(), eng::Color3B::BLACK);
    EXPECT_LE(message->getContentSize().width, 360);
    eng::MenuItem* yes = findButton(review, EndingReviewLayer::kTagReviewBtn);
    eng::MenuItem* no = findButton(review, EndingReviewLayer::kTagCloseBtn);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(buttonFile(yes), "reviewExeBtn.png");
    EXPECT_EQ(yes->getPosition(), eng::Vec2(320, 370));
    EXPECT_EQ(buttonFile(no), "cmCloseBtn.png");
    EXPECT_EQ(no->getPosition(), eng::Vec2(320, 270));
    auto* developer = findSprite(review, "developper0.png");
    ASSERT_NE(developer, nullptr);
    EXPECT_EQ(developer->getPosition(), eng::Vec2(105, 620));
    EXPECT_EQ(developer->getNumberOfRunningActions(), 1u);
    const eng::Texture* first = developer->getTexture();
    step(30);  // half a second: the second picture
    EXPECT_NE(developer->getTexture(), first);
    step(30);
    EXPECT_EQ(developer->getTexture(), first);

    // The popup swallows touches: the ending's button below it does nothing more.
    director()->injectTap(eng::Vec2(320, 1136 * 0.2f));
    // Counted by hand because reviewOf stops at the first popup and would not notice a second.
    int reviews = 0;
    for (eng::Node* c : p->getChildren())
        if (dynamic_cast<EndingReviewLayer*>(c)) ++reviews;
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(homeRequests(), 0);
}

// The button to press, by tag, and how many openReview calls the host must have received after it.
struct ReviewCase {
    int tag;
    int reviews;
};

class ReviewButtonTest : public PrologueTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewButtonTest, BothButtonsGoToTheHubOnlyOneOpensTheStore) {
    PrologueScene* p = startRoll(1);
    ASSERT_NE(p, nullptr);
    step(60);
    director()->injectTapOnNode(findButton(p, PrologueScene::kTagEndingBtn));
    EndingReviewLayer* review = reviewOf(p);
    ASSERT_NE(review, nullptr);
    eng::Audio::clearRecorded();
    eng::MenuItem* button = findButton(review, GetParam().tag);
    ASSERT_NE(button, nullptr);
    director()->injectTapOnNode(button);
    director()->injectTapOnNode(button);  // a double tap in the same frame
    // Two taps on the review button must still give one call. The count is read again after the
    // scene change, so a call made late would show as well.
    EXPECT_EQ(host_->count("openReview"), GetParam().reviews);
    EXPECT_EQ(homeRequests(), 1);
    EXPECT_EQ(plays("commonSe"), 1);
    EXPECT_EQ(gm()->bgmId, -1);
    step();
    EXPECT_EQ(runningName(), "HomeScene");
    EXPECT_EQ(host_->count("openReview"), GetParam().reviews);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ReviewButtonTest,
                         ::testing::Values(ReviewCase{EndingReviewLayer::kTagReviewBtn, 1},
                                           ReviewCase{EndingReviewLayer::kTagCloseBtn, 0}),
                         [](const auto& info) {
                             // Names the two cases in the test output by button instead of by
                             // index.
                             return std::string(info.param.tag == EndingReviewLayer::kTagReviewBtn ? "Review"
                                                                                                   : "Close");
                         });

TEST_F(PrologueTest, MissingTextFileStillOffersTheWayOn) {
    // Must come before startRoll, since the text is read while the layer is built.
    eng::Files::get()->setSearchPaths({"object", "home", "story", "music/bgm"});  // no "text"
    PrologueScene* p = startRoll(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(logged("introduction.txt is missing"));
    // No lines at all: 1000 + 0 - 1. The opening does not hand over by itself then, so the skip
    // button is the way to the hub.
    EXPECT_EQ(p->lastTag, 999);
    step(100);
    EXPECT_EQ(homeRequests(), 0);
    director()->injectTapOnNode(findButton(p, PrologueScene::kTagSkipBtn));
    EXPECT_EQ(homeRequests(), 1);
}

TEST_F(PrologueTest, ScreenshotMidRoll) {
    PrologueScene* p = startRoll(0);
    ASSERT_NE(p, nullptr);
    // 900 frames lift the first line by 450 points, from 250 to about 700, so no line has yet
    // reached the top and been removed.
    step(900);  // several lines on screen, the first ones fading at the top
    EXPECT_GT(lineCount(p), 5);
    EXPECT_GT(screenshot("prologue_midroll.png"), 20u);
}

}  // namespace
