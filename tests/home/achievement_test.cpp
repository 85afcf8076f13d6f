// Achievements: the goal of each level, claims that pay and mark in one flush, claim-all over
// several levels, the daily tab; the status page's figures and its soul-rank correction.
#include "HomeFixture.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"
#include "home/AchievementRules.h"
#include "home/AchievementScene.h"
#include "home/StatusLayer.h"

using namespace home_test;
namespace SK = StoreKeys;

namespace {

// Checks the achievement rules on a made-up table, then drives the achievement and status screens
// the way a player would. A screen test puts counters into the store, opens the screen from the
// hub or directly, presses buttons, and compares labels, button states and stored values. Where it
// matters that values reached the file, a second store is opened on the same path or the store is
// reopened. The counters have to be set before the screen under test opens; the daily ones must
// also follow the opening of the hub, which resets that board.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(AchievementRules, GoalPerLevel) {
    achieve::GoalTable t{};
    for (int r = 1; r <= achieve::kRows; ++r) t[3][size_t(r - 1)] = r * 10;  // row r: 10 r
    struct Case {
        int level, goal;
    };
    // Level L shows row L + 2; from 98 on, row 100.
    for (const Case& c : {Case{0, 20}, Case{1, 30}, Case{97, 990}, Case{98, 1000}, Case{99, 1000}})
        EXPECT_EQ(achieve::goalFor(t, 3, c.level), c.goal) << c.level;
    struct Claim {
        int level;
        int64_t value;
        int to;
    };
    // Claims go on while the value reaches the next goal: 45 at level 0 meets 20, 30 and 40 but
    // not 50, so the level becomes 3. Level 99 is the end, although goalFor still returns a goal
    // there.
    for (const Claim& c :
         {Claim{0, 19, 0}, Claim{0, 20, 1}, Claim{0, 45, 3}, Claim{96, 100000, 99}, Claim{99, 100000, 99}})
        EXPECT_EQ(achieve::levelAfterClaims(t, 3, c.level, c.value), c.to) << c.level << " " << c.value;
    EXPECT_EQ(achieve::cumulativeText(6, 12), "動画広告を見た回数が12");
    EXPECT_EQ(achieve::dailyText(0, 50), "本日の倒した敵の数が50");
}

// Base for the tests of both screens: registers the scenes they move between, and finds or opens
// the achievement screen.
class AchievementTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->flush();
        SceneRegistry::add("AchievementScene", [] { return AchievementScene::createScene(); });
        SceneRegistry::add("HomeScene", [] { return HomeScene::createScene(); });
    }
    // Null when no scene runs or when the running scene's main layer is another screen. Call it
    // again after a scene change, since an earlier pointer belongs to the scene that was left.
    AchievementScene* running() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? dynamic_cast<AchievementScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
    }
    // Opens the screen from the hub's button and the tab.
    AchievementScene* openFromHub(int tab) {
        HomeScene* h = openHub();
        tap(findButton(h, HomeScene::kBtnArchive));
        step(2);
        AchievementScene* a = running();
        // If the screen did not open, the null is passed on for the test's own assertion to
        // report.
        if (a && tab == 1) {
            tap(findButton(a, AchievementScene::kTagNormalTab));
            step(2);
            a = running();
        }
        return a;
    }
    int cubes() { return store()->getInt(SK::kStCrystal, 0); }
};

