// The guild main screen against the scripted host: the load chain and what it stores, the rank-up,
// the comment rule, the donation checks and chain, the member list and leaving.
#include "online/OfficeMemberLayers.h"
#include "online/OfficeParts.h"
#include "online/OfficeRankingLayer.h"
#include "online/OfficeRules.h"
#include "online/OfficeStockLayers.h"
#include "online/RankingPlayerLayer.h"
#include "online/office_support.h"
#include "support/SceneProbe.h"

namespace office_test {
namespace {

// Drives the guild main screen and the popups that open from it. Loading is a chain of three
// requests, getOfficeInfo, getOfficeMember and getPlayerDataForObjId; when it is through,
// infoState is 2, the overlay is gone and the stored guild keys are up to date. Donating goes from
// the screen to the asset board to the donation popup, each held under the inner popup tag of the
// one above, and openBoard(), openDonation() and decide() walk that path. Replies are queued
// before the action that asks for them, and the tests that loop over failures silence the
// leftovers after each pass.
class OfficeMain : public OfficeTest {
protected:
    // The asset board, opened from the donate button.
    OfficeAssetLayer* openBoard(OfficeMainScene* m) {
        // Gives null when no board opens, since a cast of a missing child is null too. Callers
        // check the result before using it.
        tap(findButton(m, OfficeMainScene::kTagAdd));
        step();
        return dynamic_cast<OfficeAssetLayer*>(m->getChildByTag(innerPopupTag));
    }
    // The donation popup of a kind, its clock check answered.
    OfficeStockAddLayer* openDonation(OfficeMainScene* m, int kind) {
        // Kinds run from 0 to 4: 0 is gold, 1 to 3 are the gems and 4 is the magic sand. The same
        // number is added to the button tag and later sent to the host.
        OfficeAssetLayer* board = openBoard(m);
        if (!board) return nullptr;
        tap(findButton(board, OfficeAssetLayer::kTagKihu0 + kind));
        step();
        // The popup asks for the time over HTTP when it opens. The wait lets that request finish,
        // and the two frames after it let the popup take in the answer; deciding earlier would
        // test the clock check instead of the input.
        eng::Http::waitIdle();
        step(2);
        return dynamic_cast<OfficeStockAddLayer*>(board->getChildByTag(innerPopupTag));
    }
    // Boxes left over from an earlier refusal are closed first, so several inputs can be tried on
    // one popup. Just one frame is run after the tap, which lets a caller look at the state
    // between two requests of the chain.
    void decide(OfficeStockAddLayer* d, const std::string& text) {
        while (eng::MessageBox::isShowing()) eng::MessageBox::dismiss();
        d->amountBox()->setText(text);
        tap(findButton(d, OfficeStockAddLayer::kTagDecide));
        step();
    }
};

// The player is the second row of the member list, so the stored donor index is 1: it counts from
// 0 and follows the order of the list. The stock of 56 gives rank 5, and each of the five stocks
// has its own key.
TEST_F(OfficeMain, LoadChainStoresRankStocksAndDonorIndex) {
    useOffscreenView();
    store()->setInt("key_my_office_invest", 30);
    OfficeMainScene* m =
        openMain(officeRow(kGuild, "月の家", 56, 0, "moon000001", "ようこそ", 6, 16, 32, 130),
                 {memberRow("TOP", "トップ", 200, 90), memberRow(kMe, "わたし", 100, 30)},
                 memberRow(kMe, "わたし", 100, 30));
    ASSERT_NE(m, nullptr);
    // One request at a time, in order.
    EXPECT_EQ(host_->count("getOfficeInfo"), 1);
    EXPECT_EQ(host_->last("getOfficeInfo")->text(0), kGuild);
    EXPECT_EQ(host_->last("getOfficeMember")->text(0), kGuild);
    EXPECT_EQ(host_->last("getOfficeMember")->integer(1), 1);
    EXPECT_EQ(host_->last("getPlayerDataForObjId")->text(0), kMe);
    EXPECT_EQ(m->infoState, 2);
    EXPECT_EQ(store()->getInt("key_my_office_rank", -9), 5);
    EXPECT_EQ(store()->getInt("key_my_office_stock_gold", -9), 56);
    EXPECT_EQ(store()->getInt("key_my_office_stock_gem1", -9), 6);
    EXPECT_EQ(store()->getInt("key_my_office_stock_gem2", -9), 16);
    EXPECT_EQ(store()->getInt("key_my_office_stock_gem3", -9), 32);
    EXPECT_EQ(store()->getInt("key_my_office_stock_magicsand", -9), 130);
    EXPECT_EQ(store()->getInt("key_my_office_investment_rank", -9), 1);
    // While the overlay is there the bottom bar can't be used, so its removal is part of a
    // finished load.
    EXPECT_EQ(m->getChildByTag(OfficeMainScene::kTagOverlay), nullptr);
    EXPECT_TRUE(hasLabel(m, "ギルド資産：56(M)"));
    EXPECT_TRUE(hasLabel(m, "設立日：2026/01/02"));
    EXPECT_TRUE(hasLabel(m, "ギルドランク：5"));
    EXPECT_TRUE(hasLabel(m, "寄付ゴールド：30(M)"));
    EXPECT_TRUE(hasLabel(m, "ギルドコード：moon000001"));
    screenshot("office_main.png");
}

// The celebration needs a saved rank that is lower than the new one. With -1 no earlier rank is
// known, so a first visit at rank 5 stays quiet; 3 to 5 celebrates, and 5 to 5 doesn't. In the
// last case a stock of 16 gives rank 3, below the saved 7: nothing is shown, but the stored rank
// still falls to 3.
TEST_F(OfficeMain, RankUpShownOnlyOverASavedLowerRank) {
    useOffscreenView();
    struct {
        int saved;
        int gold;
        bool shown;
        int storedRank;
    } cases[] = {{-1, 56, false, 5}, {3, 56, true, 5}, {5, 56, false, 5}, {7, 16, false, 3}};
    for (auto c : cases) {
        if (c.saved == -1)
            store()->setInt("key_my_office_rank", -1);
        else
            store()->setInt("key_my_office_rank", c.saved);
        OfficeMainScene* m = openMain(officeRow(kGuild, "月の家", c.gold), {memberRow(kMe, "わたし")},
                                      memberRow(kMe, "わたし"));
        ASSERT_NE(m, nullptr);
        OfficeRankUpLayer* up = nullptr;
        // The celebration is found by its type among the screen's children, not by a tag.
        for (eng::Node* n : m->getChildren())
            if (auto* l = dynamic_cast<OfficeRankUpLayer*>(n)) up = l;
        EXPECT_EQ(up != nullptr, c.shown) << c.saved << " gold " << c.gold;
        if (up) {
            EXPECT_EQ(up->rank, 5);
            step(50);  // the fireworks under way
            screenshot("office_rank_up.png");
        }
        // The new rank is stored in all four cases, shown or not. If it weren't, the celebration
        // would come back on the next visit.
        EXPECT_EQ(store()->getInt("key_my_office_rank", -9), c.storedRank);
    }
}

// Whichever of the three requests fails, the player gets the same message and is sent home. The
// steps before the failing one are answered properly, so the chain really gets as far as the step
// under test.
TEST_F(OfficeMain, AFailureAnywhereInTheChainLeadsHome) {
    for (const char* failing : {"getOfficeInfo", "getOfficeMember", "getPlayerDataForObjId"}) {
        eng::MessageBox::clearRecorded();
        const std::string f = failing;
        const ScriptedHost::Reply error = ScriptedHost::none("dbError");
        host_->answerOnce("getOfficeInfo",
                          {f == "getOfficeInfo" ? error
                                                : ScriptedHost::cells("dbGetOfficeInfoComplete",
                                                                      officeRow(kGuild, "月", 56))});
        host_->answerOnce(
            "getOfficeMember",
            {f == "getOfficeMember" ? error
                                    : ScriptedHost::rows("completeGetDB", {memberRow(kMe, "わたし")})});
        // The last step can always answer the error: it is reached only in the third pass, where
        // it is the one meant to fail.
        host_->answerOnce("getPlayerDataForObjId", {error});
        store()->setString(SK::kMyOfficeObjId, kGuild);
        open<OfficeMainScene>("OfficeMainScene");
        step(45);
        EXPECT_EQ(lastMessage(), "データ取得中にエラーが発生しました。再度お試しください。") << failing;
        EXPECT_EQ(running<OfficeMainScene>(), nullptr) << failing;
        EXPECT_EQ(SceneRegistry::requested().back(), "HomeScene") << failing;
        // Replies for steps that weren't reached would otherwise wait for the next pass and answer
        // its requests.
        host_->silence("getOfficeInfo");
        host_->silence("getOfficeMember");
        host_->silence("getPlayerDataForObjId");
    }
    // No answer at all: 15 seconds.
    store()->setString(SK::kMyOfficeObjId, kGuild);
    open<OfficeMainScene>("OfficeMainScene");
    // At 60 frames a second this is 840 frames, still short of the 900 that make 15 seconds. The
    // 70 frames that follow bring it to 910, so the limit must strike between the two checks.
    step(60 * 14);
    EXPECT_NE(running<OfficeMainScene>(), nullptr);
    step(70);
    EXPECT_EQ(running<OfficeMainScene>(), nullptr);
}

// Two kinds of failure must be kept apart. dbUnknownOffice says the guild is gone, so its local
// data is cleared and the entry screen opens; dbError says nothing about the guild, so the data
// must survive. Clearing it on a mere network error would throw a player out of a guild that still
// exists.
TEST_F(OfficeMain, AGuildTheBackendNoLongerKnowsIsLeftForTheEntryScreen) {
    struct Case {
        const char* failing;
        ScriptedHost::Reply answer;
        bool closed;
    };
    for (const Case& c : {Case{"getOfficeInfo", ScriptedHost::none("dbUnknownOffice"), true},
                          Case{"getOfficeMember", ScriptedHost::none("dbUnknownOffice"), true},
                          Case{"getOfficeInfo", ScriptedHost::none("dbError"), false}}) {
        SCOPED_TRACE(std::string(c.failing) + (c.closed ? " unknown" : " error"));
        eng::MessageBox::clearRecorded();
        // Requested scenes are cleared for each pass, so the last one read further down belongs to
        // this pass. As the list can now be empty, it is checked before its last entry is read.
        SceneRegistry::clearRequested();
        const std::string f = c.failing;
        host_->answerOnce("getOfficeInfo",
                          {f == "getOfficeInfo" ? c.answer
                                                : ScriptedHost::cells("dbGetOfficeInfoComplete",
                                                                      officeRow(kGuild, "月", 56))});
        // This reply matters only in the second case; in the other two getOfficeInfo has already
        // failed.
        host_->answerOnce("getOfficeMember", {c.answer});
        store()->setString(SK::kMyOfficeObjId, kGuild);
        store()->setString(SK::kMyOfficeName, "月");
        store()->setInt(SK::kMyOfficeRank, 5);
        store()->setInt("key_my_office_invest", 56);
        store()->flush();
        open<OfficeMainScene>("OfficeMainScene");
        step(45);
        EXPECT_EQ(running<OfficeMainScene>(), nullptr);
        ASSERT_FALSE(SceneRegistry::requested().empty());
        // The store is reopened so that the checks below see what was saved, not what was merely
        // set in memory.
        reopenStore();
        if (c.closed) {
            EXPECT_EQ(lastMessage(), "ギルドは解散されました。");
            EXPECT_EQ(SceneRegistry::requested().back(), "OfficeInitScene");
            EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), SK::kNoOfficeObjId);
            // The default differs from the expected value, so a missing key can't pass for a
            // cleared one. The gold key below does the same with -1 against 0.
            EXPECT_EQ(store()->getString(SK::kMyOfficeName, "x"), "");
            EXPECT_EQ(store()->getInt(SK::kMyOfficeRank, 0), -1);
            EXPECT_EQ(store()->getInt("key_my_office_invest", -1), 0);
        } else {
            // A network error keeps the guild: only the error, then home.
            EXPECT_EQ(lastMessage(), "データ取得中にエラーが発生しました。再度お試しください。");
            EXPECT_EQ(SceneRegistry::requested().back(), "HomeScene");
            EXPECT_EQ(store()->getString(SK::kMyOfficeObjId, ""), kGuild);
            EXPECT_EQ(store()->getInt(SK::kMyOfficeRank, 0), 5);
            EXPECT_EQ(store()->getInt("key_my_office_invest", -1), 56);
        }
        host_->silence("getOfficeInfo");
        host_->silence("getOfficeMember");
    }
}

