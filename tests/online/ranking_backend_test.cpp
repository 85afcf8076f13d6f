// The ranking screens end to end on the desktop host: two players (two data directories) share one
// local backend, register, upload, and see each other in their lists and cards. Also the
// screenshots of the exchange hub, a list, a card with its tactics and the daily mode.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backend_players.h"
#include "core/StoreKeys.h"
#include "host/DesktopHost.h"
#include "host/LocalBackend.h"
#include "online/KoryujoLayer.h"
#include "online/RankingPlayerLayer.h"
#include "online/RankingScene.h"
#include "support/HomeFixture.h"
#include "support/TempDir.h"

using namespace home_test;
namespace SK = StoreKeys;

namespace {

class RankingBackendTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        gm()->koryujoOpenFlg = 0;
        host_.reset();  // the desktop host instead of the scripted one
        players_.start(dir_, "backend");
    }
    void TearDown() override {
        players_.stop();
        HomeFixture::TearDown();
    }
    static void setPlayer(const std::string& name, int soulMega, int floor, int openSetting) {
        store()->setString(SK::kPlayerName, name);
        store()->setInt(SK::kStSoulMega, soulMega);
        store()->setInt(SK::kMaxFloor, floor);
        store()->setInt(SK::kOrderOpenSetting, openSetting);
        store()->setInt(SK::indexed(SK::kMemberStPre, 0), 11);
        store()->flush();
    }
    // Opens the ranking of a tab (the daily one with daily) and lets the backend answer until the
    // list is shown.
    RankingScene* openAndSettle(int tab = 0, bool daily = false) {
        gm()->dailyRankingFlg = daily ? 1 : 0;
        gm()->rankingKbn = tab;
        eng::Director::get()->replaceScene(RankingScene::createScene());
        step();
        for (int i = 0; i < 400; ++i) {
            host::waitForBackend();
            step();
            auto* r = dynamic_cast<RankingScene*>(ExLayer::getMainLayer());
            if (!r || r->dataState == RankingScene::kShown) return r;
        }
        return nullptr;
    }
    static RankingPlayerLayer* openCard(RankingScene* r, int row) {
        eng::Director::get()->injectTapOnNode(findButton(r, RankingScene::kTagFirstRow + row));
        step();
        for (eng::Node* c : r->getChildren())
            if (auto* p = dynamic_cast<RankingPlayerLayer*>(c)) return p;
        return nullptr;
    }

    online_test::BackendPlayers players_;
};

}  // namespace

