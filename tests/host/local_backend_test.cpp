// The desktop host's local backend, spoken to through the bridge as the screens do: two data
// directories (two players) share one backend file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/bridge/NativeBridge.h"
#include "core/bridge/NativeLauncher.h"
#include "engine/Director.h"
#include "engine/HostRegistry.h"
#include "engine/Services.h"
#include "host/BackendAdmin.h"
#include "host/DesktopHost.h"
#include "host/LocalBackend.h"
#include "online/RankingRules.h"
#include "support/RecordingMainLayer.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace {

// Drives the local backend from the launcher call to the callback, over one SQLite file shared by
// two players. Who is asking depends on the current writable directory, so as() changes the player
// for the requests after it. Each ask() sends, waits for the backend, steps one frame and returns
// the callbacks, while the answer's data stays in layer_ for the test to read. Ids come back the
// same way, through layer_->text, and must be copied before the next request. Some tests also open
// the file beside the host, as an administrator or with plain SQL, to set up or inspect what the
// bridge does not offer.
class LocalBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        // A fixed clock makes dates such as the guild's founding day predictable and lets the lock
        // test move time by exact seconds.
        eng::Clock::set(1767225600);  // 2026-01-01
        std::filesystem::create_directories(dirA());
        std::filesystem::create_directories(dirB());
        // The file path is what gives the host a backend; registered without one, it answers
        // backend requests with dbError.
        host::registerDesktopHost(tmp_ / "backend.sqlite");
        layer_ = RecordingMainLayer::runInNewScene();
        // Tests start as player A; whatever is meant to come from B needs as(dirB()) first.
        as(dirA());
    }
    void TearDown() override {
        host::unregisterDesktopHost();
        eng::Files::get()->setWritablePath(savedWritable_);
        // The clock is shared by the whole process, so a fixed time left behind would reach the
        // tests that follow.
        eng::Clock::useReal();
        eng::Director::get()->reset();
    }
    std::string dirA() const { return tmp_ / "playerA/"; }
    std::string dirB() const { return tmp_ / "playerB/"; }
    // The data directory the next requests come from (the player who asks).
    static void as(const std::string& dir) { eng::Files::get()->setWritablePath(dir); }

    // Sends requests, waits for the backend, steps the frame that delivers, returns the callbacks.
    std::vector<std::string> ask(const std::function<void()>& send) {
        // Only the events are cleared here. Texts, players and guilds of an earlier answer are
        // not, so a value is worth reading only after the callback that brings it has been
        // checked.
        layer_->events.clear();
        send();
        // The reply must be ready before the frame runs, or that one frame could pass with nothing
        // to deliver. The check below then shows that a finished reply still waits for the frame.
        host::waitForBackend();
        EXPECT_TRUE(layer_->events.empty()) << "answered inside the call";
        eng::Director::get()->stepFrame();
        return layer_->events;
    }
    std::vector<std::string> ask(const std::function<void()>& send, const std::string& expected) {
        // The whole list is compared, so a second callback fails just as a wrong one does. The
        // check does not stop the test: after a failure the following lines may work with values
        // left from an earlier answer.
        auto got = ask(send);
        EXPECT_EQ(got, std::vector<std::string>{expected});
        return got;
    }

    // Registers the player of the current data directory; returns its object id.
    std::string registerPlayer(const std::string& userId, const std::string& name) {
        // Creating a player hands back no id, so a second request looks it up by user id; that one
        // succeeds only for the player who owns it.
        ask([&] { NativeLauncher::createDBRanking(userId, name); }, "dbDataCreateComplete");
        ask([&] { NativeLauncher::checkUserIdUnique(userId); }, "dbDataCheckUserIdUniqueComplete");
        return layer_->text;
    }
    static RankingUpload record(const std::string& objId, const std::string& name, int floor, int soul,
                                int soulMega, int rate) {
        // The upload is addressed by position: 1 is the soul remainder, 8 the highest floor, 24
        // the versus rate, 56 the millions of souls and 61 the combined total. The text fields and
        // the party are set apart from these.
        RankingUpload r;
        r.objId = objId;
        r.playerName = name;
        r.hitokoto = "よろしく";
        r.setInt(1, soul);
        r.setInt(8, floor);
        r.setInt(24, rate);
        r.setInt(56, soulMega);
        // Millions and remainder make one total: 3 and 500,000 give 3,500,000. Above 2000 millions
        // the product would near the int limit of 2,147,483,647, so the total is pinned at
        // 2,000,000,000 instead of being multiplied out.
        r.setInt(61, soulMega > 2000 ? 2000000000 : soulMega * 1000000 + soul);
        r.setInt(62, 2);
        for (int k = 0; k < 3; ++k) {
            r.partyCharaNo[k] = 3 + k;
            r.partyLv[k] = 40 + k;
            // Only the first order of each party member is filled, 10100101 for the first and
            // 10100103 for the third; -1 marks the empty places, which must survive the round trip
            // too.
            for (int o = 0; o < kDbPartyOrders; ++o) r.partyOrder[k][o] = o == 0 ? 10100101 + k : -1;
        }
        return r;
    }
    void upload(const RankingUpload& r) {
        ask([&] { NativeLauncher::updateDBRanking(r); }, "dbUpdateComplete");
    }
    int rowsShown() const {
        int n = 0;
        // A slot with no row shows maxFloor -1. A real player cannot be mistaken for one, since
        // the backend refuses a snapshot with a negative floor.
        for (const auto& p : layer_->players) n += p.maxFloor != -1;
        return n;
    }
    // The count of rows of a table whose text column holds a value.
    int dbRowsWith(const std::string& table, const std::string& column, const std::string& value) {
        // This is a connection of its own, beside the host's, so it sees only what the backend has
        // committed to the file.
        sqlite3* db = nullptr;
        sqlite3_open((tmp_ / "backend.sqlite").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        // Table and column names cannot be bound as parameters, so they are joined into the text;
        // the value is bound. instr finds a plain substring, so % and _ have no special meaning
        // and the start of a hash is enough to match it.
        std::string sql = "SELECT COUNT(*) FROM " + table + " WHERE instr(" + column + ", ?) > 0";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        // A query that fails gives -1 and not 0, so it cannot pass for "no such row" in a test
        // that expects none.
        int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }

    test_support::TempDir tmp_{"tervolk-backend"};
    // Read while the fixture is constructed, before SetUp points the engine at a player's
    // directory, so TearDown can put the former path back.
    std::string savedWritable_ = eng::Files::get()->getWritablePath();
    RecordingMainLayer* layer_ = nullptr;
};

}  // namespace

