// Two players on the desktop host's local backend, each with a data directory of its own: one
// founds a guild, the other finds it by name and by code, joins and donates, both see the stock and
// the bonus, then both leave and the last one's leaving closes the guild. The real screens drive it.
#include <filesystem>

#include "core/bridge/NativeLauncher.h"
#include "host/DesktopHost.h"
#include "online/OfficeMemberLayers.h"
#include "online/OfficeParts.h"
#include "online/OfficeRankingLayer.h"
#include "online/OfficeRules.h"
#include "online/OfficeStockLayers.h"
#include "online/office_support.h"
#include "support/RecordingMainLayer.h"

namespace office_test {
namespace {

class OfficeOnBackend : public OfficeTest {
protected:
    void SetUp() override {
        OfficeTest::SetUp();
        host_.reset();
        dirA_ = dir_ + "/";
        dirB_ = copyPlayerTo("playerB");  // B has played as far as A
        host::registerDesktopHost(dir_ + "/backend.sqlite");
    }
    void TearDown() override {
        host::waitForBackend();
        eng::Director::get()->reset();
        host::unregisterDesktopHost();
        as(dirA_);
        OfficeTest::TearDown();
    }
    // The player whose data directory is used from now on.
    static void as(const std::string& dir) { playAs(dir); }
    // Frames, each after the backend answered what was asked.
    static void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            host::waitForBackend();
            eng::Http::waitIdle();
            step();
        }
    }
    // Registers and uploads the current player in the ranking; stores its id as the game does.
    std::string registerPlayer(const std::string& userId, const std::string& name) {
        auto* layer = RecordingMainLayer::runInNewScene();
        NativeLauncher::createDBRanking(userId, name);
        settle(2);
        NativeLauncher::checkUserIdUnique(userId);
        settle(2);
        const std::string objId = layer->text;
        RankingUpload r;
        r.objId = objId;
        r.playerName = name;
        r.setInt(8, 40);
        r.setInt(9, 40);
        r.setInt(24, -1);  // no versus rate yet
        for (int k = 0; k < 3; ++k) {
            r.partyCharaNo[k] = k;
            for (int o = 0; o < kDbPartyOrders; ++o) r.partyOrder[k][o] = -1;
        }
        NativeLauncher::updateDBRanking(r);
        settle(2);
        store()->setString(SK::kRankingObjId, objId);
        store()->flush();
        return objId;
    }
    OfficeMainScene* openMain() {
        open<OfficeMainScene>(office::entrySceneName());
        settle(50);
        return running<OfficeMainScene>();
    }
    OfficeSearchScene* find(int kind, const std::string& text) {
        gm()->officeSearchKbn = kind;
        auto* s = open<OfficeSearchScene>("OfficeSearchScene");
        s->searchBox()->setText(text);
        tap(findButton(s, OfficeSearchScene::kTagSearch));
        settle(3);
        return s;
    }
    void leave(OfficeMainScene* m) {
        tap(findButton(m, OfficeMainScene::kTagExit));
        step();
        tap(findButton(m->getChildByTag(innerPopupTag), OfficeExitLayer::kTagYes));
        settle(8);
    }
    // Closes the rank-up celebration when one is shown; whether there was one.
    bool closeRankUp(OfficeMainScene* m) {
        for (eng::Node* n : m->getChildren())
            if (auto* up = dynamic_cast<OfficeRankUpLayer*>(n)) {
                EXPECT_EQ(up->rank, 5);
                tap(findButton(up, OfficeRankUpLayer::kTagClose));
                step();
                return true;
            }
        return false;
    }
    std::string bonusLabel(OfficeMainScene* m) {
        tap(findButton(m, OfficeMainScene::kTagAdd));
        step();
        EXPECT_NE(m->getChildByTag(innerPopupTag), nullptr) << lastMessage() << " clock " << m->timeCheckOk;
        std::string found;
        for (const auto& l : labelsOf(m->getChildByTag(innerPopupTag)))
            if (l.rfind("ボーナス:与ダメージ", 0) == 0) found = l;
        return found;
    }

    std::string dirA_, dirB_;
};