// The block comes with the last value of the player's own record, which is the third answer of the
// chain. The guild and its member list load without trouble first, and the player is still turned
// away.
TEST_F(OfficeMain, APlayerBlockedFromGuildsGoesHome) {
    openMain(officeRow(kGuild, "月の家", 56), {memberRow(kMe, "わたし")},
             memberRow(kMe, "わたし", 100, 0, {0, 1, 2}, 1));
    step(2);
    EXPECT_EQ(lastMessage(), "一時的にギルド機能は利用できません。");
    EXPECT_EQ(running<OfficeMainScene>(), nullptr);
}

// Only index 0 may edit the comment. The two refusals cover both sides of it: 1 for the second
// donor and -1 for a player who isn't in the list. A check for "less than 1" would let the missing
// player through.
TEST_F(OfficeMain, OnlyTheTopDonorChangesTheComment) {
    // Second in the list: the alert.
    OfficeMainScene* m =
        openMain(officeRow(kGuild, "月の家", 56), {memberRow("TOP", "トップ"), memberRow(kMe, "わたし")},
                 memberRow(kMe, "わたし"));
    tap(findButton(m, OfficeMainScene::kTagComment));
    step();
    EXPECT_TRUE(hasLabel(m->getChildByTag(innerPopupTag), "寄付額一位の人のみ更新できます。"));
    // The alert sits under the same tag as the comment popup would, so the type decides which of
    // the two was opened.
    EXPECT_EQ(dynamic_cast<OfficeCommentLayer*>(m->getChildByTag(innerPopupTag)), nullptr);
    // Missing from the list: index -1, the alert too.
    m = openMain(officeRow(kGuild, "月の家", 56), {memberRow("TOP", "トップ")}, memberRow(kMe, "わたし"));
    EXPECT_EQ(store()->getInt("key_my_office_investment_rank", -9), -1);
    tap(findButton(m, OfficeMainScene::kTagComment));
    step();
    EXPECT_EQ(dynamic_cast<OfficeCommentLayer*>(m->getChildByTag(innerPopupTag)), nullptr);
    // First: the comment popup with the guild's comment; an update reloads the screen.
    m = openMain(officeRow(kGuild, "月の家", 56, 0, "abcde12345", "ようこそ"), {memberRow(kMe, "わたし")},
                 memberRow(kMe, "わたし"));
    tap(findButton(m, OfficeMainScene::kTagComment));
    step();
    auto* c = dynamic_cast<OfficeCommentLayer*>(m->getChildByTag(innerPopupTag));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->commentBox()->getText(), "ようこそ");
    // Seventeen characters are typed and sixteen stay; the shortened text is also what the host
    // receives.
    c->commentBox()->setText("一二三四五六七八九十一二三四五六七");
    EXPECT_EQ(c->commentBox()->getText(), "一二三四五六七八九十一二三四五六");
    host_->answerOnce("updateOfficeComment", {ScriptedHost::none("dbUpdateOfficeCommentComplete")});
    tap(findButton(c, OfficeCommentLayer::kTagUpdate));
    step(3);
    EXPECT_EQ(host_->last("updateOfficeComment")->text(0), kGuild);
    EXPECT_EQ(host_->last("updateOfficeComment")->text(1), "一二三四五六七八九十一二三四五六");
    EXPECT_EQ(lastMessage(), "更新が完了しました");
    // The screen isn't patched with the new comment; it is requested again and loads everything
    // afresh.
    EXPECT_EQ(SceneRegistry::requested().back(), "OfficeMainScene");
}