TEST_F(LocalBackendTest, TwoPlayersRegisterUploadAndSeeEachOther) {
    std::string a = registerPlayer("20260101093000-123", "アリス");
    as(dirB());
    std::string b = registerPlayer("20260101093001-456", "ボブ");
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.empty());
    // A taken user id is a refused create; another player's user id gives no object id.
    ask([] { NativeLauncher::createDBRanking("20260101093000-123", "x"); }, "dbDataCreateError");
    ask([] { NativeLauncher::checkUserIdUnique("20260101093000-123"); }, "dbError");

    // The two records rank in opposite ways: B has 250 floors and 3,500,000 souls, A has 300
    // floors and 1,500,000. A list sorted by the wrong column therefore puts the wrong player
    // first.
    upload(record(b, "ボブ", 250, 500000, 3, 1100));
    as(dirA());
    upload(record(a, "アリス", 300, 1500000, 0, 1000));

    ask([] { NativeLauncher::getDBRanking(0, 0, 10672); }, "getDataFromDB");
    EXPECT_EQ(rowsShown(), 0);  // both are above the lower league
    ask([] { NativeLauncher::getDBRanking(0, 10673, 2000000001); }, "getDataFromDB");
    ASSERT_EQ(rowsShown(), 2);
    const playerSt& top = layer_->players[0];
    EXPECT_EQ(top.objId, a);  // by highest floor
    EXPECT_EQ(top.playerName, "アリス");
    EXPECT_EQ(top.maxFloor, 300);
    EXPECT_EQ(top.soul, 1500000);
    EXPECT_EQ(top.hitokoto, "よろしく");
    EXPECT_EQ(top.partyCharaNo[2], 5);
    EXPECT_EQ(top.partyLv[1], 41);
    EXPECT_EQ(top.partyOrder[2][0], 10100103);
    EXPECT_EQ(top.partyOrder[2][13], -1);
    EXPECT_EQ(top.pvpRate, 1000);
    EXPECT_EQ(top.orderOpenSetting, 2);
    EXPECT_EQ(top.dispKbn, 0);
    // The millions come back in a field of their own and are not folded into soul.
    EXPECT_EQ(layer_->players[1].soulMega, 3);
    ask([] { NativeLauncher::getDBRanking(1, 10673, 2000000001); }, "getDataFromDB");
    EXPECT_EQ(layer_->players[0].objId, b);  // 3,500,000 souls before 1,500,000

    // The card of the other player, and versus: both take a battle id, A finds B as a rival.
    ask([&] { NativeLauncher::getPlayerDataForObjId(b); }, "getDataFromDB");
    EXPECT_EQ(layer_->players[0].playerName, "ボブ");
    EXPECT_EQ(rowsShown(), 1);
    ask([] { NativeLauncher::checkBattleIdUnique("abcdefghij"); }, "dbDataCheckBattleIdComplete");
    ask([&] { NativeLauncher::updateBattleId(a, "abcdefghij", 1000); }, "dbBattleIdUpdateComplete");
    as(dirB());
    ask([] { NativeLauncher::checkBattleIdUnique("abcdefghij"); }, "dbBattleIdUniqueError");
    // The check before only informs. The update itself refuses a taken id as well, so two players
    // who both passed the check cannot end up with the same one.
    ask([&] { NativeLauncher::updateBattleId(b, "abcdefghij", 1000); }, "dbError");  // taken
    ask([&] { NativeLauncher::updateBattleId(b, "0123456789", 1000); }, "dbBattleIdUpdateComplete");
    // A stands at rate 1000. With 999 in the third place A is found, and with 999 in the fourth,
    // below, it is not: the two act as lower and upper bound, with -1 leaving a side open. B has
    // the same rate and still does not meet itself.
    ask([&] { NativeLauncher::getBattleRival(0, b, 999, -1, 1); }, "getDataFromDB");
    ASSERT_EQ(rowsShown(), 1);  // never oneself
    EXPECT_EQ(layer_->players[0].objId, a);
    ask([&] { NativeLauncher::getBattleRival(0, b, -1, 999, 1); }, "getDataFromDB");
    EXPECT_EQ(rowsShown(), 0);
}

// The league split at its edge: 10,671 souls is the lower league, 10,672 the upper one; with the
// bounds the ranking screen asks for, each player is listed in its own league and in no other.
TEST_F(LocalBackendTest, TheLeagueSplitAtItsEdge) {
    const std::string low = registerPlayer("20260101093000-123", "アリス");
    // A has more floors but one soul fewer than the split, so a list that chose its league by
    // floor would show the wrong player.
    upload(record(low, "アリス", 300, RankingRules::kUpperLeagueSouls - 1, 0, 1000));
    as(dirB());
    const std::string high = registerPlayer("20260101093001-456", "ボブ");
    upload(record(high, "ボブ", 250, RankingRules::kUpperLeagueSouls, 0, 1100));
    struct Case {
        int league;
        std::string listed;
    };
    for (const Case& c : {Case{RankingRules::kLeagueLower, low}, Case{RankingRules::kLeagueUpper, high}}) {
        EXPECT_EQ(RankingRules::league(0, c.listed == low ? RankingRules::kUpperLeagueSouls - 1
                                                          : RankingRules::kUpperLeagueSouls),
                  c.league);
        // The bounds come from the game's own rules and not from numbers written here, so a gap or
        // an overlap between the two ranges would show up as a missing or a second row.
        const RankingRules::Bounds b = RankingRules::leagueBounds(c.league);
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE("league " + std::to_string(c.league) + " tab " + std::to_string(tab));
            ask([&] { NativeLauncher::getDBRanking(tab, b.lower, b.upper); }, "getDataFromDB");
            // Both players are in the file for both rounds, so a single row means that the other
            // one was filtered out. The tab changes the order only, not who belongs to the league.
            ASSERT_EQ(rowsShown(), 1);
            EXPECT_EQ(layer_->players[0].objId, c.listed);
        }
    }
}