TEST_F(OfficeOnBackend, TwoPlayersFoundJoinDonateAndCloseAGuild) {
    const std::string a = registerPlayer("user-a", "アリス");
    as(dirB_);
    const std::string b = registerPlayer("user-b", "ボブ");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());

    // A founds the guild.
    as(dirA_);
    EXPECT_EQ(office::entrySceneName(), "OfficeInitScene");
    auto* c = open<OfficeCreateScene>("OfficeCreateScene");
    c->nameBox()->setText("月の家");
    tap(findButton(c, OfficeCreateScene::kTagSeturitu));
    settle(6);
    const std::string guild = store()->getString(SK::kMyOfficeObjId, "");
    ASSERT_NE(guild, SK::kNoOfficeObjId);
    ASSERT_FALSE(guild.empty());
    OfficeMainScene* m = openMain();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->infoState, 2);
    const std::string code = m->info.officeCd;
    EXPECT_EQ(code.size(), 10u);
    EXPECT_EQ(m->investmentRank, 0);

    // B finds it by name and by code, and joins from the card.
    as(dirB_);
    OfficeSearchScene* s = find(0, "月の");
    ASSERT_EQ(s->shownCount, 1);
    EXPECT_EQ(s->shownOffices[0].objId, guild);
    s = find(1, code);
    ASSERT_EQ(s->shownCount, 1);
    tap(officeui::listRow(s->getChildByTag(OfficeSearchScene::kTagList), OfficeSearchScene::kTagRow0));
    settle(3);
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(s->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->memberCount, 1);
    EXPECT_TRUE(hasLabel(card, "アリス"));
    tap(findButton(card, RankingOfficeInfoLayer::kTagKanyu));
    step();
    tap(findButton(card, 31));
    settle(4);
    EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), guild);

    // B donates 56 M gold (rank 5) and becomes the top donor.
    store()->setInt("key_st_money_mega", 60);
    m = openMain();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->infoState, 2);
    tap(findButton(m, OfficeMainScene::kTagAdd));
    step();
    auto* board = dynamic_cast<OfficeAssetLayer*>(m->getChildByTag(innerPopupTag));
    ASSERT_NE(board, nullptr);
    tap(findButton(board, OfficeAssetLayer::kTagKihu0));
    settle(2);
    auto* d = dynamic_cast<OfficeStockAddLayer*>(board->getChildByTag(innerPopupTag));
    ASSERT_NE(d, nullptr);
    eng::MessageBox::clearRecorded();
    d->amountBox()->setText("56");
    tap(findButton(d, OfficeStockAddLayer::kTagDecide));
    settle(8);
    EXPECT_EQ(lastMessage(), "");  // no refusal, no error
    EXPECT_EQ(store()->getInt("key_st_money_mega", 0), 4);
    EXPECT_EQ(store()->getInt("key_my_office_invest", 0), 56);
    tap(findButton(d->getChildByTag(OfficeStockAddLayer::kTagResultAlert), 7));  // reloads the screen
    settle(50);
    m = running<OfficeMainScene>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->info.stockGold, 56);
    EXPECT_EQ(store()->getInt("key_my_office_stock_gold", 0), 56);
    EXPECT_EQ(store()->getInt("key_my_office_rank", 0), 5);
    EXPECT_EQ(store()->getInt("key_my_office_investment_rank", -9), 0);
    EXPECT_TRUE(closeRankUp(m));
    EXPECT_EQ(bonusLabel(m), "ボーナス:与ダメージ+ 2.5％");

    // A sees the stock and the bonus, as the second donor.
    as(dirA_);
    m = openMain();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(store()->getInt("key_my_office_stock_gold", 0), 56);
    EXPECT_EQ(store()->getInt("key_my_office_investment_rank", -9), 1);
    EXPECT_TRUE(closeRankUp(m));
    EXPECT_EQ(bonusLabel(m), "ボーナス:与ダメージ+ 2.5％");  // 2.475
    m->removeChildByTag(innerPopupTag);

    // B leaves (two members: the guild stays), then A, the last one, closes it.
    as(dirB_);
    m = openMain();
    ASSERT_NE(m, nullptr);
    leave(m);
    EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), SK::kNoOfficeObjId);
    as(dirA_);
    m = openMain();
    ASSERT_NE(m, nullptr);
    leave(m);
    EXPECT_EQ(lastMessage(), "ギルドから脱退しました。");
    EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), SK::kNoOfficeObjId);
    EXPECT_EQ(store()->getInt("key_my_office_rank", 0), -1);
    s = find(1, code);
    EXPECT_EQ(s->shownCount, 0);
}