// Three daily rows of which two are met: one is claimed by its own button, the other by claim-all,
// at 10 cubes each. The third stays unclaimed and must not keep the claim-all button enabled.
TEST_F(AchievementTest, DailyTabFromTheHub) {
    useOffscreenView();
    // The hub resets the daily board on the day change; the day's counts come after.
    HomeScene* h = openHub();
    store()->setInt(SK::kDayKillZako, 40);
    store()->setInt(SK::kDayKillBoss, 10);  // 50 enemies with the bosses
    store()->flush();
    h->removeChildByTag(popupTag);
    tap(findButton(h, HomeScene::kBtnArchive));
    step(2);
    AchievementScene* a = running();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->archiveKbn, 0);  // the hub reset the board today
    EXPECT_EQ(labelText(a->rowFrame(0), AchievementScene::kTagRowText), "本日の倒した敵の数が50");
    EXPECT_EQ(labelText(a->rowFrame(0), AchievementScene::kTagRowCount), "50/50");
    // Ten bosses were beaten, but the shown count stops at the target of 2.
    EXPECT_EQ(labelText(a->rowFrame(1), AchievementScene::kTagRowCount), "2/2");
    EXPECT_EQ(labelText(a->rowFrame(2), AchievementScene::kTagRowCount), "0/1");
    EXPECT_TRUE(a->claimButton(0)->isEnabled());
    EXPECT_FALSE(a->claimButton(2)->isEnabled());
    screenshot("achievement_daily.png");
    const int before = cubes();
    tap(a->claimButton(0));
    step();
    EXPECT_EQ(cubes(), before + 10);
    // The stored mark is what records the claim; the hidden button is only its display.
    EXPECT_EQ(store()->getInt(SK::indexed(SK::kDayArchiveGetPre, 0), 0), 1);
    EXPECT_FALSE(a->claimButton(0)->isVisible());
    EXPECT_NE(dynamic_cast<ItemDetailLayer*>(a->getChildByTag(popupTag)), nullptr);
    EXPECT_TRUE(contains(labelsOf(a->getChildByTag(popupTag)), "キューブ:10個入手"));
    // Claim all takes the boss row; nothing is left to take.
    a->removeChildByTag(popupTag);
    tap(findButton(a, AchievementScene::kTagBulk));
    step();
    EXPECT_EQ(cubes(), before + 20);
    EXPECT_FALSE(findButton(a, AchievementScene::kTagBulk)->isEnabled());
    // Back to the hub.
    a->removeChildByTag(popupTag);
    tap(findButton(a, AchievementScene::kTagBack));
    step(2);
    EXPECT_NE(runningHub(), nullptr);
}

// Claims one level by its button and the rest by claim-all, starting a few cubes below the cap,
// then reads the file through a second store.
TEST_F(AchievementTest, ClaimAllOverSeveralLevelsPaysAndMarksInOneFlush) {
    useOffscreenView();
    // Goals of the package: reincarnations need r*r/4 + r at row r (row 2: 3, row 3: 5, row 4: 8).
    store()->setInt(SK::kReinCnt, 8);
    store()->setInt(SK::kMaxFloor, 150);  // floors: 100 r -> rows 2 (200) not met
    store()->setInt(SK::kKillZako, 150);
    store()->setInt(SK::kKillBoss, 50);  // enemies 200: row 2 (200) met, row 3 (450) not
    // Four below the cap, so the first payment of 10 already goes past it.
    store()->setInt(SK::kStCrystal, 999999995);
    store()->flush();
    AchievementScene* a = openFromHub(1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->archiveKbn, 1);
    EXPECT_EQ(labelText(a->rowFrame(3), AchievementScene::kTagRowText), "転生した回数が3");
    EXPECT_EQ(labelText(a->rowFrame(3), AchievementScene::kTagRowCount), "3/3");
    EXPECT_EQ(labelText(a->rowFrame(5), AchievementScene::kTagRowCount), "150/200");
    EXPECT_FALSE(a->claimButton(5)->isEnabled());
    screenshot("achievement_total.png");

    // One claim: one level (the row lies below the window: pressed directly).
    a->pushScrollItem(a->claimButton(3));
    step();
    EXPECT_EQ(store()->getInt(SK::kGetLvReinCnt, 0), 1);
    EXPECT_EQ(labelText(a->rowFrame(3), AchievementScene::kTagRowText), "転生した回数が5");
    a->removeChildByTag(popupTag);
    // Claim all: reincarnations 5 and 8 (two levels), enemies 200 (one), bosses 8, 18, 32, 50 (four).
    tap(findButton(a, AchievementScene::kTagBulk));
    step();
    // A separate store sees what is in the file, not what the first one holds in memory.
    eng::Store fresh;  // marks and cubes reached the file together
    ASSERT_TRUE(fresh.open(store()->path()));
    // One level from the single claim and two from claim-all.
    EXPECT_EQ(fresh.getInt(SK::kGetLvReinCnt, 0), 3);
    EXPECT_EQ(fresh.getInt(SK::kGetLvKillZako, 0), 1);
    EXPECT_EQ(fresh.getInt(SK::kGetLvKillBoss, 0), 4);
    EXPECT_EQ(fresh.getInt(SK::kGetLvMaxFloor, 0), 0);
    EXPECT_EQ(fresh.getInt(SK::kStCrystal, 0), 999999999);  // capped
    // Seven levels at 10 cubes. The text gives the amount claimed, although the cap left room for
    // four cubes at most from the starting value.
    EXPECT_TRUE(contains(labelsOf(a->getChildByTag(popupTag)), "キューブ:70個入手"))
        << testing::PrintToString(labelsOf(a->getChildByTag(popupTag)));
    EXPECT_FALSE(findButton(a, AchievementScene::kTagBulk)->isEnabled());
    // A second claim-all (after a restart) pays nothing more.
    a->removeChildByTag(popupTag);
    // Called directly because a disabled button takes no tap: the handler itself must find nothing
    // to pay.
    a->pushBulkGetBtn();
    EXPECT_EQ(store()->getInt(SK::kGetLvReinCnt, 0), 3);
}