TEST_F(OfficeMain, DonateWaitsForTheClockCheck) {
    // Silenced before the screen opens, because the screen's own clock check is the one that must
    // stay without an answer.
    answerClock(Clock::Silent);
    store()->setString(SK::kMyOfficeObjId, kGuild);
    answerChain(officeRow(kGuild, "月の家", 56), {memberRow(kMe, "わたし")}, memberRow(kMe, "わたし"));
    OfficeMainScene* m = open<OfficeMainScene>("OfficeMainScene");
    step(40);
    // The guild data has loaded completely, so the refusal below can only come from the clock.
    ASSERT_EQ(m->infoState, 2);
    tap(findButton(m, OfficeMainScene::kTagAdd));
    step();
    EXPECT_EQ(lastMessage(), "端末の時間設定をご確認ください。");
    EXPECT_EQ(m->getChildByTag(innerPopupTag), nullptr);
}

// The checks run in a fixed order, and each text is chosen to fail at one of them. Signs and
// letters aren't numbers, so -5 gets the same message as 12a, while 0 is a number but too small.
// With 1999999000 already given, 1001 would make 2000000001, past the limit of 2000000000. It is
// also more than the 12 held, yet the message is about the limit, so that check comes first. Only
// 13 fails for lack of gold alone.
TEST_F(OfficeMain, DonationInputIsCheckedBeforeAnythingIsSent) {
    useOffscreenView();
    store()->setInt("key_st_money_mega", 12);
    store()->setInt("key_my_office_invest", 1999999000);
    OfficeMainScene* m = openMain();
    OfficeStockAddLayer* d = openDonation(m, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(hasLabel(d, "所持ゴールド:12 (M)"));
    struct {
        const char* text;
        const char* message;
    } cases[] = {{"12a", "数値を入力してください。"},
                 {"-5", "数値を入力してください。"},
                 {"0", "1以上の数値を入力してください。"},
                 {"1001", "これ以上寄付できません。"},
                 {"13", "素材が足りません。"}};
    for (auto c : cases) {
        decide(d, c.text);
        EXPECT_EQ(lastMessage(), c.message) << c.text;
    }
    // Empty input is ignored without a message. The last message would still be the one from the
    // case before, so the number of boxes is compared instead.
    const size_t shown = eng::MessageBox::recorded().size();
    decide(d, "");
    EXPECT_EQ(eng::MessageBox::recorded().size(), shown);
    EXPECT_EQ(host_->count("addOfficeStockLog"), 0);
    EXPECT_EQ(store()->getInt("key_st_money_mega", 0), 12);
    EXPECT_EQ(d->amountBox()->getMaxLength(), 6);
    screenshot("office_donation.png");
}

// The waiting time is 3600 seconds, and this last donation was 3599 seconds ago, one second too
// early.
TEST_F(OfficeMain, DonationIsRefusedWithinTheHour) {
    store()->setInt("key_st_gem_mega_1", 50);
    store()->setInt("key_my_office_last_kihu_time_gem2", int(kNow - 3599));
    OfficeMainScene* m = openMain();
    OfficeAssetLayer* board = openBoard(m);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(findButton(board, OfficeAssetLayer::kTagKihu0 + 2)->isEnabled());
    // Each kind keeps a waiting time of its own: the donation of kind 2 doesn't hold up kind 1.
    EXPECT_TRUE(findButton(board, OfficeAssetLayer::kTagKihu0 + 1)->isEnabled());
    // Reached anyway (the button is grey): the popup refuses.
    board->pushBtn(findButton(board, OfficeAssetLayer::kTagKihu0 + 2));
    auto* d = dynamic_cast<OfficeStockAddLayer*>(board->getChildByTag(innerPopupTag));
    ASSERT_NE(d, nullptr);
    eng::Http::waitIdle();
    step(2);
    // The popup does open when it is reached this way; the refusal comes only when an amount is
    // confirmed, and before any request is sent.
    decide(d, "5");
    EXPECT_EQ(lastMessage(), "しばらく経ってから寄付を行ってください。");
    EXPECT_EQ(host_->count("addOfficeStockLog"), 0);
}

// The order of the chain protects both sides: the log entry first, then the guild's stock, and
// only after the stock is confirmed does the player lose the goods. The time of the donation is
// stored last, when the investment is confirmed too.
TEST_F(OfficeMain, DonationChainBooksOnceTheStockIsConfirmed) {
    store()->setInt("key_st_magic_sand_mega", 40);
    store()->setInt("key_my_office_invest_magic_sand", 7);
    OfficeMainScene* m = openMain();
    OfficeStockAddLayer* d = openDonation(m, 4);
    ASSERT_NE(d, nullptr);
    host_->answerOnce("addOfficeStockLog", {ScriptedHost::none("dbOfficeLogComplete")});
    host_->answerOnce("updateOfficeStock", {ScriptedHost::none("dbUpdateOfficeStockComplete")});
    host_->answerOnce("updateInvestment", {ScriptedHost::none("updateInvestComplete")});
    // Leading zeros are accepted: "0013" is sent as 13.
    decide(d, "0013");
    const auto* log = host_->last("addOfficeStockLog");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->text(0), kGuild);
    EXPECT_EQ(log->text(1), kMe);
    EXPECT_EQ(log->integer(2), 13);
    EXPECT_EQ(log->integer(3), 4);
    // Frames run singly, five at most, until the second request appears. A fixed number of steps
    // could run past this point, and then it couldn't be shown that nothing has been taken yet.
    for (int i = 0; i < 5 && host_->count("updateOfficeStock") == 0; ++i) step();
    ASSERT_EQ(host_->count("updateOfficeStock"), 1);
    EXPECT_EQ(host_->last("updateOfficeStock")->text(0), kGuild);
    EXPECT_EQ(host_->last("updateOfficeStock")->integer(1), 13);
    EXPECT_EQ(host_->last("updateOfficeStock")->integer(2), 4);
    EXPECT_EQ(store()->getInt("key_st_magic_sand_mega", 0), 40);  // nothing taken before the stock is booked
    for (int i = 0; i < 5 && host_->count("updateInvestment") == 0; ++i) step();
    ASSERT_EQ(host_->count("updateInvestment"), 1);
    // When the third request goes out the local booking is already done: 40 - 13 = 27 held and 7 +
    // 13 = 20 given.
    EXPECT_EQ(store()->getInt("key_st_magic_sand_mega", 0), 27);
    EXPECT_EQ(store()->getInt("key_my_office_invest_magic_sand", 0), 20);
    EXPECT_EQ(host_->last("updateInvestment")->text(0), kMe);
    // The new total of 20 is sent, not the 13 of this donation. A lost update is therefore made
    // good by the next one, which carries the whole sum again.
    EXPECT_EQ(host_->last("updateInvestment")->integer(1), 20);
    EXPECT_EQ(host_->last("updateInvestment")->integer(2), 4);
    step(2);
    EXPECT_EQ(store()->getInt("key_my_office_last_kihu_time_magic_sand", 0), int(kNow));
    // The key for gold has no suffix and must stay unset, since this donation was of another kind.
    EXPECT_EQ(store()->getInt("key_my_office_last_kihu_time", -1), -1);
    EXPECT_TRUE(hasLabel(d, "寄付が完了しました。"));
    // The alert's confirm reloads the main screen.
    answerChain(officeRow(kGuild, "月の家", 69), {memberRow(kMe, "わたし")}, memberRow(kMe, "わたし"));
    // The replies for the reload are queued before this tap, because the confirmation starts the
    // load chain again.
    tap(findButton(d->getChildByTag(OfficeStockAddLayer::kTagResultAlert), 7));
    step(2);
    EXPECT_EQ(SceneRegistry::requested().back(), "OfficeMainScene");
}

