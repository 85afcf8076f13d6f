// Villagers on the hub: who comes (on a scripted draw source), the gifts, the ad offer's reward and
// the review popup; the login-bonus board for each day.
#include <cmath>
#include <random>

#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "home/LoginBonusLayer.h"
#include "home/ReviewReminderLayer.h"
#include "home/VillagerRules.h"
#include "support/SceneProbe.h"

using namespace home_test;
using eng::Vec2;

namespace {

// A seed whose engine's first output has these low two bits.
uint32_t seedWithLowBits(uint32_t bits) {
    // Seeds start at 1 and the first match is returned, so the result is the same on each run. The
    // loop has no other exit: bits must be 0 to 3, since a larger value can never equal e() & 3u.
    for (uint32_t s = 1;; ++s) {
        std::mt19937 e(s);
        if ((e() & 3u) == bits) return s;
    }
}

// Matches a whole label, not a part of one, so callers pass the complete text.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Calls the rules as plain functions with no scene, so each limit can be probed from both sides:
// floor 29 against 30, 180 s against 181, floor 299 against 300, one reincarnation against two.
TEST(VillagerRules, WhoComes) {
    struct Case {
        const char* what;
        int floor;
        int64_t sinceOffer;
        bool reviewAble;
        int reinCnt;
        uint32_t draw;
        int kind;
    };
    // In the gift rows the low two bits of the draw give the gift: 4 is binary 100, low bits 0,
    // gold; 1 is ruby; 2 is emerald; 7 is binary 111, low bits 3, sapphire. The review row has 0 s
    // since the last offer, which keeps the ad offer out of the way.
    const Case cases[] = {
        {"floor 29: no offer", 29, 10000, false, 0, 0, villager::kGold},
        {"floor 30, 181 s", 30, 181, false, 0, 1, villager::kAdOffer},
        {"floor 30, 180 s", 30, 180, false, 0, 1, villager::kRuby},
        {"review due", 300, 0, true, 2, 2, villager::kReview},
        {"one reincarnation: a gift", 300, 0, true, 1, 2, villager::kEmerald},
        {"floor 299: a gift", 299, 0, true, 5, 7, villager::kSapphire},
        {"review not allowed", 500, 0, false, 5, 4, villager::kGold},
    };
    for (const Case& c : cases)
        EXPECT_EQ(villager::chooseKind(c.floor, c.sinceOffer, c.reviewAble, c.reinCnt, c.draw), c.kind)
            << c.what;

    // The walk starts 50 points beyond one side and ends 50 beyond the other: 640 + 50 = 690 down
    // to -50. This lane is lower than the one at 664 in the hub tests, and its z of 9 against 5
    // draws it in front.
    const villager::Lane lane = villager::chooseLane(6, 640);
    EXPECT_EQ(lane.startX, 690);
    EXPECT_EQ(lane.endX, -50);
    EXPECT_EQ(lane.y, 308);
    EXPECT_EQ(lane.z, 9);
    EXPECT_EQ(villager::chooseLane(1, 640).sheetRow, 150);
    EXPECT_EQ(villager::balloonText(villager::kSapphire), "サファイア配付中〜");
}

// balloonX answers in the villager's own coordinates, where 25 is the middle of its width. The
// balloon's middle on the screen is therefore villagerX - 25 + x, and it has to stay between 107
// (half of 214) and 640 - 107 = 533.
TEST(VillagerRules, TheBalloonStaysOnTheScreen) {
    // A balloon 214 wide over a villager 50 wide, on a screen 640 wide; x inside the villager.
    struct Case {
        const char* what;
        float villagerX;
        float x;
    };
    // At villagerX 106 the middle must be at 107, so x = 107 - 106 + 25 = 26. At 0 the same sum
    // gives 132, but x stops at 107, where the balloon's left edge meets the villager's left edge.
    // On the right the stop is -57, because -57 + 107 = 50 is the villager's right edge.
    const Case cases[] = {
        {"middle: above the head", 320, 25},
        {"just fits at the left", 107, 25},
        {"one point further: slides by one", 106, 26},
        {"left edge", 25, 107},
        {"half out: the villager keeps under it", 0, 107},
        {"gone: follows it out", -50, 107},
        {"just fits at the right", 533, 25},
        {"right edge", 615, -57},
        {"coming in from the right", 690, -57},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(villager::balloonX(c.villagerX, 214, 640), c.x) << c.what;
    // No wider than the villager: it stays above the head.
    EXPECT_FLOAT_EQ(villager::balloonX(10, 40, 640), 25);
}

class VillagerTest : public HomeFixture {
protected:
    // The tutorial number is set both in memory and in the store, and before any test opens the
    // hub, so the two agree whichever is read.
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->flush();
    }
    // Can be null when no villager is on the hub, so the tests assert on the result before using
    // it.
    eng::Sprite* villagerOf(HomeScene* h) { return h->getChildByTag<eng::Sprite>(HomeScene::kTagVillager); }
};

TEST_F(VillagerTest, AGiftIsAddedToWhatTheStoreHoldsNow) {
    useOffscreenView();
    store()->setInt(StoreKeys::kMaxFloor, 120);
    store()->flush();
    HomeScene* h = openHub();
    // The store earns meanwhile (another screen wrote it); the hub's copy is older.
    storeMValue(MValueKeys::gem(1), MValue{0, 5000});
    store()->flush();
    // Proves that the hub's copy is stale. Only then does the total further down tell the two ways
    // apart: adding to the copy would give n, adding to the store gives 5000 + n.
    ASSERT_EQ(h->gem[1].value, 0);

    // The first entry decides who comes and the second the lane. They are scripted right before
    // createVillager so that nothing else uses them up.
    eng::Random::script({seedWithLowBits(2), seedWithLowBits(1)});  // emerald, upper lane to the right
    h->createVillager();
    ASSERT_EQ(h->villagerKbn, villager::kEmerald);
    eng::Sprite* v = villagerOf(h);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getFileName(), "chara_home_5.png");
    EXPECT_EQ(v->getPosition(), Vec2(-50, 664));
    EXPECT_EQ(v->getLocalZOrder(), 5);
    ASSERT_NE(v->getChildByTag(1), nullptr);
    EXPECT_TRUE(contains(labelsOf(v), "エメラルド配付中〜"));
    step(120);
    screenshot("villager_balloon.png");

