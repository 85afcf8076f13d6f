// The settings screen from the hub: the switches, the gift code, the help lists and the story
// replay.
#include <sqlite3.h>

#include <algorithm>

#include "backend_players.h"
#include "battle/BattleStoryLayer.h"
#include "core/SceneRegistry.h"
#include "host/LocalBackend.h"
#include "online/EventLayer.h"
#include "online/settings/CodeInputLayer.h"
#include "online/settings/GiftCodeRules.h"
#include "online/settings/SettingListParts.h"
#include "online/settings/SettingScene.h"
#include "online/settings/SettingTutorialLayer.h"
#include "online/settings/StorySelectLayer.h"
#include "settings_support.h"
#include "support/HomeFixture.h"
#include "support/TempDir.h"

using namespace settings_test;

namespace {

// Opens the settings screen, compares label texts and button positions, then follows the three
// buttons that lead out of it. The mail and link buttons are checked through the calls recorded by
// the host, the back button by the hub running again.
TEST_F(SettingsTest, OpensFromTheHubAndGoesBack) {
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    const auto texts = labelsOf(s);
    // The texts are looked up in the collected labels, so their order does not matter, and the
    // missing one is printed on a failure.
    for (const char* t : {"BGM", "SE", "通知設定", "作者の他アプリ", "(Playストアを開きます)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(findButton(s, SettingScene::kTagBgm)->getPosition(), eng::Vec2(480, 930));
    EXPECT_EQ(findButton(s, SettingScene::kTagHow2Play)->getPosition(), eng::Vec2(205, 550));
    EXPECT_EQ(findButton(s, SettingScene::kTagHikitsugi)->getPosition(), eng::Vec2(435, 360));
    // The x value works out as 320 - 260 + 20 = 80.
    EXPECT_EQ(findButton(s, SettingScene::kTagBack)->getPosition(), eng::Vec2(320 - 2 * 130 + 20, 55));

    tap(findButton(s, SettingScene::kTagMail));
    step(2);
    EXPECT_EQ(host_->count("contactMail"), 1);
    tap(findButton(s, SettingScene::kTagOtherApp));
    step(2);
    // Asserted rather than expected, because the next line dereferences the recorded call.
    ASSERT_EQ(host_->count("openURL"), 1);
    EXPECT_EQ(host_->last("openURL")->text(0), SettingScene::kOtherAppUrl);

    tap(findButton(s, SettingScene::kTagBack));
    step(2);
    EXPECT_NE(runningHub(), nullptr);
}

// Runs the same off and on cycle for the three switches. A tap has to change three things
// together: the flag in the game manager, the picture of the button and the stored value.
TEST_F(SettingsTest, EachSwitchFlipsItsFlagAndKeepsIt) {
    struct Case {
        int tag;
        const char* key;
        // A pointer to a member, so that one loop body can read a different flag of the game
        // manager for each case.
        uint8_t GameManager::*flag;
    };
    for (const Case& c : {Case{SettingScene::kTagBgm, "key_bgm_flg", &GameManager::bgmFlg},
                          Case{SettingScene::kTagSe, "key_se_flg", &GameManager::seFlg},
                          Case{SettingScene::kTagNof, "key_nof_flg", &GameManager::nofFlg}}) {
        SCOPED_TRACE(c.key);
        SettingScene* s = openSettings();
        ASSERT_NE(s, nullptr);
        // The cycle starts from "on"; with the flag already off the first tap would turn it on and
        // the checks below would be reversed.
        ASSERT_TRUE(gm()->*c.flag);
        EXPECT_EQ(switchPicture(s, c.tag), "cmOnBtn.png");
        tap(findButton(s, c.tag));
        step();
        EXPECT_FALSE(gm()->*c.flag);
        EXPECT_EQ(switchPicture(s, c.tag), "cmOffBtn.png");
        reopenStore();
        // The default is the opposite of the expected value, so a key that was never written fails
        // here. The read after the second tap does the same with false.
        EXPECT_FALSE(store()->getBool(c.key, true));
        tap(findButton(s, c.tag));
        step();
        EXPECT_TRUE(gm()->*c.flag);
        EXPECT_EQ(switchPicture(s, c.tag), "cmOnBtn.png");
        EXPECT_TRUE(store()->getBool(c.key, false));
    }
}

TEST_F(SettingsTest, MusicOffStopsTheMusicAndOnStartsNothingHere) {
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    // Cleared after the screen is open, so that sounds from opening it are not taken for an effect
    // of the tap.
    eng::Audio::clearRecorded();
    tap(findButton(s, SettingScene::kTagBgm));
    step();
    EXPECT_EQ(gm()->bgmId, -1);
    auto ops = [] {
        std::vector<std::string> v;
        for (const auto& e : eng::Audio::recorded()) v.push_back(e.op + ":" + e.file);
        return v;
    };
    EXPECT_NE(std::find(ops().begin(), ops().end(), "stopAll:"), ops().end());
    eng::Audio::clearRecorded();
    tap(findButton(s, SettingScene::kTagBgm));
    step(5);
    // Only a looped play counts as music starting. A one-shot play, such as a button sound, may be
    // recorded without failing the test.
    for (const auto& e : eng::Audio::recorded()) EXPECT_FALSE(e.op == "play" && e.loop) << e.file;
}

// Follows a code from the text box to the store for several reward kinds: the request goes out,
// the reply raises one balance, the code is marked as used and a message names the reward. Typing
// the code again must then stop at the mark.
TEST_F(SettingsTest, AGiftCodeAddsItsRewardOnceAndMarksTheCode) {
    struct Case {
        int kind, amount;
        std::string key;
        int before, after;
        const char* message;
    };
    // A case names the reward kind, the amount, the balance key, the balance before and after, and
    // the message. The first is cut: 999999995 + 10 would be 1000000005, so the balance ends at
    // 999999999. The second fits: 7 + 3 = 10. The third starts at 5, gets 999999 and stops at
    // 999999.
    const std::vector<Case> cases = {
        {100, 10, "key_st_crystal", 999999995, 999999999, "キューブが追加されました。"},
        {104, 3, "key_st_gem_mega_0", 7, 10, "ルビーが追加されました。"},
        {106, 999999, "key_st_gem_mega_2", 5, 999999, "サファイアが追加されました。"},
        {103, 2, "key_st_money_mega", 0, 2, "ゴールドが追加されました。"},
        {201, 41, "key_st_event_pt", 1, 42, "イベントソウルが追加されました。"},
        // Over the cap: what fits under it is added.
        {101, 1000000, "key_st_sphere_mega", 1, 999999, "スフィアが追加されました。"},
        {107, 2147483647, "key_st_koryujo_tuka", 999999990, 999999999, "レッドクリスタルが追加されました。"},
    };
    // The last event period's souls were reset long ago.
    store()->setInt("key_event_pt_reset_end_date", store()->getInt("key_event_end_date", 0));
    // Numbers the codes GIFT1, GIFT2 and so on. A code repeated between cases would be refused as
    // used before its reward was tested.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        test_support::LogCapture log;
        const std::string code = "GIFT" + std::to_string(++n);
        store()->setInt(c.key, c.before);
        SettingScene* s = openSettings();
        ASSERT_NE(s, nullptr);
        // The reply has to be prepared before the code is typed, since redeem() already sends the
        // request.
        answerCode(c.kind, c.amount);
        redeem(s, code);
        // The request is out but not answered yet, so the flag is still up. It drops only after
        // the frames stepped below have delivered the reply.
        EXPECT_TRUE(s->dbConnectFlg);
        EXPECT_EQ(s->getChildByTag(popupTag), nullptr);  // the code popup closed
        ASSERT_NE(host_->last("getHotenInfoForCode"), nullptr);
        EXPECT_EQ(host_->last("getHotenInfoForCode")->text(0), code);
        step(3);
        EXPECT_FALSE(s->dbConnectFlg);
        reopenStore();
        EXPECT_EQ(store()->getInt(c.key, -1), c.after);
        EXPECT_EQ(store()->getInt("key_code_input_use_key_" + code, 0), 1);
        EXPECT_EQ(lastMessage(), c.message);
        // The log line is expected exactly when the full sum exceeds the resulting balance: 1 + 41
        // = 42 logs nothing, 1 + 1000000 against 999999 does. The sum is made in 64 bits because
        // 999999990 + 2147483647 does not fit an int.
        EXPECT_EQ(log.contains("cut to the cap"), int64_t{c.before} + c.amount > c.after) << c.amount;

        // The same code again is refused before any request.
        const int requests = host_->count("getHotenInfoForCode");
        redeem(s, code);
        step(2);
        // Compared with the count taken just before the second try, so requests of earlier cases
        // do not disturb the result.
        EXPECT_EQ(host_->count("getHotenInfoForCode"), requests);
        EXPECT_EQ(lastMessage(), "このコードは既に使用されています。");
        EXPECT_EQ(store()->getInt(c.key, -1), c.after);
    }
}

// Covers the two places where a code can fail: the check on the screen, which sends nothing, and
// the reply from the host. In both, the balances and the used mark must stay as they were and the
// screen must stop waiting.
TEST_F(SettingsTest, RefusedCodesAndAnswersGrantNothing) {
    const std::string error = "データ通信中にエラーが発生しました。再度実行をお願いします。";
    struct Case {
        const char* name;
        std::string code;
        std::vector<ScriptedHost::Reply> answer;  // empty: no request is expected
        std::string message;
    };
    // The first two cases never reach the host; the other four send one request. A code the
    // backend does not know gives the same message as a badly formed one, so only the request
    // count tells the two apart. A reply with a kind or an amount that cannot be granted is
    // reported like a communication error.
    const std::vector<Case> cases = {
        {"empty", "", {}, "入力されたコードに誤りがあります。"},
        {"a character outside the code alphabet", "AB'C", {}, "入力されたコードに誤りがあります。"},
        {"unknown to the backend",
         "NOPE1",
         {ScriptedHost::none("dbCodeError")},
         "入力されたコードに誤りがあります。"},
        {"communication error", "NET1", {ScriptedHost::none("dbError")}, error},
        {"a reward kind outside the table",
         "ODD1",
         {ScriptedHost::cells("dbGetHotenCodeComplete", {"999", "5"})},
         error},
        {"an amount below 1", "ODD2", {ScriptedHost::cells("dbGetHotenCodeComplete", {"100", "-5"})}, error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Known balances to compare with afterwards. Kind 100 pays into the crystal key, so the
        // reply with the amount -5 would show as 45 if it were applied.
        store()->setInt("key_st_crystal", 50);
        store()->setInt("key_st_sphere_mega", 1);
        SettingScene* s = openSettings();
        ASSERT_NE(s, nullptr);
        // Must come after the screen is opened and before the code is typed, so that the count
        // below belongs to this case alone.
        host_->clearCalls();
        if (!c.answer.empty()) host_->answerOnce("getHotenInfoForCode", c.answer);
        redeem(s, c.code);
        step(2);
        EXPECT_EQ(host_->count("getHotenInfoForCode"), c.answer.empty() ? 0 : 1);
        EXPECT_FALSE(s->dbConnectFlg);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(store()->getInt("key_st_crystal", -1), 50);
        EXPECT_EQ(store()->getInt("key_st_sphere_mega", -1), 1);
        // No mark may be left by a refusal, or the player could not try the same code again.
        EXPECT_EQ(store()->getInt("key_code_input_use_key_" + c.code, 0), 0);
    }
}

// While a code waits for its reply, leaving the screen is held back, but other popups can still be
// opened. The flag dbConnectFlg is up for that whole time.
TEST_F(SettingsTest, BackAndCloudSaveWaitWhileACodeIsAnswered) {
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    // Leaves the request without a reply, which keeps the screen waiting until the test sends one
    // by hand.
    host_->silence("getHotenInfoForCode");
    redeem(s, "WAIT1");
    ASSERT_TRUE(s->dbConnectFlg);
    tap(findButton(s, SettingScene::kTagBack));
    step(3);
    EXPECT_EQ(running(), s);                         // still here
    tap(findButton(s, SettingScene::kTagHow2Play));  // the other buttons stay usable
    step();
    EXPECT_NE(dynamic_cast<SettingTutorialLayer*>(s->getChildByTag(popupTag)), nullptr);
    // The late reply arrives while the help list is open. An error has to end the waiting just as
    // a reward does.
    host_->send(ScriptedHost::none("dbCodeError"));
    step(2);
    EXPECT_FALSE(s->dbConnectFlg);
}

// Sends one code through a failed request, a paid one and a refused third try, counting the
// requests along the way. The balance goes from 41 to 41 + 9 = 50 once and stays there.
TEST_F(SettingsTest, ACommunicationErrorLeavesTheCodeUnusedForAnotherTry) {
    store()->setInt("key_st_crystal", 41);
    store()->flush();
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    // This scripted error serves the first request; the paying reply for the second is set up
    // further down.
    host_->answerOnce("getHotenInfoForCode", {ScriptedHost::none("dbError")});
    redeem(s, "RETRY7");
    step(2);
    EXPECT_EQ(lastMessage(), "データ通信中にエラーが発生しました。再度実行をお願いします。");
    EXPECT_FALSE(s->dbConnectFlg);
    reopenStore();
    // Read back from the reopened store: neither the balance nor the mark may have been written by
    // the failed attempt.
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 41);
    EXPECT_EQ(store()->getInt("key_code_input_use_key_RETRY7", 0), 0);

    // The same code typed again is sent again and pays once.
    answerCode(100, 9);
    redeem(s, "RETRY7");
    step(4);
    EXPECT_EQ(host_->count("getHotenInfoForCode"), 2);
    EXPECT_EQ(host_->last("getHotenInfoForCode")->text(0), "RETRY7");
    EXPECT_EQ(lastMessage(), "キューブが追加されました。");
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 50);
    EXPECT_EQ(store()->getInt("key_code_input_use_key_RETRY7", 0), 1);
    redeem(s, "RETRY7");
    step(2);
    // Still two, the failed request and the paid one. The third try was stopped by the mark and
    // sent nothing.
    EXPECT_EQ(host_->count("getHotenInfoForCode"), 2);
    EXPECT_EQ(lastMessage(), "このコードは既に使用されています。");
    // A code differing only in case is another code here; the backend decides on it.
    host_->answerOnce("getHotenInfoForCode", {ScriptedHost::none("dbCodeError")});
    redeem(s, "retry7");
    step(2);
    // The mark's key contains the code as it was typed, so the mark for RETRY7 does not match
    // retry7 and a third request goes out.
    EXPECT_EQ(host_->count("getHotenInfoForCode"), 3);
    EXPECT_EQ(lastMessage(), "入力されたコードに誤りがあります。");
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 50);
}

