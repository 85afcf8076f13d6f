// The class-up popup opened on a stand-in member screen: class levels bought with spheres, the
// buttons at the caps, the awakening, the master level's release and its points, and the writes
// at close.
#include "PartyPopupFixture.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "party/ClassUpLayer.h"

using namespace party_test;
using eng::Vec2;

namespace {

// The character number used in the indexed store keys, so the writes of the popup can be read back
// under it.
constexpr int kChara = 4;

// Builds a character record. The class level goes into the rank field, and the default msLv of -1
// stands for a master level that is not released yet.
charaStatusInfo record(int classLv, int kakuLv, int lv = 50, int msLv = -1) {
    charaStatusInfo r;
    r.name = "テスト";
    r.rank = classLv;
    r.kakuLv = kakuLv;
    r.lv = lv;
    r.msLv = msLv;
    return r;
}

class ClassUpTest : public PartyPopupTest {
protected:
    // Stores the balances first and creates the popup afterwards, because it works on its own copy
    // of them until it closes. Spheres are split into millions and a rest, so the default of 1000
    // and 0 means 1,000,000,000. The popup gets its character before it is added to the member
    // screen.
    ClassUpLayer* open(const charaStatusInfo& r, int mega = 1000, int value = 0, int stones = 10000) {
        store()->setInt("key_st_sphere_mega", mega);
        store()->setInt("key_st_sphere", value);
        store()->setInt(StoreKeys::kStMagicStone, stones);
        store()->flush();
        ClassUpLayer* p = ClassUpLayer::create();
        p->setCharaInfo(r, kChara);
        member->addChild(p, 9, popupTag);
        step();
        return p;
    }
    static std::string btn(ClassUpLayer* p, int tag) { return stateOf(ui_test::findButton(p, tag)); }
    // Sphere price of level i in the package's csLvData.csv.
    static int price(int i) { return i <= 100 ? 100 * i : 20000 + 2000 * (i - 100); }
};

}  // namespace

// Goes from 89 to the first cap of 100 with one tap on +10 and one on +1, checking prices, stars
// and buttons after each.
TEST_F(ClassUpTest, TenLevelsBelowNinetyThenOneAtATimeUpToTheCap) {
    ClassUpLayer* p = open(record(89, 0), 0, 200000);
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus1), "on");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus10), "on");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagKakusei), "hidden");
    int ten = 0;
    // Levels are paid one by one: 9000 for level 90 up to 9900 for level 99, together 94500. Of
    // the 200000 spheres 105500 remain.
    for (int i = 90; i <= 99; ++i) ten += price(i);
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagCost10), "x " + std::to_string(ten));
    EXPECT_EQ(ui_test::findButton(p, ClassUpLayer::kTagPlus1)->getPosition(), Vec2(490, 595));

    tap(ui_test::findButton(p, ClassUpLayer::kTagPlus10));
    EXPECT_EQ(p->charaInfo.rank, 99);
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagClassLv), "ランク：99");
    EXPECT_EQ(p->sphere, (MValue{0, 200000 - ten}));
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagSphere), CommonUtils::formatNumber(200000 - ten));
    // At 90 to 99 the ten-level button is grey with "---".
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus10), "grey");
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagCost10), "---");
    // The +1 price belongs to the level that would be reached, here 100.
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagCost1), "x 10000");
    EXPECT_EQ(p->starCnt, 4);
    EXPECT_NE(p->getChildByTag(ClassUpLayer::kTagFrame)->getChildByTag(13), nullptr);  // fourth star

    tap(ui_test::findButton(p, ClassUpLayer::kTagPlus1));
    EXPECT_EQ(p->charaInfo.rank, 100);
    // 100 is the cap of a character that is not awakened. The awakening button takes over, and
    // both plus buttons go with their prices.
    EXPECT_EQ(btn(p, ClassUpLayer::kTagKakusei), "on");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus1), "hidden");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus10), "hidden");
    for (int tag : {ClassUpLayer::kTagCost1Icon, ClassUpLayer::kTagCost1, ClassUpLayer::kTagCost10Icon,
                    ClassUpLayer::kTagCost10})
        EXPECT_FALSE(shown(p, tag)) << tag;
    // The unique-skill rows turn white as the class level passes 20 x i.
    EXPECT_EQ(p->getChildByTag(ClassUpLayer::kTagSkillRow + 5)->getColor(), eng::Color3B::WHITE);
    // Two purchases, two sounds: the ten levels bought together make one sound, not ten.
    EXPECT_EQ(ui_test::effectPlays("commonSe"), 2);
}