TEST_F(OfficeOnBackend, AGuildTheOtherMemberClosedSendsToTheEntryScreen) {
    registerPlayer("user-a", "アリス");
    as(dirB_);
    registerPlayer("user-b", "ボブ");

    // A founds the guild, B joins it by its code.
    as(dirA_);
    auto* c = open<OfficeCreateScene>("OfficeCreateScene");
    c->nameBox()->setText("月の家");
    tap(findButton(c, OfficeCreateScene::kTagSeturitu));
    settle(6);
    OfficeMainScene* m = openMain();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->infoState, 2);
    const std::string guild = store()->getString(SK::kMyOfficeObjId, "");
    const std::string code = m->info.officeCd;
    as(dirB_);
    OfficeSearchScene* s = find(1, code);
    ASSERT_EQ(s->shownCount, 1);
    tap(officeui::listRow(s->getChildByTag(OfficeSearchScene::kTagList), OfficeSearchScene::kTagRow0));
    settle(3);
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(s->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    tap(findButton(card, RankingOfficeInfoLayer::kTagKanyu));
    step();
    tap(findButton(card, 31));
    settle(4);
    ASSERT_EQ(store()->getString(SK::kMyOfficeObjId, ""), guild);

    // A's save from before it left (a cloud restore brings it back later): A leaves, then B, the last
    // member, leaves and so closes the guild.
    as(dirA_);
    const std::string name = store()->getString(SK::kMyOfficeName, "");
    m = openMain();
    ASSERT_NE(m, nullptr);
    leave(m);
    as(dirB_);
    m = openMain();
    ASSERT_NE(m, nullptr);
    leave(m);
    EXPECT_EQ(find(1, code)->shownCount, 0);

    as(dirA_);
    store()->setString(SK::kMyOfficeObjId, guild);
    store()->setString(SK::kMyOfficeName, name);
    store()->setInt(SK::kMyOfficeRank, 1);
    store()->flush();
    eng::MessageBox::clearRecorded();
    open<OfficeMainScene>(office::entrySceneName());
    settle(50);
    EXPECT_EQ(running<OfficeMainScene>(), nullptr);
    EXPECT_NE(running<OfficeInitScene>(), nullptr);
    EXPECT_EQ(lastMessage(), "ギルドは解散されました。");
    EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), SK::kNoOfficeObjId);
    EXPECT_EQ(store()->getInt(SK::kMyOfficeRank, 0), -1);
    EXPECT_EQ(office::entrySceneName(), "OfficeInitScene");
    // Pressed again: the entry screen at once, no error.
    eng::MessageBox::clearRecorded();
    open<OfficeInitScene>(office::entrySceneName());
    settle(5);
    EXPECT_NE(running<OfficeInitScene>(), nullptr);
    EXPECT_EQ(lastMessage(), "");
}

TEST_F(OfficeOnBackend, FoundingAfterTheBackendFileWasReplacedRegistersTheFounderAnew) {
    const std::string oldId = registerPlayer("user-a", "アリス");
    host::waitForBackend();
    host::unregisterDesktopHost();
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(dir_ + "/backend.sqlite" + end);
    host::registerDesktopHost(dir_ + "/backend.sqlite");
    auto* c = open<OfficeCreateScene>("OfficeCreateScene");
    c->nameBox()->setText("星の家");
    tap(findButton(c, OfficeCreateScene::kTagSeturitu));
    settle(12);
    EXPECT_EQ(lastMessage(), "新しいギルドを設立しました");
    const std::string newId = store()->getString(SK::kRankingObjId, SK::kNoObjId);
    EXPECT_NE(newId, SK::kNoObjId);
    EXPECT_NE(newId, oldId);
    EXPECT_NE(store()->getString(SK::kMyOfficeObjId, SK::kNoOfficeObjId), SK::kNoOfficeObjId);
}

}  // namespace
}  // namespace office_test