TEST_F(LocalBackendTest, RequestsForAnotherPlayerAreRefused) {
    std::string a = registerPlayer("user-a", "アリス");
    upload(record(a, "アリス", 30, 5, 0, -1));
    as(dirB());
    std::string b = registerPlayer("user-b", "ボブ");
    // Refused as no player of this device's: the player is there, held by another key.
    const std::string notHeld = "dbUnknownPlayer:lost";
    ask([&] { NativeLauncher::updateDBRanking(record(a, "偽物", 9999, 0, 0, -1)); }, notHeld);
    ask([&] { NativeLauncher::updateBattleId(a, "zzzzzzzzzz", 1000); }, notHeld);
    ask([&] { NativeLauncher::createDailyRanking(a, 20260101, 30); }, notHeld);
    ask([&] { NativeLauncher::createSaveData(a, "takeover", "pw", "20260101093000x"); }, notHeld);
    ask([&] { NativeLauncher::updateInvestment(a, 5, 0); }, notHeld);
    ask([&] { NativeLauncher::officeExit(a); }, notHeld);
    // An id that nobody holds gets the plain answer, without the suffix that marks a player held
    // by another key, so the game can tell the two cases apart.
    ask([&] { NativeLauncher::updateBattleId("no-such-player", "zzzzzzzzzz", 1000); }, "dbUnknownPlayer");
    // Reading another player's card is allowed; only changes are refused. The old name and floor
    // 30, where the forged upload carried 9999, show that the refused requests wrote nothing.
    ask([&] { NativeLauncher::getPlayerDataForObjId(a); }, "getDataFromDB");
    EXPECT_EQ(layer_->players[0].playerName, "アリス");
    EXPECT_EQ(layer_->players[0].maxFloor, 30);
    // A stolen key file would be another identity; a lost one makes a new one.
    EXPECT_NE(host::clientKeyFor(dirA()), host::clientKeyFor(dirB()));
    // The key for a directory is 64 characters long, the same length the backend's callers are
    // given elsewhere in these tests.
    EXPECT_EQ(host::clientKeyFor(dirB()).size(), 64u);
    (void)b;
}

TEST_F(LocalBackendTest, EveryRequestWithBadFieldsGetsItsErrorCallback) {
    // Every backend method called with no arguments at all: one error answer each, in order.
    std::vector<std::string> expected, got;
    layer_->events.clear();
    for (const auto& m : ScriptedHost::methods()) {
        // The ad movie is no backend request, and the version check takes no fields, so an empty
        // call to it is a valid one.
        if (!*m.success || std::string(m.name) == "showAdMovie" ||
            std::string(m.name) == "checkRecentVersion")
            continue;
        // The method is fetched from the registry and called directly, because the launcher
        // functions would fill in their arguments and could not send an empty list.
        auto fn = eng::HostRegistry::get()->findMethod(kHostActivityClass, m.name, m.signature);
        ASSERT_TRUE(fn.has_value()) << m.name;
        (*fn)({});
        std::string name = m.name;
        // Two requests have an error callback of their own; the rest share dbError. A wrong name
        // here would leave a screen waiting for an answer it does not know.
        expected.push_back(name == "createDBRanking"       ? "dbDataCreateError"
                           : name == "getHotenInfoForCode" ? "dbCodeError"
                                                           : "dbError");
    }
    // One wait and one frame serve the whole batch, so the comparison also checks that the answers
    // keep the order of the requests.
    host::waitForBackend();
    eng::Director::get()->stepFrame();
    EXPECT_EQ(layer_->events, expected);

    // A real, owned player is needed from here on: otherwise the requests below could be refused
    // for the unknown player and say nothing about the bad field.
    std::string a = registerPlayer("user-a", "アリス");
    // Wrong types, out-of-range kinds and control characters.
    ask([] { NativeLauncher::getDBRanking(3, 0, 10); }, "dbError");
    // The lower bound is above the upper one. This is treated as a bad request and not as a range
    // that happens to be empty.
    ask([] { NativeLauncher::getDBRanking(0, 10, 0); }, "dbError");
    ask([&] { NativeLauncher::updateDBRanking(record(a, "名\n前", 1, 0, 0, -1)); }, "dbError");
    ask([&] { NativeLauncher::updateInvestment(a, 5, 7); }, "updateInvestError");
    ask([&] { NativeLauncher::updateInvestment(a, -1, 0); }, "updateInvestError");
    // The number has the shape of a date, but month 13 and day 41 do not exist, so counting digits
    // would not be enough.
    ask([&] { NativeLauncher::createDailyRanking(a, 20261341, 1); }, "dbError");
    ask([] { NativeLauncher::getOfficeMember("nothing", 1); }, "dbUnknownOffice");
    ask([] { NativeLauncher::officeSearchForName("100%_"); }, "dbGetOfficeComplete");  // wildcards are text
}

TEST_F(LocalBackendTest, CloudSaveKeepsOnlyAHashAndHandsTheFileOverWithTheRightPassword) {
    std::string a = registerPlayer("user-a", "アリス");
    ask([&] { NativeLauncher::createSaveData(a, "alice", "s3cret-pass", "20260101093000abc"); },
        "dbCreateSaveDataSuc");
    std::string cloud = layer_->text;
    // The password's text must not be found anywhere in the column, while the prefix of an
    // Argon2id hash must be found exactly once.
    EXPECT_EQ(dbRowsWith("cloud", "pw_hash", "s3cret-pass"), 0);
    EXPECT_EQ(dbRowsWith("cloud", "pw_hash", "$argon2id$"), 1);
    // The file name is the one registered with createSaveData plus the .plist ending. The backend
    // takes a file only under a registered name, so registering has to come before sending.
    std::string local = dirA() + "20260101093000abc.plist";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the backend reads the file.
    std::ofstream(local) << "<plist>save of alice</plist>";
    ask([&] { NativeLauncher::sendFile(local, "20260101093000abc.plist", ""); }, "dbSendFileSuc");
    // Names that are paths, paths outside the data directory, and names nobody registered.
    ask([&] { NativeLauncher::sendFile(local, "../20260101093000abc.plist", ""); }, "dbError");
    ask([&] { NativeLauncher::sendFile("/etc/passwd", "20260101093000abc.plist", ""); }, "dbError");
    // This path begins with the data directory but climbs out of it again through "..", so
    // comparing the beginnings of the paths would let it through.
    ask([&] { NativeLauncher::sendFile(dirA() + "../x.plist", "20260101093000abc.plist", ""); }, "dbError");
    ask([&] { NativeLauncher::sendFile(local, "other.plist", ""); }, "dbError");

    as(dirB());
    std::string target = dirB() + "DBGetFile.plist";
    // B is refused here and served further down with the same file name. What changes in between
    // is the right password, which opens the file to the device that gave it.
    ask([&] { NativeLauncher::getFile(target, "20260101093000abc.plist"); }, "dbError");  // not yet its own
    ask([] { NativeLauncher::checkSaveData("alice", "wrong"); }, "dbCheckSaveDataErr");
    // An unknown cloud id gets the same callback as a wrong password, so the answer does not tell
    // which ids exist.
    ask([] { NativeLauncher::checkSaveData("nobody", "s3cret-pass"); }, "dbCheckSaveDataErr");
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataSuc");
    EXPECT_EQ(layer_->restoredFlag, 0);
    EXPECT_EQ(layer_->text, "20260101093000abc");
    ask([&] { NativeLauncher::getFile(dirB() + "sub/x.plist", "20260101093000abc.plist"); }, "dbError");
    ask([&] { NativeLauncher::getFile(target, "20260101093000abc.plist"); }, "dbGetFileSuc");
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<plist>save of alice</plist>");
    // Marks the save as restored; the next successful check reports the flag as 1, and the new
    // save made further down sets it back to 0.
    ask([&] { NativeLauncher::updateRestoreFlg(cloud); }, "dbUpdateRestoreFlgSuc");
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataSuc");
    EXPECT_EQ(layer_->restoredFlag, 1);

    // A new save from the first device: new name, the old file deleted, the flag cleared.
    as(dirA());
    // The entry keeps its id but takes a new password and file name. The new file can be sent only
    // after this, since its name is registered here.
    ask([&] { NativeLauncher::updateSaveData(cloud, "alice", "n3w-pass", "20260102080000abc"); },
        "dbUpdateSaveDataSuc");
    std::ofstream(dirA() + "20260102080000abc.plist") << "<plist>newer</plist>";
    ask(
        [&] {
            // The last argument names the older file to delete once the new one has arrived; an
            // empty one, as in the first upload, asks for no deletion.
            NativeLauncher::sendFile(dirA() + "20260102080000abc.plist", "20260102080000abc.plist",
                                     "20260101093000abc.plist");
        },
        "dbSendFileSuc");
    ask(
        [&] {
            // The upload worked but there was no such old file, so the answer is a success with
            // its own name, and the game need not send the save again.
            NativeLauncher::sendFile(dirA() + "20260102080000abc.plist", "20260102080000abc.plist",
                                     "gone.plist");
        },
        "dbSendFileSucDeleteErr");
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataErr");
    ask([] { NativeLauncher::checkSaveData("alice", "n3w-pass"); }, "dbCheckSaveDataSuc");
    EXPECT_EQ(layer_->restoredFlag, 0);
}