// Called directly (as a held button or another caller might), +10 still stops at the cap and
// charges only the levels it gives.
TEST_F(ClassUpTest, PlusTenStopsAtTheCurrentCapEvenWhenCalledDirectly) {
    struct Case {
        int classLv, kakuLv, to;
    };
    // The first and third cases have five levels left although ten are asked for. The second is
    // already at the cap, so it must neither rise nor cost anything. The caps are 100 before the
    // awakening and 200 after it.
    for (const Case& c : {Case{95, 0, 100}, Case{100, 0, 100}, Case{195, 1, 200}, Case{195, 2, 200}}) {
        SCOPED_TRACE(std::to_string(c.classLv) + " awakened " + std::to_string(c.kakuLv));
        ClassUpLayer* p = open(record(c.classLv, c.kakuLv), 10, 0);
        p->pushClassUpBtn(10);
        EXPECT_EQ(p->charaInfo.rank, c.to);
        // The 10 million spheres passed to open(). From 95 the five levels cost 49000, which
        // leaves 9 and 951000. From 195 they cost 212000 to 220000 each, 1080000 in all, which
        // leaves 8 and 920000.
        int left = 10000000;
        for (int i = c.classLv + 1; i <= c.to; ++i) left -= price(i);
        EXPECT_EQ(p->sphere, (MValue{left / 1000000, left % 1000000}));
        // Removed so that the next case's popup is the only one under its tag.
        p->removeFromParent();
    }
}

// Short of spheres: nothing is paid or raised, and the player is told why.
TEST_F(ClassUpTest, ShortOfSpheresSaysSo) {
    ClassUpLayer* p = open(record(30, 0), 0, 0);
    const MValue before = p->sphere;
    eng::MessageBox::clearRecorded();
    // Level 31 costs 3100 and the balance is 0. The method is called directly because the button
    // is grey without enough spheres, so this tests the check inside the method itself.
    p->pushClassUpBtn(1);
    EXPECT_EQ(p->charaInfo.rank, 30);
    EXPECT_EQ(p->sphere, before);
    EXPECT_EQ(eng::MessageBox::recorded(), std::vector<std::string>{"スフィアが足りません。"});
}

TEST_F(ClassUpTest, ButtonStatesWhenThePopupOpens) {
    struct Case {
        int classLv, kakuLv;
        int mega, value;
        const char *plus1, *plus10, *kakusei;
    };
    // With 8999 spheres level 90 is one short of its 9000, so both buttons are grey. At 95 only
    // +10 is grey, since fewer than ten levels are left to the cap. At 100 the awakening replaces
    // both. After the awakening +10 stays hidden, and at 200 there is nothing left to buy.
    const Case cases[] = {
        {89, 0, 1000, 0, "on", "on", "hidden"},      {89, 0, 0, 8999, "grey", "grey", "hidden"},
        {95, 0, 1000, 0, "on", "grey", "hidden"},    {100, 0, 1000, 0, "hidden", "hidden", "on"},
        {150, 1, 1000, 0, "on", "hidden", "hidden"}, {200, 1, 1000, 0, "hidden", "hidden", "hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classLv);
        ClassUpLayer* p = open(record(c.classLv, c.kakuLv), c.mega, c.value);
        EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus1), c.plus1);
        EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus10), c.plus10);
        EXPECT_EQ(btn(p, ClassUpLayer::kTagKakusei), c.kakusei);
        EXPECT_EQ(btn(p, ClassUpLayer::kTagClose), "on");
        // No level follows 200, so the prices and their icons must disappear along with the
        // buttons.
        if (c.classLv == 200) {
            for (int tag : {ClassUpLayer::kTagCost1Icon, ClassUpLayer::kTagCost1,
                            ClassUpLayer::kTagCost10Icon, ClassUpLayer::kTagCost10})
                EXPECT_FALSE(shown(p, tag)) << tag;
        }
        p->removeFromParent();
    }
}

