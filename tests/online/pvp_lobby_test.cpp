// The versus lobby, driven headless against the scripted host: the battle id handshake, the rival
// search and card, settling a result, and the daily present.
#include <algorithm>
#include <regex>

#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "online/PvPResultLayer.h"
#include "online/PvPRules.h"
#include "online/PvPScene.h"
#include "support/HomeFixture.h"

using namespace home_test;
namespace SK = StoreKeys;

namespace {

using Row = std::vector<std::string>;

// A rival row of 77 cells.
Row rivalRow(const std::string& objId, const std::string& name, int floor, int rate, int openSetting = 0) {
    // A cell not set below stays "0", so -1 has to be written out where a slot is meant to be
    // empty.
    Row c(77, "0");
    c[0] = objId;
    c[9] = std::to_string(floor);
    c[12] = name;
    c[13] = "よろしく";
    c[14] = "3";
    c[15] = "40";  // no such character: the slot is dropped
    c[16] = "-1";
    c[17] = "7";
    c[20] = "120";
    // Cells 24 to 65 are filled before cell 24 gets its value; the other way round the loop would
    // overwrite it.
    for (int i = 24; i < 66; ++i) c[size_t(i)] = "-1";
    c[24] = "20005007";
    c[71] = std::to_string(rate);
    c[76] = std::to_string(openSetting);
    return c;
}

// Each test starts with a ranking id in the store and a host that answers success, so the lobby
// can finish its handshake. A test scripts only the answers it is about, and sets up the store and
// GameManager before openLobby(), because the lobby reads them while it is built.
class PvPLobbyTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        // A value other than 0 makes the lobby settle a battle and skip the handshake, which most
        // tests here rely on.
        gm()->pvpBattleResult = 0;
        host_->answerAllSuccess();
        store()->setString(SK::kRankingObjId, "OBJ-ME");
        store()->flush();
    }
    static PvPScene* lobby() { return dynamic_cast<PvPScene*>(ExLayer::getMainLayer()); }
    PvPScene* openLobby() {
        // The counts in a test cover one opening only. Answers scripted before this call stay in
        // force, as the taken id case needs.
        host_->clearCalls();
        runScene(PvPScene::createScene());
        step(30);  // the version check (0.3 s) and its answers
        // The clock answer is delivered separately, after the handshake; without a good one the
        // present button is missing.
        deliverClock();
        return lobby();
    }
    // With an id in the store the lobby does not ask for a uniqueness check.
    void withId(const std::string& id = "abcde12345") {
        store()->setString(SK::kBattleId, id);
        store()->flush();
    }
    static std::string lastMessage() {
        const auto& r = eng::MessageBox::recorded();
        // back() on an empty list is undefined, so no message reads as an empty text and the
        // comparison simply fails.
        return r.empty() ? std::string() : r.back();
    }
};

}  // namespace

TEST_F(PvPLobbyTest, NewPlayerGetsABattleIdStoredWithTheStartRate) {
    // A rate left in the store must not survive a new battle id: 1500 is replaced by 1000 both in
    // the request and in the store.
    store()->setInt(SK::kPvpRate, 1500);
    store()->flush();
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(host_->count("checkBattleIdUnique"), 1);
    const std::string id = host_->last("checkBattleIdUnique")->text(0);
    // The id is drawn at random, so only its form can be checked; regex_match needs the whole text
    // to fit, which also fixes the length at ten.
    EXPECT_TRUE(std::regex_match(id, std::regex("[a-z0-9]{10}"))) << id;
    ASSERT_EQ(host_->count("updateBattleId"), 1);
    EXPECT_EQ(host_->last("updateBattleId")->text(0), "OBJ-ME");
    EXPECT_EQ(host_->last("updateBattleId")->text(1), id);
    EXPECT_EQ(host_->last("updateBattleId")->integer(2), 1000);
    EXPECT_EQ(store()->getString(SK::kBattleId, ""), id);
    EXPECT_EQ(store()->getInt(SK::kPvpRate, 0), 1000);
    EXPECT_EQ(labelText(p, PvPScene::kTagId), "ID:" + id);
    EXPECT_EQ(labelText(p, PvPScene::kTagRate), "対戦レート:1000");
    EXPECT_EQ(p->getChildByTag(PvPScene::kTagOverlay), nullptr);
    EXPECT_EQ(p->connectingFlg, 0);
    EXPECT_NE(p->getChildByTag(PvPScene::kTagPresent), nullptr);  // a good clock, not taken today
}