// What is left after a failure depends on how far the chain got. Up to updateOfficeStock the
// player keeps everything; after it the stock already has the goods, so they are gone from the
// player even though updateInvestment failed. That last step knows two errors with different
// messages: updateInvestError, which tells the player that donating again settles the mismatch,
// and the general dbError.
TEST_F(OfficeMain, ADonationChainFailureIsReportedAtEachStep) {
    struct {
        const char* failing;
        const char* reply;
        const char* message;
        bool booked;
    } cases[] = {
        {"addOfficeStockLog", "dbError", "更新中にエラーが発生しました。", false},
        {"updateOfficeStock", "dbError", "更新中にエラーが発生しました。", false},
        {"updateInvestment", "updateInvestError",
         "データに不整合が存在しています。再度寄付すると不整合は解消されます。", true},
        {"updateInvestment", "dbError", "更新中にエラーが発生しました。", true},
    };
    for (auto c : cases) {
        store()->setInt("key_st_money_mega", 100);
        store()->setInt("key_my_office_invest", 5);
        // Two hours back is beyond the waiting time, so the donation is allowed. The value also
        // differs from the present time, which shows below whether it was overwritten.
        store()->setInt("key_my_office_last_kihu_time", int(kNow - 7200));
        OfficeMainScene* m = openMain();
        OfficeStockAddLayer* d = openDonation(m, 0);
        ASSERT_NE(d, nullptr);
        for (const char* name : {"addOfficeStockLog", "updateOfficeStock", "updateInvestment"}) {
            const std::string ok = name == std::string("addOfficeStockLog")   ? "dbOfficeLogComplete"
                                   : name == std::string("updateOfficeStock") ? "dbUpdateOfficeStockComplete"
                                                                              : "updateInvestComplete";
            // Every step gets a reply and only the failing one gets the error, so the chain stops
            // at the intended place.
            host_->answerOnce(name, {ScriptedHost::none(name == std::string(c.failing) ? c.reply : ok)});
        }
        decide(d, "10");
        step(5);
        EXPECT_EQ(lastMessage(), c.message) << c.failing << " " << c.reply;
        // Booked means 100 - 10 = 90 held and 5 + 10 = 15 given; otherwise both stay as they were.
        EXPECT_EQ(store()->getInt("key_st_money_mega", 0), c.booked ? 90 : 100) << c.failing;
        EXPECT_EQ(store()->getInt("key_my_office_invest", 0), c.booked ? 15 : 5) << c.failing;
        // A failed chain must not start the waiting time. Otherwise the player who is told to
        // donate again would have to wait an hour first.
        EXPECT_EQ(store()->getInt("key_my_office_last_kihu_time", 0), int(kNow - 7200)) << c.failing;
        auto* board = dynamic_cast<OfficeAssetLayer*>(m->getChildByTag(innerPopupTag));
        ASSERT_NE(board, nullptr) << "the board stays";
        EXPECT_EQ(board->getChildByTag(innerPopupTag), nullptr) << "the donation popup is removed";
        EXPECT_FALSE(hasLabel(m, "寄付が完了しました。"));
        for (const char* name : {"addOfficeStockLog", "updateOfficeStock", "updateInvestment"})
            host_->silence(name);
    }
}

