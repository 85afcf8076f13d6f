// A reincarnation driven from the hub: the popup, the key picker, the warnings, the reset, the result
// popup and the hub again; the daily-ranking entry across reincarnations and a day change.
#include "HomeFixture.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ScrollMenuView.h"
#include "core/ui/SmallConfirmLayer.h"
#include "home/AfterReinLayer.h"
#include "home/OptionItemSelectLayer.h"
#include "home/ReinLayer.h"
#include "home/ShopLayer.h"
#include "support/FreshServices.h"

using namespace home_test;
using eng::Vec2;

namespace {

std::string key(const char* prefix, int n) {
    return StoreKeys::indexed(prefix, n);
}

// Compares whole labels, so "x 1" does not match "x 131".
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class ReinTest : public HomeFixture {
protected:
    // The base SetUp comes first because the store and the game manager are used right after it.
    // The tutorial counters are set both in memory and in the store, so the two agree whichever
    // one is read.
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        gm()->tutorialNo[5] = 99;
        store()->setInt("key_tutorial_1_no", 99);
        store()->setInt("key_tutorial_6_no", 99);
        store()->flush();
    }

    // A game at floor 25 with keys, levels and amounts that every reset step changes.
    void prepareGame() {
        eng::Store* s = store();
        s->setInt(StoreKeys::kCrClearStage, 25);
        s->setInt(StoreKeys::kSelectSortieStage, 24);
        s->setInt(StoreKeys::kMaxFloor, 40);
        s->setInt(StoreKeys::kSoulRank, 2);
        // Just under a million, so that the souls gained must carry into the millions.
        s->setInt("key_st_soul", 999900);
        s->setInt("key_st_sphere", 500);
        s->setInt(StoreKeys::kReinCnt, 4);
        s->setInt(StoreKeys::kDayRein, 0);
        s->setInt(key(StoreKeys::kShopItemCntPre, 9), 1);   // inheritance grade 1
        s->setInt(key(StoreKeys::kShopItemCntPre, 12), 1);  // transfer grade 2
        s->setInt(key(StoreKeys::kShopItemCntPre, 13), 2);  // soul grade 1
        s->setInt(key(StoreKeys::kShopItemCntPre, 18), 3);  // incense: +15 %
        // Any value but -1 would do here: the reset writes -1, and the change has to show.
        s->setInt(key(StoreKeys::kEventPtGetCheckPre, 3), 1);
        const int levels[] = {500, 120, 80};
        for (int i = 0; i < 3; ++i) {
            s->setInt(key(StoreKeys::kCharaLvPre, i), levels[i]);
            s->setInt(key(StoreKeys::kCharaNeedExpPre, i), 7777);
        }
        // Character 5 has a higher level than characters 1 and 2 and still falls back to 1, so
        // inheritance does not simply keep the highest levels.
        s->setInt(key(StoreKeys::kMemberStPre, 5), 1);
        s->setInt(key(StoreKeys::kCharaLvPre, 5), 300);
        s->setInt(key(StoreKeys::kCharaNeedExpPre, 5), 4321);
        s->flush();
    }

    // Returns null when the hub answers the tap with some other popup, since its popups share
    // popupTag and only the type tells them apart.
    ReinLayer* openRein(HomeScene* h) {
        tap(findButton(h, HomeScene::kBtnRein));
        step();
        return dynamic_cast<ReinLayer*>(h->getChildByTag(popupTag));
    }
    OptionItemSelectLayer* picker(ReinLayer* r) {
        for (eng::Node* c : r->getChildren())
            if (auto* p = dynamic_cast<OptionItemSelectLayer*>(c)) return p;
        return nullptr;
    }
    // Rows count from 0, so row 0 is grade 1. A failed ASSERT leaves only this helper and the
    // calling test goes on, which is why callers check optionGrade afterwards.
    void pickGrade(ReinLayer* r, int optionTag, int row) {
        tap(findButton(r, optionTag));
        step();
        OptionItemSelectLayer* p = picker(r);
        ASSERT_NE(p, nullptr);
        tap(findButton(p, OptionItemSelectLayer::kTagRow0 + row));
        step();
    }
};

