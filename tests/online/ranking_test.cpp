// The exchange hub and the ranking screens, driven headless against the scripted host.
#include <algorithm>
#include <regex>

#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "online/KoryujoLayer.h"
#include "online/RankingPlayerLayer.h"
#include "online/RankingScene.h"
#include "support/HomeFixture.h"

using namespace home_test;
namespace SK = StoreKeys;

namespace {

using Row = std::vector<std::string>;

// A list row of 77 cells.
Row playerRow(const std::string& objId, const std::string& name, int floor, int soul = 0, int soulMega = 0,
              int dispKbn = 0, int openSetting = 0) {
    Row c(77, "0");
    c[0] = objId;
    c[2] = std::to_string(soul);
    c[9] = std::to_string(floor);
    c[12] = name;
    c[13] = "こんにちは";
    c[14] = "3";
    c[15] = "40";  // no such character: an empty frame
    c[23] = std::to_string(dispKbn);
    // Three members with 14 orders each take cells 24 to 65: main from 24, sub 1 from 38, sub 2
    // from 52. They must be -1, because the filler "0" is itself a valid order code and would make
    // each member look as if it had orders.
    for (int i = 24; i < 66; ++i) c[size_t(i)] = "-1";
    c[24] = "20005007";  // main: one order
    c[38] = "99999999";  // sub 1: one order that cannot be named
    c[71] = "1000";
    // The soul amount is split: whole millions here, the rest in cell 2. Both matter for the text,
    // as 999999 with 0 mega prints in full and with 3 mega prints as 3M.
    c[75] = std::to_string(soulMega);
    c[76] = std::to_string(openSetting);
    return c;
}

// A daily row of 13 cells.
Row dailyRow(const std::string& dailyId, const std::string& rankingId, const std::string& name, int soulMega,
             int soul) {
    Row c(13, "0");
    // A daily row carries two ids. The own place is found by this daily one, while a card is
    // requested with the ranking id in cell 5.
    c[0] = dailyId;
    c[2] = std::to_string(soul);
    c[3] = "77";
    c[5] = rankingId;
    c[6] = name;
    c[11] = std::to_string(soulMega);
    c[12] = std::to_string(soul);
    return c;
}

// The fixture sets the gm() fields that decide how the hub and the ranking open, so no test
// depends on what an earlier one left in them. Most tests script the host's answers first, open
// the scene, step frames and then read the recorded calls, the labels and the store.
class RankingTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        gm()->koryujoOpenFlg = 0;
        gm()->dailyRankingFlg = 0;
        gm()->rankingKbn = 0;
    }
    // Null whenever another screen is the main layer, which is how tests tell that the player has
    // left the ranking.
    static RankingScene* ranking() { return dynamic_cast<RankingScene*>(ExLayer::getMainLayer()); }
    static KoryujoLayer* panelOf(HomeScene* hub) {
        return hub ? dynamic_cast<KoryujoLayer*>(hub->getChildByTag(koryujoLayerTag)) : nullptr;
    }
    // Mode and tab go into gm() before the scene is created, since the scene takes them from
    // there. Calls are cleared first so that counts cover this opening only. The scene comes back
    // before its first request, which waits 0.3 s.
    RankingScene* openRanking(int daily = 0, int tab = 0) {
        gm()->dailyRankingFlg = daily;
        gm()->rankingKbn = tab;
        host_->clearCalls();
        eng::Director::get()->replaceScene(RankingScene::createScene());
        step();
        return ranking();
    }
    // With an object id in the store the opening skips createDBRanking and checkUserIdUnique and
    // goes straight on.
    void registered(const std::string& objId = "OBJ-ME") {
        store()->setString(SK::kRankingObjId, objId);
        store()->flush();
    }
    // The standing answers of a registered player's normal opening.
    void answerUploadAndList(std::vector<Row> rows) {
        host_->answer("updateDBRanking", {ScriptedHost::none("dbDataUpdateComplete")});
        host_->answer("getDBRanking", {ScriptedHost::rows("completeGetDB", std::move(rows))});
    }
    // Compares whole labels, so looking for "7" does not match "77" or "P7".
    static bool hasText(eng::Node* n, const std::string& t) {
        auto texts = labelsOf(n);
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
    static std::string lastMessage() {
        const auto& r = eng::MessageBox::recorded();
        return r.empty() ? std::string() : r.back();
    }
};

}  // namespace

