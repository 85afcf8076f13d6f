// The ranking screens end to end on the desktop host: two players (two data directories) share one
// local backend, register, upload, and see each other in their lists and cards. Also the
// screenshots of the exchange hub, a list, a card with its tactics and the daily mode.
#include <algorithm>

#include "backend_players.h"
#include "core/StoreKeys.h"
#include "host/DesktopHost.h"
#include "host/LocalBackend.h"
#include "online/KoryujoLayer.h"
#include "online/RankingPlayerLayer.h"
#include "online/RankingScene.h"
#include "support/HomeFixture.h"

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
    // Opens the normal ranking and lets the backend answer until the list is shown.
    RankingScene* openAndSettle(int tab = 0) {
        gm()->dailyRankingFlg = 0;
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

    gm()->dailyRankingFlg = 1;
    gm()->rankingKbn = 0;
    eng::Director::get()->replaceScene(RankingScene::createScene());
    step();
    for (int i = 0; i < 400; ++i) {
        host::waitForBackend();
        step();
        auto* d = dynamic_cast<RankingScene*>(ExLayer::getMainLayer());
        if (!d || d->dataState == RankingScene::kShown) break;
    }
    auto* d = dynamic_cast<RankingScene*>(ExLayer::getMainLayer());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode, 1);
    EXPECT_EQ(d->ownPlace, 1);
    EXPECT_NE(store()->getString(SK::kDRankingObjId, "no_objId"), "no_objId");
    screenshot("ranking_daily.png");
}
