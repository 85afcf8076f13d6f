// The magic circles on the hub driven headless on the engine clock: releases, the monster choice,
// growth, halving and finishing, the training fight with scripted presses, the result and the empty
// circle, the save file, a kill with the result open, the day change over an open fight, screenshots.
#include <random>
#include <set>

#include "HomeFixture.h"
#include "core/CommonUtils.h"
#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "home/DrillDetailLayer.h"
#include "home/DrillLayer.h"
#include "home/DrillSelectLayer.h"
#include "home/EnseiResultLayer.h"
#include "home/EnseiRules.h"
#include "support/KillMidway.h"
#include "support/TutorialHand.h"

using namespace home_test;
using eng::Vec2;

namespace {

// Drives the hub scene through taps and frames and compares three places that must agree: the
// circle records in `mahojinInfo`, the plist of the circles, and the store with cubes, sand and
// party levels. Tests prepare the store or the plist first and then open the hub, which loads
// them. `step` runs frames for popups, the gauge and the periodic circle check, while growth time
// moves only through `eng::Clock::advance`, so a test needs both before a grown circle turns
// ready.
class DrillTest : public HomeFixture {
protected:
    // Both tutorials are put at 99, in memory and in the store, so no tutorial page gets in the
    // way of the taps. The tutorial tests set `tutorialNo[1]` back themselves, after opening the
    // hub.
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        gm()->tutorialNo[1] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->setInt("key_tutorial_2_no", 99);
        store()->setInt("key_story_hihou_key_0", 1);  // the circles are in use
        store()->setBool("key_ad_disp_movie", false);
        store()->flush();
    }
    static eng::MenuItem* circle(HomeScene* h, int n) {
        return findButton(h->getChildByTag(HomeScene::kTagMahojinMenu), HomeScene::kBtnMahojin0 + n);
    }
    // Null for an empty circle, which the tests use as the sign that no monster is shown.
    static eng::Node* monster(HomeScene* h, int n) {
        return h->getChildByTag(HomeScene::kTagMahojinMonster0 + n);
    }
    template <class T>
    static T* popupOf(HomeScene* h) {
        return h->getChildByTag<T>(popupTag);
    }
    // Read from disk at each call, so it shows what was really saved and not what the hub holds in
    // memory.
    eng::ValueMap plist() const {
        return eng::Files::get()->readPlistMap(eng::Files::get()->getWritablePath() +
                                               "drillMonsterData.plist");
    }
    int entry(int n, const std::string& key) const {
        // Kept in a local so that the maps reached through `mapValue()` stay alive along the
        // chain. A missing key makes `at` throw and fails the test.
        const eng::ValueMap root = plist();
        return root.at("drillMonsterListMap")
            .mapValue()
            ->at(std::to_string(n))
            .mapValue()
            ->at(key)
            .asInt(-999);
    }
    // The file alone is not enough: the store flag marks that circle data exists. A failed write
    // leaves this helper before the flag is set, but the calling test goes on.
    void writePlist(const eng::ValueMap& list) {
        eng::ValueMap root;
        root["drillMonsterListMap"] = list;
        ASSERT_TRUE(eng::Files::get()->writePlist(
            root, eng::Files::get()->getWritablePath() + "drillMonsterData.plist"));
        store()->setBool(StoreKeys::kDrillMonsterDataExist, true);
        store()->flush();
    }
    // The level also fills enemyRank, and both times get the same value, so an entry with needTime
    // 300 is worth 6 x 300 = 1800 sand.
    static eng::ValueMap circleEntry(int status, int no, int lv, int start, int needTime) {
        eng::ValueMap e;
        e["mahojinStatus"] = status;
        e["enemyNo"] = no;
        e["enemyRank"] = lv;
        e["enemyLv"] = lv;
        e["createStartTime"] = start;
        e["needTime"] = needTime;
        e["initNeedTime"] = needTime;
        e["tanshukuKbn"] = 0;
        return e;
    }
    static int64_t sand() {
        const MValue m = loadMValue(MValueKeys::magicSand());
        // The amount is split into millions and a rest: mega 2 and value 5 make 2000005. Widened
        // before the product so that large amounts do not overflow int.
        return int64_t{m.mega} * 1000000 + m.value;
    }
    // Taps the fight's attack button after `frames` frames of the gauge; the gauge it stopped at.
    static float pressAfter(DrillLayer* f, int frames) {
        step(frames);
        auto* g = f->getChildByTag<eng::ProgressBar>(DrillLayer::kTagGauge);
        // Read before the tap, as the damage is compared with the gauge at the very moment of the
        // press. -1 stands for a missing gauge.
        const float at = g ? g->getPercentage() : -1;
        tap(findButton(f, DrillLayer::kBtnAttack));
        return at;
    }
    // Steps until the next member's turn begins (the attack button is back); the frames it took.
    static int waitTurn(DrillLayer* f) {
        int frames = 0;
        // The limit ends the wait if the turn never comes; the caller then gets 200, which no
        // expected frame count matches.
        while (frames < 200 && !findButton(f, DrillLayer::kBtnAttack)->isVisible()) {
            step();
            ++frames;
        }
        return frames;
    }
    // A strong party (level 500) so that a fight is won.
    void strongParty() {
        for (int n = 0; n < 3; ++n) store()->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, n), 500);
        store()->flush();
    }
};