TEST_F(RankingTest, ExchangeHubOpensFromTheHubAndRefusesWhatThePlayerCannotUseYet) {
    // One soul below the 10672 that the next test uses to pass, and below it one rebirth short of
    // the required 2, so each button is refused at the very edge.
    store()->setInt(SK::kStSoul, 10671);
    store()->setInt(SK::kReinCnt, 1);
    HomeScene* hub = openHub();
    tap(findButton(hub, HomeScene::kBtnKoryujo));
    step();
    KoryujoLayer* panel = panelOf(hub);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gm()->koryujoOpenFlg, 1);
    EXPECT_EQ(panel->getLocalZOrder(), 12);
    EXPECT_EQ(findButton(panel, KoryujoLayer::kTagDRanking)->getPosition(), eng::Vec2(550, 350));

    // Taken just before the tap, so that a refused press is shown to play exactly one sound.
    const int se = effectPlays("commonSe");
    tap(findButton(panel, KoryujoLayer::kTagGuild));
    step();
    EXPECT_TRUE(hasText(panel, "ソウルランク50以上が必要です。"));
    EXPECT_EQ(effectPlays("commonSe"), se + 1);
    // The refusal popup sits on the panel, so it is taken away to leave the next refusal's text to
    // be read on its own.
    panel->removeChildByTag(popupTag);
    tap(findButton(panel, KoryujoLayer::kTagRanking));
    step();
    EXPECT_TRUE(hasText(panel, "2回転生する必要があります。"));
    EXPECT_TRUE(runningHub() != nullptr);

    // The walkers: a new one every 122 frames, the first on lane 0.
    panel->removeChildByTag(popupTag);
    // Read instead of assumed, because frames have already run. Any stretch of 122 frames holds
    // exactly one new walker, and the lane wraps from 3 to 0.
    const int before = panel->nextLane;
    step(122);
    EXPECT_EQ(panel->nextLane, (before + 1) % 4);

    tap(findButton(panel, KoryujoLayer::kTagClose));
    step();
    // The flag has to fall with the panel; while it is 1, the hub opens the exchange again when
    // the player returns to it.
    EXPECT_EQ(gm()->koryujoOpenFlg, 0);
    EXPECT_EQ(hub->getChildByTag(koryujoLayerTag), nullptr);
}

TEST_F(RankingTest, VersusAndGuildNeedSoulRankFiftyAndARegistration) {
    // Exactly the amount that satisfies the soul rank check, so the tap gets through to the next
    // check and is stopped there, as the store holds no ranking id.
    store()->setInt(SK::kStSoul, 10672);
    HomeScene* hub = openHub();
    tap(findButton(hub, HomeScene::kBtnKoryujo));
    step();
    KoryujoLayer* panel = panelOf(hub);
    ASSERT_NE(panel, nullptr);
    tap(findButton(panel, KoryujoLayer::kTagPvP));
    step();
    EXPECT_TRUE(hasText(panel, "ランキングに参加してください。"));
    EXPECT_FALSE(hasText(panel, "ソウルランク50以上が必要です。"));
}