TEST_F(LocalBackendTest, DailyRankingOneEntryADayListedBySoulsOfTheDay) {
    std::string a = registerPlayer("user-a", "アリス");
    upload(record(a, "アリス", 30, 5, 0, -1));
    ask([&] { NativeLauncher::createDailyRanking(a, 20260101, 30); }, "dbDRankingDataCreateComplete");
    std::string dayA = layer_->text;
    // A second entry for the same player and day is no error: it answers with the id of the first,
    // so a client that asks twice goes on with the same row.
    ask([&] { NativeLauncher::createDailyRanking(a, 20260101, 31); }, "dbDRankingDataCreateComplete");
    EXPECT_EQ(layer_->text, dayA);
    int32_t party[3] = {1, 2, 34};
    ask([&] { NativeLauncher::updateDailyRanking(dayA, 900000, 1, 900000, 40, party, "アリス"); },
        "dbDRankingDataUpdateComplete");
    as(dirB());
    std::string b = registerPlayer("user-b", "ボブ");
    upload(record(b, "ボブ", 30, 5, 0, -1));
    ask([&] { NativeLauncher::createDailyRanking(b, 20260101, 30); }, "dbDRankingDataCreateComplete");
    std::string dayB = layer_->text;
    ask([&] { NativeLauncher::updateDailyRanking(dayA, 1, 99, 1, 1, party, "x"); },
        "dbUnknownPlayer:lost");  // not B's
    // B's remainder of 999,999 is larger than A's 900,000, but A also has one million. Sorting by
    // the remainder alone would put B first.
    ask([&] { NativeLauncher::updateDailyRanking(dayB, 999999, 0, 999999, 12, party, "ボブ"); },
        "dbDRankingDataUpdateComplete");
    ask([] { NativeLauncher::getDailyRanking(20260101, 0, 99999999); }, "getDataFromDB");
    ASSERT_EQ(rowsShown(), 2);
    const playerSt& first = layer_->players[0];
    EXPECT_EQ(first.objId, dayA);  // 1,900,000 before 999,999
    // In a daily list objId is the id of the day's entry, and the player it belongs to is in
    // rankingObjId.
    EXPECT_EQ(first.rankingObjId, a);
    EXPECT_EQ(first.playerName, "アリス");
    EXPECT_EQ(first.newGetSoulMForDay, 1);
    EXPECT_EQ(first.getSoulForDay, 900000);
    EXPECT_EQ(first.maxFloorForDay, 40);
    EXPECT_EQ(first.partyCharaNo[2], 34);
    // A day without entries is still a successful answer, just with no rows.
    ask([] { NativeLauncher::getDailyRanking(20260102, 0, 99999999); }, "getDataFromDB");
    EXPECT_EQ(rowsShown(), 0);
}

TEST_F(LocalBackendTest, GuildFoundJoinDonateCommentLeaveAndClose) {
    std::string a = registerPlayer("user-a", "アリス");
    upload(record(a, "アリス", 30, 5, 0, -1));
    ask([] { NativeLauncher::createOffice("月の家", "MOON01"); }, "dbCreateOffceComplete");
    ask([] { NativeLauncher::createOffice("偽の家", "MOON01"); }, "dbError");  // the code is taken
    // Founding returns no id, so the guild is looked up by its code. The founder is not a member
    // yet either: joining is the separate request below.
    ask([] { NativeLauncher::checkOfficeUnique("MOON01"); }, "dbDataCheckOfficeUniqueComplete");
    std::string office = layer_->text;
    ask([&] { NativeLauncher::addOffice(a, office); }, "dbAddOfficeComplete");
    ask([&] { NativeLauncher::getOfficeInfo(office); }, "dbGetOfficeInfoComplete");
    EXPECT_EQ(layer_->office.officeName, "月の家");
    EXPECT_EQ(layer_->office.officeCd, "MOON01");
    EXPECT_EQ(layer_->office.createDate, "2026/01/01");
    EXPECT_EQ(layer_->office.stockGold, 0);

    // A stock grows only by a logged donation.
    ask([&] { NativeLauncher::updateOfficeStock(office, 7, 0); }, "dbError");
    ask([&] { NativeLauncher::addOfficeStockLog(office, a, 7, 0); }, "dbOfficeLogComplete");
    ask([&] { NativeLauncher::updateOfficeStock(office, 7, 0); }, "dbUpdateOfficeStockComplete");
    ask([&] { NativeLauncher::updateOfficeStock(office, 7, 0); }, "dbError");  // booked once
    // The last argument is the kind of gift: 0 goes to the gold stock and 4 to the magic sand,
    // read back below as 7 and 3.
    ask([&] { NativeLauncher::addOfficeStockLog(office, a, 3, 4); }, "dbOfficeLogComplete");
    ask([&] { NativeLauncher::updateOfficeStock(office, 3, 4); }, "dbUpdateOfficeStockComplete");
    // Log, stock and investment are three separate requests. Only this one raises the member's own
    // total, which later puts A first in the member list.
    ask([&] { NativeLauncher::updateInvestment(a, 7, 0); }, "updateInvestComplete");
    ask([&] { NativeLauncher::updateOfficeComment(office, "ようこそ"); }, "dbUpdateOfficeCommentComplete");

    as(dirB());
    std::string b = registerPlayer("user-b", "ボブ");
    upload(record(b, "ボブ", 20, 5, 0, -1));
    ask([&] { NativeLauncher::updateOfficeComment(office, "乗っ取り"); }, "dbError");  // not a member
    ask([&] { NativeLauncher::addOfficeStockLog(office, b, 1, 0); }, "dbError");
    ask([] { NativeLauncher::officeSearchForName("月"); }, "dbGetOfficeComplete");
    EXPECT_EQ(layer_->offices[0].objId, office);
    EXPECT_EQ(layer_->offices[0].stockGold, 7);
    EXPECT_EQ(layer_->offices[0].stockMagicsand, 3);
    EXPECT_EQ(layer_->offices[0].comment, "ようこそ");
    // One guild matches, so the second slot keeps -1, the mark of a slot without a guild; 0 would
    // be a real, empty stock.
    EXPECT_EQ(layer_->offices[1].stockGold, -1);
    ask([] { NativeLauncher::getOfficeRanking(1, 2100000000); }, "dbGetOfficeComplete");
    EXPECT_EQ(layer_->offices[0].officeCd, "MOON01");
    ask([&] { NativeLauncher::addOffice(b, office); }, "dbAddOfficeComplete");
    ask([&] { NativeLauncher::getOfficeMember(office, 1); }, "getDataFromDB");
    ASSERT_EQ(rowsShown(), 2);
    EXPECT_EQ(layer_->players[0].objId, a);  // the biggest donor first
    EXPECT_EQ(layer_->players[0].kihuGold, 7);
    ask([&] { NativeLauncher::officeClose(office); }, "dbError");  // two members
    // Once B has left, one member remains, and the same closing request that was just refused goes
    // through.
    ask([&] { NativeLauncher::officeExit(b); }, "dbOfficeExitComplete");
    as(dirA());
    ask([&] { NativeLauncher::officeClose(office); }, "dbOfficeCloseComplete");
    // Leaving still succeeds although the guild is already gone, so a client that closes and then
    // leaves gets no error.
    ask([&] { NativeLauncher::officeExit(a); }, "dbOfficeExitComplete");
    ask([&] { NativeLauncher::getOfficeInfo(office); }, "dbUnknownOffice");
}