// The settings screen on the desktop host: two players (two data directories) on one local backend.
class SettingsBackendTest : public SettingsTest {
protected:
    // The scripted host is dropped before the players are started, so that codes in these tests
    // are answered by the local backend and not by prepared replies.
    void SetUp() override {
        SettingsTest::SetUp();
        host_.reset();
        players_.start(dir_, "codes");
    }
    // Undoes the setup in reverse: the players stop first, while the directory they were started
    // in still belongs to the running fixture.
    void TearDown() override {
        players_.stop();
        SettingsTest::TearDown();
    }
    // Types the code and lets the backend answer.
    void redeemAndSettle(SettingScene* s, const std::string& code) {
        // If the code is refused before a request, dbConnectFlg is already down after this call
        // and the loop below does not run at all.
        redeem(s, code);
        // A round waits for the backend and then steps a frame, which lets the screen take in the
        // answer. The limit of 400 rounds turns an answer that never comes into a failed check
        // instead of an endless loop.
        for (int i = 0; i < 400 && s->dbConnectFlg; ++i) {
            host::waitForBackend();
            step();
        }
        EXPECT_FALSE(s->dbConnectFlg);
    }
    online_test::BackendPlayers players_;
};

// One code is redeemed by two players on the same backend. It shows two separate guards: the mark
// in the player's own store, which saves a request, and the backend's record, which still holds
// when that mark is gone.
TEST_F(SettingsBackendTest, ACodePaysEachPlayerOnceThroughTheLocalBackend) {
    {
        // Lives only inside this block, so the admin object is gone before a player redeems the
        // code.
        host::LocalBackend admin(players_.backend);
        std::string err;
        ASSERT_TRUE(admin.addCode("SPRING7", 100, 7, err)) << err;
    }
    store()->setInt("key_st_crystal", 993);
    store()->flush();
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    redeemAndSettle(s, "SPRING7");
    EXPECT_EQ(lastMessage(), "キューブが追加されました。");
    reopenStore();
    // 993 + 7 = 1000.
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 1000);
    EXPECT_EQ(store()->getInt("key_code_input_use_key_SPRING7", 0), 1);
    // Marked here: refused before a request.
    eng::MessageBox::clearRecorded();
    redeem(s, "SPRING7");
    step(2);
    EXPECT_EQ(lastMessage(), "このコードは既に使用されています。");
    // With the mark gone (a wiped device keeps its data directory) the backend still refuses it.
    store()->setInt("key_code_input_use_key_SPRING7", 0);
    store()->flush();
    redeemAndSettle(s, "SPRING7");
    EXPECT_EQ(lastMessage(), "入力されたコードに誤りがあります。");
    // Refused by the backend, so the balance stays at 1000 and does not become 1007.
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 1000);
    redeemAndSettle(s, "NOSUCH1");
    EXPECT_EQ(lastMessage(), "入力されたコードに誤りがあります。");

    // The other player is paid once too.
    playAs(players_.dirB);
    // The screen that is still running was opened for the first player, so a new one is created
    // after the switch.
    eng::Director::get()->replaceScene(SettingScene::createScene());
    step(2);
    s = running();
    ASSERT_NE(s, nullptr);
    redeemAndSettle(s, "SPRING7");
    EXPECT_EQ(lastMessage(), "キューブが追加されました。");
    reopenStore();
    // The second player starts without crystals, so the balance is the 7 of the code alone. This
    // also shows that the first player's 1000 is kept apart.
    EXPECT_EQ(store()->getInt("key_st_crystal", -1), 7);
    EXPECT_EQ(store()->getInt("key_code_input_use_key_SPRING7", 0), 1);
}