TEST_F(DrillTest, ReleasesGoInOrderForTheirPrice) {
    // The five prices 30 + 100 + 300 + 800 + 1500 add up to 2730, so 5 cubes are left at the end.
    store()->setInt(StoreKeys::kStCrystal, 2735);
    store()->flush();
    HomeScene* h = openHub();
    // Only the next locked circle is offered; the one after it stays hidden until this one is
    // released.
    EXPECT_TRUE(circle(h, 1)->isVisible());
    EXPECT_FALSE(circle(h, 2)->isVisible());
    EXPECT_FALSE(circle(h, 2)->isEnabled());
    h->pushMahojin(3);  // hidden: nothing
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);

    int cubes = 2735;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        tap(circle(h, n));
        step();
        auto* confirm = popupOf<AlertLayer>(h);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->getLocalZOrder(), 13);
        const auto texts = labelsOf(confirm);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "魔法陣を解放しますか。"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "x " + std::to_string(drill::kReleasePrice[n])),
                  texts.end());
        tap(findButton(confirm, AlertLayer::kTagYesMain));
        step();
        cubes -= drill::kReleasePrice[n];
        EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, 0), cubes);
        // The store holds the number of released circles, not the index of the last one: releasing
        // circle 1 writes 2.
        EXPECT_EQ(store()->getInt(StoreKeys::kReleaseMahojin, 0), n + 1);
        EXPECT_EQ(h->releaseMahojinCnt, n + 1);
        EXPECT_EQ(labelText(h, HomeScene::kTagCube), CommonUtils::formatNumber(cubes));
        if (n < 5) {
            EXPECT_TRUE(circle(h, n + 1)->isVisible());
        }
    }
    EXPECT_EQ(cubes, 5);
}

TEST_F(DrillTest, AReleaseChecksTheCubesFirst) {
    // One cube less than the price of circle 1.
    store()->setInt(StoreKeys::kStCrystal, 29);
    store()->flush();
    HomeScene* h = openHub();
    tap(circle(h, 1));
    step();
    auto* confirm = popupOf<AlertLayer>(h);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(findButton(confirm, AlertLayer::kTagYesMain)->isEnabled());
    eng::MessageBox::clearRecorded();
    // Called directly because the disabled button would swallow a tap; the handler has to check
    // the cubes on its own as well.
    h->afterConfirmYes();  // even when asked: not paid for, not released, and said why
    EXPECT_EQ(eng::MessageBox::recorded(), std::vector<std::string>{"キューブが足りません。"});
    EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, 0), 29);
    EXPECT_EQ(h->releaseMahojinCnt, 1);
    // Still the default 0: the count of 1 in memory is the free first circle and was never
    // written.
    EXPECT_EQ(store()->getInt(StoreKeys::kReleaseMahojin, 0), 0);
}