TEST_F(LocalBackendTest, AGuildWithFiftyMembersRefusesAJoin) {
    std::string a = registerPlayer("user-a", "アリス");
    upload(record(a, "アリス", 30, 5, 0, -1));
    ask([] { NativeLauncher::createOffice("満員の家", "FULL01"); }, "dbCreateOffceComplete");
    ask([] { NativeLauncher::checkOfficeUnique("FULL01"); }, "dbDataCheckOfficeUniqueComplete");
    std::string office = layer_->text;
    ask([&] { NativeLauncher::addOffice(a, office); }, "dbAddOfficeComplete");
    {
        // The block closes this second backend on the same file before the plain SQL below changes
        // the rows.
        host::LocalBackend admin(tmp_ / "backend.sqlite");
        std::string err;
        ASSERT_EQ(admin.addOfflinePlayers(49, 7, err), 49) << err;
    }
    // Puts players into the guild straight in the file, lowest id first among those without one.
    // Joins through the bridge would need a data directory for each of them.
    auto put = [&](int limit) {
        sqlite3* db = nullptr;
        sqlite3_open((tmp_ / "backend.sqlite").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            "UPDATE players SET office_id = (SELECT id FROM offices WHERE obj_id = ?) WHERE id IN "
            "(SELECT id FROM players WHERE office_id IS NULL AND obj_id <> ? ORDER BY id LIMIT ?)",
            -1, &st, nullptr);
        sqlite3_bind_text(st, 1, office.c_str(), -1, SQLITE_TRANSIENT);
        // No player has this object id, so the condition leaves nobody out and the limit alone
        // decides how many are moved.
        sqlite3_bind_text(st, 2, "none", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, limit);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    put(48);  // 49 members
    as(dirB());
    std::string b = registerPlayer("user-b", "ボブ");
    upload(record(b, "ボブ", 20, 5, 0, -1));
    as(dirA());
    // Of the 49 offline players one is still free. It was added before B and so comes first by id;
    // B stays outside and can try to join the full guild.
    put(1);  // 50 members
    as(dirB());
    ask([&] { NativeLauncher::addOffice(b, office); }, "dbError");
    // Asking again as a member already in it is no new member.
    as(dirA());
    ask([&] { NativeLauncher::addOffice(a, office); }, "dbAddOfficeComplete");
}

TEST_F(LocalBackendTest, GiftCodesPayOnceAndTheVersionCheckUsesTheTable) {
    {
        host::LocalBackend admin(tmp_ / "backend.sqlite");
        std::string err;
        ASSERT_TRUE(admin.addCode("HAPPY2026", 100, 50, err)) << err;
        // The code's text would do; it is the unknown kind 999 that gets it refused.
        EXPECT_FALSE(admin.addCode("BAD", 999, 1, err));
        // Only codes the game's code box can hold: 1 to 10 letters, digits, '-' or '_'.
        EXPECT_TRUE(admin.addCode("A-b_C-d_90", 100, 1, err)) << err;
        // The first has 11 characters, one over the limit; the others are empty, not plain
        // letters, or hold a space or a semicolon.
        for (const char* untypeable : {"TERVOLK2024", "", "ギフト", "NEW YEAR", "a;b"})
            EXPECT_FALSE(admin.addCode(untypeable, 100, 1, err)) << untypeable;
    }
    ask([] { NativeLauncher::getHotenInfoForCode("HAPPY2026"); }, "dbGetCodeComplete");
    EXPECT_EQ(layer_->code.itemKbn, 100);
    EXPECT_EQ(layer_->code.cnt, 50);
    ask([] { NativeLauncher::getHotenInfoForCode("HAPPY2026"); }, "dbCodeError");  // used
    // Upper and lower case count, so this is a code nobody has added.
    ask([] { NativeLauncher::getHotenInfoForCode("happy2026"); }, "dbCodeError");
    as(dirB());
    // A code is used up for each player and not for everyone: A's use leaves it open to B.
    ask([] { NativeLauncher::getHotenInfoForCode("HAPPY2026"); }, "dbGetCodeComplete");

    ask([] { NativeLauncher::checkRecentVersion(); }, "dbDataCheckVersionSuc");  // no version set
    std::string err;
    // This backend stays open beside the host's, and the next version check already sees the row
    // it writes, so nothing has to be reopened.
    host::LocalBackend admin(tmp_ / "backend.sqlite");
    ASSERT_TRUE(admin.setVersion("1.0.10", err));
    ask([] { NativeLauncher::checkRecentVersion(); }, "dbDataCheckVersionFail");  // the app is 1.0.0
    // A version equal to the app's own passes; only a newer one in the table fails the check.
    ASSERT_TRUE(admin.setVersion(host::appVersion(), err));
    ask([] { NativeLauncher::checkRecentVersion(); }, "dbDataCheckVersionSuc");
    // The parts are compared as numbers: 9 is less than 10, while as text "1.10" would come before
    // "1.9". A missing part counts as 0, so "2.0" equals "2".
    EXPECT_LT(host::LocalBackend::compareVersions("1.9", "1.10"), 0);
    EXPECT_EQ(host::LocalBackend::compareVersions("2.0", "2"), 0);
}

TEST_F(LocalBackendTest, OfflinePlayersFillTheListsInOrder) {
    std::string err;
    {
        host::LocalBackend admin(tmp_ / "backend.sqlite");
        ASSERT_EQ(admin.addOfflinePlayers(120, 7, err), 120) << err;
    }
    ask([] { NativeLauncher::getDBRanking(0, 0, 2000000001); }, "getDataFromDB");
    // 120 players are in range, so the 70 rows are the limit of a list and not the number of
    // players found.
    EXPECT_EQ(rowsShown(), 70);
    // Equal neighbours are allowed, since two generated players may share a floor; only a rise
    // from one row to the next is an error.
    for (int i = 1; i < 70; ++i) EXPECT_GE(layer_->players[i - 1].maxFloor, layer_->players[i].maxFloor);
    ask([] { NativeLauncher::getDBRanking(2, 0, 2000000001); }, "getDataFromDB");
    for (int i = 1; i < 70; ++i) EXPECT_GE(layer_->players[i - 1].pvpRate, layer_->players[i].pvpRate);
    // A hidden player keeps its row, with its display state, for the screen to skip.
    std::string first = layer_->players[0].objId;
    {
        host::LocalBackend admin(tmp_ / "backend.sqlite");
        ASSERT_TRUE(admin.setDispKbn(first, 2, err));
    }
    ask([] { NativeLauncher::getDBRanking(2, 0, 2000000001); }, "getDataFromDB");
    // The hidden player still holds first place. Were its row dropped by the backend, another id
    // would stand here.
    EXPECT_EQ(layer_->players[0].objId, first);
    EXPECT_EQ(layer_->players[0].dispKbn, 2);
}

// A guild of two uploaded players, A its founder; returns the guild's object id.
class LocalBackendGuildTest : public LocalBackendTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it registers the host and creates layer_, and every request
        // below needs both.
        LocalBackendTest::SetUp();
        a_ = registerPlayer("user-a", "アリス");
        upload(record(a_, "アリス", 30, 5, 0, -1));
        ask([] { NativeLauncher::createOffice("月の家", "MOON01"); }, "dbCreateOffceComplete");
        ask([] { NativeLauncher::checkOfficeUnique("MOON01"); }, "dbDataCheckOfficeUniqueComplete");
        office_ = layer_->text;
        ask([&] { NativeLauncher::addOffice(a_, office_); }, "dbAddOfficeComplete");
        // The set-up ends with B as the player who asks, so a test that acts for A has to call
        // as(dirA()) itself.
        as(dirB());
        b_ = registerPlayer("user-b", "ボブ");
        upload(record(b_, "ボブ", 20, 5, 0, -1));
        ask([&] { NativeLauncher::addOffice(b_, office_); }, "dbAddOfficeComplete");
    }
    // The members' investments of a kind, as the member list shows them (A, B).
    std::pair<int, int> investments() {
        ask([&] { NativeLauncher::getOfficeMember(office_, 1); }, "getDataFromDB");
        // A player missing from the list keeps -1, which tells it apart from a member who has
        // given 0.
        int ia = -1, ib = -1;
        for (const auto& p : layer_->players) {
            if (p.objId == a_) ia = p.kihuGold;
            if (p.objId == b_) ib = p.kihuGold;
        }
        return {ia, ib};
    }
    void donate(const std::string& who, int amount) {
        // The log must come before the stock, which grows only by an amount already logged. The
        // donor's own total is left alone, so a test books it with updateInvestment when it wants
        // to.
        ask([&] { NativeLauncher::addOfficeStockLog(office_, who, amount, 0); }, "dbOfficeLogComplete");
        ask([&] { NativeLauncher::updateOfficeStock(office_, amount, 0); }, "dbUpdateOfficeStockComplete");
    }
    std::string a_, b_, office_;
};