TEST_F(ReinTest, WholeReincarnationFromTheHub) {
    useOffscreenView();
    prepareGame();
    HomeScene* h = openHub();
    ReinLayer* r = openRein(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getLocalZOrder(), HomeScene::kZPopup);
    // Floor 25: 131 souls, +19 from three incense burners; rank 2: 150 x 0.52 = 78 spheres.
    EXPECT_EQ(labelText(r, ReinLayer::kTagSoulLabel), "x 131");
    EXPECT_EQ(labelText(r, ReinLayer::kTagBonusLabel), "+19");
    EXPECT_TRUE(label(r, ReinLayer::kTagBonusLabel)->isVisible());
    // The soul label sits at 835 while the bonus line is shown and at 820 without it, as the movie
    // test checks.
    EXPECT_EQ(label(r, ReinLayer::kTagSoulLabel)->getPositionY(), 835);
    EXPECT_EQ(labelText(r, ReinLayer::kTagSphereLabel), "x 78");

    // Inheritance grade 1 from the picker: two rows, the grade owned first.
    tap(findButton(r, ReinLayer::kTagOption1));
    step();
    OptionItemSelectLayer* p = picker(r);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->listItem.size(), 2u);
    EXPECT_EQ(p->listItem[0].no, 9);
    EXPECT_EQ(p->listItem[1].no, 10);
    // The rows show the owned counts: one key of grade 1 and none of grade 2.
    EXPECT_TRUE(contains(labelsOf(p), "x 1"));
    EXPECT_TRUE(contains(labelsOf(p), "x 0"));
    screenshot("rein_picker.png");
    tap(findButton(p, OptionItemSelectLayer::kTagRow0));
    step();
    EXPECT_EQ(picker(r), nullptr);
    // The index is the key kind less one and the value is the chosen grade; -1 means no key
    // chosen.
    EXPECT_EQ(r->optionGrade[0], 1);
    auto* opPic =
        findButton(r, ReinLayer::kTagOption1)->getChildByTag<eng::Sprite>(ReinLayer::kTagOptionPicture);
    ASSERT_NE(opPic, nullptr);
    EXPECT_EQ(opPic->getFileName(), "reinOp_1_1.png");

    // Soul key grade 1: +25 % of 131 = 32 more.
    pickGrade(r, ReinLayer::kTagOption1 + 2, 0);
    EXPECT_EQ(r->optionGrade[2], 1);
    // 19 from the incense and 32 from the key make 51. The spheres follow the raised total: 182 x
    // 0.52 = 94.64, cut to 94.
    EXPECT_EQ(labelText(r, ReinLayer::kTagBonusLabel), "+51");
    EXPECT_EQ(labelText(r, ReinLayer::kTagSphereLabel), "x 94");
    screenshot("rein_popup.png");

    // The transfer key is owned and left aside: the warning names it.
    tap(findButton(r, ReinLayer::kTagRein));
    step();
    auto* warn = dynamic_cast<AlertLayer*>(r->getChildByTag(popupTag));
    ASSERT_NE(warn, nullptr);
    // The warning lists only keys that are owned and not chosen. Inheritance and soul were picked
    // above, so their names must be absent.
    const auto lines = labelsOf(warn);
    EXPECT_TRUE(contains(lines, "下記を使用しないまま転生しますか。"));
    EXPECT_TRUE(contains(lines, "禁断の転移の鍵"));
    EXPECT_FALSE(contains(lines, "禁断の継承の鍵"));
    EXPECT_FALSE(contains(lines, "禁断の魂の鍵"));
    EXPECT_EQ(store()->getInt(StoreKeys::kCrClearStage, 0), 25);  // nothing reset yet
    screenshot("rein_warning.png");

    // The popup's own button only opened the warning; this button on the warning starts the reset.
    tap(findButton(warn, AlertLayer::kTagRein));
    step();

    // Every reset key.
    eng::Store* s = store();
    // The transfer key was left aside, so the game restarts at floor 1.
    EXPECT_EQ(s->getInt(StoreKeys::kCrClearStage, 0), 1);
    EXPECT_EQ(s->getInt(StoreKeys::kSelectSortieStage, 0), 1);
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(s->getInt(key(StoreKeys::kEventPtGetCheckPre, n), 0), -1) << n;
    // Inheritance keeps the levels of characters 0 to 2, while the needed experience goes back to
    // 60 for all 35, the kept ones included.
    const int kept[] = {500, 120, 80};
    for (int n = 0; n < 35; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s->getInt(key(StoreKeys::kCharaLvPre, n), 0), n < 3 ? kept[n] : 1);
        EXPECT_EQ(s->getInt(key(StoreKeys::kCharaNeedExpPre, n), 0), 60);
    }
    // Each chosen key costs one: row 9 goes from 1 to 0 and row 13 from 2 to 1. The unchosen
    // transfer key stays, and incense is counted but not used up.
    EXPECT_EQ(s->getInt(key(StoreKeys::kShopItemCntPre, 9), -1), 0);
    EXPECT_EQ(s->getInt(key(StoreKeys::kShopItemCntPre, 12), -1), 1);
    EXPECT_EQ(s->getInt(key(StoreKeys::kShopItemCntPre, 13), -1), 1);
    EXPECT_EQ(s->getInt(key(StoreKeys::kShopItemCntPre, 18), -1), 3);
    // 999,900 + 182 souls carry into the millions; rank 97 (941,234 <= 1,000,082 < 1,035,358).
    EXPECT_EQ(loadMValue(MValueKeys::soul()), (MValue{1, 82}));
    // 500 + 94 = 594.
    EXPECT_EQ(loadMValue(MValueKeys::sphere()), (MValue{0, 594}));
    EXPECT_EQ(s->getInt(StoreKeys::kSoulRank, 0), 97);
    EXPECT_EQ(s->getInt(StoreKeys::kReinCnt, 0), 5);
    EXPECT_EQ(s->getInt(StoreKeys::kDayRein, 0), 1);
    // All of it flushed: a fresh reader of the file sees it.
    {
        eng::Store fresh;
        ASSERT_TRUE(fresh.open(s->path()));
        EXPECT_EQ(fresh.getInt(StoreKeys::kSoulRank, 0), 97);
        EXPECT_EQ(fresh.getInt(key(StoreKeys::kShopItemCntPre, 13), -1), 1);
    }
    // The hub's own fields change together with the store, before the result popup appears. The
    // 182 souls are 131 + 51.
    EXPECT_EQ(h->crClearStage, 1);
    EXPECT_EQ(h->reinCnt, 5);
    EXPECT_EQ(h->reinGetSoul, 182);
    // Either the button or its whole menu may be disabled. One is enough to stop a second tap from
    // starting another reset while the popup waits.
    EXPECT_FALSE(findButton(r, ReinLayer::kTagRein)->isEnabled() &&
                 r->getChildByTag<eng::Menu>(ReinLayer::kTagMenu)->isEnabled());

    // Three seconds later the result replaces the popup.
    step(185);
    auto* result = dynamic_cast<AfterReinLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLocalZOrder(), HomeScene::kZPopup);
    const auto texts = labelsOf(result);
    EXPECT_TRUE(contains(texts, "ソウルランクアップ"));
    EXPECT_TRUE(contains(texts, "現在のソウルランク:97"));
    // Rank 98 needs 1,035,358, and 1,035,358 - 1,000,082 = 35,276.
    EXPECT_TRUE(contains(texts, "次のソウルランクまで:35276"));
    // Amounts before and after, for souls and then spheres. From a million on only the millions
    // are shown, so 1,000,082 reads "1M".
    EXPECT_TRUE(contains(texts, "999,900"));
    EXPECT_TRUE(contains(texts, "1M"));
    EXPECT_TRUE(contains(texts, "500"));
    EXPECT_TRUE(contains(texts, "594"));
    EXPECT_GE(effectPlays("rein"), 1);
    step(10);
    screenshot("rein_result.png");

    tap(findButton(result, AfterReinLayer::kTagClose));
    step(12);
    // The hub's labels show the new amounts once the result popup is closed.
    EXPECT_EQ(labelText(h, HomeScene::kTagSoul), "1M");
    EXPECT_EQ(labelText(h, HomeScene::kTagSphere), "594");
    EXPECT_EQ(s->getInt(StoreKeys::kAfterReinBonusStartTime, 0), int(kNow));
    auto* notice = dynamic_cast<AlertLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), HomeScene::kZBonusNotice);
    EXPECT_TRUE(contains(labelsOf(notice), "転生後のボーナスタイム開始!!"));
    // Not registered for the rankings: no invitation.
    step(30);
    // The notice is the one alert expected; an invitation to the daily ranking would make it two.
    int alerts = 0;
    for (eng::Node* c : h->getChildren()) alerts += dynamic_cast<AlertLayer*>(c) ? 1 : 0;
    EXPECT_EQ(alerts, 1);

    // The hub again at the restart floor: the button is gated once more.
    notice->removeFromParent();
    tap(findButton(h, HomeScene::kBtnRein));
    step();
    // At floor 1 the hub puts up a popup with the condition for reincarnating, under the same tag
    // but of another type.
    EXPECT_EQ(dynamic_cast<ReinLayer*>(h->getChildByTag(popupTag)), nullptr);
    EXPECT_TRUE(contains(labelsOf(h->getChildByTag(popupTag)), "転生をするには"));
}