TEST_F(PvPLobbyTest, KnownIdSkipsTheCheckAndATakenIdGoesHome) {
    withId();
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(host_->count("checkBattleIdUnique"), 0);
    EXPECT_EQ(labelText(p, PvPScene::kTagId), "ID:abcde12345");

    // An empty id counts as none, so this opening asks again and is told that the id is taken.
    store()->setString(SK::kBattleId, "");
    store()->flush();
    host_->answer("checkBattleIdUnique", {ScriptedHost::none("dbBattleIdUniqueError")});
    openLobby();
    step(2);
    EXPECT_EQ(lastMessage(), PvPScene::kErrorText);
    EXPECT_NE(runningHub(), nullptr);
    // The default "x" tells a stored empty id from a missing key. The refused id must not be kept,
    // or the next opening would take it as known.
    EXPECT_EQ(store()->getString(SK::kBattleId, "x"), "");
}

TEST_F(PvPLobbyTest, EmptySearchRetriesOnTheOtherSideThenSaysNoRival) {
    withId();
    store()->setInt(SK::kPvpRate, 1234);
    store()->flush();
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    // Rows that have never played count as empty.
    host_->answer("getBattleRival", {ScriptedHost::rows("completeGetDB", {rivalRow("R0", "ゼロ", 0, 1000)})});
    tap(findButton(p, PvPScene::kTagSearch));
    tap(findButton(p, PvPScene::kTagSearch));  // ignored while connecting
    step(5);
    const auto calls = host_->callsTo("getBattleRival");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text(1), "OBJ-ME");
    // The second call swaps the two bounds of the first, for example (-1, 1234) and then (1234,
    // -1). Which side comes first is left open, hence the min and max below.
    EXPECT_EQ(calls[0].integer(2), calls[1].integer(3));
    EXPECT_EQ(calls[0].integer(3), calls[1].integer(2));
    EXPECT_EQ(std::min(calls[0].integer(2), calls[0].integer(3)), -1);
    EXPECT_EQ(std::max(calls[0].integer(2), calls[0].integer(3)), 1234);
    EXPECT_EQ(lastMessage(), PvPScene::kNoRivalText);
    // An empty search leaves the player in the same lobby, ready for another try, while a failed
    // handshake goes home.
    EXPECT_EQ(lobby(), p);
    EXPECT_EQ(p->connectingFlg, 0);
    EXPECT_EQ(p->getChildByTag(popupTag), nullptr);
}

TEST_F(PvPLobbyTest, FoundRivalIsCheckedShownAndClosingAStreakAsks) {
    withId();
    // The streak has to be above 0 here, since giving up this rival costs it.
    store()->setInt(SK::kPvpRenshoCnt, 3);
    store()->flush();
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    host_->answer("getBattleRival",
                  {ScriptedHost::rows("completeGetDB", {rivalRow("R1", "ライバル", 50, 1300, 2)})});
    tap(findButton(p, PvPScene::kTagSearch));
    step(3);
    auto* card = dynamic_cast<PvPRivalDispLayer*>(p->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->player.objId, "R1");
    EXPECT_EQ(card->player.partyCharaNo[1], -1);  // dropped
    auto texts = labelsOf(card);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "対戦レート:1300"), texts.end());
    auto* tactics = findButton(card, PvPRivalDispLayer::kTagFirstTactics);
    ASSERT_NE(tactics, nullptr);
    EXPECT_FALSE(tactics->isEnabled());  // orders shown to guild members only
    // Tactics buttons are tagged by party slot, so the dropped slot 1 leaves a gap at this tag.
    EXPECT_EQ(findButton(card, PvPRivalDispLayer::kTagFirstTactics + 1), nullptr);

    tap(findButton(card, PvPRivalDispLayer::kTagClose));
    step();
    // The alert hangs on the card and the card on the lobby, both under popupTag; the parent asked
    // decides which one is found.
    ASSERT_NE(dynamic_cast<AlertLayer*>(card->getChildByTag(popupTag)), nullptr);
    p->afterConfirmYes();  // the alert's yes reaches the lobby
    step();
    // Removing the card takes its alert along, and the streak is cleared in the store as well as
    // on the label.
    EXPECT_EQ(p->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(store()->getInt(SK::kPvpRenshoCnt, -1), 0);
    EXPECT_EQ(labelText(p, PvPScene::kTagStreak), "連勝数:0");
}