// At 2000000000 the gold stock is full: its button is hidden, not just greyed as during the
// waiting time, and a label takes its place. The other kinds have stocks of their own and stay
// open.
TEST_F(OfficeMain, FullStockTakesNoDonation) {
    useOffscreenView();
    OfficeMainScene* m = openMain(officeRow(kGuild, "月の家", 2000000000), {memberRow(kMe, "わたし")},
                                  memberRow(kMe, "わたし"));
    OfficeAssetLayer* board = openBoard(m);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(findButton(board, OfficeAssetLayer::kTagKihu0)->isVisible());
    EXPECT_TRUE(hasLabel(board, "これ以上寄付できません"));
    auto* full = board->getChildByTag<eng::Label>(OfficeAssetLayer::kTagFullLabel0);
    ASSERT_NE(full, nullptr);
    const eng::Rect fullBox = scene_probe::boxOf(full);
    // The gold picture has no tag to ask for, so it is picked out by the path of its texture, and
    // its box must not touch that of the label.
    for (eng::Node* c : board->getChildren()) {
        auto* pic = dynamic_cast<eng::Sprite*>(c);
        if (pic && pic->getTexture() && pic->getTexture()->path().find("coinMoney") != std::string::npos) {
            EXPECT_FALSE(fullBox.intersectsRect(scene_probe::boxOf(pic)))
                << "the label covers the gold picture";
        }
    }
    EXPECT_TRUE(findButton(board, OfficeAssetLayer::kTagKihu0 + 1)->isVisible());
    screenshot("office_assets.png");
}