TEST_F(ReinTest, NoKeyNoBonusAndTheMovie) {
    store()->setInt(StoreKeys::kCrClearStage, 20);
    store()->setBool("key_ad_disp_movie", true);
    store()->flush();
    HomeScene* h = openHub();
    ReinLayer* r = openRein(h);
    ASSERT_NE(r, nullptr);
    // Floor 20 brings 104 souls. With rank 0 the spheres are half of that, 52.
    EXPECT_EQ(labelText(r, ReinLayer::kTagSoulLabel), "x 104");
    EXPECT_FALSE(label(r, ReinLayer::kTagBonusLabel)->isVisible());
    EXPECT_EQ(label(r, ReinLayer::kTagSoulLabel)->getPositionY(), 820);
    EXPECT_EQ(labelText(r, ReinLayer::kTagSphereLabel), "x 52");

    // The movie closed before its end gives nothing; watched to the end, 5 % once.
    tap(findButton(r, ReinLayer::kTagMovie));
    step();
    EXPECT_EQ(host_->count("showAdMovie"), 1);
    // A close without a reward call before it counts as a movie broken off, and the button must
    // still work for a second try.
    h->movieRewardCloseAd();
    step();
    EXPECT_FALSE(label(r, ReinLayer::kTagBonusLabel)->isVisible());
    tap(findButton(r, ReinLayer::kTagMovie));
    step();
    // The reward call comes before the close. 5 % of 104 is 5.2, cut to 5.
    h->movieRewardGetReward();
    h->movieRewardCloseAd();
    step();
    EXPECT_EQ(labelText(r, ReinLayer::kTagBonusLabel), "+5");
    EXPECT_EQ(store()->getInt(StoreKeys::kMovieAd, 0), 1);
    EXPECT_FALSE(findButton(r, ReinLayer::kTagMovie)->isVisible());

    // Closing leaves the game as it was (the movie counter apart).
    tap(findButton(r, ReinLayer::kTagClose));
    step();
    EXPECT_EQ(h->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(store()->getInt(StoreKeys::kCrClearStage, 0), 20);
    EXPECT_EQ(store()->getInt(StoreKeys::kReinCnt, 0), 0);

    // Transfer grade 1 from floor 20 then restarts at 6.
    store()->setInt(key(StoreKeys::kShopItemCntPre, 11), 1);
    r = openRein(h);
    pickGrade(r, ReinLayer::kTagOption1 + 1, 0);
    EXPECT_EQ(r->optionGrade[1], 1);
    // The only key owned is chosen, so no warning comes up and this tap resets the game at once.
    tap(findButton(r, ReinLayer::kTagRein));
    step();
    EXPECT_EQ(store()->getInt(StoreKeys::kCrClearStage, 0), 6);
    EXPECT_EQ(store()->getInt(key(StoreKeys::kShopItemCntPre, 11), -1), 0);
    // Just the base 104: the movie bonus belonged to the popup that was closed and does not carry
    // over.
    EXPECT_EQ(loadMValue(MValueKeys::soul()), (MValue{0, 104}));
}

TEST_F(ReinTest, AGradeNotOwnedOffersTheShop) {
    store()->setInt(StoreKeys::kCrClearStage, 30);
    store()->flush();
    // Notes the requested row and then runs the real method, so the test can check both the
    // request and the shop it opens.
    struct ShopHub : HomeScene {
        std::vector<int> rows;
        void openShopLayer(int row) override {
            rows.push_back(row);
            HomeScene::openShopLayer(row);
        }
    };
    ShopHub* h = openHubAs<ShopHub>();
    ReinLayer* r = openRein(h);
    ASSERT_NE(r, nullptr);
    tap(findButton(r, ReinLayer::kTagOption1 + 1));
    step();
    OptionItemSelectLayer* p = picker(r);
    ASSERT_NE(p, nullptr);
    tap(findButton(p, OptionItemSelectLayer::kTagRow0 + 1));  // transfer grade 2, none owned
    step();
    auto* confirm = dynamic_cast<SmallConfirmLayer*>(p->getChildByTag(popupTag));
    ASSERT_NE(confirm, nullptr);
    // Row 12 is transfer grade 2. The grade stays at -1, as a key that is not owned cannot be
    // chosen.
    EXPECT_EQ(confirm->getShopItemCsvNo(), 12);
    EXPECT_EQ(r->optionGrade[1], -1);
    EXPECT_EQ(h->getChildByTag(popupTag), r);  // the popup stays until the shop is chosen
    tap(findButton(confirm, SmallConfirmLayer::kTagOpenShop));
    step();
    // The row passes from the confirmation through the hub to the shop, which opens with that item
    // selected.
    EXPECT_EQ(h->rows, std::vector<int>{12});
    auto* shop = dynamic_cast<ShopLayer*>(h->getChildByTag(popupTag));  // the shop replaced the popup
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->selectNo, 12);
}

