// The hub's timers: the frame counters, the party walk, the clock verdict, the day change with the
// login bonus and the daily resets, and the experience of lagging party members.
#include <array>
#include <climits>
#include <random>

#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/ui/AlertLayer.h"

using namespace home_test;
using eng::Vec2;

namespace {

// A hub that notes the update on which each counter fires.
class CountingHome : public HomeScene {
public:
    int updates = 0;
    std::vector<int> walks, circles, villagers;
    void update(float dt) override {
        ++updates;
        HomeScene::update(dt);
    }
    void moveCharacter(int member) override {
        if (member == 0) walks.push_back(updates);
        HomeScene::moveCharacter(member);
    }
    void advanceMahojin() override { circles.push_back(updates); }
    void createVillager() override { villagers.push_back(updates); }
};

class TimersTest : public HomeFixture {
protected:
    void finishTutorial() {
        gm()->tutorialNo[0] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->flush();
    }
    // Party members 0, 1, 2 (characters 0, 1, 2) at these levels and needs.
    void setParty(std::array<int, 3> lv, std::array<int, 3> need) {
        for (int i = 0; i < 3; ++i) {
            store()->setInt("key_chara_lv_pre_" + std::to_string(i), lv[i]);
            store()->setInt("key_chara_need_exp_" + std::to_string(i), need[i]);
        }
        store()->flush();
    }
    // A seed whose fresh engine's first draw, as a fraction of 2^32, lies in [lo, hi).
    static uint32_t seedFor(double lo, double hi) {
        for (uint32_t s = 1;; ++s) {
            std::mt19937 e(s);
            const double u = e() / 4294967296.0;
            if (u >= lo && u < hi) return s;
        }
    }
    static void setDate(int64_t epoch) { eng::Clock::set(epoch); }
};

TEST_F(TimersTest, TheFrameCountersFireOnFrames122And61And38) {
    finishTutorial();
    CountingHome* h = openHubAs<CountingHome>(false);
    step(244 - h->updates);
    ASSERT_EQ(h->updates, 244);
    EXPECT_EQ(h->walks, (std::vector<int>{122, 244}));
    EXPECT_EQ(h->circles, (std::vector<int>{61, 122, 183, 244}));
    EXPECT_EQ(h->villagers, (std::vector<int>{38, 76, 114, 152, 190, 228}));
}

TEST_F(TimersTest, ThePartyWalksOneTileAtATimeAndNeverOntoABlockedTile) {
    finishTutorial();
    HomeScene* h = openHub();
    auto* chara = h->getChildByTag<eng::Sprite>(HomeScene::kTagParty0);
    ASSERT_NE(chara, nullptr);
    auto place = [&](int row, int col) {
        h->charaRow[0] = row;
        h->charaCol[0] = col;
        chara->stopAllActions();
        chara->setPosition(h->charaPos[row][col]);
    };
    // Row 9, column 3 is free; row 10 (the buttons' row) is blocked.
    ASSERT_NE(h->charaPos[9][3], Vec2(0, 0));
    ASSERT_EQ(h->charaPos[10][3], Vec2(0, 0));

    // A step to the right: one second's walk on the sheet's right-walking row.
    place(9, 3);
    eng::Random::script({seedFor(0, 0.2)});
    h->moveCharacter(0);
    EXPECT_EQ(h->charaCol[0], 4);
    EXPECT_EQ(h->charaRow[0], 9);
    step(30);
    EXPECT_EQ(chara->getTextureRect().origin.y, 150);
    step(35);
    EXPECT_EQ(chara->getPosition(), h->charaPos[9][4]);

    // Down into the blocked row: dropped.
    place(9, 3);
    eng::Random::script({seedFor(0.6, 0.8)});
    h->moveCharacter(0);
    EXPECT_EQ(h->charaRow[0], 9);
    EXPECT_EQ(chara->getNumberOfRunningActions(), 0u);

    // Right from the last column: clamped, so no move.
    place(9, 11);
    eng::Random::script({seedFor(0, 0.2)});
    h->moveCharacter(0);
    EXPECT_EQ(h->charaCol[0], 11);
    EXPECT_EQ(chara->getNumberOfRunningActions(), 0u);

    // Up: the walking-up row of the sheet.
    place(9, 3);
    eng::Random::script({seedFor(0.4, 0.6)});
    h->moveCharacter(0);
    EXPECT_EQ(h->charaRow[0], 8);
    step(2);
    EXPECT_EQ(chara->getTextureRect().origin.y, 225);
}

TEST_F(TimersTest, TheClockStateFollowsTheLastAnswer) {
    finishTutorial();
    struct Case {
        Clock answer;
        const char* language;
        bool want;
    };
    for (const Case& c :
         {Case{Clock::OK, "ja", true}, Case{Clock::Un, "ja", true}, Case{Clock::NG, "ja", false},
          Case{Clock::NG, "en", true}, Case{Clock::OK, "en", true}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(int(c.answer)));
        gm()->timeCheckAllOkFlg = std::string(c.language) != "ja";
        answerClock(c.answer);
        // Asked before any frame ran: an answer only arrives in a frame, so none can be there yet
        // (after a frame it might already be, on a loaded machine).
        HomeScene* h = HomeScene::create();
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->getTimeCheckResult());  // not answered yet
        runHub(h, true);
        EXPECT_EQ(h->getTimeCheckResult(), c.want);
        EXPECT_EQ(h->timeCheckDoneFlg, 1);
    }
    // Back from the background: a new check, and no verdict until it answers.
    gm()->timeCheckAllOkFlg = 0;
    answerClock(Clock::OK);
    HomeScene* h = openHub();
    const int asked = ntp_->requestCount("/cgi-bin/ntp");
    ASSERT_TRUE(h->getTimeCheckResult());
    h->enterForground();
    EXPECT_TRUE(logged("enterForground"));
    EXPECT_FALSE(h->getTimeCheckResult());
    EXPECT_EQ(h->timeOkFlg, 1);  // the last verdict stays
    deliverClock();
    EXPECT_TRUE(h->getTimeCheckResult());
    EXPECT_EQ(ntp_->requestCount("/cgi-bin/ntp"), asked + 1);
}