// Checks the cap for kind 101 in two places: when a code is added and when it is paid. A payment
// that is cut still uses the code up.
TEST_F(SettingsBackendTest, ACodeOverTheCapPaysWhatFitsToEachPlayer) {
    {
        host::LocalBackend admin(players_.backend);
        std::string err;
        EXPECT_FALSE(admin.addCode("BIG1", 101, 1000000, err));  // no player could receive it
        // The largest amount that is accepted, equal to the cap of 999999; one more was refused
        // above.
        ASSERT_TRUE(admin.addCode("BIG1", 101, 999999, err)) << err;
    }
    // A code written before the admin checked the amount, in the same file.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(players_.backend.c_str(), &db), SQLITE_OK);
        // Written with SQL because addCode() refuses this amount, as the first block shows.
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO codes(code, item_kbn, cnt) VALUES('OLDBIG', 101, 1000000)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before anyone redeems, so that this connection keeps no hold on the backend's
        // file.
        sqlite3_close(db);
    }
    store()->setInt("key_st_sphere_mega", 500000);
    store()->flush();
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    redeemAndSettle(s, "BIG1");
    EXPECT_EQ(lastMessage(), "スフィアが追加されました。");
    reopenStore();
    // 500000 + 999999 would be 1499999, so the balance stops at 999999 and 499999 of the code is
    // really added.
    EXPECT_EQ(store()->getInt("key_st_sphere_mega", -1), 999999);
    EXPECT_EQ(store()->getInt("key_code_input_use_key_BIG1", 0), 1);

    playAs(players_.dirB);
    eng::Director::get()->replaceScene(SettingScene::createScene());
    step(2);
    s = running();
    ASSERT_NE(s, nullptr);
    // From 3 the oversized code can add 999996 before the cap is reached.
    store()->setInt("key_st_sphere_mega", 3);
    store()->flush();
    redeemAndSettle(s, "OLDBIG");
    EXPECT_EQ(lastMessage(), "スフィアが追加されました。");
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_sphere_mega", -1), 999999);
    EXPECT_EQ(store()->getInt("key_code_input_use_key_OLDBIG", 0), 1);
    // Used: the backend refuses it again; nothing changes.
    store()->setInt("key_code_input_use_key_OLDBIG", 0);
    store()->flush();
    redeemAndSettle(s, "OLDBIG");
    EXPECT_EQ(lastMessage(), "入力されたコードに誤りがあります。");
    EXPECT_EQ(store()->getInt("key_st_sphere_mega", -1), 999999);
}