TEST_F(LocalBackendGuildTest, AnInvestmentIsTheSumOfTheMembersBookedDonations) {
    // B never donated: no amount makes it the top donor.
    ask([&] { NativeLauncher::updateInvestment(b_, 2000000000, 0); }, "updateInvestError");
    EXPECT_EQ(investments(), std::make_pair(0, 0));
    // A logged donation not yet in the stock books nothing.
    ask([&] { NativeLauncher::addOfficeStockLog(office_, b_, 5, 0); }, "dbOfficeLogComplete");
    ask([&] { NativeLauncher::updateInvestment(b_, 5, 0); }, "updateInvestError");
    ask([&] { NativeLauncher::updateOfficeStock(office_, 5, 0); }, "dbUpdateOfficeStockComplete");
    // The amount asked is not taken: the booked donations are.
    ask([&] { NativeLauncher::updateInvestment(b_, 999999, 0); }, "updateInvestComplete");
    EXPECT_EQ(investments(), std::make_pair(0, 5));
    ask([&] { NativeLauncher::updateInvestment(b_, 999999, 0); }, "updateInvestError");  // booked once
    // Another kind's donation books nothing for gold.
    ask([&] { NativeLauncher::addOfficeStockLog(office_, b_, 9, 2); }, "dbOfficeLogComplete");
    ask([&] { NativeLauncher::updateOfficeStock(office_, 9, 2); }, "dbUpdateOfficeStockComplete");
    // 14 is the gold already booked plus the 9 just given, but those 9 are of kind 2. No unbooked
    // gold is left, so the request is refused.
    ask([&] { NativeLauncher::updateInvestment(b_, 14, 0); }, "updateInvestError");
    // Two donations whose booking failed between are booked together by the next.
    donate(b_, 11);
    donate(b_, 13);
    // The total is 5 booked earlier plus 11 and 13 now, which makes 29. The first of the two was
    // not lost for want of a booking of its own.
    ask([&] { NativeLauncher::updateInvestment(b_, 29, 0); }, "updateInvestComplete");
    EXPECT_EQ(investments(), std::make_pair(0, 29));
    // A cannot book B's donations.
    donate(b_, 1);
    as(dirA());
    // B's last donation is in the stock and still unbooked. A has given nothing itself, so there
    // is nothing A could book.
    ask([&] { NativeLauncher::updateInvestment(a_, 30, 0); }, "updateInvestError");
}