// Takes a character through the refused awakening, the awakening itself, one more level and the
// close. Up to the close the popup changes only its own copy; the store keeps the old balances.
TEST_F(ClassUpTest, AwakeningIsGatedBySoulRankAndCostsSpheresAndStones) {
    store()->setInt(StoreKeys::kSoulRank, 399);
    ClassUpLayer* p = open(record(100, 0), 150, 0, 350);
    tap(ui_test::findButton(p, ClassUpLayer::kTagKakusei));
    auto* alert = dynamic_cast<AlertLayer*>(p->getChildByTag(innerPopupTag));
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(ui_test::findLabel(alert, "覚醒は"), nullptr);
    EXPECT_NE(ui_test::findLabel(alert, "ソウルランク400以上で可能です。"), nullptr);
    EXPECT_EQ(p->charaInfo.kakuLv, 0);
    // Taken away before the second tap, because the price popup is looked up under the same tag.
    alert->removeFromParent();

    // The soul rank changes while the popup stays open, so the tap has to read it from the store
    // again.
    store()->setInt(StoreKeys::kSoulRank, 400);
    tap(ui_test::findButton(p, ClassUpLayer::kTagKakusei));
    auto* detail = dynamic_cast<ItemDetailLayer*>(p->getChildByTag(innerPopupTag));
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(ui_test::findLabel(detail, "x 100,000,000"), nullptr);
    EXPECT_NE(ui_test::findLabel(detail, "x 100"), nullptr);
    eng::MenuItem* awaken = ui_test::findButton(detail, ItemDetailLayer::kTagKakusei);
    ASSERT_NE(awaken, nullptr);
    EXPECT_TRUE(awaken->isEnabled());
    tap(awaken);
    EXPECT_EQ(p->charaInfo.kakuLv, 1);
    EXPECT_EQ(p->classLvMax, 200);
    // 150 million less 100 million spheres leaves 50 and 0, and 350 less 100 stones leaves 250.
    EXPECT_EQ(p->sphere, (MValue{50, 0}));
    EXPECT_EQ(p->magicStone, 250);
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagStone), "250");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagKakusei), "hidden");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus1), "on");
    EXPECT_EQ(btn(p, ClassUpLayer::kTagPlus10), "hidden");  // never again after the first awakening
    // Above 100 the price is 20000 + 2000 for each level past 100, so level 101 costs 22000.
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagCost1), "x 22000");
    // The old stars go; one star of the new stage stands first.
    eng::Node* frame = p->getChildByTag(ClassUpLayer::kTagFrame);
    auto* star = frame->getChildByTag<eng::Sprite>(10);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getFileName(), "starIcon_1.png");
    EXPECT_EQ(frame->getChildByTag(11), nullptr);

    detail->removeFromParent();
    tap(ui_test::findButton(p, ClassUpLayer::kTagPlus1));
    EXPECT_EQ(p->charaInfo.rank, 101);
    // Nothing is written before the close.
    EXPECT_EQ(key(indexed(StoreKeys::kCharaKakuLvPre, kChara)), -12345);
    EXPECT_EQ(key("key_st_sphere_mega"), 150);
    tap(ui_test::findButton(p, ClassUpLayer::kTagClose));
    EXPECT_EQ(member->events.back(), "afterClassUpLayer:101,1");
    EXPECT_EQ(key(indexed(StoreKeys::kCharaClassLvPre, kChara)), 101);
    EXPECT_EQ(key(indexed(StoreKeys::kCharaKakuLvPre, kChara)), 1);
    // 50,000,000 - 22000 = 49,978,000, stored as 49 millions and a rest of 978000.
    EXPECT_EQ(key("key_st_sphere_mega"), 49);
    EXPECT_EQ(key("key_st_sphere"), 1000000 - 22000);
    EXPECT_EQ(key(StoreKeys::kStMagicStone), 250);
    EXPECT_EQ(key(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, kChara, 0)),
              -12345);  // no master points here
    EXPECT_EQ(p->getParent(), nullptr);
}