// Tests the rules without a screen: which texts pass as a code, what a grant does to a balance and
// which reward kinds exist.
TEST(GiftCodeRules, CodesAndGrantedValues) {
    using GiftCode::CodeCheck;
    EXPECT_EQ(GiftCode::checkCode("A1b2-C_3d4"), CodeCheck::Ok);
    EXPECT_EQ(GiftCode::checkCode(""), CodeCheck::Empty);
    // Eleven characters. The accepted code above has exactly ten, so the two lines fix the limit
    // from both sides.
    EXPECT_EQ(GiftCode::checkCode("ABCDEFGHIJK"), CodeCheck::TooLong);
    EXPECT_EQ(GiftCode::checkCode("AB/C"), CodeCheck::BadCharacter);
    // Three characters, nine bytes in UTF-8. That is under the limit counted either way, so it is
    // refused for its characters and not for its length.
    EXPECT_EQ(GiftCode::checkCode("コード"), CodeCheck::BadCharacter);
    EXPECT_EQ(GiftCode::checkCode("A B"), CodeCheck::BadCharacter);

    using Grant = GiftCode::Grant;
    struct Case {
        int current, amount, cap;
        std::optional<Grant> want;
    };
    // The expected grant lists the new balance, the part really added and whether it was cut.
    // 999999995 + 10 gives 999999999 with 4 added. A balance above the cap is lowered to it with 0
    // added, and a negative one counts as 0, so -4 and 3 give 3. An amount of 0 or less grants
    // nothing. 999998 + 1 lands on the cap exactly and is not a cut.
    for (const Case& c : std::vector<Case>{{999999995, 10, 999999999, Grant{999999999, 4, true}},
                                           {2147483000, 999999999, 999999999, Grant{999999999, 0, true}},
                                           {-4, 3, 999999, Grant{3, 3, false}},
                                           {5, 0, 999999, std::nullopt},
                                           {5, -7, 999999, std::nullopt},
                                           {5, 1000000, 999999, Grant{999999, 999994, true}},
                                           {0, 2147483647, 999999, Grant{999999, 999999, true}},
                                           {999998, 1, 999999, Grant{999999, 1, false}}}) {
        EXPECT_EQ(GiftCode::grantedValue(c.current, c.amount, c.cap), c.want)
            << c.current << " + " << c.amount;
    }
    for (int kind : {100, 101, 102, 103, 104, 105, 106, 107, 108, 201})
        EXPECT_TRUE(GiftCode::rewardFor(kind)) << kind;
    // Mostly the direct neighbours of the valid kinds, so a range check that is off by one shows
    // up here.
    for (int kind : {0, 99, 109, 200, 202, -1}) EXPECT_FALSE(GiftCode::rewardFor(kind)) << kind;
}