TEST_F(RankingBackendTest, TwoPlayersRegisterUploadAndSeeEachOther) {
    useOffscreenView();
    setPlayer("アリス", 1, 300, 0);
    RankingScene* a = openAndSettle();
    ASSERT_NE(a, nullptr);
    const std::string idA = store()->getString(SK::kRankingObjId, "no_objId");
    EXPECT_NE(idA, "no_objId");
    ASSERT_EQ(a->shown.size(), 1u);
    EXPECT_EQ(a->ownPlace, 1);

    playAs(players_.dirB);
    setPlayer("ボブ", 2, 250, 1);
    RankingScene* b = openAndSettle();
    ASSERT_NE(b, nullptr);
    const std::string idB = store()->getString(SK::kRankingObjId, "no_objId");
    EXPECT_NE(idB, idA);
    ASSERT_EQ(b->shown.size(), 2u);
    EXPECT_EQ(b->shown[0].playerName, "アリス");
    EXPECT_EQ(b->ownPlace, 2);
    screenshot("ranking_list.png");
    // Alice shows her tactics to everybody.
    RankingPlayerLayer* card = openCard(b, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(findButton(card, RankingPlayerLayer::kTagFirstTactics)->isEnabled());
    screenshot("ranking_card.png");
    eng::Director::get()->injectTapOnNode(findButton(card, RankingPlayerLayer::kTagFirstTactics));
    step();
    screenshot("ranking_tactics.png");

    // By souls Bob leads; Alice sees him, and his tactics stay hidden.
    playAs(players_.dirA);
    RankingScene* a2 = openAndSettle(1);
    ASSERT_NE(a2, nullptr);
    ASSERT_EQ(a2->shown.size(), 2u);
    EXPECT_EQ(a2->shown[0].objId, idB);
    EXPECT_EQ(a2->ownPlace, 2);
    EXPECT_EQ(a2->shown[0].soulMega, 2);
    RankingPlayerLayer* bob = openCard(a2, 0);
    ASSERT_NE(bob, nullptr);
    EXPECT_FALSE(findButton(bob, RankingPlayerLayer::kTagFirstTactics)->isEnabled());
    // Alice's second opening uploads again without registering.
    EXPECT_EQ(store()->getString(SK::kRankingObjId, ""), idA);
}

TEST_F(RankingBackendTest, Screenshots) {
    useOffscreenView();
    store()->setInt(SK::kStSoulMega, 1);
    store()->setInt(SK::kStKoryujoTuka, 12345);
    store()->flush();
    HomeScene* hub = openHub();
    tap(findButton(hub, HomeScene::kBtnKoryujo));
    step(130);
    EXPECT_GT(screenshot("koryujo.png").size(), 0u);

    {
        host::LocalBackend admin(players_.backend);
        std::string err;
        ASSERT_EQ(admin.addOfflinePlayers(30, 3, err), 30);
    }
    store()->setString(SK::kPlayerName, "アリス");
    store()->setInt(SK::kTodayDRankingDay, kToday);
    store()->flush();
    RankingScene* r = openAndSettle(0);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->shown.size(), 10u);
    screenshot("ranking_floor.png");

    RankingScene* d = openAndSettle(0, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode, 1);
    EXPECT_EQ(d->ownPlace, 1);
    EXPECT_NE(store()->getString(SK::kDRankingObjId, "no_objId"), "no_objId");
    screenshot("ranking_daily.png");
}

// Swaps the backend file for a fresh one between two runs (a reset backend, or another one).
static void replaceBackendFile(const online_test::BackendPlayers& players) {
    host::unregisterDesktopHost();
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(players.backend + end);
    host::registerDesktopHost(players.backend);
}

TEST_F(RankingBackendTest, APlayerTheBackendNoLongerKnowsIsRegisteredAgainAndListed) {
    setPlayer("アリス", 1, 300, 0);
    store()->setInt(SK::kStSphereMega, 77);
    store()->setString(SK::kBattleId, "oldbattle1");
    store()->setString(SK::kMyOfficeObjId, "gone-guild");
    store()->setInt(SK::kMyOfficeRank, 4);
    store()->flush();
    ASSERT_NE(openAndSettle(), nullptr);
    const std::string idA = store()->getString(SK::kRankingObjId, SK::kNoObjId);
    ASSERT_NE(idA, SK::kNoObjId);
    playAs(players_.dirB);
    setPlayer("ボブ", 2, 250, 1);
    ASSERT_NE(openAndSettle(), nullptr);
    const std::string idB = store()->getString(SK::kRankingObjId, SK::kNoObjId);

    replaceBackendFile(players_);
    playAs(players_.dirA);
    test_support::LogCapture log;
    eng::MessageBox::clearRecorded();
    RankingScene* a = openAndSettle();
    ASSERT_NE(a, nullptr);
    const std::string newA = store()->getString(SK::kRankingObjId, SK::kNoObjId);
    EXPECT_NE(newA, SK::kNoObjId);
    EXPECT_NE(newA, idA);
    ASSERT_EQ(a->shown.size(), 1u);
    EXPECT_EQ(a->shown[0].objId, newA);
    EXPECT_EQ(a->shown[0].playerName, "アリス");
    EXPECT_EQ(a->shown[0].maxFloor, 300);
    EXPECT_EQ(a->ownPlace, 1);
    EXPECT_TRUE(log.contains("registering anew, progress kept"));
    EXPECT_TRUE(eng::MessageBox::recorded().empty());  // a reset backend is only logged
    // Progress stays; what hung on the old identity goes.
    EXPECT_EQ(store()->getInt(SK::kStSphereMega, 0), 77);
    EXPECT_EQ(store()->getInt(SK::kMaxFloor, 0), 300);
    EXPECT_EQ(store()->getString(SK::kBattleId, "x"), "");
    EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), SK::kNoOfficeObjId);
    EXPECT_EQ(store()->getInt(SK::kMyOfficeRank, 0), -1);

    // The second player too; both meet again.
    playAs(players_.dirB);
    RankingScene* b = openAndSettle();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(store()->getString(SK::kRankingObjId, SK::kNoObjId), idB);
    ASSERT_EQ(b->shown.size(), 2u);
    EXPECT_EQ(b->shown[0].objId, newA);
    // The next opening only uploads.
    playAs(players_.dirA);
    ASSERT_NE(openAndSettle(), nullptr);
    EXPECT_EQ(store()->getString(SK::kRankingObjId, ""), newA);
}

