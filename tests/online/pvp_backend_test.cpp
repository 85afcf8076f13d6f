// Versus end to end on the desktop host: two players (two data directories) on one local backend.
// Bob opens the lobby from the exchange hub, finds Alice as his rival, fights her party, and the
// new lobby shows his new rate and streak. Also: a result stored by the battle is settled once,
// even when the app ended between the battle and the lobby. Screenshots of the rival card, the
// versus battle with its clock and the result popup.
#include <filesystem>

#include "battle/GameScene.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/Versus.h"
#include "home/HomeScene.h"
#include "host/DesktopHost.h"
#include "online/KoryujoLayer.h"
#include "online/PvPResultLayer.h"
#include "online/PvPRules.h"
#include "online/PvPScene.h"
#include "online/RankingScene.h"
#include "support/HomeFixture.h"

using namespace home_test;
namespace SK = StoreKeys;

namespace {

class PvPBackendTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
        gm()->koryujoOpenFlg = 0;
        gm()->pvpBattleResult = 0;
        SceneRegistry::add("GameScene", &GameScene::createScene);
        host_.reset();  // the desktop host instead of the scripted one
        dirA_ = dir_ + "/";
        store()->setInt(SK::tutorialKey(1), 99);
        dirB_ = copyPlayerTo("playerB");  // B has played as far as A
        host::registerDesktopHost(dir_ + "/backend.sqlite");
    }
    void TearDown() override {
        host::waitForBackend();
        eng::Director::get()->reset();
        host::unregisterDesktopHost();
        playAs(dirA_);
        HomeFixture::TearDown();
    }
    // Frames, each after the backend answered what was asked, until done() or the limit.
    template <class F>
    static bool settleUntil(F done, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            host::waitForBackend();
            eng::Http::waitIdle();
            step();
        }
        return done();
    }
    static PvPScene* lobby() { return dynamic_cast<PvPScene*>(ExLayer::getMainLayer()); }
    static GameScene* battle() { return dynamic_cast<GameScene*>(ExLayer::getMainLayer()); }
    // A player on the ranking (registered and uploaded by the ranking screen), rich enough in souls
    // for the versus button.
    static void joinRanking(const std::string& name) {
        store()->setString(SK::kPlayerName, name);
        store()->setInt(SK::kStSoulMega, 1);
        store()->setInt(SK::kMaxFloor, 300);
        store()->flush();
        gm()->dailyRankingFlg = 0;
        gm()->rankingKbn = 0;
        eng::Director::get()->replaceScene(RankingScene::createScene());
        ASSERT_TRUE(settleUntil([] {
            auto* r = dynamic_cast<RankingScene*>(ExLayer::getMainLayer());
            return r && r->dataState == RankingScene::kShown;
        }));
        ASSERT_NE(store()->getString(SK::kRankingObjId, SK::kNoObjId), SK::kNoObjId);
    }
    // The lobby through the home hub's exchange hub and its versus button, after its handshake.
    PvPScene* openLobbyFromHub() {
        HomeScene* hub = openHub();
        if (!hub) return nullptr;
        // Coming back from the lobby the hub opens the exchange hub again by itself.
        if (!hub->getChildByTag(koryujoLayerTag)) tap(findButton(hub, HomeScene::kBtnKoryujo));
        step(130);  // the panel slides in
        auto* koryujo = dynamic_cast<KoryujoLayer*>(hub->getChildByTag(koryujoLayerTag));
        if (!koryujo) return nullptr;
        tap(findButton(koryujo, KoryujoLayer::kTagPvP));
        const bool ready = settleUntil([] {
            PvPScene* p = lobby();
            return p && !p->connectingFlg && !p->battleId.empty();
        });
        return ready ? lobby() : nullptr;
    }

    std::string dirA_, dirB_;
};