TEST_F(RankingTest, RankingButtonSavesStopsTheMusicAndTheHubReopensTheExchangeHubOnReturn) {
    store()->setInt(SK::kReinCnt, 2);
    registered();
    HomeScene* hub = openHub();
    tap(findButton(hub, HomeScene::kBtnKoryujo));
    step();
    // Leftovers of an earlier daily visit. The ranking button must overwrite both, or the scene
    // would open in daily mode on the wrong tab.
    gm()->rankingKbn = 2;
    gm()->dailyRankingFlg = 1;
    tap(findButton(panelOf(hub), KoryujoLayer::kTagRanking));
    step(2);
    RankingScene* r = ranking();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mode, 0);
    EXPECT_EQ(r->tab, 0);
    // Still 1 while the ranking is open: this is what brings the panel back once the back button
    // leads to the hub.
    EXPECT_EQ(gm()->koryujoOpenFlg, 1);

    tap(findButton(r, RankingScene::kTagBack));
    step(2);
    HomeScene* back = runningHub();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(panelOf(back), nullptr);
    EXPECT_EQ(store()->getString(SK::kLastPlayBgm, ""), "home");
}

TEST_F(RankingTest, FirstOpeningRegistersUploadsAndListsTheLeague) {
    store()->setString(SK::kPlayerName, "テスト");
    store()->setInt(SK::kStSoul, 10671);
    store()->flush();
    host_->answer("createDBRanking", {ScriptedHost::none("dbDataCreateComplete")});
    // Registration takes two answers: the create call sends the user id made on the device, then
    // this one returns the object id the host knows the player by.
    host_->answer("checkUserIdUnique", {ScriptedHost::text("dbDataCreateUserIdUniqueComplete", "OBJ-NEW")});
    answerUploadAndList({playerRow("A", "アリス", 300), playerRow("OBJ-NEW", "テスト", 20)});
    RankingScene* r = openRanking();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(host_->count("createDBRanking"), 0);
    step(18);  // 0.3 s
    ASSERT_EQ(host_->count("createDBRanking"), 1);
    const std::string id = host_->last("createDBRanking")->text(0);
    // Fourteen digits of date and time, a dash and three more digits, the shape newDBObjectID
    // makes.
    EXPECT_TRUE(std::regex_match(id, std::regex("\\d{14}-\\d{3}"))) << id;
    EXPECT_EQ(host_->last("createDBRanking")->text(1), "テスト");
    EXPECT_EQ(store()->getString(SK::kRankingUserId, ""), id);
    step(10);
    // The order carries the data: the object id from checkUserIdUnique is needed for the upload,
    // and the list is asked for last so that it can include the upload.
    EXPECT_EQ(host_->names(), (std::vector<std::string>{"createDBRanking", "checkUserIdUnique",
                                                        "updateDBRanking", "getDBRanking"}));
    EXPECT_EQ(host_->last("checkUserIdUnique")->text(0), id);
    EXPECT_EQ(host_->last("updateDBRanking")->text(0), "OBJ-NEW");
    EXPECT_EQ(host_->last("getDBRanking")->integer(0), 0);
    EXPECT_EQ(host_->last("getDBRanking")->integer(1), 0);
    // The last two arguments are the bounds of the player's league. 10671 souls fall in the lower
    // one, so the list asks for 0 to 10671.
    EXPECT_EQ(host_->last("getDBRanking")->integer(2), 10671);
    EXPECT_EQ(store()->getString(SK::kRankingObjId, ""), "OBJ-NEW");
    ASSERT_EQ(r->shown.size(), 2u);
    // Found with the object id received during this same opening, not with one stored before it.
    EXPECT_EQ(r->ownPlace, 2);
    EXPECT_EQ(r->getChildByTag(innerPopupTag), nullptr);  // the waiting overlay is gone
    EXPECT_TRUE(hasText(r, "300 階"));
    EXPECT_EQ(findButton(r, RankingScene::kTagRateTab), nullptr);  // no rate tab in the lower league
}

TEST_F(RankingTest, ARefusedCreateResetsTheUserIdAndGoesHome) {
    host_->answer("createDBRanking", {ScriptedHost::none("dbDataCreateError")});
    openRanking();
    step(25);
    EXPECT_EQ(store()->getString(SK::kRankingUserId, ""), "no_userId");
    // The default passed here equals the unset value, so the check holds whether the key is
    // missing or was written back.
    EXPECT_EQ(store()->getString(SK::kRankingObjId, "no_objId"), "no_objId");
    EXPECT_EQ(lastMessage(), RankingScene::kErrorText);
    step(2);
    EXPECT_NE(runningHub(), nullptr);
}