// 99 millions and 999999 are one sphere less than the price, while the soul rank and the stones
// are more than enough. Only the sphere balance can be the reason for the refusal.
TEST_F(ClassUpTest, AnAwakeningTheBalancesDoNotCoverIsGreyAndRefused) {
    store()->setInt(StoreKeys::kSoulRank, 500);
    ClassUpLayer* p = open(record(100, 0), 99, 999999, 5000);
    tap(ui_test::findButton(p, ClassUpLayer::kTagKakusei));
    auto* detail = dynamic_cast<ItemDetailLayer*>(p->getChildByTag(innerPopupTag));
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(ui_test::findButton(detail, ItemDetailLayer::kTagKakusei)->isEnabled());
    // Called past the grey button: the method has to check the balances itself and leave the level
    // and the spheres untouched.
    p->afterKakusei();
    EXPECT_EQ(p->charaInfo.kakuLv, 0);
    EXPECT_EQ(p->sphere, (MValue{99, 999999}));
}

// Unlike the other purchases, the release is written at once and not at the close. Whatever the
// popup has already spent must be stored with it, or the store would hold stones and spheres from
// two different moments.
TEST_F(ClassUpTest, TheMasterLevelReleaseTakesItsStonesInTheSameFlush) {
    ClassUpLayer* p = open(record(60, 0, 9999, -1), 1, 0, 5300);
    eng::RefPtr<ClassUpLayer> hold(p);  // still readable after it closed itself
    // Level 9999 with msLv at -1 is the state in which the release is offered.
    EXPECT_EQ(p->msDispKbn, 1);
    EXPECT_NE(ui_test::findLabel(p, "マスターレベルの解放が可能です。"), nullptr);
    EXPECT_NE(ui_test::findLabel(p, "x 5000"), nullptr);
    tap(ui_test::findButton(p, ClassUpLayer::kTagPlus1));  // spent in the popup, not yet written
    tap(ui_test::findButton(p, ClassUpLayer::kTagRelease));
    auto* confirm = dynamic_cast<AlertLayer*>(p->getChildByTag(innerPopupTag));
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(ui_test::findLabel(confirm, "マスターレベルを解放しますか。"), nullptr);
    eng::MenuItem* release = ui_test::findButton(confirm, AlertLayer::kTagReleaseMagicStone);
    ASSERT_NE(release, nullptr);
    tap(release);
    // Written at once, together: the release, its stones and what the popup held.
    EXPECT_EQ(key(indexed(StoreKeys::kCharaMsLvPre, kChara)), 0);
    EXPECT_EQ(key(indexed(StoreKeys::kCharaNeedExpPre, kChara)), CommonUtils::getNeedExpForMsLv(1));
    // 5300 - 5000 = 300.
    EXPECT_EQ(key(StoreKeys::kStMagicStone), 300);
    EXPECT_EQ(key(indexed(StoreKeys::kCharaClassLvPre, kChara)), 61);
    // Level 61, bought before the release, cost 6100 of the one million spheres.
    EXPECT_EQ(key("key_st_sphere"), 1000000 - 6100);
    // The only event so far. afterClassUpLayer follows when the popup really closes.
    EXPECT_EQ(member->events, (std::vector<std::string>{"setReOpenClassUpLayer:true"}));
    // Buttons do nothing during the fade; after 2 s the popup closes through the close.
    tap(ui_test::findButton(p, ClassUpLayer::kTagPlus1));
    EXPECT_EQ(p->charaInfo.rank, 61);
    // Checked on both sides of the 2 s: the popup is still there after 60 frames and gone after
    // 125.
    step(60);
    EXPECT_NE(p->getParent(), nullptr);
    step(65);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(member->events.back(), "afterClassUpLayer:61,0");
    // Closing writes the balances once more, and the stones must not be charged a second time.
    EXPECT_EQ(key(StoreKeys::kStMagicStone), 300);
}