TEST_F(DrillTest, FromTheHubChooseWaitFightAndEmpty) {
    strongParty();
    HomeScene* h = openHub();
    tap(circle(h, 0));
    step();
    auto* choice = popupOf<DrillSelectLayer>(h);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->candidates.size(), 6u);
    std::set<int> nos;
    for (const auto& c : choice->candidates) nos.insert(c.no);
    EXPECT_EQ(nos.size(), 6u);
    // The candidate that grows longest (rank-0 monsters grow for no time at all).
    size_t pick = 0;
    for (size_t i = 0; i < choice->candidates.size(); ++i)
        if (choice->candidates[i].makeTime > choice->candidates[pick].makeTime) pick = i;
    // A copy, since the popup that owns the candidates is gone after the tap.
    const drill::Candidate picked = choice->candidates[pick];
    tap(findButton(choice, DrillSelectLayer::kBtnCandidate0 + int(pick)));
    step();
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);

    // Growing: saved, shown faint, turning.
    const mahojinRecord& m = h->mahojinInfo[0];
    EXPECT_EQ(m.mahojinStatus, 1);
    EXPECT_EQ(m.enemyNo, picked.no);
    EXPECT_EQ(m.enemyLv, picked.lv);
    EXPECT_EQ(m.needTime, picked.makeTime);
    EXPECT_EQ(entry(0, "mahojinStatus"), 1);
    EXPECT_EQ(entry(0, "createStartTime"), kNow);
    EXPECT_EQ(entry(0, "initNeedTime"), picked.makeTime);
    EXPECT_TRUE(store()->getBool(StoreKeys::kDrillMonsterDataExist, false));
    ASSERT_NE(monster(h, 0), nullptr);
    EXPECT_EQ(monster(h, 0)->getOpacity(), 0);
    ASSERT_GT(picked.makeTime, 4);

    // Ready only once the time is over.
    eng::Clock::advance(picked.makeTime);
    step(61);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 1);
    EXPECT_EQ(monster(h, 0)->getOpacity(), 255);
    eng::Clock::advance(1);
    step(61);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 2);

    // The fight: three presses at chosen frames.
    tap(circle(h, 0));
    step();
    auto* fight = popupOf<DrillLayer>(h);
    ASSERT_NE(fight, nullptr);
    const int hp = fight->enemyHp;
    EXPECT_EQ(hp, CommonUtils::getMonsterInfoForLv(picked.no, picked.lv, 0, 0).hp);
    tap(findButton(fight, DrillLayer::kBtnStart));
    step();
    const float at0 = pressAfter(fight, 0);  // at once: the gauge stands near 0
    ASSERT_EQ(fight->damages.size(), 1u);
    // The product is cut to an int, as in the fight: an attack of 240 at a gauge of 50 takes 120
    // HP.
    EXPECT_EQ(fight->damages[0], int(fight->party[0].attack * (double(at0) / 100)));
    EXPECT_NEAR(waitTurn(fight), 72, 2);  // 1.2 s later the next member's turn
    EXPECT_EQ(fight->attackCharaIdx, 1);
    const float at1 = pressAfter(fight, 30);  // half a second into the sweep
    // The gauge fills in about 60 frames, so 30 frames bring it to 50.
    EXPECT_NEAR(at1, 50, 2);
    EXPECT_EQ(fight->damages[1], int(fight->party[1].attack * (double(at1) / 100)));
    // Skipped when two blows were enough, since no third turn comes then.
    if (fight->enemyHp > 0) {
        // The third blow as in the training tutorial, which always kills.
        waitTurn(fight);
        // Set only around this one press and put back at once, so that the result popup and the
        // hub do not run as part of the tutorial.
        gm()->tutorialNo[1] = 7;
        pressAfter(fight, 58);
        gm()->tutorialNo[1] = 99;
        EXPECT_EQ(fight->damages.size(), 3u);
    }
    const int exp =
        fight->enemyHp == 0 ? CommonUtils::getMonsterInfoForLv(picked.no, picked.lv, 0, 0).exp : 0;
    ASSERT_EQ(fight->enemyHp, 0) << "a party of level 500 wins";
    step(125);  // 2 s after the last blow

    // The result: paid as it opens, the circle emptied with it.
    auto* result = popupOf<EnseiResultLayer>(h);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->resultKbn, 1);
    EXPECT_EQ(sand(), int64_t{6} * picked.makeTime);
    EXPECT_EQ(store()->getInt(StoreKeys::kDrillCnt, 0), 1);
    EXPECT_EQ(entry(0, "mahojinStatus"), 0);
    EXPECT_EQ(entry(0, "enemyNo"), -1);
    // The expected levels come from the same hand-out rule the game uses, applied to three members
    // at level 500. `expHandOut` changes `want` in place.
    ensei::ExpMember want[3];
    for (int i = 0; i < 3; ++i) want[i] = {i, 500, -1, CommonUtils::getNeedExpForLv(500)};
    ensei::expHandOut(exp, want, false);
    // With no experience the comparison below would hold even if nothing had been handed out.
    ASSERT_GT(exp, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, i), 0), want[i].lv);
        EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, i), 0), want[i].needExp);
    }
    tap(findButton(result, EnseiResultLayer::kBtnClose));
    step(10);
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(monster(h, 0), nullptr);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 0);
    EXPECT_EQ(sand(), int64_t{6} * picked.makeTime);  // nothing more at the close
    // The millions are passed as 0, so this holds for rewards below 1000000.
    EXPECT_EQ(labelText(h, HomeScene::kTagMagicSand), CommonUtils::formatNumber(0, int(6 * picked.makeTime)));
}