TEST_F(RankingTest, NoAnswerWithinFifteenSecondsGoesHome) {
    registered();
    host_->silence("updateDBRanking");
    openRanking();
    // The steps add 890 frames and then 15, so the limit of 900 falls between them. It therefore
    // runs from the opening; counted from the upload 0.3 s later it would end 18 frames on, after
    // the second step.
    step(60 * 15 - 10);
    EXPECT_TRUE(eng::MessageBox::recorded().empty());
    EXPECT_NE(ranking(), nullptr);
    step(15);
    EXPECT_EQ(lastMessage(), RankingScene::kErrorText);
    EXPECT_NE(runningHub(), nullptr);
    EXPECT_EQ(store()->getString(SK::kRankingObjId, ""), "OBJ-ME");  // the identity stays
}

TEST_F(RankingTest, ListShowsFiftyRowsInOrderWithTheOwnPlaceAndReadsShortRowsSafely) {
    registered();
    // Two mega are enough for the upper league, which is why the request below carries 10672 to
    // 2000000001 and the rate tab exists.
    store()->setInt(SK::kStSoulMega, 2);
    store()->flush();
    std::vector<Row> rows;
    for (int i = 0; i < 70; ++i)
        rows.push_back(playerRow("P" + std::to_string(i), "名" + std::to_string(i), 900 - i, 1500000, 0,
                                 i < 20 ? 2 : 0));
    // Index 26 with 20 hidden rows before it gives place 7.
    rows[26][0] = "OBJ-ME";
    rows[30] = Row{"SHORT", "", "x"};  // a broken row: empty cells, never a crash
    answerUploadAndList(rows);
    RankingScene* r = openRanking(0, 1);
    step(25);
    // 70 rows less the 20 hidden ones. The count is reached only if the broken row stays in the
    // list as well.
    ASSERT_EQ(r->shown.size(), 50u);
    EXPECT_EQ(r->shown[0].objId, "P20");
    EXPECT_EQ(r->ownPlace, 7);
    EXPECT_TRUE(hasText(r, "7"));
    EXPECT_TRUE(hasText(r, "位"));
    EXPECT_TRUE(hasText(r, "1 M"));
    EXPECT_EQ(host_->last("getDBRanking")->integer(1), 10672);
    EXPECT_EQ(host_->last("getDBRanking")->integer(2), 2000000001);
    EXPECT_NE(findButton(r, RankingScene::kTagRateTab), nullptr);
    // Disabled, so that the tab being shown cannot be tapped again.
    EXPECT_FALSE(findButton(r, RankingScene::kTagSoulTab)->isEnabled());  // the current tab
    EXPECT_EQ(r->getChildByTag(RankingScene::kTagList)->getPosition(), eng::Vec2(0, 154));
}

TEST_F(RankingTest, NotPlacedAndAShortListSitHigh) {
    registered();
    answerUploadAndList(
        {playerRow("A", "アリス", 300), playerRow("B", "ボブ", 200), playerRow("C", "チカ", 100)});
    RankingScene* r = openRanking();
    step(25);
    // None of the three rows carries OBJ-ME, so the text for a player who is not placed stands
    // where the place would.
    EXPECT_TRUE(hasText(r, "ランキング圏外"));
    EXPECT_EQ(r->ownPlace, -1);
    // Three rows do not fill the view, so the list sits at 340 instead of the 154 of a full one.
    EXPECT_EQ(r->getChildByTag(RankingScene::kTagList)->getPosition(), eng::Vec2(0, 340));
}