// Opens both help lists, checks how their rows are laid out and goes into the first topic and back
// out. The topic popup hangs under the list and the list under the screen, both with popupTag, so
// closing one must leave the other alone.
TEST_F(SettingsTest, HelpListsOpenTheirTopics) {
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    struct Case {
        int button;
        int rows;
    };
    for (const Case& c : {Case{SettingScene::kTagHow2Play, 10}, Case{SettingScene::kTagHint, 7}}) {
        tap(findButton(s, c.button));
        step();
        auto* list = dynamic_cast<SettingTutorialLayer*>(s->getChildByTag(popupTag));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getLocalZOrder(), 5);
        EXPECT_EQ(list->tutorialCnt, c.rows);
        auto* view = dynamic_cast<ScrollMenuView*>(list->getChildByTag(SettingTutorialLayer::kTagList));
        ASSERT_NE(view, nullptr);
        // Rows are 119 high, so ten rows make 1190 and seven make 833.
        EXPECT_FLOAT_EQ(view->getMenu()->getContentSize().height, 119.0f * c.rows);
        eng::MenuItem* first = settinglist::rowButton(view, 101);
        ASSERT_NE(first, nullptr);
        // Heights count from the bottom, so the first row sits near the top of the content: 1190 -
        // 64.5 = 1125.5 for ten rows. The second is one row lower, at 1006.5.
        EXPECT_EQ(first->getPosition(), eng::Vec2(253.5f, 119.0f * c.rows - 64.5f));
        EXPECT_EQ(settinglist::rowButton(view, 102)->getPosition().y, 119.0f * c.rows - 64.5f - 119);
        // Row tags run from 101 to 100 plus the number of rows; the next tag must find nothing.
        EXPECT_EQ(settinglist::rowButton(view, 101 + c.rows), nullptr);

        tap(first);
        step();
        auto* detail = dynamic_cast<SettingTutorialDetailLayer*>(list->getChildByTag(popupTag));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(labelText(detail, SettingTutorialDetailLayer::kTagText), list->entries[0].content);
        // Without this check an empty label would match an empty entry and the comparison above
        // would prove nothing.
        EXPECT_FALSE(list->entries[0].content.empty());
        tap(findButton(detail, SettingTutorialDetailLayer::kTagClose));
        step();
        EXPECT_EQ(list->getChildByTag(popupTag), nullptr);
        tap(findButton(list, SettingTutorialLayer::kTagClose));
        step();
        // The list has to be gone before the next round looks up its own list under the same tag.
        EXPECT_EQ(s->getChildByTag(popupTag), nullptr);
    }
}