TEST_F(LocalBackendGuildTest, DonationLogsHoldOneToNineHundredNinetyNineThousandNineHundredNinetyNine) {
    // 0 and 1,000,000 lie just outside the range, and the last value is the largest a 32-bit int
    // holds; the loop below takes the two ends that are still allowed.
    for (int amount : {0, -1, 1000000, 2147483647})
        ask([&] { NativeLauncher::addOfficeStockLog(office_, b_, amount, 0); }, "dbError");
    for (int amount : {1, 999999})
        ask([&] { NativeLauncher::addOfficeStockLog(office_, b_, amount, 0); }, "dbOfficeLogComplete");
}

TEST_F(LocalBackendGuildTest, OnlyTheTopDonorSetsTheComment) {
    as(dirA());
    donate(a_, 3);
    // A now leads by 3 to 0, so B's comment is refused; after B's 4 the lead changes and so does
    // the right to write.
    ask([&] { NativeLauncher::updateInvestment(a_, 3, 0); }, "updateInvestComplete");
    as(dirB());
    ask([&] { NativeLauncher::updateOfficeComment(office_, "乗っ取り"); }, "dbError");
    donate(b_, 4);
    ask([&] { NativeLauncher::updateInvestment(b_, 4, 0); }, "updateInvestComplete");
    ask([&] { NativeLauncher::updateOfficeComment(office_, "ボブの家"); }, "dbUpdateOfficeCommentComplete");
    as(dirA());
    ask([&] { NativeLauncher::updateOfficeComment(office_, "アリスの家"); }, "dbError");
    // Reading the comment back shows that A's refused text did not replace B's.
    ask([&] { NativeLauncher::getOfficeInfo(office_); }, "dbGetOfficeInfoComplete");
    EXPECT_EQ(layer_->office.comment, "ボブの家");
}

TEST_F(LocalBackendGuildTest, AClosedGuildIsNamedUnknownToItsFormerMembers) {
    // B has to leave first, because a guild with two members cannot be closed.
    ask([&] { NativeLauncher::officeExit(b_); }, "dbOfficeExitComplete");
    as(dirA());
    ask([&] { NativeLauncher::officeClose(office_); }, "dbOfficeCloseComplete");
    ask([&] { NativeLauncher::getOfficeInfo(office_); }, "dbUnknownOffice");
    ask([&] { NativeLauncher::getOfficeMember(office_, 1); }, "dbUnknownOffice");
    // A was its last member, yet the answer names the guild as unknown and is not the plain
    // dbError of a non-member, so the game can drop the id it still holds.
    ask([&] { NativeLauncher::addOfficeStockLog(office_, a_, 1, 0); }, "dbUnknownOffice");
    ask([&] { NativeLauncher::updateOfficeComment(office_, "x"); }, "dbUnknownOffice");
    ask([&] { NativeLauncher::addOffice(a_, office_); }, "dbUnknownOffice");
}

TEST_F(LocalBackendTest, SnapshotsOutsideTheirRangesAreRefused) {
    std::string a = registerPlayer("user-a", "アリス");
    struct Case {
        int position, value;
        bool ok;
    };
    // Each case changes one position of a record that is otherwise accepted, so a refusal can only
    // come from that value. The pairs sit on the edges: 2,000,000,000 passes for the floor and one
    // more does not, while the rate takes -1 or 1 to 999,999 but not the 0 between.
    for (const Case& c : std::vector<Case>{{8, -1, false},
                                           {8, 0, true},
                                           {8, 2000000000, true},
                                           {8, 2000000001, false},
                                           {7, -5, false},
                                           {24, -1, true},  // no versus battle yet
                                           {24, 0, false},
                                           {24, 1, true},
                                           {24, 999999, true},
                                           {24, 1000000, false},
                                           {24, -2, false},
                                           {3, -1, false},
                                           {21, -1, false},
                                           {61, -1, false},
                                           {50, -1, false},
                                           {58, -1, true}}) {  // a master level not reached yet
        // A new record for each case, so that a bad value from the round before is not carried
        // along.
        RankingUpload r = record(a, "アリス", 30, 5, 0, -1);
        r.setInt(c.position, c.value);
        ask([&] { NativeLauncher::updateDBRanking(r); }, c.ok ? "dbUpdateComplete" : "dbError");
    }
    ask([] { NativeLauncher::getDBRanking(0, 0, 10672); }, "getDataFromDB");
    ASSERT_EQ(rowsShown(), 1);
    EXPECT_EQ(layer_->players[0].maxFloor, 30);  // the last good upload
    ask([&] { NativeLauncher::createDailyRanking(a, 20260101, 30); }, "dbDRankingDataCreateComplete");
    const std::string day = layer_->text;
    int32_t party[3] = {1, 2, 3};
    // The first two updates each carry one negative number, the day's souls and then the day's
    // floor; the third has neither and goes through on the same entry.
    ask([&] { NativeLauncher::updateDailyRanking(day, -1, 0, 0, 1, party, "アリス"); }, "dbError");
    ask([&] { NativeLauncher::updateDailyRanking(day, 1, 0, 1, -1, party, "アリス"); }, "dbError");
    ask([&] { NativeLauncher::updateDailyRanking(day, 1, 0, 1, 1, party, "アリス"); },
        "dbDRankingDataUpdateComplete");
}

TEST_F(LocalBackendTest, CloudFilesAreNeverReadOrWrittenThroughALink) {
    std::string a = registerPlayer("user-a", "アリス");
    ask([&] { NativeLauncher::createSaveData(a, "alice", "s3cret-pass", "20260101093000abc"); },
        "dbCreateSaveDataSuc");
    const std::string name = "20260101093000abc.plist";
    // A link inside the data directory to a file outside it, a pipe and a directory are not sent.
    std::ofstream(tmp_ / "secret.txt") << "not the game's";
    // The link bears the registered name and lies inside the data directory, so both of those
    // checks pass and only what it points to can get it refused.
    std::filesystem::create_symlink(tmp_ / "secret.txt", dirA() + name);
    ask([&] { NativeLauncher::sendFile(dirA() + name, name, ""); }, "dbError");
    std::filesystem::remove(dirA() + name);
    // Opening a pipe that has no writer normally blocks the reader. The backend must find out what
    // it is without waiting, or waitForBackend would hang here instead of seeing an error.
    ASSERT_EQ(::mkfifo((dirA() + name).c_str(), 0600), 0);
    ask([&] { NativeLauncher::sendFile(dirA() + name, name, ""); }, "dbError");
    std::filesystem::remove(dirA() + name);
    std::filesystem::create_directory(dirA() + name);
    ask([&] { NativeLauncher::sendFile(dirA() + name, name, ""); }, "dbError");
    std::filesystem::remove(dirA() + name);
    // The same name and path now hold a regular file and are accepted, so the three refusals above
    // were due to the kind of file.
    std::ofstream(dirA() + name) << "<plist>save of alice</plist>";
    ask([&] { NativeLauncher::sendFile(dirA() + name, name, ""); }, "dbSendFileSuc");

    // A download onto a link (and onto a planted temporary link) replaces the link, not its target.
    const std::string target = dirA() + "DBGetFile.plist";
    std::filesystem::create_symlink(tmp_ / "secret.txt", target);
    // The download is written under the name with .part added before it takes its final name, so a
    // link planted there would be followed just as easily as one at the target.
    std::filesystem::create_symlink(tmp_ / "secret.txt", target + ".part");
    ask([&] { NativeLauncher::getFile(target, name); }, "dbGetFileSuc");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    auto read = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(target), "<plist>save of alice</plist>");
    // The outside file keeps its text. Checking the target alone would not show a write that had
    // gone through either link.
    EXPECT_EQ(read(tmp_ / "secret.txt"), "not the game's");
}