TEST_F(RankingTest, CardShowsThePlayerAndTacticsOnlyAsAllowed) {
    registered();
    answerUploadAndList(
        {playerRow("A", "アリス", 300, 999999, 0, 0, 0), playerRow("B", "ボブ", 200, 0, 0, 0, 2)});
    RankingScene* r = openRanking();
    step(25);
    tap(findButton(r, RankingScene::kTagFirstRow));
    step();
    RankingPlayerLayer* card = nullptr;
    // The card is looked up by its type among the scene's children; the loop leaves the pointer
    // null if none was opened.
    for (eng::Node* c : r->getChildren())
        if (auto* p = dynamic_cast<RankingPlayerLayer*>(c)) card = p;
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(hasText(card, "アリス"));
    EXPECT_TRUE(hasText(card, "ソウル:999999"));
    EXPECT_TRUE(hasText(card, "対人戦レート:1000"));
    EXPECT_TRUE(hasText(card, "秘宝取得数:0/80"));
    eng::MenuItem* main = findButton(card, RankingPlayerLayer::kTagFirstTactics);
    EXPECT_TRUE(main->isEnabled());
    // Buttons follow the member number. Sub 2's cells, 52 to 65, are all -1, so its button is
    // disabled although player A shows orders to everybody.
    EXPECT_FALSE(findButton(card, RankingPlayerLayer::kTagFirstTactics + 2)->isEnabled());  // no orders
    tap(main);
    step();
    RankingTacticsDispLayer* t = nullptr;
    for (eng::Node* c : card->getChildren())
        if (auto* p = dynamic_cast<RankingTacticsDispLayer*>(c)) t = p;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->memberKbn, 0);
    EXPECT_TRUE(hasText(t, "1"));
    card->removeFromParent();

    // The second player shows its orders to guild members only.
    RankingPlayerLayer* other = RankingPlayerLayer::create();
    // The menu is built twice for the same player with only the last argument changed, from
    // outside the guild to inside, so the button's new state can come from nothing else.
    other->createScrollMenu(r->shown[1], 0, 0);
    EXPECT_FALSE(findButton(other, RankingPlayerLayer::kTagFirstTactics)->isEnabled());
    other->createScrollMenu(r->shown[1], 0, 1);
    EXPECT_TRUE(findButton(other, RankingPlayerLayer::kTagFirstTactics)->isEnabled());
    // An order that cannot be named.
    RankingTacticsDispLayer* unnamed = RankingTacticsDispLayer::create();
    unnamed->setTargetPlayerInfo(r->shown[1]);
    // Player and member are set before createScrollMenu, which builds its rows from them. Member 1
    // is sub 1, whose single order is 99999999.
    unnamed->setMemberKbn(1);
    unnamed->createScrollMenu();
    EXPECT_TRUE(hasText(unnamed, RankingTacticsDispLayer::kCannotShow));
}

TEST_F(RankingTest, DailyModeChecksTheVersionFirst) {
    registered();
    host_->answer("checkRecentVersion", {ScriptedHost::none("dbDataCheckVersionFail")});
    openRanking(1, 0);
    step(25);
    EXPECT_EQ(lastMessage(), RankingScene::kOldVersionText);
    EXPECT_NE(runningHub(), nullptr);
    // The version check comes before any daily request, so an outdated app leaves no entry behind
    // on the host.
    EXPECT_EQ(host_->count("createDailyRanking"), 0);
}