// Of 65 rows every thirteenth (0, 13, 26, 39 and 52) has -1 and counts as absent. That leaves 60,
// more than the 50 the list can show, so the count reads "50 or more".
TEST_F(OfficeMain, MemberListShowsFiftyPresentMembers) {
    useOffscreenView();
    Rows rows;
    for (int i = 0; i < 65; ++i)
        rows.push_back(memberRow("P" + std::to_string(i), "メンバー" + std::to_string(i),
                                 i % 13 == 0 ? -1 : 50, i, {i == 1 ? 35 : 3, 4, 5}));
    rows[2][0] = kMe;
    OfficeMainScene* m = openMain(officeRow(kGuild, "月の家", 56), rows, memberRow(kMe, "わたし"));
    // The donor index counts the received rows, absent ones included: the player is at index 2
    // here, yet is the second row on the screen because row 0 isn't shown.
    EXPECT_EQ(store()->getInt("key_my_office_investment_rank", -9), 2);
    tap(findButton(m, OfficeMainScene::kTagMember));
    step(2);
    auto* list = dynamic_cast<OfficeMemberLayer*>(m->getChildByTag(innerPopupTag));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->loadState, 2);
    EXPECT_EQ(list->shownCount, 50);
    EXPECT_EQ(labelText(list, OfficeMemberLayer::kTagCount), "50 人以上");
    EXPECT_EQ(list->shownMembers[0].objId, "P1");
    // P1 to P12 fill the places 0 to 11. P13 is absent, so place 12 goes to P14.
    EXPECT_EQ(list->shownMembers[12].objId, "P14");
    // The first row's member has character 35 in the first place: that frame stays empty.
    eng::Node* row =
        officeui::listRow(list->getChildByTag(OfficeMemberLayer::kTagList), OfficeMemberLayer::kTagRow0);
    ASSERT_NE(row, nullptr);
    int pictures = 0;
    collect(row, [&](eng::Node* n) {
        if (auto* sp = dynamic_cast<eng::Sprite*>(n))
            if (sp->getFileName().rfind("chara_", 0) == 0) ++pictures;
    });
    // Three places less the empty one leave two pictures, and each is there twice, once per state
    // of the row button. A picture for character 35 would make it six.
    EXPECT_EQ(pictures, 4);  // two frames on each of the two state sprites
    screenshot("office_members.png");
    // A row opens the member's player card, as a guild mate sees it.
    tap(officeui::listRow(list->getChildByTag(OfficeMemberLayer::kTagList), OfficeMemberLayer::kTagRow0 + 1));
    step();
    RankingPlayerLayer* card = nullptr;
    for (eng::Node* n : list->getChildren())
        if (auto* c = dynamic_cast<RankingPlayerLayer*>(n)) card = c;
    ASSERT_NE(card, nullptr);
    // Row tags and shownMembers go by the same filtered order; the raw index 1 would have opened
    // P1.
    EXPECT_EQ(card->playerInfo.objId, kMe);  // the second shown member (P2, the player)
}