// Claim all takes the daily rows and the cumulative types together, whichever tab is shown; after a
// restart nothing claimed can be claimed again.
TEST_F(AchievementTest, ClaimAllTakesBothBoardsOnEitherTab) {
    // Each pass puts the marks, levels, counters and cubes back to their starting values, so the
    // second tab is tested from the same state as the first.
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        // Today's date keeps the daily board valid; with an older date the screen shows the
        // cumulative tab instead.
        store()->setInt(SK::kDailyArchiveSetDate, kToday);
        const int type[3] = {0, 1, 2}, target[3] = {50, 2, 1};
        for (int n = 0; n < 3; ++n) {
            store()->setInt(SK::indexed(SK::kDayArchiveTypePre, n), type[n]);
            store()->setInt(SK::indexed(SK::kDayArchiveCntPre, n), target[n]);
            store()->setInt(SK::indexed(SK::kDayArchiveGetPre, n), 0);
        }
        store()->setInt(SK::kDayKillZako, 40);
        store()->setInt(SK::kDayKillBoss, 10);  // daily rows 0 and 1 met, row 2 (a reincarnation) not
        store()->setInt(SK::kDayRein, 0);
        // Without this the second pass would start at the levels claimed in the first and have
        // less to pay.
        for (int t = 0; t < achieve::kTypes; ++t) store()->setInt(achieve::levelKey(t), 0);
        store()->setInt(SK::kReinCnt, 8);  // goals 3, 5, 8: three levels
        store()->setInt(SK::kKillZako, 0);
        store()->setInt(SK::kKillBoss, 0);
        store()->setInt(SK::kStCrystal, 7);
        store()->flush();
        // The screen takes its starting tab from here, so it has to be set before createScene.
        gm()->archiveKbn = tab;
        runScene(AchievementScene::createScene());
        AchievementScene* a = running();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->archiveKbn, tab);
        tap(findButton(a, AchievementScene::kTagBulk));
        step();
        // Two daily rows and three reincarnation levels at 10 cubes each; with the 7 at the start
        // the store must then hold 57.
        EXPECT_TRUE(contains(labelsOf(a->getChildByTag(popupTag)), "キューブ:50個入手"));
        EXPECT_FALSE(findButton(a, AchievementScene::kTagBulk)->isEnabled());

        // A restart: the marks, the levels and the cubes were stored, and paid once.
        eng::Director::get()->reset();
        // The checks that follow read values loaded from the file again, so a claim kept only in
        // memory would fail them.
        reopenStore();
        EXPECT_EQ(store()->getInt(SK::indexed(SK::kDayArchiveGetPre, 0), 0), 1);
        EXPECT_EQ(store()->getInt(SK::indexed(SK::kDayArchiveGetPre, 1), 0), 1);
        EXPECT_EQ(store()->getInt(SK::indexed(SK::kDayArchiveGetPre, 2), 0), 0);
        EXPECT_EQ(store()->getInt(SK::kGetLvReinCnt, 0), 3);
        EXPECT_EQ(store()->getInt(SK::kStCrystal, 0), 57);
        for (int other : {0, 1}) {
            gm()->archiveKbn = other;
            runScene(AchievementScene::createScene());
            a = running();
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(findButton(a, AchievementScene::kTagBulk)->isEnabled()) << other;
            for (int i = 0; i < a->rowCount(); ++i)
                EXPECT_FALSE(a->claimButton(i)->isEnabled()) << other << i;
            // The handler is run on both tabs even though its button is disabled, and the balance
            // must stay at 57.
            a->pushBulkGetBtn();
            EXPECT_EQ(store()->getInt(SK::kStCrystal, 0), 57);
        }
        eng::Director::get()->reset();
    }
}