    // The gift is a tenth of the floor's base amount, cut to a whole number. If it came to 0, the
    // checks below would pass without any gift being given.
    const int n = CommonUtils::getBaseSozaiForStage(120, 1) / 10;
    ASSERT_GT(n, 0);
    tapAt(20, 500);
    step();
    EXPECT_EQ(loadMValue(MValueKeys::gem(1)), (MValue{0, 5000 + n}));
    EXPECT_EQ(effectPlays("treasureBox"), 1);
    EXPECT_EQ(v->getChildByTag(1), nullptr);  // the balloon is gone
    EXPECT_EQ(labelText(h, HomeScene::kTagGem0 + 1), CommonUtils::formatNumber(5000 + n));
    // Tapped once only.
    tapAt(20, 500);
    step();
    EXPECT_EQ(loadMValue(MValueKeys::gem(1)), (MValue{0, 5000 + n}));
    // After its 15-second walk it is gone and the next one can be tapped.
    EXPECT_EQ(h->villagerTouchFlg, 1);
    // A step is a sixtieth of a second here, so this is a full walk's length. About 120 steps have
    // already run, which leaves ample room for the rest.
    step(15 * 60);
    EXPECT_EQ(h->villagerTouchFlg, 0);
}

// The villager walks the whole upper lane to the left; whenever it stands wholly on the screen, so
// does its balloon, and in the middle the balloon is above its head.
TEST_F(VillagerTest, TheBalloonStaysOnTheScreenAtBothEdges) {
    useOffscreenView();
    HomeScene* h = openHub();
    eng::Random::script({seedWithLowBits(0), seedWithLowBits(0)});  // gold, upper lane to the left
    h->createVillager();
    eng::Sprite* v = villagerOf(h);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getPosition(), Vec2(690, 664));
    const float w = eng::Director::get()->getVisibleSize().width;
    int onScreen = 0, atLeftEdge = 0;
    // Follows the walk frame by frame until the villager or its balloon is gone.
    while (v->getParent() && v->getChildByTag(1)) {
        eng::Node* balloon = v->getChildByTag(1);
        const float x = v->getPositionX();
        const float left = balloon->convertToWorldSpace(Vec2(0, 0)).x;
        const float right = balloon->convertToWorldSpace(Vec2(balloon->getContentSize().width, 0)).x;
        // The position is the villager's middle and 25 is half its width, so this holds only while
        // the whole figure is visible. Outside that range the balloon is allowed to leave the
        // screen too.
        if (x - 25 >= 0 && x + 25 <= w) {
            ++onScreen;
            // The counter rises only in frames where x is below 60, and comparing with exactly 30
            // takes the picture once.
            if (x < 60 && ++atLeftEdge == 30) screenshot("villager_balloon_left_edge.png");
            EXPECT_GE(left, 0) << "villager at " << x;
            EXPECT_LE(right, w) << "villager at " << x;
        }
        if (std::abs(x - w / 2) < 1) {
            EXPECT_FLOAT_EQ(balloon->getPositionX(), 25);
        }
        // Leaves within the last point before the lane's end at -50, so v is not read after the
        // walk is over. At an even pace 740 points in 900 steps is about 0.82 a step, so one frame
        // does fall in that gap.
        if (x < -50 + 1) break;
        step();
    }
    // Guards against a loop that ended early and checked almost nothing. From 615 to 25 is 590
    // points, roughly 717 steps at an even pace.
    EXPECT_GT(onScreen, 600);
    EXPECT_GT(atLeftEdge, 20);
}