TEST_F(RankingTest, DailyTodayCreatesTheEntryUpdatesUploadsAndListsTheDay) {
    registered("RANK-ME");
    // Today's day is stored but no daily object id, so the entry must be created first. With an id
    // already stored the opening starts at the update, as the card tests below do.
    store()->setInt(SK::kTodayDRankingDay, kToday);
    store()->setInt(SK::kMaxFloor, 456);
    store()->setInt(SK::kGetSoulForDay, 2500000);
    // The day's souls go out in two forms: the plain sum 2500000, and the same amount split into 2
    // mega and 500000.
    store()->setInt(SK::kNewGetsoulmForDay, 2);
    store()->setInt(SK::kNewGetsoulForDay, 500000);
    store()->setInt(SK::kMaxFloorForDay, 99);
    store()->flush();
    host_->answer("checkRecentVersion", {ScriptedHost::none("dbDataCheckVersionSuc")});
    host_->answer("createDailyRanking", {ScriptedHost::text("dbDRankingDataCreateComplete", "DAY-ME")});
    host_->answer("updateDailyRanking", {ScriptedHost::none("dbDRankingDataUpdateComplete")});
    host_->answer("updateDBRanking", {ScriptedHost::none("dbDataUpdateComplete")});
    host_->answer("getDailyRanking", {ScriptedHost::rows("completeGetDSoulDB",
                                                         {dailyRow("DAY-X", "RX", "上位", 9, 0),
                                                          dailyRow("DAY-ME", "RANK-ME", "私", 2, 500000)})});
    RankingScene* r = openRanking(1, 0);
    step(60);
    // Each step waits for the one before: the version answer allows the create, the id it returns
    // is the target of the update, and the list is read after both uploads.
    EXPECT_EQ(host_->names(),
              (std::vector<std::string>{"checkRecentVersion", "createDailyRanking", "updateDailyRanking",
                                        "updateDBRanking", "getDailyRanking"}));
    const auto* c = host_->last("createDailyRanking");
    EXPECT_EQ(c->text(0), "RANK-ME");
    EXPECT_EQ(c->integer(1), kToday);
    EXPECT_EQ(c->integer(2), 456);
    const auto* u = host_->last("updateDailyRanking");
    // The id just returned by the create call, not the ranking id.
    EXPECT_EQ(u->text(0), "DAY-ME");
    EXPECT_EQ(u->integer(1), 2500000);
    EXPECT_EQ(u->integer(2), 2);
    EXPECT_EQ(u->integer(3), 500000);
    EXPECT_EQ(u->integer(4), 99);
    EXPECT_EQ(host_->last("getDailyRanking")->integer(0), kToday);
    EXPECT_EQ(store()->getString(SK::kDRankingObjId, ""), "DAY-ME");
    // The own row is second in the answer and is matched by its daily id. Its 2 mega and 500000
    // print as 2 M.
    EXPECT_EQ(r->ownPlace, 2);
    EXPECT_TRUE(hasText(r, "2 M"));
    EXPECT_TRUE(hasText(r, "獲得ソウル"));
}

TEST_F(RankingTest, LastDayRewardIsPaidOnceInOneFlush) {
    registered("RANK-ME");
    store()->setString(SK::kLastDRankingObjId, "DAY-ME");
    store()->setInt(SK::kLastDRankingDay, 20240130);
    // 1 marks a result still to be paid and 2 a paid one; the payment moves it on, and that stops
    // a second one.
    store()->setInt(SK::kLastDRankingResultKbn, 1);
    // Nine below the ceiling of 999999999, so adding the reward of 50 must stop there instead of
    // reaching 1000000040.
    store()->setInt(SK::kStCrystal, 999999990);
    store()->setInt(SK::kStKoryujoTuka, 5);
    store()->flush();
    host_->answer("checkRecentVersion", {ScriptedHost::none("dbDataCheckVersionSuc")});
    host_->answer("updateDBRanking", {ScriptedHost::none("dbDataUpdateComplete")});
    std::vector<Row> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(dailyRow("D" + std::to_string(i), "R", "名", 0, 100 - i));
    // Index 10 is place 11, the first place of the flat block that earns 50. The rows already
    // stand in falling order of souls.
    rows[10][0] = "DAY-ME";
    host_->answer("getDailyRanking", {ScriptedHost::rows("completeGetDSoulDB", rows)});
    RankingScene* r = openRanking(1, 1);
    step(60);
    // A finished day is only read. Nothing is created or updated for it, and the list is asked for
    // with the stored day.
    EXPECT_EQ(host_->count("createDailyRanking") + host_->count("updateDailyRanking"), 0);
    EXPECT_EQ(host_->last("getDailyRanking")->integer(0), 20240130);
    EXPECT_EQ(r->ownPlace, 11);
    EXPECT_EQ(r->rewardPaid, 50);
    ASSERT_NE(dynamic_cast<ItemDetailLayer*>(r->getChildByTag(innerPopupTag)), nullptr);
    EXPECT_TRUE(hasText(r, "1月30日の順位は11位でした。"));
    EXPECT_TRUE(hasText(r, "1月30日"));
    // Paid and marked in the same flush: what a kill would leave.
    const std::string path = store()->path();
    // Closing drops whatever was not flushed, so the values read after reopening show that amounts
    // and mark went out together. A mark saved later would let the reward be paid twice after a
    // kill.
    store()->close();
    store()->open(path);
    EXPECT_EQ(store()->getInt(SK::kStCrystal, 0), 999999999);
    // 5 + 50, with no ceiling in reach, so the full reward is visible here.
    EXPECT_EQ(store()->getInt(SK::kStKoryujoTuka, 0), 55);
    EXPECT_EQ(store()->getInt(SK::kLastDRankingResultKbn, 0), 2);

    // Opens the same day again with the mark at 2: no reward, and the balance stays at 55.
    RankingScene* again = openRanking(1, 1);
    step(60);
    EXPECT_EQ(again->rewardPaid, 0);
    EXPECT_EQ(store()->getInt(SK::kStKoryujoTuka, 0), 55);
}