// A board dated yesterday makes the screen open on the cumulative tab although the daily one was
// asked for, and the daily tab's button is not there at all. A type at level 99 has no claim
// button, but its row still shows the last goal, 300 days.
TEST_F(AchievementTest, TopLevelAndAStaleDailyBoard) {
    store()->setInt(SK::kGetLvPlayDayCnt, 99);
    store()->setInt(SK::kDailyArchiveSetDate, kToday - 1);
    store()->flush();
    gm()->archiveKbn = 0;
    eng::Director::get()->runWithScene(AchievementScene::createScene());
    step();
    AchievementScene* a = running();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->archiveKbn, 1);
    EXPECT_EQ(findButton(a, AchievementScene::kTagDailyTab), nullptr);
    EXPECT_EQ(findButton(a, AchievementScene::kTagNormalTab)->getPosition(), eng::Vec2(320, 980));
    EXPECT_FALSE(a->claimButton(7)->isVisible());
    EXPECT_EQ(labelText(a->rowFrame(7), AchievementScene::kTagRowText), "プレイ日数が300");
}

// Takes over the scene registration and the tutorial number; the separate name only groups the
// tests.
class StatusTest : public AchievementTest {};

// Opens the status sheet with known counters, checks the figures derived from them, then edits the
// profile and closes the sheet to see it stored.
TEST_F(StatusTest, TheSheetFromTheHub) {
    useOffscreenView();
    eng::Store* s = store();
    s->setInt(SK::kStSoul, 1000);  // the package: rank 19 (928) to rank 20 (1028)
    // The rank follows from the souls: 1000 lies between 928 and 1028, so opening the sheet must
    // replace the 9 with 19 and show 28 souls to the next rank.
    s->setInt(SK::kSoulRank, 9);   // disagrees with the souls
    s->setInt(SK::kCrClearStage, 33);
    s->setInt(SK::kMaxFloor, 77);
    s->setInt(SK::kKillZako, 400);
    s->setInt(SK::kKillBoss, 21);
    s->setInt(SK::kReinCnt, 6);
    // The sheet counts kinds, not pieces: amounts of 2 and 1 under two keys show as 2/80.
    s->setInt(SK::indexed(SK::kHihouKeyPre, 3), 2);
    s->setInt(SK::indexed(SK::kHihouKeyPre, 70), 1);
    // The bonus lasts 1800 seconds from its start, which leaves 65 here, shown as "1:5" without a
    // leading zero.
    s->setInt(SK::kAfterReinBonusStartTime, int(kNow - 1800 + 65));
    s->setString(SK::kPlayerName, "勇者");
    s->flush();
    HomeScene* h = openHub();
    tap(findButton(h, HomeScene::kBtnStatus));
    step();
    auto* st = dynamic_cast<StatusLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->soulRank, 19);
    {
        eng::Store fresh;
        ASSERT_TRUE(fresh.open(s->path()));
        EXPECT_EQ(fresh.getInt(SK::kSoulRank, 0), 19);  // corrected and flushed
    }
    const auto texts = labelsOf(st);
    for (const char* t :
         {"ソウルランク:19", "次のランクまで:28", "0.69", "+ 9.5％", "現在の階層:33", "最大到達階:77",
          "転生回数:6", "倒した敵の数:421", "倒したボスの数:21", "秘宝取得数:2/80", "1:5"})
        EXPECT_TRUE(contains(texts, t)) << t;
    // No guild is stored, so its section is missing and the sheet is 1750 high; with a guild it is
    // 2250.
    EXPECT_FALSE(contains(texts, "ギルド名:"));
    EXPECT_EQ(st->content()->getContentSize().height, 1750);
    screenshot("status_page.png");
    dynamic_cast<eng::ScrollView*>(st->getChildByTag(StatusLayer::kTagSheet))
        ->setContentOffset(eng::Vec2(0, 0));
    screenshot("status_profile.png");

    // The name is cut at 16 characters, never inside one; closing stores both texts.
    auto* name = st->content()->getChildByTag<eng::EditBox>(StatusLayer::kTagNameBox);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), "勇者");
    // Two characters are there already, so 14 of the 17 inserted ones fit and the last three are
    // dropped.
    name->insertText("あいうえおかきくけこさしすせそたち");
    EXPECT_EQ(name->getText(), "勇者あいうえおかきくけこさしすせ");
    auto* comment = st->content()->getChildByTag<eng::EditBox>(StatusLayer::kTagCommentBox);
    comment->setText("");
    st->pushOrderOpenSetBtn(findButton(st, StatusLayer::kTagRadio0));  // below the window
    tap(findButton(st, StatusLayer::kTagClose));
    step();
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(s->getString(SK::kPlayerName, ""), "勇者あいうえおかきくけこさしすせ");
    // The default "x" tells a stored empty comment from a key that was never written.
    EXPECT_EQ(s->getString(SK::kStHitokoto, "x"), "");
    EXPECT_EQ(s->getInt(SK::kOrderOpenSetting, -1), 0);
}