TEST_F(DrillTest, TheGaugeDecidesTheDamageAndALossPaysNothing) {
    HomeScene* h = openHub();
    // The choice popup is bypassed here, so the circle that `afterDrillSelectLayer` fills has to
    // be selected by hand.
    h->selectMahojinNo = 0;
    // The strongest monster of the table for a first-run party.
    int strongest = 0;
    for (int k = 0; k < kMonsterMstCount; ++k)
        if (CommonUtils::getMonsterInfo(k).hp > CommonUtils::getMonsterInfo(strongest).hp) strongest = k;
    h->afterDrillSelectLayer(strongest, 800, 60);
    // One second more than the growth of 60, as a circle with 0 seconds left is not ready yet.
    eng::Clock::advance(61);
    step(61);
    ASSERT_EQ(h->mahojinInfo[0].mahojinStatus, 2);
    tap(circle(h, 0));
    step();
    auto* fight = popupOf<DrillLayer>(h);
    ASSERT_NE(fight, nullptr);
    // A full gauge deals a member's attack once, so three perfect blows take at most a tenth of
    // this HP and the loss is certain.
    ASSERT_GT(fight->enemyHp,
              10 * (fight->party[0].attack + fight->party[1].attack + fight->party[2].attack));
    tap(findButton(fight, DrillLayer::kBtnStart));
    step();
    // Pressed at frame 0 the member still uses the turn.
    const float at = pressAfter(fight, 0);
    EXPECT_LT(at, 3);
    EXPECT_EQ(fight->damages[0], int(fight->party[0].attack * (double(at) / 100)));
    EXPECT_FALSE(findButton(fight, DrillLayer::kBtnAttack)->isVisible());
    // More than the 72 frames or so that pass before the next member's turn.
    step(80);
    EXPECT_TRUE(findButton(fight, DrillLayer::kBtnAttack)->isVisible());
    pressAfter(fight, 45);
    step(80);
    pressAfter(fight, 59);
    EXPECT_EQ(fight->damages.size(), 3u);
    // A little over the 2 seconds between the last blow and the result popup.
    step(125);
    auto* result = popupOf<EnseiResultLayer>(h);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->successFlg, 0);
    EXPECT_EQ(labelText(result, EnseiResultLayer::kTagReward0 + int(EnseiResultLayer::kMagicSand)), "x 0");
    EXPECT_EQ(sand(), 0);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 2);  // ready until the result closes

    // The restart movie opens the same fight again, paying nothing.
    tap(findButton(result, EnseiResultLayer::kBtnRestart));
    step(10);
    auto* again = popupOf<DrillLayer>(h);
    ASSERT_NE(again, nullptr);
    // The level chosen above comes back, so the circle's record was not touched by the lost fight.
    EXPECT_EQ(again->monster.lv, 800);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 2);
    EXPECT_EQ(sand(), 0);
    // Closed before the start: the circle stays ready.
    tap(findButton(again, DrillLayer::kBtnClose));
    step();
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 2);
}