TEST_F(RankingBackendTest, ALostDeviceKeyRegistersAnewAndTellsTheRestoreOnce) {
    setPlayer("アリス", 1, 300, 0);
    ASSERT_NE(openAndSettle(), nullptr);
    const std::string idA = store()->getString(SK::kRankingObjId, SK::kNoObjId);
    // The key file is damaged (or gone): the host makes a new key, which holds no player.
    host::unregisterDesktopHost();
    std::ofstream(players_.dirA + host::kClientKeyFile, std::ios::trunc) << "damaged";
    host::registerDesktopHost(players_.backend);
    eng::MessageBox::clearRecorded();
    RankingScene* a = openAndSettle();
    ASSERT_NE(a, nullptr);
    const std::string newA = store()->getString(SK::kRankingObjId, SK::kNoObjId);
    EXPECT_NE(newA, idA);
    EXPECT_NE(newA, SK::kNoObjId);
    ASSERT_EQ(eng::MessageBox::recorded().size(), 1u);
    EXPECT_NE(eng::MessageBox::recorded()[0].find("オンライン登録情報が失われた"), std::string::npos);
    EXPECT_NE(eng::MessageBox::recorded()[0].find("クラウドセーブを復元"), std::string::npos);
    // The old player stays listed (a restore brings it back); the new one is this device's.
    ASSERT_EQ(a->shown.size(), 2u);
    EXPECT_EQ(a->shown[size_t(a->ownPlace - 1)].objId, newA);
    // Told once: the next opening just uploads.
    eng::MessageBox::clearRecorded();
    ASSERT_NE(openAndSettle(), nullptr);
    EXPECT_TRUE(eng::MessageBox::recorded().empty());
    EXPECT_EQ(store()->getString(SK::kRankingObjId, ""), newA);
}

TEST_F(RankingBackendTest, TheDailyRankingRegistersAPlayerTheBackendNoLongerKnows) {
    setPlayer("アリス", 1, 300, 0);
    store()->setInt(SK::kTodayDRankingDay, kToday);
    store()->flush();
    ASSERT_NE(openAndSettle(), nullptr);
    ASSERT_NE(openAndSettle(0, true), nullptr);
    const std::string oldEntry = store()->getString(SK::kDRankingObjId, SK::kNoObjId);
    ASSERT_NE(oldEntry, SK::kNoObjId);

    replaceBackendFile(players_);
    RankingScene* d = openAndSettle(0, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode, 1);
    const std::string entry = store()->getString(SK::kDRankingObjId, SK::kNoObjId);
    EXPECT_NE(entry, SK::kNoObjId);
    EXPECT_NE(entry, oldEntry);
    EXPECT_EQ(d->ownPlace, 1);
    ASSERT_EQ(d->shown.size(), 1u);
    EXPECT_EQ(d->shown[0].playerName, "アリス");
}