TEST_F(OfficeMain, MemberListWaitsForItsListThenTimesOut) {
    // While the guild loads, its overlay keeps the bottom bar from opening anything.
    store()->setString(SK::kMyOfficeObjId, kGuild);
    // No replies are queued, so the chain hangs at its first request and the overlay stays up.
    OfficeMainScene* m = open<OfficeMainScene>("OfficeMainScene");
    tap(findButton(m, OfficeMainScene::kTagMember));
    step();
    EXPECT_EQ(m->getChildByTag(innerPopupTag), nullptr);
    // A list that never comes: the popup waits 15 seconds, then says so and closes.
    m = openMain();
    eng::MessageBox::clearRecorded();
    OfficeMemberLayer* list = OfficeMemberLayer::create();
    // A null source means that the list hasn't arrived yet, not that it is empty, so the popup
    // keeps asking until its time runs out.
    list->setMemberSource([]() -> const playerSt* { return nullptr; });
    m->addChild(list, 6, 77);
    step(60 * 14);
    EXPECT_EQ(m->getChildByTag(77), list);
    EXPECT_EQ(list->loadState, 0);
    // The frames now add up to 16 seconds, past the limit of 15.
    step(60 * 2);
    EXPECT_EQ(lastMessage(), "データ取得中にエラーが発生しました。再度お試しください。");
    EXPECT_EQ(m->getChildByTag(77), nullptr);
    // Only the popup closes. A timeout of the main screen's own load sends the player home, but
    // here the guild is already loaded and stays usable.
    EXPECT_EQ(running<OfficeMainScene>(), m);
}