TEST_F(DrillTest, HalvingAndFinishingTheGrowth) {
    store()->setInt(StoreKeys::kStCrystal, 100);
    store()->flush();
    HomeScene* h = openHub();
    h->selectMahojinNo = 0;
    h->afterDrillSelectLayer(4, 10, 3600);
    eng::Clock::advance(1000);
    tap(circle(h, 0));
    step();
    auto* detail = popupOf<DrillDetailLayer>(h);
    ASSERT_NE(detail, nullptr);
    // 3600 - 1000 = 2600 seconds, which is 43 minutes and 20 seconds.
    EXPECT_EQ(labelText(detail, DrillDetailLayer::kTimeLabel), "残り時間 : 00:43:20");
    // Priced on the whole needTime and not on what is left: 3600 / 50 = 72, where the remaining
    // 2600 seconds would give 52.
    EXPECT_EQ(detail->needCube, 72);
    tap(findButton(detail, DrillDetailLayer::kBtnMovie));
    step();
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);
    // The movie halves the whole growth time, not the rest. The start stays, so 1800 - 1000 = 800
    // seconds remain.
    EXPECT_EQ(h->mahojinInfo[0].needTime, 1800);
    EXPECT_EQ(entry(0, "needTime"), 1800);
    EXPECT_EQ(entry(0, "tanshukuKbn"), 1);
    EXPECT_EQ(h->getDrillMonsterZanTime(), 800);
    EXPECT_EQ(store()->getInt(StoreKeys::kMovieAd, 0), 1);

    tap(circle(h, 0));
    step();
    detail = popupOf<DrillDetailLayer>(h);
    // tanshukuKbn is 1 after the first movie, and a growth can be halved that way only once.
    EXPECT_FALSE(findButton(detail, DrillDetailLayer::kBtnMovie)->isEnabled());
    tap(findButton(detail, DrillDetailLayer::kBtnCube));
    step();
    reopenStore();  // the price and the finished growth in one flush
    EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, 0), 64);  // needTime 1800: 36 cubes
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 2);
    EXPECT_EQ(entry(0, "needTime"), 0);
    // 2 marks a growth finished with cubes, 1 one halved by a movie.
    EXPECT_EQ(entry(0, "tanshukuKbn"), 2);
    EXPECT_EQ(monster(h, 0)->getOpacity(), 255);
    EXPECT_EQ(labelText(h, HomeScene::kTagCube), "64");
}

// Cube finishes killed at random moments: after the next start's recovery the circle's file and
// the cubes agree, as after a whole number of finishes. Round n grows the circle from start n,
// then pays n's price as the detail popup does (written, not flushed) and finishes it.
TEST_F(DrillTest, ACubeFinishKilledMidwayLeavesTheOldOrTheNewState) {
    // The price is written by the test itself, so any fixed number will do; it only has to show
    // how many rounds were paid.
    constexpr int kCubes = 100000, kPrice = 7;
    store()->setInt(StoreKeys::kStCrystal, kCubes);
    store()->flush();
    HomeScene* h = openHub();
    h->selectMahojinNo = 0;
    h->afterDrillSelectLayer(4, 10, 3600);
    // Gives the loop a finished state to start from: start 0, ready, and no cubes taken. A kill
    // before round 1 has saved anything must leave just this.
    h->mahojinInfo[0].createStartTime = 0;  // round 0, finished for nothing
    h->drillMonsterSokuji();
    const std::string storePath = store()->path();
    std::mt19937 rng(20261230);
    int last = 0, next = 1;  // a round left unfinished is run again
    for (int k = 0; k < 25; ++k) {
        ASSERT_TRUE(test_support::killMidway(storePath, next,
                                             std::uniform_int_distribution<int>(0, 150000)(rng), [&](int n) {
                                                 // The finish before left the record ready, so it is
                                                 // set back to growing and saved first. A kill can
                                                 // therefore fall before this save, between it and
                                                 // the finish, or inside the finish.
                                                 mahojinRecord& m = h->mahojinInfo[0];
                                                 m.mahojinStatus = drill::kGrowing;
                                                 m.needTime = 3600;
                                                 m.tanshukuKbn = 0;
                                                 m.createStartTime = n;
                                                 h->saveMahojinInfo();
                                                 // An absolute amount worked out from n, so running
                                                 // an unfinished round again does not take its price
                                                 // twice.
                                                 store()->setInt(StoreKeys::kStCrystal, kCubes - n * kPrice);
                                                 h->drillMonsterSokuji();
                                             }));
        reopenStore();
        // Must come after the store is reopened and before anything is read, as the checks below
        // are about the state recovery leaves.
        SaveFiles::recover();
        SCOPED_TRACE("kill " + std::to_string(k));
        EXPECT_TRUE(store()->getBool(StoreKeys::kDrillMonsterDataExist, false));
        const int start = entry(0, "createStartTime");
        // The start time doubles as the round number, so a smaller one would mean a saved round
        // was lost.
        ASSERT_GE(start, last) << "an older circle came back";
        const bool ready = entry(0, "mahojinStatus") == drill::kReady;
        EXPECT_EQ(entry(0, "tanshukuKbn"), ready ? 2 : 0);
        // Start 12 found ready means twelve prices paid, 100000 - 84 = 99916; found growing, only
        // eleven, 99923.
        EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, -1), kCubes - (ready ? start : start - 1) * kPrice)
            << (ready ? "finished" : "growing") << " from " << start;
        last = start;
        next = ready ? start + 1 : start;
    }
    // Without this the test would pass even if each kill came before the first round was saved.
    EXPECT_GT(last, 0);
}