TEST_F(RankingTest, TodayButtonOnAnotherDayExplainsHowToJoin) {
    registered();
    store()->setString(SK::kLastDRankingObjId, "DAY-OLD");
    store()->setInt(SK::kLastDRankingDay, 20240130);
    store()->setInt(SK::kTodayDRankingDay, 20240130);
    store()->flush();
    // Holds the opening at its first request, so the button has to answer before any list has
    // arrived.
    host_->silence("checkRecentVersion");
    RankingScene* r = openRanking(1, 1);
    tap(findButton(r, RankingScene::kTagToday));
    step();
    EXPECT_TRUE(hasText(r, "転生後に参加できます。"));
}

namespace {

// The daily list of today shown, with two players; the card request is left unanswered.
class RankingCardTest : public RankingTest {
protected:
    RankingScene* openDailyList() {
        registered("RANK-ME");
        store()->setInt(SK::kTodayDRankingDay, kToday);
        // With a daily id already stored for today no create answer is needed, and the opening
        // goes on to the update.
        store()->setString(SK::kDRankingObjId, "DAY-ME");
        store()->flush();
        host_->answer("checkRecentVersion", {ScriptedHost::none("dbDataCheckVersionSuc")});
        host_->answer("updateDailyRanking", {ScriptedHost::none("dbDRankingDataUpdateComplete")});
        host_->answer("updateDBRanking", {ScriptedHost::none("dbDataUpdateComplete")});
        host_->answer(
            "getDailyRanking",
            {ScriptedHost::rows("completeGetDSoulDB", {dailyRow("DAY-X", "RANK-X", "上位", 9, 0),
                                                       dailyRow("DAY-Y", "RANK-Y", "中位", 0, 777777)})});
        // The card request stays open, so a test decides with send in which frame the answer
        // arrives, or whether it does.
        host_->silence("getPlayerDataForObjId");
        RankingScene* r = openRanking(1, 0);
        step(60);
        EXPECT_EQ(r->dataState, RankingScene::kShown);
        // Makes the message counts in the tests cover only what the card request causes.
        eng::MessageBox::clearRecorded();
        return r;
    }
    static RankingPlayerLayer* cardOf(RankingScene* r) {
        for (eng::Node* c : r->getChildren())
            if (auto* p = dynamic_cast<RankingPlayerLayer*>(c)) return p;
        return nullptr;
    }
    static bool waiting(RankingScene* r) {
        // The tag is shared with other popups, such as the reward's item window, so the waiting
        // overlay is recognised by its text.
        eng::Node* overlay = r->getChildByTag(innerPopupTag);
        return overlay && hasText(overlay, "データ取得中");
    }
};

}  // namespace