TEST_F(TimersTest, TheDayChangeGivesTheNextLoginBonusDay) {
    finishTutorial();
    // 12:00 UTC on the given dates.
    struct Case {
        const char* name;
        int64_t now;
        int last;
        int cnt;
        int wantDay;
    };
    const int64_t d0131 = kNow, d0201 = kNow + 86400, d0101 = kNow - 30 * 86400;
    const std::vector<Case> cases = {
        {"across a month boundary", d0201, 20240131, 3, 4},
        {"a two-day gap across a month boundary", d0201, 20240130, 3, 1},
        {"a two-day gap within a month", d0131, 20240129, 2, 1},
        {"after day 7", d0131, 20240130, 7, 1},
        {"day 6 to 7", d0131, 20240130, 6, 7},
        {"the date moved back", d0131, 20240202, 2, 1},
        {"across a year boundary", d0101, 20231231, 1, 2},
    };
    // What each day pays: cubes, each gem, magic sand.
    const int cubes[8] = {0, 30, 0, 50, 0, 0, 0, 100};
    const int gems[8] = {0, 0, 0, 0, 800, 0, 1000, 0};
    const int sand[8] = {0, 0, 6000, 0, 0, 9000, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDate(c.now);
        const int today = CommonUtils::getNowDate();
        store()->setInt("key_last_login_bonus_date", c.last);
        store()->setInt("key_login_bonus_date_cnt", c.cnt);
        store()->setInt("key_play_day_cnt", 4);
        store()->setInt("key_day_kill_zako", 9);
        store()->setInt("key_day_archive_get_pre1", 1);
        store()->setInt("key_daily_archive_set_date", 20230101);
        for (const char* k : {"key_st_crystal", "key_st_gem_0", "key_st_gem_2", "key_st_magic_sand"})
            store()->setInt(k, 0);
        store()->flush();
        answerClock(Clock::OK);
        HomeScene* h = openHub();
        EXPECT_EQ(store()->getInt("key_login_bonus_date_cnt", -1), c.wantDay);
        EXPECT_EQ(store()->getInt("key_last_login_bonus_date", -1), today);
        EXPECT_EQ(store()->getInt("key_play_day_cnt", -1), 5);
        EXPECT_EQ(store()->getInt("key_st_crystal", -1), cubes[c.wantDay]);
        EXPECT_EQ(store()->getInt("key_st_gem_0", -1), gems[c.wantDay]);
        EXPECT_EQ(store()->getInt("key_st_gem_2", -1), gems[c.wantDay]);
        EXPECT_EQ(store()->getInt("key_st_magic_sand", -1), sand[c.wantDay]);
        EXPECT_EQ(labelText(h, HomeScene::kTagCube), std::to_string(cubes[c.wantDay]));
        // The daily achievements start again.
        EXPECT_EQ(store()->getInt("key_day_kill_zako", -1), 0);
        EXPECT_EQ(store()->getInt("key_day_archive_get_pre1", -1), 0);
        EXPECT_EQ(store()->getInt("key_day_archive_cnt_pre0", -1), 50);
        EXPECT_EQ(store()->getInt("key_day_archive_cnt_pre1", -1), 2);
        EXPECT_EQ(store()->getInt("key_day_archive_type_pre2", -1), 2);
        EXPECT_EQ(store()->getInt("key_daily_archive_set_date", -1), today);

        // A second catch-up the same day changes nothing.
        h->enterForground();
        deliverClock();
        EXPECT_EQ(store()->getInt("key_play_day_cnt", -1), 5);
        EXPECT_EQ(store()->getInt("key_st_crystal", -1), cubes[c.wantDay]);
    }
}