TEST_F(DrillTest, TooFewCubesFinishNothing) {
    store()->setInt(StoreKeys::kStCrystal, 50);
    store()->flush();
    HomeScene* h = openHub();
    h->selectMahojinNo = 0;
    h->afterDrillSelectLayer(4, 10, 7200);  // 144 cubes
    tap(circle(h, 0));
    step();
    auto* detail = popupOf<DrillDetailLayer>(h);
    ASSERT_NE(detail, nullptr);
    // 50 cubes are too few for the price of 144 but above the limit for greying, so the refusal
    // has to come from the tap itself.
    EXPECT_TRUE(findButton(detail, DrillDetailLayer::kBtnCube)->isEnabled());  // grey only below 10
    tap(findButton(detail, DrillDetailLayer::kBtnCube));
    step();
    ASSERT_FALSE(eng::MessageBox::recorded().empty());
    EXPECT_EQ(eng::MessageBox::recorded().back(), "必要なクリスタルキューブを持っていません");
    EXPECT_EQ(store()->getInt(StoreKeys::kStCrystal, 0), 50);
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 1);
}

TEST_F(DrillTest, KilledWithTheResultOpenTheSandIsPaidOnce) {
    strongParty();
    eng::ValueMap list;
    list["0"] = circleEntry(2, 4, 1, int(kNow) - 500, 300);
    writePlist(list);
    // Kept as the old circle file, still showing the fight as ready, and put back at the end.
    const eng::ValueMap before = plist();
    HomeScene* h = openHub();
    ASSERT_EQ(h->mahojinInfo[0].mahojinStatus, 2);
    tap(circle(h, 0));
    step();
    auto* fight = popupOf<DrillLayer>(h);
    ASSERT_NE(fight, nullptr);
    tap(findButton(fight, DrillLayer::kBtnStart));
    step();
    // Up to three presses at about 92 percent of the gauge, ending early once the monster is down.
    for (int i = 0; i < 3 && fight->enemyHp > 0; ++i) {
        pressAfter(fight, 55);
        step(80);
    }
    ASSERT_EQ(fight->enemyHp, 0);
    step(130);
    ASSERT_NE(popupOf<EnseiResultLayer>(h), nullptr);
    // Needed time 300 x 6, paid while the result is still open.
    EXPECT_EQ(sand(), 1800);

    // Stands in for the kill: the scene goes without the result being closed, and reopening the
    // store leaves only what was flushed. `h` and `fight` must not be used after this.
    eng::Director::get()->reset();
    reopenStore();
    EXPECT_EQ(sand(), 1800);
    EXPECT_EQ(store()->getInt(StoreKeys::kDrillCnt, 0), 1);
    h = openHub();
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 0);
    EXPECT_EQ(monster(h, 0), nullptr);

    // A circle file that missed the change does not pay again.
    eng::Director::get()->reset();
    // The store knows the fight as paid while the file offers it again; the store has to win, or
    // the same fight could be collected twice.
    writePlist(*before.at("drillMonsterListMap").mapValue());
    h = openHub();
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 0);
    EXPECT_TRUE(logged("the fight of circle 0 was already paid, emptied"));
}