// Leaving asks for the member list again and doesn't rely on the one loaded with the screen, which
// may be out of date by then. With two members the guild goes on without the player, so only
// officeExit is sent.
TEST_F(OfficeMain, LeavingWithTwoMembersOnlyExits) {
    store()->setInt("key_my_office_invest_gem1", 44);
    store()->setInt("key_my_office_invest", 30);
    OfficeMainScene* m = openMain();
    // The load has stored 5, so the -1 further down can only come from leaving.
    EXPECT_EQ(store()->getInt("key_my_office_rank", -9), 5);
    tap(findButton(m, OfficeMainScene::kTagExit));
    step();
    auto* exit = dynamic_cast<OfficeExitLayer*>(m->getChildByTag(innerPopupTag));
    ASSERT_NE(exit, nullptr);
    host_->answerOnce(
        "getOfficeMember",
        {ScriptedHost::rows("completeGetDB", {memberRow(kMe, "わたし"), memberRow("B", "ボブ")})});
    host_->answerOnce("officeExit", {ScriptedHost::none("dbOfficeExitComplete")});
    tap(findButton(exit, OfficeExitLayer::kTagYes));
    step(4);
    // This request is made with 0, while the load chain asks for the same list with 1.
    EXPECT_EQ(host_->last("getOfficeMember")->integer(1), 0);
    EXPECT_EQ(host_->count("officeClose"), 0);
    ASSERT_EQ(host_->count("officeExit"), 1);
    EXPECT_EQ(host_->last("officeExit")->text(0), kMe);
    EXPECT_EQ(lastMessage(), "ギルドから脱退しました。");
    EXPECT_EQ(SceneRegistry::requested().back(), "HomeScene");
    // All traces of the guild are reset together: id, name, the five sums given and the rank. The
    // default of -9 in the loop keeps a missing key from passing as 0.
    EXPECT_EQ(store()->getString("key_my_office_objid", ""), "no_office_objId");
    EXPECT_EQ(store()->getString("key_my_office_name", "x"), "");
    for (const char* k : {"key_my_office_invest", "key_my_office_invest_gem1", "key_my_office_invest_gem2",
                          "key_my_office_invest_gem3", "key_my_office_invest_magic_sand"})
        EXPECT_EQ(store()->getInt(k, -9), 0) << k;
    // Back to -1, the value for no known rank, so the first visit to a later guild shows no
    // celebration.
    EXPECT_EQ(store()->getInt("key_my_office_rank", -9), -1);
    // The next visit of the exchange hub's guild button opens the entry screen.
    EXPECT_EQ(office::entrySceneName(), "OfficeInitScene");
}

// The last member has to close the guild before leaving it. In the other order a failure in
// between would leave a guild without members that nobody could close from this popup.
TEST_F(OfficeMain, LeavingAsTheLastMemberClosesTheGuildFirst) {
    OfficeMainScene* m =
        openMain(officeRow(kGuild, "月の家", 56), {memberRow(kMe, "わたし")}, memberRow(kMe, "わたし"));
    tap(findButton(m, OfficeMainScene::kTagExit));
    step();
    auto* exit = dynamic_cast<OfficeExitLayer*>(m->getChildByTag(innerPopupTag));
    ASSERT_NE(exit, nullptr);
    // First try: the close fails; the popup stays and nothing is written.
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", {memberRow(kMe, "わたし")})});
    host_->answerOnce("officeClose", {ScriptedHost::none("dbError")});
    tap(findButton(exit, OfficeExitLayer::kTagYes));
    step(4);
    EXPECT_EQ(lastMessage(), "データ更新中にエラーが発生しました。");
    EXPECT_EQ(m->getChildByTag(innerPopupTag), exit);
    // The guild id is still stored and officeExit wasn't sent, so the player remains a full member
    // and can try again.
    EXPECT_EQ(store()->getString("key_my_office_objid", ""), kGuild);
    EXPECT_EQ(host_->count("officeExit"), 0);
    // Again: close, then exit.
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", {memberRow(kMe, "わたし")})});
    host_->answerOnce("officeClose", {ScriptedHost::none("dbOfficeCloseComplete")});
    host_->answerOnce("officeExit", {ScriptedHost::none("dbOfficeExitComplete")});
    // The second try starts from the beginning and asks for the member list again, as someone may
    // have joined in the meantime.
    tap(findButton(exit, OfficeExitLayer::kTagYes));
    step(6);
    std::vector<std::string> guildCalls;
    for (const auto& n : host_->names())
        if (n == "getOfficeMember" || n == "officeClose" || n == "officeExit") guildCalls.push_back(n);
    // The load and the first try have left calls with the same names, so only the last three are
    // compared. At least three are there by now: one from the load and two from the failed try.
    std::vector<std::string> tail(guildCalls.end() - 3, guildCalls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"getOfficeMember", "officeClose", "officeExit"}));
    // Closing names the guild, while officeExit names the player.
    EXPECT_EQ(host_->last("officeClose")->text(0), kGuild);
    EXPECT_EQ(store()->getString("key_my_office_objid", ""), "no_office_objId");
}

}  // namespace
}  // namespace office_test