TEST_F(PvPBackendTest, OnePlayerFindsTheOtherFightsAndTheLobbyShowsTheNewRate) {
    useOffscreenView();
    joinRanking("アリス");
    PvPScene* a = openLobbyFromHub();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->battleId.size(), 10u);
    EXPECT_EQ(store()->getInt(SK::kPvpRate, 0), 1000);
    const std::string idA = a->battleId;

    playAs(dirB_);
    // Bob leads with another character than Alice.
    store()->setInt(SK::indexed(SK::kMemberStPre, 0), 1);
    store()->setInt(SK::indexed(SK::kMemberStPre, 4), 11);
    joinRanking("ボブ");
    PvPScene* b = openLobbyFromHub();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->battleId, idA);
    tap(findButton(b, PvPScene::kTagSearch));
    ASSERT_TRUE(settleUntil([&] { return b->getChildByTag(popupTag) != nullptr; }));
    auto* card = dynamic_cast<PvPRivalDispLayer*>(b->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->player.playerName, "アリス");
    EXPECT_EQ(card->player.pvpRate, 1000);
    screenshot("pvp_backend_rival.png");

    tap(findButton(card, PvPRivalDispLayer::kTagBattle));
    step(2);
    GameScene* g = battle();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->battle().pvpFlg, 1);
    EXPECT_EQ(g->battle().charaNo[0][0], 4);  // Bob's main
    EXPECT_EQ(g->battle().charaNo[1][0], 0);  // Alice's main
    ASSERT_TRUE(settleUntil([&] { return battle() && battle()->battle().versus.sec <= 45; }, 3000));
    screenshot("pvp_battle_clock.png");
    ASSERT_TRUE(settleUntil([] { return lobby() != nullptr; }, 5000));
    PvPScene* after = lobby();
    step(2);
    auto* result = dynamic_cast<PvPResultLayer*>(after->getChildByTag(popupTag));
    ASSERT_NE(result, nullptr);
    screenshot("pvp_backend_result.png");
    const PvPRules::Settled s = PvPRules::settle({}, 1000, result->result);
    EXPECT_EQ(labelText(after, PvPScene::kTagRate), "対戦レート:" + std::to_string(s.after.rate));
    EXPECT_EQ(labelText(after, PvPScene::kTagStreak), "連勝数:" + std::to_string(s.after.streak));
    EXPECT_EQ(store()->getInt(SK::kPvpRate, 0), s.after.rate);
    EXPECT_EQ(store()->getInt(SK::kPvpRenshoCnt, -1), s.after.streak);
    EXPECT_EQ(store()->getInt(SK::kPvpWinCnt, 0) + store()->getInt(SK::kPvpLoseCnt, 0) +
                  store()->getInt(SK::kPvpNodealCnt, 0),
              1);
    EXPECT_EQ(Versus::loadPending().result, Versus::kNone);
}

TEST_F(PvPBackendTest, AStoredOutcomeIsSettledOnceAfterTheAppEnded) {
    joinRanking("ボブ");
    store()->setString(SK::kBattleId, "bob0000001");
    store()->setInt(SK::kPvpRate, 1500);
    store()->setInt(SK::kPvpRenshoCnt, 2);
    store()->flush();
    Versus::Outcome o;
    o.result = Versus::kWin;
    o.endKbn = Versus::kEndWipe;
    o.giveDamage = 3000000000LL;
    o.rivalDamage = 77;
    o.seconds = 41;
    o.rivalRate = 1800;
    o.rivalName = "アリス";
    Versus::storePending(o);
    // The app ended: what GameManager held is gone.
    gm()->pvpBattleResult = 0;
    gm()->pvpGiveDamage = gm()->pvpRivalDamage = 0;
    gm()->rivalInfo = playerSt();
    for (int visit = 0; visit < 2; ++visit) {
        PvPScene* p = openLobbyFromHub();
        ASSERT_NE(p, nullptr) << visit;
        EXPECT_EQ(store()->getInt(SK::kPvpRate, 0), 1550);  // + (1800 - 1500) / 10 + 20, once
        EXPECT_EQ(store()->getInt(SK::kPvpRenshoCnt, 0), 3);
        EXPECT_EQ(store()->getInt(SK::kPvpWinCnt, 0), 1);
        EXPECT_EQ(Versus::loadPending().result, Versus::kNone);
        auto* result = dynamic_cast<PvPResultLayer*>(p->getChildByTag(popupTag));
        if (visit == 0) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(labelText(p, PvPScene::kTagRate), "対戦レート:1550");
        } else {
            EXPECT_EQ(result, nullptr);  // the second visit is an ordinary one
        }
    }
}

}  // namespace

TEST_F(PvPBackendTest, APlayerTheBackendNoLongerKnowsGetsANewVersusIdInTheLobby) {
    joinRanking("アリス");
    const std::string oldId = store()->getString(SK::kRankingObjId, "");
    // The backend file is replaced between two runs; the lobby is the first online screen after.
    host::unregisterDesktopHost();
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(dir_ + "/backend.sqlite" + end);
    host::registerDesktopHost(dir_ + "/backend.sqlite");
    eng::MessageBox::clearRecorded();
    PvPScene* a = openLobbyFromHub();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(eng::MessageBox::recorded().empty());
    const std::string newId = store()->getString(SK::kRankingObjId, SK::kNoObjId);
    EXPECT_NE(newId, SK::kNoObjId);
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(a->rankingObjId, newId);
    EXPECT_FALSE(store()->getString(SK::kBattleId, "").empty());
    EXPECT_EQ(a->battleId, store()->getString(SK::kBattleId, ""));
    EXPECT_FALSE(a->backHomeFlg);
}