TEST_F(TimersTest, LoginDaysFromTheStoredDates) {
    struct Case {
        int today, last, cnt, want;
    };
    for (const Case& c :
         {Case{20240201, 20240131, 3, 4}, Case{20240201, 20240130, 3, 1}, Case{20240115, 20240114, 1, 2},
          Case{20240115, 20240113, 5, 1}, Case{20240115, 20240114, 7, 1}, Case{20240115, 20240114, 0, 1},
          Case{20240301, 20240229, 2, 3}, Case{20230301, 20230228, 2, 3}, Case{20240115, 20240114, 9, 1},
          Case{20240115, 20240114, -3, 1}}) {
        SCOPED_TRACE(std::to_string(c.today) + " " + std::to_string(c.last) + " " + std::to_string(c.cnt));
        EXPECT_EQ(HomeScene::getLoginBonusDay(c.today, c.last, c.cnt), c.want);
    }
    EXPECT_EQ(HomeScene::getDiffSec(20240131, 20240201), 86400);
    EXPECT_EQ(HomeScene::getDiffSec(20240130, 20240201), 172800);
    EXPECT_EQ(HomeScene::getDiffSec(20231231, 20240101), 86400);
    EXPECT_EQ(HomeScene::getDiffSec(20240201, 20240131), -86400);
    EXPECT_EQ(HomeScene::getDiffSec(2024013, 20240201), 0);  // not a date: logged, no difference
}

TEST_F(TimersTest, AWrongClockBlocksEveryDatedStep) {
    finishTutorial();
    setParty({10, 5, 5}, {146, 100000, 100000});
    store()->setInt("key_last_login_bonus_date", 20240130);
    store()->setInt("key_login_bonus_date_cnt", 2);
    store()->setInt("key_play_day_cnt", 4);
    store()->setInt("key_day_kill_zako", 9);
    store()->setInt("key_daily_archive_set_date", 20240130);
    store()->setInt("key_save_time", int(kNow - 3600));
    store()->flush();
    answerClock(Clock::NG);
    HomeScene* h = openHub();
    step(20);
    EXPECT_FALSE(h->getTimeCheckResult());
    EXPECT_EQ(h->timeOkFlg, 0);
    EXPECT_EQ(store()->getInt("key_login_bonus_date_cnt", -1), 2);
    EXPECT_EQ(store()->getInt("key_last_login_bonus_date", -1), 20240130);
    EXPECT_EQ(store()->getInt("key_play_day_cnt", -1), 4);
    EXPECT_EQ(store()->getInt("key_day_kill_zako", -1), 9);
    EXPECT_EQ(store()->getInt("key_daily_archive_set_date", -1), 20240130);
    EXPECT_EQ(store()->getInt("key_st_crystal", 0), 0);
    EXPECT_EQ(store()->getInt("key_save_time", -1), int(kNow - 3600));
    EXPECT_EQ(h->partyNeedExp[1], 100000);  // no offline experience
    EXPECT_FALSE(h->isLoginBonusPending());

    // The same store on a device not set to Japanese: the wrong clock passes.
    gm()->timeCheckAllOkFlg = 1;
    h = openHub();
    EXPECT_TRUE(h->getTimeCheckResult());
    EXPECT_TRUE(logged("timecheckresult allOk"));
    EXPECT_EQ(store()->getInt("key_login_bonus_date_cnt", -1), 3);
    EXPECT_EQ(store()->getInt("key_play_day_cnt", -1), 5);
    EXPECT_EQ(h->partyNeedExp[1], 100000 - 3600);
}