// The popup's own stone count decides, not the stored one. The awakening lowers it from 5050 to
// 4950, just under the 5000 of the release, while the store still has enough.
TEST_F(ClassUpTest, TheReleaseIsRefusedWhenThePopupHoldsTooFewStones) {
    store()->setInt(StoreKeys::kSoulRank, 400);
    // At the cap and at level 9999: the awakening spends 100 of the 5050 stones first.
    ClassUpLayer* p = open(record(100, 0, 9999, -1), 200, 0, 5050);
    tap(ui_test::findButton(p, ClassUpLayer::kTagKakusei));
    tap(ui_test::findButton(p->getChildByTag(innerPopupTag), ItemDetailLayer::kTagKakusei));
    ASSERT_EQ(p->magicStone, 4950);
    // Clears the tag so that the lookup below finds the confirmation of the release and not the
    // awakening popup.
    p->removeChildByTag(innerPopupTag);
    tap(ui_test::findButton(p, ClassUpLayer::kTagRelease));
    eng::MenuItem* release =
        ui_test::findButton(p->getChildByTag(innerPopupTag), AlertLayer::kTagReleaseMagicStone);
    ASSERT_NE(release, nullptr);
    EXPECT_FALSE(release->isEnabled());  // the store still says 5050
    // Goes past the disabled button to test the check in the method. It must answer with a message
    // and leave the stones, the store, the member screen and the popup as they are.
    p->afterConfirmYes();
    EXPECT_EQ(eng::MessageBox::recorded().back(), "魔法石が足りません");
    EXPECT_EQ(p->magicStone, 4950);
    EXPECT_EQ(key(indexed(StoreKeys::kCharaMsLvPre, kChara)), -12345);
    EXPECT_TRUE(member->events.empty());
    EXPECT_NE(p->getParent(), nullptr);
}