TEST_F(PvPLobbyTest, BattleButtonHandsTheRivalToTheBattle) {
    withId();
    PvPScene* p = openLobby();
    host_->answer("getBattleRival",
                  {ScriptedHost::rows("completeGetDB", {rivalRow("R1", "ライバル", 50, 900)})});
    tap(findButton(p, PvPScene::kTagSearch));
    step(3);
    auto* card = dynamic_cast<PvPRivalDispLayer*>(p->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    // A result left from an earlier battle is planted here. Starting the battle must clear it, or
    // the next lobby would settle it again.
    gm()->pvpBattleResult = 2;
    tap(findButton(card, PvPRivalDispLayer::kTagBattle));
    step(2);
    EXPECT_EQ(gm()->pvpBattleFlg, 1);
    EXPECT_EQ(gm()->pvpBattleResult, 0);
    // The rival has to outlive the lobby scene: settling reads his rate from rivalInfo after the
    // battle.
    EXPECT_EQ(gm()->rivalInfo.objId, "R1");
    EXPECT_EQ(runningSceneName(), "GameScene");
}

// Worked through: the win gives (1300 - 1000) / 10 + 20 = 50, the streak goes from 4 to 5 and
// earns 10 % of 50 = 5, so the rate becomes 1000 + 50 + 5 = 1055.
TEST_F(PvPLobbyTest, ResultIsSettledOnceAndShownWithoutTheHandshake) {
    withId();
    store()->setInt(SK::kPvpRate, 1000);
    store()->setInt(SK::kPvpRenshoCnt, 4);
    store()->setInt(SK::kPvpWinCnt, 2);
    store()->flush();
    gm()->pvpBattleResult = 1;
    gm()->rivalInfo = playerSt();
    gm()->rivalInfo.pvpRate = 1300;
    gm()->rivalInfo.partyCharaNo[0] = 1;
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(host_->count("checkRecentVersion"), 0);
    EXPECT_EQ(p->getChildByTag(PvPScene::kTagOverlay), nullptr);
    EXPECT_EQ(p->getChildByTag(PvPScene::kTagPresent), nullptr);
    auto* result = dynamic_cast<PvPResultLayer*>(p->getChildByTag(popupTag));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->bonus, 5);  // 50 x 0.10
    EXPECT_EQ(labelText(result, PvPResultLayer::kTagNewRate), "1055");
    EXPECT_EQ(labelText(result, PvPResultLayer::kTagNewStreak), "5");
    EXPECT_EQ(store()->getInt(SK::kPvpRate, 0), 1055);
    EXPECT_EQ(store()->getInt(SK::kPvpRenshoCnt, 0), 5);
    EXPECT_EQ(store()->getInt(SK::kPvpWinCnt, 0), 3);
    // The default -1 makes a missing key fail, so the count must really be stored as 0.
    EXPECT_EQ(store()->getInt(SK::kPvpLoseCnt, -1), 0);
    EXPECT_EQ(labelText(p, PvPScene::kTagRecord), "対戦成績:3勝 0負 0引分け");
    EXPECT_EQ(effectPlays("drillsuc"), 1);
    // A lobby built again does not count the battle twice.
    openLobby();
    EXPECT_EQ(store()->getInt(SK::kPvpWinCnt, 0), 3);
    EXPECT_EQ(store()->getInt(SK::kPvpRate, 0), 1055);
}