TEST_F(ReinTest, JoinedTodayWithoutAClockAnswerAsksFirst) {
    store()->setInt(StoreKeys::kCrClearStage, 40);
    store()->setInt(StoreKeys::kTodayDRankingDay, kToday);
    store()->flush();
    // Set before the hub opens, so that its clock check gets no answer and the popup sees a time
    // check of 0.
    answerClock(Clock::Silent);
    useOffscreenView();
    HomeScene* h = openHub(false);
    ReinLayer* r = openRein(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->timeCheckFlg, 0);
    tap(findButton(r, ReinLayer::kTagRein));
    step();
    auto* warn = dynamic_cast<AlertLayer*>(r->getChildByTag(popupTag));
    ASSERT_NE(warn, nullptr);
    EXPECT_TRUE(contains(labelsOf(warn), "※ネットワーク未接続か日付設定の誤りのため"));
    EXPECT_TRUE(contains(labelsOf(warn), "デイリーランキングへの反映は行われません。"));
    // The warning alone changes nothing; the reset waits for its button.
    EXPECT_EQ(store()->getInt(StoreKeys::kCrClearStage, 0), 40);
    screenshot("rein_ranking_warning.png");
    tap(findButton(warn, AlertLayer::kTagRein));
    step();
    EXPECT_EQ(store()->getInt(StoreKeys::kCrClearStage, 0), 1);
    // has() proves that the key was never written, which a value of 0 would not.
    EXPECT_FALSE(store()->has(StoreKeys::kGetSoulForDay));  // the day is not touched
    EXPECT_EQ(host_->count("updateDailyRanking"), 0);
}