TEST_F(DrillTest, RestoreDropsEntriesOutsideTheirTables) {
    eng::ValueMap list;
    list["0"] = circleEntry(1, 5, 10, int(kNow) - 100, 3600);
    list["1"] = circleEntry(1, 154, 10, int(kNow), 60);  // no such monster
    // Monster numbers run from 0 to 153.
    list["2"] = circleEntry(9, 5, 10, int(kNow), 60);    // no such state
    list["6"] = circleEntry(1, 5, 10, int(kNow), 60);    // no such circle
    eng::ValueMap partial;
    partial["mahojinStatus"] = 1;  // the rest missing: the empty record's -1 stays
    list["3"] = partial;
    writePlist(list);
    // Releases all six circles, so an empty circle below is due to the dropped entry and not to a
    // locked circle.
    store()->setInt(StoreKeys::kReleaseMahojin, 6);
    store()->flush();
    HomeScene* h = openHub();
    EXPECT_EQ(h->mahojinInfo[0].mahojinStatus, 1);
    EXPECT_EQ(h->mahojinInfo[0].enemyNo, 5);
    ASSERT_NE(monster(h, 0), nullptr);
    // 100 of 3600 seconds is 2.78 percent, and 2.78 x 255 / 100 = 7.08 is cut to 7.
    EXPECT_EQ(monster(h, 0)->getOpacity(), int(float(100 * 100 / 3600.0) * 255 / 100));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(h->mahojinInfo[n].mahojinStatus, 0) << n;
        EXPECT_EQ(monster(h, n), nullptr) << n;
    }
    EXPECT_TRUE(logged("entry 1 holds a state or monster outside its table, dropped"));
    EXPECT_TRUE(logged("entry 2 holds a state or monster outside its table, dropped"));
    EXPECT_TRUE(logged("entry 3 holds a state or monster outside its table, dropped"));
    EXPECT_TRUE(logged("entry \"6\" has no circle, dropped"));
    // Mirrored on the right.
    list.clear();
    list["4"] = circleEntry(2, 5, 10, int(kNow) - 100, 60);
    writePlist(list);
    h = openHub();
    ASSERT_NE(monster(h, 4), nullptr);
    EXPECT_TRUE(monster(h, 4)->isFlippedX());
    EXPECT_EQ(monster(h, 4)->getPosition(), circle(h, 4)->getPosition());
}

TEST_F(DrillTest, TheDayChangeDoesNotTakeDownAnOpenFight) {
    eng::ValueMap list;
    list["0"] = circleEntry(2, 4, 1, int(kNow) - 500, 300);
    writePlist(list);
    // Today's bonus counts as taken, so the one pending at the end can only come from the day
    // change.
    store()->setInt(StoreKeys::kLastLoginBonusDate, kToday);
    store()->flush();
    HomeScene* h = openHub();
    tap(circle(h, 0));
    step();
    auto* fight = popupOf<DrillLayer>(h);
    ASSERT_NE(fight, nullptr);
    eng::Clock::advance(86400);
    h->checkPasstime();
    step();
    // The same object as before, so the fight was neither closed nor opened anew; the bonus is
    // only noted as pending.
    EXPECT_EQ(popupOf<DrillLayer>(h), fight);
    EXPECT_TRUE(h->isLoginBonusPending());
}

TEST_F(DrillTest, TheTrainingTutorialGrowsItsMonsterInOneSecond) {
    HomeScene* h = openHub();
    gm()->tutorialNo[1] = 2;
    tap(circle(h, 0));
    step(10);
    auto* choice = popupOf<DrillSelectLayer>(h);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(gm()->tutorialNo[1], 3);  // page (2, 3) shown above the choice
    AlertLayer* page = nullptr;
    // The page does not hang under `popupTag`, where the choice already is, so it is looked up by
    // its z-order.
    for (eng::Node* n : h->getChildren())
        if (n->getLocalZOrder() == HomeScene::kZTutorialPage) page = dynamic_cast<AlertLayer*>(n);
    ASSERT_NE(page, nullptr);
    tap(findButton(page, AlertLayer::kTagTutorialOk));
    step();
    const drill::Candidate c = choice->candidates[0];
    tap(findButton(choice, DrillSelectLayer::kBtnCandidate0));
    step(10);
    EXPECT_EQ(h->mahojinInfo[0].needTime, 1);
    // Only the waiting is cut to one second. The full time stays here, and since the sand is
    // counted from it, the tutorial pays the normal reward.
    EXPECT_EQ(h->mahojinInfo[0].initNeedTime, c.makeTime);
    EXPECT_EQ(gm()->tutorialNo[1], 4);  // page (2, 4) shown
}