TEST_F(TimersTest, ADayChangeWaitsForAnOpenPopupInsteadOfTakingItDown) {
    finishTutorial();
    store()->setInt("key_last_login_bonus_date", 20240130);
    store()->setInt("key_login_bonus_date_cnt", 2);
    store()->setInt("key_day_kill_zako", 9);
    store()->flush();
    HomeScene* h = openHub(false);
    // A popup that still owes the player its reward (a movie under way, say) is open.
    AlertLayer* owing = AlertLayer::create();
    owing->createMoviePlayBtn(Vec2(320, 400));
    h->addChild(owing, 13, popupTag);
    deliverClock();
    step(30);
    EXPECT_EQ(h->getChildByTag(popupTag), owing);
    EXPECT_TRUE(h->isLoginBonusPending());
    EXPECT_EQ(store()->getInt("key_login_bonus_date_cnt", -1), 2);
    EXPECT_EQ(store()->getInt("key_st_crystal", 0), 0);
    EXPECT_EQ(store()->getInt("key_day_kill_zako", -1), 0);  // the daily reset does not wait

    // A kill now keeps the day's count: a later catch-up does not reset it again.
    store()->setInt("key_day_kill_zako", 3);
    owing->removeFromParent();
    step();
    EXPECT_FALSE(h->isLoginBonusPending());
    EXPECT_EQ(store()->getInt("key_login_bonus_date_cnt", -1), 3);
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 50);
    EXPECT_EQ(store()->getInt("key_last_login_bonus_date", -1), kToday);
    EXPECT_EQ(store()->getInt("key_day_kill_zako", -1), 3);
}

TEST_F(TimersTest, OfflineExperienceLiftsTheLaggingMembersUpToTheTopMember) {
    finishTutorial();
    // Member 0 is the top member (level 10); member 1 needs little, member 2 a lot.
    setParty({10, 5, 5}, {146, 10, 100000});
    store()->setInt("key_save_time", int(kNow - 3600));
    store()->flush();
    HomeScene* h = openHub();
    // One hour at a step of 1 (level 10's need 146 / 172800, at least 1).
    EXPECT_EQ(h->partyLv[0], 10);
    EXPECT_EQ(h->partyNeedExp[0], 146);
    EXPECT_EQ(h->partyLv[1], 10);  // would be far past level 10, stops at the top member
    EXPECT_EQ(h->partyNeedExp[1], CommonUtils::getNeedExpForLv(10));
    EXPECT_EQ(h->partyLv[2], 5);
    EXPECT_EQ(h->partyNeedExp[2], 100000 - 3600);
    EXPECT_EQ(store()->getInt("key_save_time", 0), int(kNow));
    const auto texts = labelsOf(h);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+3600"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "LevelUp"), texts.end());

    // The running hub adds one second's worth every 61 frames.
    step(61);
    EXPECT_EQ(h->partyNeedExp[2], 100000 - 3601);
    // Leaving saves it.
    h->saveData();
    EXPECT_EQ(store()->getInt("key_chara_lv_pre_1", 0), 10);
    EXPECT_EQ(store()->getInt("key_chara_need_exp_2", 0), 100000 - 3601);
}