// Opens the story list once with nothing seen and once with progress up to the third episode, then
// replays the second episode. A replay must not change the stored treasure.
TEST_F(SettingsTest, TheStoryListReplaysOnlySeenEpisodes) {
    const auto table = StoryTable::readStoryTable(11);
    ASSERT_EQ(table.size(), 11u);
    for (int latest : {0, table[2].floor}) {
        SCOPED_TRACE(latest);
        store()->setInt("key_latest_story_floor", latest);
        SettingScene* s = openSettings();
        ASSERT_NE(s, nullptr);
        tap(findButton(s, SettingScene::kTagStory));
        step();
        auto* list = dynamic_cast<StorySelectLayer*>(s->getChildByTag(popupTag));
        ASSERT_NE(list, nullptr);
        eng::Node* view = list->getChildByTag(StorySelectLayer::kTagList);
        for (int i = 0; i < 11; ++i) {
            eng::MenuItem* row = settinglist::rowButton(view, 101 + i);
            ASSERT_NE(row, nullptr) << i;
            // The episode on the latest floor itself counts as seen, so with the floor of table[2]
            // rows 0 to 2 are enabled.
            const bool seen = table[i].floor <= latest;
            EXPECT_EQ(row->isEnabled(), seen) << i;
            const auto texts = labelsOf(row);
            // An episode not yet seen hides its title behind question marks as well as being
            // disabled.
            EXPECT_NE(std::find(texts.begin(), texts.end(), seen ? table[i].title : "?????"), texts.end())
                << i;
        }
        // With progress 0 the rows were expected to be locked, so there is nothing to replay.
        if (latest == 0) continue;
        // Episode 2 carries a story treasure: its replay hands over nothing.
        ASSERT_GE(table[1].storyHihou, 0);
        const std::string hihouKey = "key_story_hihou_key_" + std::to_string(table[1].storyHihou);
        const int before = store()->getInt(hihouKey, 0);
        // Row tags start at 101, so 102 is table[1], which the replay calls story number 2.
        tap(settinglist::rowButton(view, 102));
        step();
        auto* overlay = dynamic_cast<BattleStoryLayer*>(list->getChildByTag(StorySelectLayer::kTagReplay));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getLocalZOrder(), 4);
        EXPECT_EQ(overlay->storyNo, 2);
        EXPECT_EQ(overlay->callScreen, 1);
        // 1800 frames without a tap: the replay has to run to its end and remove itself.
        step(60 * 30);
        EXPECT_EQ(list->getChildByTag(StorySelectLayer::kTagReplay), nullptr);  // closed by itself
        EXPECT_EQ(list->getChildByTag(popupTag), nullptr);                      // no treasure popup
        EXPECT_EQ(store()->getInt(hihouKey, 0), before);
        EXPECT_EQ(s->getChildByTag(popupTag), list);  // the list is there again
    }
}