TEST_F(LocalBackendTest, FiveWrongPasswordsLockACloudIdForAMinute) {
    std::string a = registerPlayer("user-a", "アリス");
    ask([&] { NativeLauncher::createSaveData(a, "alice", "s3cret-pass", "20260101093000abc"); },
        "dbCreateSaveDataSuc");
    as(dirB());
    test_support::LogCapture log;
    // Four wrong ones, spread over the minute, then the right one: it opens and clears the count.
    for (int i = 0; i < 4; ++i) {
        // Four tries ten seconds apart stay one short of a lock. If the right password did not
        // clear them, the first wrong one of the next round would already be the fifth within a
        // minute.
        ask([] { NativeLauncher::checkSaveData("alice", "guess"); }, "dbCheckSaveDataErr");
        eng::Clock::advance(10);
    }
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataSuc");
    // Five wrong ones within a minute: even the right password is refused for the next minute.
    for (int i = 0; i < 5; ++i) {
        ask([] { NativeLauncher::checkSaveData("alice", "guess"); }, "dbCheckSaveDataErr");
        // The tries fall at 0, 11, 22, 33 and 44 seconds, all within one minute. After the last
        // step 11 seconds have gone by since the fifth.
        eng::Clock::advance(11);
    }
    EXPECT_EQ(log.count("locked for a minute"), 1);
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataErr");
    // The refused try logs a line of its own, which shows that the lock turned it away and not a
    // wrong password.
    EXPECT_TRUE(log.contains("locked after five wrong passwords"));
    eng::Clock::advance(48);  // 59 s after the fifth
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataErr");
    // 11 + 48 + 1 makes 60 seconds since the fifth wrong try, and the lock ends. The two tries
    // made with the right password meanwhile did not lengthen it.
    eng::Clock::advance(1);
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataSuc");
    // Wrong ones spread wider than a minute never lock.
    for (int i = 0; i < 8; ++i) {
        ask([] { NativeLauncher::checkSaveData("alice", "guess"); }, "dbCheckSaveDataErr");
        // The tries come at 0, 1, 2 and 3 seconds and then at 64 to 67. There are eight in all,
        // but no minute holds more than four.
        eng::Clock::advance(i % 4 == 3 ? 61 : 1);
    }
    ask([] { NativeLauncher::checkSaveData("alice", "s3cret-pass"); }, "dbCheckSaveDataSuc");
    // An unknown ID locks alike, so a lock tells nothing about which IDs exist.
    for (int i = 0; i < 5; ++i)
        ask([] { NativeLauncher::checkSaveData("nobody", "x"); }, "dbCheckSaveDataErr");
    EXPECT_EQ(log.count("locked for a minute"), 2);
}

TEST_F(LocalBackendTest, AFileThatIsNotOursIsLeftAsItIs) {
    const std::string file = tmp_ / "foreign.sqlite";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const auto before = std::filesystem::file_size(file);
    // The bytes are kept besides the size, since a change in the database header would leave the
    // size as it was.
    std::string bytes;
    {
        std::ifstream in0(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in0), {});
    }
    {
        host::LocalBackend backend(file);
        EXPECT_FALSE(backend.ok());
        // The reason stays readable after the failed opening, so a caller can say why there is no
        // backend.
        EXPECT_NE(backend.error().find("not a backend file"), std::string::npos) << backend.error();
    }
    // Closed again: no descriptor of the process still points at it.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code the call gives an empty path for a descriptor that cannot be read,
        // such as one already gone, where the other form would throw and end the test.
        std::error_code ec;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), ec).string(), file);
    }
    std::ifstream in1(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in1), {}), bytes);
    EXPECT_EQ(std::filesystem::file_size(file), before);
    // A side file would mean that the journal mode had been switched before the backend knew whose
    // file it was.
    EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
    // A table of ours with other columns is as foreign.
    const std::string other = tmp_ / "other.sqlite";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        // The table has a name the backend uses but not its columns, so looking for the name alone
        // would take this file for its own.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE players(name TEXT);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_FALSE(host::LocalBackend(other).ok());
    // Ours, and an empty file, open.
    EXPECT_TRUE(host::LocalBackend(tmp_ / "backend.sqlite").ok());
    // This file does not exist yet: the backend creates it, so a first start needs no preparation.
    EXPECT_TRUE(host::LocalBackend(tmp_ / "new.sqlite").ok());
}

TEST_F(LocalBackendTest, AGiftCodeNoPlayerCouldReceiveIsRefused) {
    host::LocalBackend admin(tmp_ / "backend.sqlite");
    std::string err;
    struct Case {
        int kind, count;
        bool ok;
    };
    // The upper limit depends on the kind: 999,999 for 101 but 999,999,999 for 100. The same code
    // is used throughout, so the later accepted cases also show that adding a code again is no
    // error.
    for (const Case& c : std::vector<Case>{{101, 1000000, false},
                                           {101, 999999, true},
                                           {103, 0, false},
                                           {104, -5, false},
                                           {100, 999999999, true},
                                           {100, 1000000000, false},
                                           {201, 1, true}})
        EXPECT_EQ(admin.addCode("CAP01", c.kind, c.count, err), c.ok) << c.kind << " x " << c.count;
    // The admin command says why.
    std::ostringstream out, why;
    // The command returns 1 for a refusal and 0 for success. The reason goes to the second stream
    // and names the limit of this kind, so the operator knows which amount would pass.
    EXPECT_EQ(host::runBackendAdmin(tmp_ / "backend.sqlite", {"add-code", "BIG", "101", "1000000"}, out, why),
              1);
    EXPECT_EQ(why.str(), "add-code: the amount must be 1 to 999999 for this kind\n");
    EXPECT_EQ(host::runBackendAdmin(tmp_ / "backend.sqlite", {"add-code", "BIG", "101", "999999"}, out, why),
              0);
}