// With a guild stored the sheet gains its section, and the bonus time label must disappear once
// the time runs out while the sheet is open.
TEST_F(StatusTest, GuildSectionAndTheBonusTimeEnding) {
    eng::Store* s = store();
    s->setString(SK::kMyOfficeObjId, "office-1");
    s->setString(SK::kMyOfficeName, "北の砦");
    s->setInt(SK::kMyOfficeRank, 7);
    // Counting as 50 gives the factor 0.5 in the bonus below: 7 x 0.5 x 0.5 = 1.75, shown as 1.8.
    s->setInt(SK::kMyOfficeInvestmentRank, -1);  // counts as 50
    // One second of the bonus is left when the sheet opens, so the label is visible at first.
    s->setInt(SK::kAfterReinBonusStartTime, int(kNow - 1800 + 1));
    s->flush();
    HomeScene* h = openHub();
    tap(findButton(h, HomeScene::kBtnStatus));
    step();
    auto* st = dynamic_cast<StatusLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->content()->getContentSize().height, 2250);
    const auto texts = labelsOf(st);
    EXPECT_TRUE(contains(texts, "ギルド名:北の砦"));
    EXPECT_TRUE(contains(texts, "+ 1.8％"));  // 7 x 0.5 x 0.5
    EXPECT_TRUE(contains(texts, "- 1.8％"));
    eng::Label* time = st->content()->getChildByTag<eng::Label>(StatusLayer::kTagBonusTime);
    EXPECT_TRUE(time->isVisible());
    // Moves the clock one second past the end; the frames stepped next let the open sheet notice
    // it.
    eng::Clock::set(kNow + 2);
    step(40);
    EXPECT_FALSE(time->isVisible());
}

}  // namespace