// The day's entry: the invitation after a reincarnation, the join, a second reincarnation the
// same day, and the filing on the next day.
TEST_F(ReinTest, DailyEntryAcrossReincarnationsAndADayChange) {
    // The scene name must be registered for the hub to move there. The test looks only at the name
    // of the running scene.
    SceneRegistry::add("RankingScene", [] { return test_support::namedScene("RankingScene"); });
    host_->answerAllSuccess();
    eng::Store* s = store();
    s->setString(StoreKeys::kRankingObjId, "player-7");
    s->setString(StoreKeys::kPlayerName, "テスト勇者");
    s->setInt(StoreKeys::kCrClearStage, 30);
    s->setInt(StoreKeys::kMaxFloor, 44);
    s->flush();
    HomeScene* h = openHub();
    ReinLayer* r = openRein(h);
    ASSERT_NE(r, nullptr);
    // No keys are owned, so the tap resets directly without a warning.
    tap(findButton(r, ReinLayer::kTagRein));  // 30 floors: 30 x 0.3 = 9 -> 159 souls
    step(185);
    auto* result = dynamic_cast<AfterReinLayer*>(h->getChildByTag(popupTag));
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(s->has(StoreKeys::kGetSoulForDay));  // not joined yet
    tap(findButton(result, AfterReinLayer::kTagClose));
    step(30);
    // The notice lies above the invitation; the player closes it first.
    AlertLayer* invite = nullptr;
    AlertLayer* notice = nullptr;
    // Both popups are alerts, so each is known by a trait of its own: the invitation by its
    // ranking button, the notice by its z-order.
    for (eng::Node* c : h->getChildren()) {
        auto* a = dynamic_cast<AlertLayer*>(c);
        if (a && findButton(a, AlertLayer::kTagDRanking)) invite = a;
        if (a && a->getLocalZOrder() == HomeScene::kZBonusNotice) notice = a;
    }
    ASSERT_NE(invite, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(invite->getLocalZOrder(), HomeScene::kZPopup);
    tap(findButton(notice, AlertLayer::kTagClose));
    step();
    tap(findButton(invite, AlertLayer::kTagDRanking));
    step(2);
    EXPECT_EQ(runningSceneName(), "RankingScene");
    EXPECT_EQ(gm()->dailyRankingFlg, 1);
    EXPECT_EQ(gm()->rankingKbn, 0);
    // Joining writes today's day and the highest floor so far, 44. The reincarnation made just
    // before already counts, so the day starts at 159 souls and not at 0.
    EXPECT_EQ(s->getInt(StoreKeys::kTodayDRankingDay, 0), kToday);
    EXPECT_EQ(s->getInt(StoreKeys::kTodayDRankingMaxFloorAtJoin, 0), 44);
    EXPECT_EQ(s->getInt(StoreKeys::kGetSoulForDay, 0), 159);
    EXPECT_EQ(loadMValue(MValueKeys::soulForDay()), (MValue{0, 159}));
    // "no_objId" means that the day is joined but its record does not exist yet.
    EXPECT_EQ(s->getString(StoreKeys::kDRankingObjId, ""), "no_objId");

    // The ranking screen registers the day; back on the hub, a second reincarnation from floor 22.
    s->setString(StoreKeys::kDRankingObjId, "day-entry-3");
    s->setInt(StoreKeys::kCrClearStage, 22);
    s->flush();
    h = openHub();
    r = openRein(h);
    ASSERT_NE(r, nullptr);
    tap(findButton(r, ReinLayer::kTagRein));  // 22: int(22 x 0.22) + 110 = 114 souls
    step();
    // The update goes out in the same step as the reset, well before the result popup appears.
    ASSERT_EQ(host_->count("updateDailyRanking"), 1);
    const ScriptedHost::Call* up = host_->last("updateDailyRanking");
    EXPECT_EQ(up->text(0), "day-entry-3");
    // 159 + 114 = 273. The next two values, 0 and 273, match the same total split into millions
    // and rest.
    EXPECT_EQ(up->integer(1), 273);
    EXPECT_EQ(up->integer(2), 0);
    EXPECT_EQ(up->integer(3), 273);
    // The day's floor is 22 and not 30: the reincarnation from floor 30 came before the join and
    // brought in only its souls.
    EXPECT_EQ(up->integer(4), 22);
    EXPECT_EQ(up->args[5].asIntArray(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(up->text(6), "テスト勇者");
    {
        eng::Store fresh;  // the totals went out with the reset
        ASSERT_TRUE(fresh.open(s->path()));
        EXPECT_EQ(fresh.getInt(StoreKeys::kGetSoulForDay, 0), 273);
        EXPECT_EQ(fresh.getInt(StoreKeys::kMaxFloorForDay, 0), 22);
        EXPECT_EQ(fresh.getInt(StoreKeys::kCrClearStage, 0), 1);
    }
    step(185);

    // The next day, the first good clock answer files the day.
    eng::Clock::set(kNow + 86400);
    answerClock(Clock::OK);
    h = openHub();
    ASSERT_TRUE(h->getTimeCheckResult());
    // Filing copies the day's entry to the "last" keys and then clears today's: the id returns to
    // "no_objId", the day and the floor at joining to -1, and the totals to 0.
    EXPECT_EQ(s->getString(StoreKeys::kLastDRankingObjId, ""), "day-entry-3");
    EXPECT_EQ(s->getInt(StoreKeys::kLastDRankingDay, 0), kToday);
    EXPECT_EQ(s->getInt(StoreKeys::kLastDRankingMaxFloorAtJoin, 0), 44);
    EXPECT_EQ(s->getInt(StoreKeys::kLastDRankingResultKbn, 0), 1);
    EXPECT_EQ(s->getString(StoreKeys::kDRankingObjId, ""), "no_objId");
    EXPECT_EQ(s->getInt(StoreKeys::kTodayDRankingDay, 0), -1);
    EXPECT_EQ(s->getInt(StoreKeys::kTodayDRankingMaxFloorAtJoin, 0), -1);
    EXPECT_EQ(s->getInt(StoreKeys::kGetSoulForDay, -1), 0);
    EXPECT_EQ(loadMValue(MValueKeys::soulForDay()), (MValue{0, 0}));
    EXPECT_EQ(s->getInt(StoreKeys::kMaxFloorForDay, -1), 0);
    // The ranking screen now shows the last day's result.
    h->moveDailyRankingScene();
    step(2);
    // 1 selects the last day's result, where the join above had left 0.
    EXPECT_EQ(gm()->rankingKbn, 1);
}

TEST_F(ReinTest, DailyRankingGates) {
    eng::Store* s = store();
    HomeScene* h = openHub();
    // Not registered for the normal ranking.
    h->moveDailyRankingScene();
    // The checks run in order: first the normal ranking, then whether a day was joined. Each
    // refusal shows its own text under popupTag.
    EXPECT_TRUE(contains(labelsOf(h->getChildByTag(popupTag)), "通常ランキングへの参加が必要です。"));
    // Registered, never joined.
    s->setString(StoreKeys::kRankingObjId, "player-7");
    h->moveDailyRankingScene();
    EXPECT_TRUE(contains(labelsOf(h->getChildByTag(popupTag)), "転生後に参加できます。"));
    // A day joined whose record was never made is not filed after midnight.
    s->setInt(StoreKeys::kTodayDRankingDay, kToday);
    s->setInt(StoreKeys::kGetSoulForDay, 300);
    s->flush();
    eng::Clock::set(kNow + 86400);
    answerClock(Clock::OK);
    h = openHub();
    ASSERT_TRUE(h->getTimeCheckResult());
    EXPECT_EQ(s->getInt(StoreKeys::kTodayDRankingDay, 0), kToday);
    // The default of -1 makes a key that was never written pass as well as one holding -1.
    EXPECT_EQ(s->getInt(StoreKeys::kLastDRankingDay, -1), -1);
    // With the clock found wrong the ranking screen is refused.
    answerClock(Clock::NG);
    h = openHub(false);
    h->moveDailyRankingScene();
    EXPECT_TRUE(contains(labelsOf(h->getChildByTag(popupTag)), "日付の設定に誤りがあります。"));
    // Called directly, past the refused screen. The clock is a day ahead by now, so a join that
    // went through would have replaced kToday.
    h->joinDRanking();
    EXPECT_EQ(s->getInt(StoreKeys::kTodayDRankingDay, 0), kToday);
}

}  // namespace