// Holds plus on the first row until the points run out, then checks a cancelled touch, a minus on
// an empty row and the values written at the close.
TEST_F(ClassUpTest, HoldingPlusSpreadsPointsWithADoublingStep) {
    charaStatusInfo r = record(40, 0, 9999, 100);
    // If -4 were counted as it stands, 104 points would seem to be free instead of 100.
    r.msDiv1 = -4;  // a damaged point counts as 0
    ClassUpLayer* p = open(r);
    ASSERT_EQ(p->msDispKbn, 2);
    EXPECT_EQ(p->msPoint, 100);
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagMsPoint), "100");
    const Vec2 plus = p->getChildByTag(ClassUpLayer::kTagMsPlus)->getPosition();
    // Only the start of the touch is sent, so the button counts as held while the frames below are
    // stepped.
    eng::Director::get()->injectTouchBegan(plus);
    EXPECT_EQ(p->charaInfo.msDiv0, 1);  // at once
    EXPECT_FLOAT_EQ(p->getChildByTag(ClassUpLayer::kTagMsPlus)->getScale(), 0.95f);
    std::vector<int> steps;
    int last = 1, firstRepeat = -1;
    // Notes the size of each change and the frame of the first repeat. The first point, given by
    // the touch itself, is already in the starting value and does not appear in the list.
    for (int f = 1; f <= 150; ++f) {
        step();
        if (p->charaInfo.msDiv0 != last) {
            if (firstRepeat < 0) firstRepeat = f;
            steps.push_back(p->charaInfo.msDiv0 - last);
            last = p->charaInfo.msDiv0;
        }
    }
    // The repeat starts about 42 frames after the touch; one frame either way is allowed.
    EXPECT_GE(firstRepeat, 41);
    EXPECT_LE(firstRepeat, 43);
    // 16 ticks of 1, then 2s: 1 + 16 + 2 x 16 = 49, then 4s up to the 100 free points.
    ASSERT_GE(steps.size(), 32u);
    for (size_t k = 0; k < 32; ++k) EXPECT_EQ(steps[k], k < 16 ? 1 : 2) << k;
    // After 49 points 51 are left, which is not a multiple of 4. The last step therefore has to
    // shrink to what is still free, or the row would pass 100.
    EXPECT_EQ(p->charaInfo.msDiv0, 100);
    EXPECT_EQ(p->msPoint, 0);
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagMsRow), "100");
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagMsPercent), "+100.0％");
    EXPECT_EQ(labelText(p, ClassUpLayer::kTagMsPoint), "0");
    eng::Director::get()->injectTouchEnded(plus);
    EXPECT_FLOAT_EQ(p->getChildByTag(ClassUpLayer::kTagMsPlus)->getScale(), 1.0f);

    // A cancelled touch ends the hold as a release does.
    const Vec2 minus = p->getChildByTag(ClassUpLayer::kTagMsMinus)->getPosition();
    eng::Director::get()->injectTouchBegan(minus);
    EXPECT_EQ(p->charaInfo.msDiv0, 99);
    eng::Director::get()->getTouchDispatcher()->touchCancelled(0);
    // Far longer than the delay before the first repeat, so a hold that was still running would
    // have taken more points by now.
    step(120);
    EXPECT_EQ(p->charaInfo.msDiv0, 99);
    EXPECT_EQ(p->holdKbn, 0);
    EXPECT_EQ(p->getChildByTag(ClassUpLayer::kTagMsMinus)->getColor(), eng::Color3B::WHITE);

    // Minus on an empty row changes nothing.
    eng::Director::get()->injectTap(p->getChildByTag(ClassUpLayer::kTagMsMinus + 2)->getPosition());
    // The row is already at 0; the point count stays at the 1 that the minus on the first row gave
    // back.
    EXPECT_EQ(p->charaInfo.msDiv2, 0);
    EXPECT_EQ(p->msPoint, 1);

    tap(ui_test::findButton(p, ClassUpLayer::kTagClose));
    EXPECT_EQ(key(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, kChara, 0)), 99);
    // The damaged -4 is written back as 0.
    EXPECT_EQ(key(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, kChara, 1)), 0);
    EXPECT_EQ(key(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, kChara, 2)), 0);
    EXPECT_EQ(member->events.back(), "afterClassUpLayer:40,0");
}

// Nine light balls are created at once, and the effect has to clean up its own sprites within 50
// frames.
TEST_F(ClassUpTest, TheBurstFliesOutAndIsGone) {
    ClassUpLayer* p = open(record(40, 0));
    p->createEffect(Vec2(320, 568));
    int balls = 0;
    ui_test::collect(p, [&](eng::Node* n) {
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getFileName() == "lightBallEffect.png") ++balls;
    });
    EXPECT_EQ(balls, 9);
    step(50);
    EXPECT_FALSE(ui_test::hasSprite(p, "lightBallEffect.png"));
}

namespace {

class ClassUpScreenshot : public ClassUpTest {
protected:
    void SetUp() override {
        // Set before the base setup, which reads it to choose the view; afterwards it would have
        // no effect.
        screenshots_ = true;
        ClassUpTest::SetUp();
    }
};

}  // namespace

TEST_F(ClassUpScreenshot, ClassLevelsAndMasterPoints) {
    // A plain background at order 0, below the popup, which open() adds at order 9.
    member->addChild(eng::LayerColor::create(eng::Color4B(90, 140, 90, 255)), 0);
    ClassUpLayer* p = open(record(45, 0), 3, 250000);
    step(2);
    // screenshot() returns the number of different colours, so an empty or flat picture fails.
    EXPECT_GT(screenshot("class_up_layer.png"), 8u);
    p->removeFromParent();
    charaStatusInfo r = record(120, 1, 9999, 30);
    // 12 and 5 of the 30 points are spent, so the master part shows filled rows next to an empty
    // one and 13 free points.
    r.msDiv0 = 12;
    r.msDiv2 = 5;
    open(r);
    step(2);
    EXPECT_GT(screenshot("class_up_layer_master.png"), 8u);
}