TEST_F(VillagerTest, EachGift) {
    store()->setInt(StoreKeys::kMaxFloor, 55);
    store()->flush();
    HomeScene* h = openHub();
    const int gold = CommonUtils::getBaseSozaiForStage(55, 0) / 10;
    const int gem = CommonUtils::getBaseSozaiForStage(55, 1) / 10;
    struct Case {
        uint32_t bits;
        MValueKeys keys;
        int n;
    };
    // The draw's low bits run 0 to 3 for money and then the three gems, so a gem's index is its
    // draw less one.
    const Case cases[] = {{0, MValueKeys::money(), gold},
                          {1, MValueKeys::gem(0), gem},
                          {2, MValueKeys::gem(1), gem},
                          {3, MValueKeys::gem(2), gem}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const MValue before = loadMValue(c.keys);
        eng::Random::script({seedWithLowBits(c.bits), 1});
        // The villager of the previous case is still walking, so it is cleared by hand.
        // villagerTouchFlg is left alone: the new villager has to be tappable without the test's
        // help.
        h->villagerKbn = 0;
        h->removeChildByTag(HomeScene::kTagVillager);
        h->createVillager();
        tapAt(20, 500);
        step();
        EXPECT_EQ(loadMValue(c.keys).value, before.value + c.n);
    }
}