TEST_F(PvPLobbyTest, RestoredStreakReachesTheLobbyAndTheStore) {
    withId();
    store()->setInt(SK::kPvpRenshoCnt, 6);
    store()->setInt(SK::kMovieAd, 4);
    store()->flush();
    gm()->pvpBattleResult = 2;
    gm()->rivalInfo = playerSt();
    gm()->rivalInfo.pvpRate = 1000;
    PvPScene* p = openLobby();
    auto* result = dynamic_cast<PvPResultLayer*>(p->getChildByTag(popupTag));
    ASSERT_NE(result, nullptr);
    // The loss has already cleared the streak in the store while the popup is open; the old value
    // of 6 lives on in the popup alone.
    EXPECT_EQ(store()->getInt(SK::kPvpRenshoCnt, -1), 0);
    // Called directly, so the test does not depend on whether the offer was shown. It must update
    // three places: the store, the lobby behind the popup and the popup itself.
    result->adMovieBonusFromAlertLayer();
    EXPECT_EQ(store()->getInt(SK::kPvpRenshoCnt, -1), 6);
    EXPECT_EQ(store()->getInt(SK::kMovieAd, 0), 5);
    EXPECT_EQ(labelText(p, PvPScene::kTagStreak), "連勝数:6");
    EXPECT_EQ(labelText(result, PvPResultLayer::kTagNewStreak), "6");
}

TEST_F(PvPLobbyTest, GemPresentPaysEachGemOnceADay) {
    withId();
    store()->setInt(SK::kPvpRate, 1000);
    store()->flush();
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    tap(findButton(p, PvPScene::kTagPresent));
    step();
    auto* present = dynamic_cast<PvPBonusLayer*>(p->getChildByTag(popupTag));
    ASSERT_NE(present, nullptr);
    // The expected amount comes from the rules for the same rate as stored above, and the check
    // for more than 0 keeps an empty present from passing.
    const int amount = PvPRules::presentForRate(1000).amounts[1];
    ASSERT_GT(amount, 0);
    int before[3];
    for (int g = 0; g < 3; ++g) before[g] = store()->getInt(SK::indexed(SK::kStGemPre, g), 0);
    // The button's offset is the index into amounts, so + 1 is the gem present.
    tap(findButton(present, PvPBonusLayer::kTagFirst + 1));
    step();
    // This layer hangs on the present popup. The ItemDetailLayer looked up at the end hangs on the
    // lobby itself, where it has taken the place of the present.
    auto* confirm = dynamic_cast<ItemDetailLayer*>(present->getChildByTag(popupTag));
    ASSERT_NE(confirm, nullptr);
    tap(findButton(confirm, ItemDetailLayer::kTagYes));
    step(2);
    // The amount is paid in full for each of the three gems, not shared out among them.
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(store()->getInt(SK::indexed(SK::kStGemPre, g), 0), before[g] + amount) << g;
    EXPECT_EQ(store()->getInt(SK::kLastPvpBonusDate, 0), kToday);
    EXPECT_EQ(p->getChildByTag(PvPScene::kTagPresent), nullptr);
    EXPECT_NE(dynamic_cast<ItemDetailLayer*>(p->getChildByTag(popupTag)), nullptr);
    // The same day: no present.
    openLobby();
    EXPECT_EQ(lobby()->getChildByTag(PvPScene::kTagPresent), nullptr);
}

TEST_F(PvPLobbyTest, BadClockOffersNoPresent) {
    withId();
    // Must come before openLobby(), which delivers the clock answer.
    answerClock(Clock::NG);
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getChildByTag(PvPScene::kTagPresent), nullptr);
}

TEST_F(PvPLobbyTest, Screenshots) {
    useOffscreenView();
    withId();
    // The win set further down makes this 7, enough for a streak bonus on the result popup.
    store()->setInt(SK::kPvpRenshoCnt, 6);
    store()->flush();
    PvPScene* p = openLobby();
    ASSERT_NE(p, nullptr);
    screenshot("pvp_lobby.png");
    tap(findButton(p, PvPScene::kTagPresent));
    step();
    screenshot("pvp_present.png");
    // The rival card uses the same tag, so the present has to go first.
    p->removeChildByTag(popupTag);
    host_->answer("getBattleRival",
                  {ScriptedHost::rows("completeGetDB", {rivalRow("R1", "ライバル", 50, 1300)})});
    tap(findButton(p, PvPScene::kTagSearch));
    step(3);
    screenshot("pvp_rival.png");
    gm()->pvpBattleResult = 1;
    gm()->pvpBattleEndKbn = 1;
    gm()->pvpGiveDamage = 123456;
    gm()->pvpRivalDamage = 7890;
    gm()->pvpBattleTime = 42;
    // Copied from the lobby about to be left, before openLobby() puts up a new one.
    gm()->rivalInfo = p->rival;
    openLobby();
    screenshot("pvp_result.png");
}
