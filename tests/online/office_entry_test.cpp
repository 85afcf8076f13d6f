// The guild screens of a player without a guild: entry, founding, search, the guild ranking and
// the guild card with its join button, against the scripted host.
#include "core/GameManager.h"
#include "online/OfficeParts.h"
#include "online/OfficeRankingLayer.h"
#include "online/OfficeRules.h"
#include "online/office_support.h"

namespace office_test {
namespace {

// Plays the guild screens for a player who has no guild, from the entry screen to founding,
// searching, ranking and joining. A test queues the host's reply first, then makes the tap or
// creates the layer that sends the request, then steps frames until the answer has arrived. The
// outcome is read in four places: the arguments the host recorded, the last message box, the
// stored guild keys and the last scene requested. search() and members() supply the rows that the
// search list and the guild card show.
class OfficeEntry : public OfficeTest {
protected:
    // The search screen of the kind, a search typed and answered with the rows.
    OfficeSearchScene* search(int kind, const std::string& text, const Rows& rows) {
        // The kind is set before the screen opens because the screen takes its input limit from
        // it: 10 characters for kind 1 (by code), 11 for kind 0 (by name). The same value picks
        // the request to answer below; a reply queued under the other name would leave the search
        // without an answer.
        gm()->officeSearchKbn = kind;
        auto* s = open<OfficeSearchScene>("OfficeSearchScene");
        host_->answerOnce(kind ? "officeSearchForCd" : "officeSearchForName",
                          {ScriptedHost::rows("dbGetOfficeComplete", rows)});
        s->searchBox()->setText(text);
        tap(findButton(s, OfficeSearchScene::kTagSearch));
        step(3);
        return s;
    }
    // Numbers ids and names from 0, so a label tells which row it came from: members(12) ends with
    // M11, and a card that stops after ten rows shows メンバー9 but not メンバー10.
    static Rows members(int n) {
        Rows r;
        for (int i = 0; i < n; ++i)
            r.push_back(memberRow("M" + std::to_string(i), "メンバー" + std::to_string(i)));
        return r;
    }
};

// The entry screen is opened anew before the second and third button, since each tap leaves it for
// another scene.
TEST_F(OfficeEntry, InitScreenLeadsToFoundingJoiningOrHome) {
    useOffscreenView();
    auto* init = open<OfficeInitScene>(office::entrySceneName());
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(hasLabel(init, "新しいギルドを設立"));
    EXPECT_TRUE(hasLabel(init, "すでにあるギルドに加入"));
    screenshot("office_init.png");
    tap(findButton(init, OfficeInitScene::kTagSeturitu));
    step(2);
    EXPECT_NE(running<OfficeCreateScene>(), nullptr);
    open<OfficeInitScene>("OfficeInitScene");
    tap(findButton(running<OfficeInitScene>(), OfficeInitScene::kTagKanyu));
    step(2);
    EXPECT_NE(running<OfficeAddSelectScene>(), nullptr);
    open<OfficeInitScene>("OfficeInitScene");
    tap(findButton(running<OfficeInitScene>(), OfficeInitScene::kTagBack));
    step(2);
    EXPECT_EQ(SceneRegistry::requested().back(), "HomeScene");
}

// The handshake has three requests, and each later one depends on the one before: createOffice
// sends name and code, checkOfficeUnique asks about that code and gets the guild's id back, and
// addOffice puts the founder into the guild with that id.
TEST_F(OfficeEntry, FoundingRunsTheHandshakeAndStoresTheGuild) {
    auto* c = open<OfficeCreateScene>("OfficeCreateScene");
    // Empty: nothing is sent, and the player is told why.
    eng::MessageBox::clearRecorded();
    tap(findButton(c, OfficeCreateScene::kTagSeturitu));
    step(2);
    EXPECT_EQ(host_->count("createOffice"), 0);
    EXPECT_EQ(eng::MessageBox::recorded(), std::vector<std::string>{"ギルド名を入力してください。"});
    // Twelve characters are typed and eleven stay. The limit counts characters, not bytes; in
    // UTF-8 the kept name is 33 bytes long.
    c->nameBox()->setText("一二三四五六七八九十一二");
    EXPECT_EQ(c->nameBox()->getText(), "一二三四五六七八九十一");
    host_->answerOnce("createOffice", {ScriptedHost::none("dbCreateOffceComplete")});
    host_->answerOnce("checkOfficeUnique",
                      {ScriptedHost::text("dbDataCheckOfficeUniqueComplete", "NEWGUILD")});
    host_->answerOnce("addOffice", {ScriptedHost::none("dbAddOfficeComplete")});
    tap(findButton(c, OfficeCreateScene::kTagSeturitu));
    step(5);
    ASSERT_EQ(host_->count("createOffice"), 1);
    // The code is made on the player's side and not by the host, so the test can't know it
    // beforehand. It takes the code from the recorded request and checks its length and that the
    // second request repeats it.
    const std::string code = host_->last("createOffice")->text(1);
    EXPECT_EQ(host_->last("createOffice")->text(0), "一二三四五六七八九十一");
    EXPECT_EQ(code.size(), 10u);
    EXPECT_EQ(host_->last("checkOfficeUnique")->text(0), code);
    EXPECT_EQ(host_->last("addOffice")->text(0), kMe);
    // NEWGUILD occurs only in the answer to checkOfficeUnique, so finding it here shows that the
    // id was carried over from that answer.
    EXPECT_EQ(host_->last("addOffice")->text(1), "NEWGUILD");
    EXPECT_EQ(store()->getString("key_my_office_objid", ""), "NEWGUILD");
    EXPECT_EQ(store()->getString("key_my_office_name", ""), "一二三四五六七八九十一");
    EXPECT_EQ(lastMessage(), "新しいギルドを設立しました");
    EXPECT_EQ(SceneRegistry::requested().back(), "OfficeMainScene");
}

// Each pass lets one step of the handshake fail and expects the same end: the error message, no
// guild id and the entry screen. An id stored before addOffice has succeeded would fail the test.
TEST_F(OfficeEntry, AFoundingErrorReturnsToTheEntryWithNoGuild) {
    for (const char* failing : {"createOffice", "checkOfficeUnique", "addOffice"}) {
        auto* c = open<OfficeCreateScene>("OfficeCreateScene");
        const std::string f = failing;
        const ScriptedHost::Reply error = ScriptedHost::none("dbError");
        host_->answerOnce("createOffice",
                          {f == "createOffice" ? error : ScriptedHost::none("dbCreateOffceComplete")});
        host_->answerOnce(
            "checkOfficeUnique",
            {f == "checkOfficeUnique" ? error : ScriptedHost::text("dbDataCheckOfficeUniqueComplete", "G")});
        // The error serves all three passes: in the third addOffice is the failing step, and in
        // the first two an earlier step has already failed.
        host_->answerOnce("addOffice", {error});
        c->nameBox()->setText("月の家");
        tap(findButton(c, OfficeCreateScene::kTagSeturitu));
        step(5);
        EXPECT_EQ(lastMessage(), "通信中にエラーが発生しました。") << failing;
        // The default equals the marker for no guild, so a key that was never written passes as
        // well as one holding the marker.
        EXPECT_EQ(store()->getString("key_my_office_objid", "no_office_objId"), "no_office_objId") << failing;
        EXPECT_EQ(SceneRegistry::requested().back(), "OfficeInitScene") << failing;
        // A pass that fails early leaves replies unused. Silencing the three names keeps them out
        // of the next pass.
        for (const char* n : {"createOffice", "checkOfficeUnique", "addOffice"}) host_->silence(n);
    }
}

TEST_F(OfficeEntry, SearchShowsValidRowsAndOpensTheCardWithJoin) {
    // Four rows come back and three are shown. The one with an empty name and a stock of -1 is
    // dropped, while G3 stays in spite of its flag 2.
    Rows rows = {officeRow("G1", "一番", 5), officeRow("EMPTY", "", -1), officeRow("G2", "二番", 56),
                 officeRow("G3", "三番", 2, 2)};
    auto* s = search(1, "abcde12345", rows);
    EXPECT_EQ(host_->last("officeSearchForCd")->text(0), "abcde12345");
    EXPECT_EQ(s->searchBox()->getMaxLength(), 10);
    EXPECT_EQ(s->shownCount, 3);  // the display flag is not consulted, the empty row is skipped
    eng::Node* list = s->getChildByTag(OfficeSearchScene::kTagList);
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getPositionY(), 174);
    EXPECT_FLOAT_EQ(dynamic_cast<eng::ScrollView*>(list)->getContentSize().height, 450);
    EXPECT_EQ(s->getChildByTag(OfficeSearchScene::kTagOverlay), nullptr);
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", members(12))});
    // Row tags count the shown rows, not the received ones. The second shown row is G2, because
    // EMPTY, second in the answer, was left out; an index into the raw answer would open the wrong
    // guild.
    tap(officeui::listRow(list, OfficeSearchScene::kTagRow0 + 1));
    step(3);
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(s->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->targetOffice.objId, "G2");
    // The rank isn't in the row but follows from the stock: 56 gives rank 5.
    EXPECT_EQ(card->targetOffice.officeRank, 5);
    EXPECT_EQ(host_->last("getOfficeMember")->text(0), "G2");
    EXPECT_EQ(host_->last("getOfficeMember")->integer(1), 1);
    // The count covers all twelve members, though the card lists only the first ten.
    EXPECT_EQ(card->memberCount, 12);
    EXPECT_EQ(card->shownMemberCount, 10);
    EXPECT_TRUE(hasLabel(card, "所属メンバー数:12"));
    EXPECT_TRUE(hasLabel(card, "設立日:2026/01/02"));
    EXPECT_TRUE(hasLabel(card, "メンバー9"));
    EXPECT_FALSE(hasLabel(card, "メンバー10"));
    EXPECT_TRUE(findButton(card, RankingOfficeInfoLayer::kTagKanyu)->isEnabled());
}

// Unlike founding, a search with an empty box is sent, with an empty text. After the error the
// overlay must be gone, or the player couldn't search again.
TEST_F(OfficeEntry, SearchByNameLimitsTheBoxAndReportsAnError) {
    gm()->officeSearchKbn = 0;
    auto* s = open<OfficeSearchScene>("OfficeSearchScene");
    EXPECT_EQ(s->searchBox()->getMaxLength(), 11);
    host_->answerOnce("officeSearchForName", {ScriptedHost::none("dbError")});
    tap(findButton(s, OfficeSearchScene::kTagSearch));
    step(3);
    EXPECT_EQ(host_->last("officeSearchForName")->text(0), "");
    EXPECT_EQ(lastMessage(), "データ取得中にエラーが発生しました。再度お試しください。");
    EXPECT_EQ(s->getChildByTag(OfficeSearchScene::kTagOverlay), nullptr);
    EXPECT_EQ(s->getChildByTag(OfficeSearchScene::kTagList), nullptr);
    // 70 valid rows: 50 shown.
    Rows many;
    for (int i = 0; i < 70; ++i) many.push_back(officeRow("G" + std::to_string(i), "ギルド", 1));
    s = search(0, "ギルド", many);
    EXPECT_EQ(s->shownCount, 50);
}

// A failed join must leave everything as it was, so that the same card can be used for a second
// try.
TEST_F(OfficeEntry, JoiningAGuildStoresItAndOpensTheMainScreen) {
    auto* s = search(0, "二", {officeRow("G2", "二番", 56)});
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", members(3))});
    tap(officeui::listRow(s->getChildByTag(OfficeSearchScene::kTagList), OfficeSearchScene::kTagRow0));
    step(3);
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(s->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    // The first try fails: the card stays, no guild is kept.
    tap(findButton(card, RankingOfficeInfoLayer::kTagKanyu));
    step();
    EXPECT_TRUE(hasLabel(card, "加入しますか？"));
    host_->answerOnce("addOffice", {ScriptedHost::none("dbError")});
    tap(findButton(card, 31));  // the confirmation's yes
    step(3);
    EXPECT_EQ(lastMessage(), "データ処理中にエラーが発生しました。");
    // The pointer is compared, not just the presence of a popup: the card must be the same object
    // and not a rebuilt one.
    EXPECT_EQ(s->getChildByTag(popupTag), card);
    EXPECT_EQ(store()->getString("key_my_office_objid", "no_office_objId"), "no_office_objId");
    // Again.
    tap(findButton(card, RankingOfficeInfoLayer::kTagKanyu));
    step();
    // A queued reply answers one request only, so the second try needs its own.
    host_->answerOnce("addOffice", {ScriptedHost::none("dbAddOfficeComplete")});
    tap(findButton(card, 31));
    step(3);
    EXPECT_EQ(host_->last("addOffice")->text(0), kMe);
    EXPECT_EQ(host_->last("addOffice")->text(1), "G2");
    EXPECT_EQ(lastMessage(), "ギルドに加入しました。");
    EXPECT_EQ(store()->getString("key_my_office_objid", ""), "G2");
    // The addOffice answer carries no data, so the name has to come from the guild row the card
    // was opened with.
    EXPECT_EQ(store()->getString("key_my_office_name", ""), "二番");
    EXPECT_EQ(SceneRegistry::requested().back(), "OfficeMainScene");
}

// Fifty members is the limit, and the label then reads "50 or more" instead of a plain number.
TEST_F(OfficeEntry, AFullGuildRefusesAJoin) {
    auto* s = search(0, "満", {officeRow("FULL", "満員", 56)});
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", members(50))});
    tap(officeui::listRow(s->getChildByTag(OfficeSearchScene::kTagList), OfficeSearchScene::kTagRow0));
    step(3);
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(s->getChildByTag(popupTag));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(hasLabel(card, "所属メンバー数:50以上"));
    EXPECT_FALSE(findButton(card, RankingOfficeInfoLayer::kTagKanyu)->isEnabled());
    // A disabled button can't be tapped, so the handlers are called directly. They have to refuse
    // by themselves; the grey button alone wouldn't stop a call that comes another way.
    card->pushKanyuBtn();  // reached anyway
    card->afterConfirmYes();
    step(2);
    EXPECT_EQ(host_->count("addOffice"), 0);
}

// Unlike the search, this list heeds the display flag: of the flags 2, 0 and 1 only the row with 0
// is shown, so A is the first row although H has the larger stock.
TEST_F(OfficeEntry, RankingFromTheJoinScreenListsByFlagAndOffersJoining) {
    auto* a = open<OfficeAddSelectScene>("OfficeAddSelectScene");
    host_->answerOnce(
        "getOfficeRanking",
        {ScriptedHost::rows("dbGetOfficeComplete", {officeRow("H", "隠れ", 900, 2), officeRow("A", "甲", 800),
                                                    officeRow("B", "乙", 700, 1)})});
    tap(findButton(a, OfficeAddSelectScene::kTagByRanking));
    step(3);
    auto* r = dynamic_cast<OfficeRankingLayer*>(a->getChildByTag(popupTag));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(host_->last("getOfficeRanking")->integer(0), 1);
    EXPECT_EQ(host_->last("getOfficeRanking")->integer(1), 2100000000);
    EXPECT_EQ(r->shownCount, 1);
    EXPECT_EQ(r->shownOffices[0].objId, "A");
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", members(2))});
    tap(officeui::listRow(r->getChildByTag(OfficeRankingLayer::kTagList), OfficeRankingLayer::kTagRow0));
    step(3);
    // The card hangs on the ranking layer under the inner tag, while the ranking itself hangs on
    // the screen under the outer one. In the search the card sits directly on the screen.
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(r->getChildByTag(innerPopupTag));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(findButton(card, RankingOfficeInfoLayer::kTagKanyu), nullptr);
    // The join answer reaches the card through the join screen and the ranking.
    tap(findButton(card, RankingOfficeInfoLayer::kTagKanyu));
    step();
    host_->answerOnce("addOffice", {ScriptedHost::none("dbAddOfficeComplete")});
    tap(findButton(card, 31));
    step(3);
    EXPECT_EQ(store()->getString("key_my_office_objid", ""), "A");
}

TEST_F(OfficeEntry, RankingFromTheOwnGuildShowsItsPlaceAndNoJoin) {
    store()->setString(SK::kMyOfficeObjId, "B");
    // Set before the layer is created, as is the stored guild id; together they make the ranking
    // show the own place and leave out joining.
    gm()->officeRankingKbn = 1;
    auto* holder = open<OfficeAddSelectScene>("OfficeAddSelectScene");  // any screen to hold the popup
    host_->answerOnce(
        "getOfficeRanking",
        {ScriptedHost::rows("dbGetOfficeComplete", {officeRow("H", "隠れ", 900, 2), officeRow("A", "甲", 800),
                                                    officeRow("B", "乙", 700, 1)})});
    auto* r = OfficeRankingLayer::create();
    holder->addChild(r, 5, popupTag);
    step(3);
    // B is third in the answer but second in place, because H with flag 2 isn't counted.
    EXPECT_EQ(r->ownPlace, 2);
    EXPECT_EQ(labelText(r, OfficeRankingLayer::kTagOwnPlace), "2");
    EXPECT_TRUE(hasLabel(r, "位"));
    host_->answerOnce("getOfficeMember", {ScriptedHost::rows("completeGetDB", members(2))});
    tap(officeui::listRow(r->getChildByTag(OfficeRankingLayer::kTagList), OfficeRankingLayer::kTagRow0));
    step(3);
    auto* card = dynamic_cast<RankingOfficeInfoLayer*>(r->getChildByTag(innerPopupTag));
    ASSERT_NE(card, nullptr);
    // The join button is missing altogether here, not just disabled as on a full guild's card.
    EXPECT_EQ(findButton(card, RankingOfficeInfoLayer::kTagKanyu), nullptr);
    // Not among the rows: outside the ranking.
    store()->setString(SK::kMyOfficeObjId, "Z");
    host_->answerOnce("getOfficeRanking",
                      {ScriptedHost::rows("dbGetOfficeComplete", {officeRow("A", "甲", 800)})});
    auto* r2 = OfficeRankingLayer::create();
    // The old ranking goes first, so that the tag stands for one popup only.
    holder->removeChildByTag(popupTag);
    holder->addChild(r2, 5, popupTag);
    step(3);
    // Without a place the label holds a text instead of a number, and the unit beside it must
    // vanish too.
    EXPECT_EQ(labelText(r2, OfficeRankingLayer::kTagOwnPlace), "ランキング圏外");
    EXPECT_FALSE(hasLabel(r2, "位"));
}

}  // namespace
}  // namespace office_test