TEST_F(VillagerTest, TheAdOfferRewardsOnce) {
    store()->setInt(StoreKeys::kMaxFloor, 30);
    // One second past the limit, as 180 s is still too soon. No draw is scripted below, since the
    // offer has to come whatever the draw.
    store()->setInt(StoreKeys::kLastDispInterad, int(kNow - 181));
    store()->flush();
    HomeScene* h = openHub();
    h->createVillager();
    ASSERT_EQ(h->villagerKbn, villager::kAdOffer);
    tapAt(20, 500);
    step();
    // The time is stored when the offer opens, before anything is confirmed, so an offer that is
    // merely closed also starts the wait.
    EXPECT_EQ(store()->getInt(StoreKeys::kLastDispInterad, 0), int(kNow));
    auto* offer = dynamic_cast<AlertLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(offer, nullptr);
    // While the offer is open a tap reaches it, not the next villager.
    eng::Random::script({seedWithLowBits(0), 1});
    store()->setInt(StoreKeys::kMaxFloor, 29);
    h->createVillager();
    const MValue gold = loadMValue(MValueKeys::money());
    tapAt(20, 500);
    step();
    // A tap that reached a villager would have set this to 1, as in the gift test.
    EXPECT_EQ(h->villagerTouchFlg, 0);
    EXPECT_EQ(loadMValue(MValueKeys::money()), gold);
    // Back to a floor that allows the offer. Otherwise the last check of this test would pass
    // because of the floor and say nothing about the waiting time.
    store()->setInt(StoreKeys::kMaxFloor, 30);
    const int cubes = store()->getInt(StoreKeys::kStCrystal, 0);
    const MValue money = loadMValue(MValueKeys::money());
    tap(findButton(offer, AlertLayer::kTagAdConfirm));
    h->afterAdConfirm();  // a second press before the reward
    // A little over a second. By then the reward popup is expected under the same tag the offer
    // had.
    step(70);
    EXPECT_EQ(host_->count("launchInterstitial"), 1);
    auto* reward = dynamic_cast<AlertLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(reward, nullptr);
    // One reward of one kind was granted.
    int changed = 0;
    // Each comparison adds 0 or 1. Cubes and money are compared with the amounts taken before the
    // confirm, while gems, sand and spheres are expected to start from 0.
    changed += store()->getInt(StoreKeys::kStCrystal, 0) != cubes;
    changed += loadMValue(MValueKeys::money()) != money;
    for (int g = 0; g < 3; ++g) changed += loadMValue(MValueKeys::gem(g)).value != 0;
    changed += loadMValue(MValueKeys::magicSand()).value != 0;
    changed += loadMValue(MValueKeys::sphere()).value != 0;
    EXPECT_GE(changed, 1);
    EXPECT_LE(changed, 3);  // gems count as one kind
    // Not offered again within 181 s.
    h->villagerKbn = 0;
    h->createVillager();
    EXPECT_NE(h->villagerKbn, villager::kAdOffer);
}

TEST_F(VillagerTest, TheReviewPopup) {
    store()->setInt(StoreKeys::kMaxFloor, 300);
    store()->setInt(StoreKeys::kReinCnt, 2);
    // An offer shown just now rules out another one, so the review villager is not displaced by
    // it. Floor 300 and two reincarnations are the lowest values that bring it.
    store()->setInt(StoreKeys::kLastDispInterad, int(kNow));
    store()->flush();
    HomeScene* h = openHub();
    h->createVillager();
    ASSERT_EQ(h->villagerKbn, villager::kReview);
    tapAt(20, 500);
    step();
    auto* review = dynamic_cast<ReviewReminderLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(contains(labelsOf(review), ReviewReminderLayer::kMessageTexts[review->messageNo]));
    // Closed unticked: asked again after 600 s.
    tap(findButton(review, ReviewReminderLayer::kTagClose));
    step();
    // The default is true, so reading false proves that closing wrote the flag. The later check
    // after the review button uses false as default for the same reason.
    EXPECT_FALSE(store()->getBool(StoreKeys::kReviewNeverDispFlg, true));
    EXPECT_EQ(store()->getInt(StoreKeys::kReviewLastDispTime, 0), int(kNow));
    EXPECT_FALSE(CommonUtils::getAbleReviewRiminder());
    // Exactly 600 s is already enough.
    eng::Clock::set(kNow + 600);
    EXPECT_TRUE(CommonUtils::getAbleReviewRiminder());
    // Ticked: never again; the review button also sets it and opens the store page.
    review = ReviewReminderLayer::create();
    h->addChild(review, 13, popupTag);
    tap(findButton(review, ReviewReminderLayer::kTagCheck));
    EXPECT_EQ(review->neverDispFlg, 1);
    tap(findButton(review, ReviewReminderLayer::kTagCheck));
    EXPECT_EQ(review->neverDispFlg, 0);
    // The box was left unticked by the second press, so the flag checked next can only come from
    // this button.
    tap(findButton(review, ReviewReminderLayer::kTagReview));
    step();
    EXPECT_TRUE(store()->getBool(StoreKeys::kReviewNeverDispFlg, false));
    EXPECT_EQ(host_->count("openReview"), 1);
}