TEST_F(ClassUpTest, TheAwakeningAtItsExactPriceAndOneShort) {
    // 100,000,000 spheres and 100 magic stones.
    struct Case {
        const char* name;
        int mega, value, stones;
        bool awakens;
        int megaAfter, valueAfter, stonesAfter;
    };
    // The price is tested from both sides. 99 and 999999 miss it by one sphere, and 99 stones by
    // one stone. 100 and 0 with 100 stones pay exactly and leave nothing. The last case keeps its
    // 12345 spheres and one stone.
    const Case cases[] = {
        {"one sphere short", 99, 999999, 101, false, 99, 999999, 101},
        {"one stone short", 100, 1, 99, false, 100, 1, 99},
        {"exactly enough", 100, 0, 100, true, 0, 0, 0},
        {"enough and some", 100, 12345, 101, true, 0, 12345, 1},
    };
    store()->setInt(StoreKeys::kSoulRank, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member->events.clear();
        // A value that no case expects. Reading 0 or 1 at the end proves that the close wrote the
        // level.
        store()->setInt(indexed(StoreKeys::kCharaKakuLvPre, kChara), -7);
        ClassUpLayer* p = open(record(100, 0), c.mega, c.value, c.stones);
        // The button is on in all four cases, even when the price cannot be paid. The balances
        // decide only about the button inside the price popup.
        ASSERT_EQ(btn(p, ClassUpLayer::kTagKakusei), "on");
        tap(ui_test::findButton(p, ClassUpLayer::kTagKakusei));
        auto* detail = dynamic_cast<ItemDetailLayer*>(p->getChildByTag(innerPopupTag));
        ASSERT_NE(detail, nullptr);
        eng::MenuItem* awaken = ui_test::findButton(detail, ItemDetailLayer::kTagKakusei);
        ASSERT_NE(awaken, nullptr);
        EXPECT_EQ(awaken->isEnabled(), c.awakens);
        // In the two refused cases this button is disabled, so the tap must change nothing.
        tap(awaken);
        p->afterKakusei();  // a second answer is refused either way: the level is not at the new cap
        EXPECT_EQ(p->charaInfo.kakuLv, c.awakens ? 1 : 0);
        EXPECT_EQ(p->classLvMax, c.awakens ? 200 : 100);
        EXPECT_EQ(p->sphere, (MValue{c.megaAfter, c.valueAfter}));
        EXPECT_EQ(p->magicStone, c.stonesAfter);
        EXPECT_EQ(labelText(p, ClassUpLayer::kTagStone), std::to_string(c.stonesAfter));
        EXPECT_EQ(btn(p, ClassUpLayer::kTagKakusei), c.awakens ? "hidden" : "on");
        p->removeChildByTag(innerPopupTag);
        tap(ui_test::findButton(p, ClassUpLayer::kTagClose));
        EXPECT_EQ(key("key_st_sphere_mega"), c.megaAfter);
        EXPECT_EQ(key("key_st_sphere"), c.valueAfter);
        EXPECT_EQ(key(StoreKeys::kStMagicStone), c.stonesAfter);
        // The close writes the awakening level after a refusal too, so -7 becomes 0 there.
        EXPECT_EQ(key(indexed(StoreKeys::kCharaKakuLvPre, kChara)), c.awakens ? 1 : 0);
        EXPECT_EQ(key(indexed(StoreKeys::kCharaClassLvPre, kChara)), 100);
        EXPECT_EQ(member->events.back(), std::string("afterClassUpLayer:100,") + (c.awakens ? "1" : "0"));
    }
}