TEST_F(DrillTest, TheCircleTutorialPointsAtTheFirstCircleAndHidesUnderAPopup) {
    HomeScene* h = openHub();
    gm()->tutorialNo[1] = 2;
    h->afterTutorialOk();
    auto* hand = h->getChildByTag<eng::Sprite>(tutorialHandTag);
    ASSERT_NE(hand, nullptr);
    // Where the drawn finger tip ends up at rest; the sprite's own box would be too coarse to tell
    // neighbouring circles apart.
    const tutorial_hand::HandInk ink = tutorial_hand::restingHandInk(hand, Vec2(110, 580));
    // The circle's picture is the child with tag 1 inside the button image. Null for a button of
    // another type, which the assertions below catch.
    auto picture = [h](int n) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(circle(h, n));
        return item ? item->getNormalImage()->getChildByTag(1) : nullptr;
    };
    eng::Node* first = picture(0);
    eng::Node* locked = picture(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(tutorial_hand::worldBox(first).containsPoint(ink.tip)) << ink.tip.x << ", " << ink.tip.y;
    EXPECT_FALSE(tutorial_hand::worldBox(locked).containsPoint(ink.tip));

    // The release dialog of the locked circle covers the hub, and the hand with it.
    tap(circle(h, 1));
    step();
    auto* confirm = popupOf<AlertLayer>(h);
    ASSERT_NE(confirm, nullptr);
    // The hand stays a child of the hub and is merely hidden, so closing the dialog can show the
    // same one again.
    ASSERT_EQ(h->getChildByTag(tutorialHandTag), hand);
    EXPECT_FALSE(hand->isVisible());
    tap(findButton(confirm, AlertLayer::kTagClose));
    step(2);
    EXPECT_EQ(popupOf<AlertLayer>(h), nullptr);
    EXPECT_TRUE(hand->isVisible());
}

TEST_F(DrillTest, Screenshots) {
    useOffscreenView();
    store()->setInt(StoreKeys::kReleaseMahojin, 3);
    store()->flush();
    eng::ValueMap list;
    // A third grown, 1200 of 3600 seconds, so the monster is drawn with an opacity of 85 beside
    // the fully visible one of circle 2.
    list["1"] = circleEntry(1, 10, 10, int(kNow) - 1200, 3600);
    list["2"] = circleEntry(2, 25, 10, int(kNow) - 5000, 3600);
    writePlist(list);
    HomeScene* h = openHub();
    step(30);
    auto px = screenshot("drill_circles.png");
    // More than eight different colours rule out a blank or single-coloured picture; the looks are
    // not compared.
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);

    tap(circle(h, 0));
    step(5);
    px = screenshot("drill_select.png");
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
    tap(findButton(popupOf<DrillSelectLayer>(h), DrillSelectLayer::kBtnClose));
    step();

    tap(circle(h, 1));
    step(5);
    px = screenshot("drill_detail.png");
    tap(findButton(popupOf<DrillDetailLayer>(h), DrillDetailLayer::kBtnClose));
    step();

    tap(circle(h, 2));
    step();
    auto* fight = popupOf<DrillLayer>(h);
    ASSERT_NE(fight, nullptr);
    tap(findButton(fight, DrillLayer::kBtnStart));
    // Lets the gauge run to about a third, so that the picture shows it in motion.
    step(20);
    px = screenshot("drill_fight.png");
    EXPECT_GT(std::set<uint32_t>(px.begin(), px.end()).size(), 8u);
    pressAfter(fight, 10);
    step(8);
    px = screenshot("drill_fight_attack.png");
}

}  // namespace