TEST_F(SettingsTest, Screenshots) {
    // Has to come before the screen is opened, so that it is drawn into a view whose pixels can be
    // read.
    useOffscreenView();
    // Opens the episodes up to floor 200, which then appear with their titles in the story
    // picture.
    store()->setInt("key_latest_story_floor", 200);
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_GT(screenshot("settings.png").size(), 0u);
    tap(findButton(s, SettingScene::kTagCodeInput));
    step();
    dynamic_cast<CodeInputLayer*>(s->getChildByTag(popupTag))->editBox()->setText("TERVOLK01");
    step();
    screenshot("settings_code.png");
    // Removed by hand because the next popup is looked up under the same tag.
    s->removeChildByTag(popupTag);
    tap(findButton(s, SettingScene::kTagHow2Play));
    step();
    screenshot("settings_help.png");
    auto* list = dynamic_cast<SettingTutorialLayer*>(s->getChildByTag(popupTag));
    // Tag 103 is the third topic of the list.
    tap(settinglist::rowButton(list->getChildByTag(SettingTutorialLayer::kTagList), 103));
    step();
    screenshot("settings_help_detail.png");
    s->removeChildByTag(popupTag);
    tap(findButton(s, SettingScene::kTagStory));
    step();
    screenshot("settings_story.png");
}

// Event souls granted while no event runs stay: the reset of the period that ended takes only the
// souls held before the grant, whether or not the event screen was ever opened.
TEST_F(SettingsTest, EventSoulsOfAGiftCodeOutlastTheResetOfAnEndedPeriod) {
    store()->setInt("key_st_event_pt", 500);  // earned in the period that ended
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    answerCode(201, 41);
    redeem(s, "EVENT41");
    step(3);
    EXPECT_EQ(lastMessage(), "イベントソウルが追加されました。");
    reopenStore();
    // The 500 old souls are taken away before the grant, which leaves 41 and not 541. The reward
    // table test sets the reset date beforehand, which is why its souls add up instead.
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 41);
    // Creating the event screen must not run the reset a second time and take the 41 souls as
    // well.
    EventLayer* e = EventLayer::create();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->inPeriod);
    EXPECT_EQ(e->eventPt, 41);
    reopenStore();
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 41);
}

}  // namespace