// Every one of the nine messages is written inside the balloon, clear of its rim.
TEST_F(VillagerTest, EachReviewMessageStaysInsideItsBalloon) {
    HomeScene* h = openHub();
    for (int m = 0; m < ReviewReminderLayer::kMessages; ++m) {
        SCOPED_TRACE(m);
        eng::Random::script({seedOfReviewMessage(m)});
        auto* review = ReviewReminderLayer::create();
        h->addChild(review, 13, popupTag);
        // Confirms that the seed gave the message wanted. Without it one text could be measured
        // several times and another not at all.
        ASSERT_EQ(review->messageNo, m);
        eng::Node* balloon = nullptr;
        // Searches the popup's nodes by picture name, as the balloon is not looked up by a tag.
        scene_probe::collect(review, [&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            if (s && s->getFileName() == "reviewReminderHukidashi.png") balloon = s;
        });
        ASSERT_NE(balloon, nullptr);
        const eng::Rect text = scene_probe::boxOf(review->getChildByTag(ReviewReminderLayer::kTagMessage));
        EXPECT_TRUE(scene_probe::insideOf(text, scene_probe::boxOf(balloon), 8))
            << text.getMinX() << "," << text.getMinY() << " " << text.size.width << "x" << text.size.height;
        // Frees the tag for the next popup, so that two never lie on the hub together.
        h->removeChildByTag(popupTag);
    }
}

TEST_F(VillagerTest, TheLoginBoardForEachDay) {
    useOffscreenView();
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        LoginBonusLayer* board = LoginBonusLayer::create();
        board->createTargetDataBonus(day);
        int stamps = 0;
        for (int k = 1; k <= 7; ++k) {
            eng::Node* frame = board->getChildByTag(LoginBonusLayer::kTagDay1 + k - 1);
            ASSERT_NE(frame, nullptr);
            const bool stamped = frame->getChildByTag(1) != nullptr;
            // Only days before the current one are stamped: on day 4 frames 1, 2 and 3 are and 4
            // to 7 are not. Day 1 has no stamp at all.
            EXPECT_EQ(stamped, k < day) << k;
            stamps += stamped;
            for (eng::Node* c : frame->getChildren())
                if (auto* l = dynamic_cast<eng::Label*>(c)) {
                    EXPECT_TRUE(scene_probe::insideOf(scene_probe::boxOf(l), scene_probe::boxOf(frame)))
                        << k << " " << l->getString();
                }
        }
        EXPECT_EQ(stamps, day - 1);
        eng::Node* today = board->getChildByTag(LoginBonusLayer::kTagToday);
        ASSERT_NE(today, nullptr);
        EXPECT_EQ(today->getPosition(), Vec2(320, 300));
        // kTable is indexed by the day itself, from 1, not from 0.
        EXPECT_TRUE(contains(labelsOf(today), "x " + std::to_string(LoginBonusLayer::kTable[day].amount)));
    }
    EXPECT_EQ(LoginBonusLayer::getItemFileFromBonus(2), "gem_all.png");
    EXPECT_EQ(LoginBonusLayer::getItemFileFromBonus(9), "");

    // From the hub: day 3 yesterday, so today is day 4; the board shows it, the gems are granted.
    store()->setInt("key_login_bonus_date_cnt", 3);
    // The last bonus must be dated yesterday for the count to go on from 3 to 4. Both values are
    // stored before openHub, which is what brings up the board.
    store()->setInt(StoreKeys::kLastLoginBonusDate, kToday - 1);
    store()->flush();
    HomeScene* h = openHub();
    auto* board = dynamic_cast<LoginBonusLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getLocalZOrder(), HomeScene::kZPopup);
    // Checked before OK is pressed: the grant belongs to opening the hub, and the button only
    // closes the board.
    EXPECT_EQ(loadMValue(MValueKeys::gem(2)).value, 800);
    step(20);
    screenshot("login_bonus_day4.png");
    tap(findButton(board, LoginBonusLayer::kTagOk));
    step();
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);
}

}  // namespace