TEST_F(RankingCardTest, ACardArrivingBeforeFifteenSecondsShowsTheDaysSouls) {
    struct Case {
        int row;
        const char* objId;
        int frames;  // frames before the answer (60 a second)
        const char* today;
    };
    // The first row's 9 mega print as 9M and the second, with 0 mega, prints its 777777 in full.
    // 894 frames are 14.9 s, six short of the limit.
    for (const Case& c :
         {Case{0, "RANK-X", 2, "本日の獲得ソウル:9M"}, Case{1, "RANK-Y", 894, "本日の獲得ソウル:777777"}}) {
        SCOPED_TRACE(c.objId);
        RankingScene* r = openDailyList();
        ASSERT_NE(r, nullptr);
        tap(findButton(r, RankingScene::kTagFirstRow + c.row));
        ASSERT_EQ(host_->count("getPlayerDataForObjId"), 1);
        EXPECT_EQ(host_->last("getPlayerDataForObjId")->text(0), c.objId);
        step(c.frames);
        EXPECT_TRUE(waiting(r));
        EXPECT_EQ(cardOf(r), nullptr);
        // The card comes back through completeGetDB, the same callback that delivers the normal
        // list, so the scene has to tell from its own state what was asked for.
        host_->send(ScriptedHost::rows("completeGetDB", {playerRow(c.objId, "カード", 321, 999999, 3)}));
        step(2);
        EXPECT_FALSE(waiting(r));
        RankingPlayerLayer* card = cardOf(r);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(hasText(card, "カード"));
        // The day's souls come from the tapped list row, while the total below comes from the 3
        // mega in the answer. A card built from the answer alone could not show them.
        EXPECT_TRUE(hasText(card, c.today));
        EXPECT_TRUE(hasText(card, "累計獲得ソウル:3M"));
        // The time-out was called off with the answer.
        step(60 * 16);
        // 960 frames are a second longer than the whole limit, so a timer still running would have
        // shown its message by now.
        EXPECT_TRUE(eng::MessageBox::recorded().empty());
        EXPECT_EQ(ranking(), r);
        EXPECT_NE(cardOf(r), nullptr);
    }
}

TEST_F(RankingCardTest, NoCardWithinFifteenSecondsTellsThePlayerAndKeepsTheList) {
    RankingScene* r = openDailyList();
    ASSERT_NE(r, nullptr);
    tap(findButton(r, RankingScene::kTagFirstRow));
    step(894);  // 14.9 s
    EXPECT_TRUE(waiting(r));
    // 894 + 5 is frame 899, the last one that still waits; the single step below reaches 900,
    // exactly 15 s.
    step(5);  // 14.983 s
    EXPECT_TRUE(waiting(r));
    EXPECT_TRUE(eng::MessageBox::recorded().empty());
    step(1);  // 15.0 s
    // Unlike a time-out during the opening, this one does not send the player home. It takes the
    // overlay away and shows one message.
    ASSERT_EQ(eng::MessageBox::recorded().size(), 1u);
    EXPECT_EQ(lastMessage(), RankingScene::kErrorText);
    EXPECT_FALSE(waiting(r));
    // The player stays on the list; an answer arriving late opens nothing.
    host_->send(ScriptedHost::rows("completeGetDB", {playerRow("RANK-X", "カード", 321)}));
    step(30);
    EXPECT_EQ(ranking(), r);
    // The time-out ended the request, so the late answer has nothing to fill and must neither open
    // a card nor replace the list.
    EXPECT_EQ(cardOf(r), nullptr);
    EXPECT_EQ(r->shown.size(), 2u);
    EXPECT_EQ(eng::MessageBox::recorded().size(), 1u);
    // Another row can still be asked for.
    tap(findButton(r, RankingScene::kTagFirstRow + 1));
    // A timed-out request must not block the next: the second tap sends a new one, and its answer
    // opens the card as usual.
    EXPECT_EQ(host_->count("getPlayerDataForObjId"), 2);
    host_->send(ScriptedHost::rows("completeGetDB", {playerRow("RANK-Y", "二人目", 1)}));
    step(2);
    ASSERT_NE(cardOf(r), nullptr);
    EXPECT_TRUE(hasText(cardOf(r), "二人目"));
}