TEST_F(TimersTest, TimeAwayThatIsNegativeOrHugeGivesNoNegativeExperienceAndNoOverflow) {
    finishTutorial();
    // The clock was moved back an hour since the last save.
    setParty({10, 5, 5}, {146, 10, 100000});
    store()->setInt("key_save_time", int(kNow + 3600));
    store()->flush();
    HomeScene* h = openHub();
    EXPECT_EQ(h->partyLv[1], 5);
    EXPECT_EQ(h->partyNeedExp[1], 10);
    EXPECT_EQ(h->partyNeedExp[2], 100000);
    EXPECT_EQ(store()->getInt("key_save_time", 0), int(kNow));

    // A save time far in the past: the amount stops at what 32 bits hold.
    store()->setInt("key_save_time", INT_MIN);
    setParty({999, 998, 5}, {1, -5, 100000});
    h = openHub();
    EXPECT_EQ(h->partyLv[1], 999);
    EXPECT_EQ(h->partyNeedExp[1], INT_MIN);  // a member that reaches 999 keeps its (clamped) need
    EXPECT_EQ(h->partyLv[2], 999);
    EXPECT_EQ(h->partyNeedExp[2], CommonUtils::getNeedExpForLv(999));
}

TEST_F(TimersTest, ExperienceOfLaggingMembersCases) {
    finishTutorial();
    HomeScene* h = openHub();
    struct Case {
        const char* name;
        std::array<int, 3> lv, need;
        int seconds;
        std::array<int, 3> wantLv, wantNeed;
    };
    const std::vector<Case> cases = {
        {"all at one level", {5, 5, 5}, {10, 10, 10}, 100, {5, 5, 5}, {10, 10, 10}},
        {"998 below 999 keeps its surplus", {999, 998, 1}, {1, 5, 50}, 10, {999, 999, 1}, {1, -5, 40}},
        {"a tie at the top", {7, 7, 3}, {9, 9, 9}, 8, {7, 7, 3}, {9, 9, 1}},
        {"the top member is the first of the highest", {3, 7, 7}, {9, 9, 9}, 1, {3, 7, 7}, {8, 9, 9}},
        {"one level up, the surplus dropped", {10, 5, 5}, {146, 5, 82}, 20, {10, 6, 5}, {146, 94, 62}},
        {"negative time", {10, 5, 5}, {146, 30, 30}, -50, {10, 5, 5}, {146, 30, 30}},
        // A need paid exactly (0 left) is a level-up, at the first level and inside the climb.
        {"a need of exactly 0", {10, 5, 5}, {146, 20, 82}, 20, {10, 6, 5}, {146, 94, 62}},
        {"exactly 0 after the next level too",
         {10, 5, 5},
         {146, 10, 500},
         104,
         {10, 7, 5},
         {146, CommonUtils::getNeedExpForLv(7), 396}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            h->partyLv[i] = c.lv[i];
            h->partyNeedExp[i] = c.need[i];
        }
        h->getExpLowLvChara(c.seconds);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(h->partyLv[i], c.wantLv[i]) << i;
            EXPECT_EQ(h->partyNeedExp[i], c.wantNeed[i]) << i;
        }
    }
}

}  // namespace

namespace {

// The game may be closed on the hub at any moment after the catch-up: the experience it paid and
// the new save time reach the disk in the same flush.
TEST_F(TimersTest, OfflineExperienceIsOnDiskWithTheNewSaveTime) {
    finishTutorial();
    setParty({30, 5, 29}, {500, 700, 1500});
    store()->setInt("key_save_time", int(kNow - 1000));
    store()->flush();
    HomeScene* h = openHub();
    ASSERT_EQ(h->partyLv[0], 30);
    eng::Store disk;  // a second reader of the file sees only what was flushed
    ASSERT_TRUE(disk.open(store()->path()));
    EXPECT_EQ(disk.getInt("key_save_time", 0), int(kNow));
    for (int i = 1; i < 3; ++i) {
        const std::string no = std::to_string(i);
        EXPECT_EQ(disk.getInt("key_chara_lv_pre_" + no, 0), h->partyLv[i]) << i;
        EXPECT_EQ(disk.getInt("key_chara_need_exp_" + no, 0), h->partyNeedExp[i]) << i;
    }
    EXPECT_NE(h->partyNeedExp[1], 700);  // the catch-up did pay something
}

}  // namespace
