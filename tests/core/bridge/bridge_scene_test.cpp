// The bridge driven through the director: outgoing calls reach the host by name and signature,
// answers reach the running scene's main layer on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "core/bridge/NativeBridge.h"
#include "core/bridge/NativeCallbacks.h"
#include "core/bridge/NativeLauncher.h"
#include "engine/Director.h"
#include "engine/HostRegistry.h"
#include "support/RecordingMainLayer.h"
#include "support/ScriptedHost.h"

namespace {

const std::string S = "Ljava/lang/String;";

// Gives each test a director without a scene and a record of the log lines written while it runs.
class BridgeScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a singleton, so a scene left by an earlier test would otherwise receive
        // this test's answers.
        eng::Director::get()->reset();
        sink_ = eng::addLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed; a later log line would write into freed memory.
        eng::removeLogSink(sink_);
        eng::Director::get()->reset();
    }
    // Looks for part anywhere in a line. The log isn't emptied within a test, so a match may come
    // from an earlier step of the same test.
    bool logged(const std::string& part) const {
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Runs n frames. Answers from the scripted host and callbacks from other threads arrive during
    // these.
    static void step(int n = 1) { eng::Director::get()->stepFrames(n); }

    std::vector<std::string> log_;
    // The handle that addLogSink returned, needed to remove that same sink.
    int sink_ = 0;
};

// Three ranking rows of the full 77 cells. Only cells 0 and 9 differ from row to row, and the
// layer reads them back as objId and maxFloor: row 2 becomes p2 with floor 102.
DbRows threeRows() {
    DbRows rows;
    for (int i = 0; i < 3; ++i) {
        DbRow r(77, "0");
        r[0] = "p" + std::to_string(i);
        r[9] = std::to_string(100 + i);
        rows.addRow(r);
    }
    return rows;
}

// Turns arguments into texts so that whole lists compare in one step. Texts come out in quotes and
// ints bare, so "1" and 1 stay different; passwords come out as <redacted>.
std::vector<std::string> described(const eng::HostArgs& args) {
    std::vector<std::string> out;
    for (const auto& a : args) out.push_back(a.describe());
    return out;
}

// One launcher call and what the host should see of it.
struct Outgoing {
    const char* method;  // NativeLauncher's name, for messages
    // Kept as a function so that the table can be built first and each call made later, with or
    // without a host.
    std::function<void()> call;
    // The name on the host's side, which can differ from the launcher's: review calls openReview,
    // and checkAdMovieLoad calls checkAdMovie.
    std::string name;
    // Part of the lookup, not just a note: a host method with the right name and another signature
    // isn't found.
    std::string signature;
    std::vector<std::string> args;  // as described; not checked when empty and skipArgs
    // Set for updateDBRanking, whose 68 values are checked by position in a test of their own.
    bool skipArgs = false;
};

// Quotes a text the way describe() does.
std::string q(const std::string& s) {
    return "\"" + s + "\"";
}

// Every call the game makes of the host.
std::vector<Outgoing> allCalls() {
    // Static, because the lambda that uses it has no capture and runs after this function has
    // returned.
    static int32_t party[3] = {4, 5, 6};
    return {
        {"tweet",
         [] { NativeLauncher::tweet("t1", 9, "t2"); },
         "tweet",
         "(" + S + S + ")I",
         {q("t1"), q("t2")}},
        {"createBanner", [] { NativeLauncher::createBanner(); }, "createBanner", "()V", {}},
        {"review", [] { NativeLauncher::review(); }, "openReview", "()V", {}},
        {"showInterstitial", [] { NativeLauncher::showInterstitial(); }, "launchInterstitial", "()V", {}},
        {"contactMail", [] { NativeLauncher::contactMail(); }, "contactMail", "()V", {}},
        {"openURL",
         [] { NativeLauncher::openURL("https://a.b/c"); },
         "openURL",
         "(" + S + ")V",
         {q("https://a.b/c")}},
        {"createDBRanking",
         [] { NativeLauncher::createDBRanking("uid", "名前"); },
         "createDBRanking",
         "(" + S + S + ")V",
         {q("uid"), q("名前")}},
        {"checkUserIdUnique",
         [] { NativeLauncher::checkUserIdUnique("uid"); },
         "checkUserIdUnique",
         "(" + S + ")V",
         {q("uid")}},
        {"updateDBRanking",
         [] { NativeLauncher::updateDBRanking(RankingUpload{}); },
         "updateDBRanking",
         "(" + S + std::string(10, 'I') + S + S + "[I[I[I[I[I[II" + S + std::string(47, 'I') + ")V",
         {},
         true},
        {"getDBRanking",
         [] { NativeLauncher::getDBRanking(1, 10673, 2000000001); },
         "getDBRanking",
         "(III)V",
         {"1", "10673", "2000000001"}},
        {"getPlayerDataForObjId",
         [] { NativeLauncher::getPlayerDataForObjId("obj"); },
         "getPlayerDataForObjId",
         "(" + S + ")V",
         {q("obj")}},
        {"checkBattleIdUnique",
         [] { NativeLauncher::checkBattleIdUnique("bid"); },
         "checkBattleIdUnique",
         "(" + S + ")V",
         {q("bid")}},
        {"updateBattleId",
         [] { NativeLauncher::updateBattleId("obj", "bid", 1000); },
         "updateBattleId",
         "(" + S + S + "I)V",
         {q("obj"), q("bid"), "1000"}},
        {"getBattleRival",
         [] { NativeLauncher::getBattleRival(0, "obj", -1, -1, 1); },
         "getBattleRival",
         "(I" + S + "III)V",
         {"0", q("obj"), "-1", "-1", "1"}},
        {"checkRecentVersion", [] { NativeLauncher::checkRecentVersion(); }, "checkRecentVersion", "()V", {}},
        {"createOffice",
         [] { NativeLauncher::createOffice("ギルド", "CD1"); },
         "createOffice",
         "(" + S + S + ")V",
         {q("ギルド"), q("CD1")}},
        {"checkOfficeUnique",
         [] { NativeLauncher::checkOfficeUnique("CD1"); },
         "checkOfficeUnique",
         "(" + S + ")V",
         {q("CD1")}},
        {"officeSearchForName",
         [] { NativeLauncher::officeSearchForName("n"); },
         "officeSearchForName",
         "(" + S + ")V",
         {q("n")}},
        {"officeSearchForCd",
         [] { NativeLauncher::officeSearchForCd("CD1"); },
         "officeSearchForCd",
         "(" + S + ")V",
         {q("CD1")}},
        {"getOfficeRanking",
         [] { NativeLauncher::getOfficeRanking(1, 2100000000); },
         "getOfficeRanking",
         "(II)V",
         {"1", "2100000000"}},
        {"getOfficeMember",
         [] { NativeLauncher::getOfficeMember("g", 1); },
         "getOfficeMember",
         "(" + S + "I)V",
         {q("g"), "1"}},
        {"addOffice",
         [] { NativeLauncher::addOffice("p", "g"); },
         "addOffice",
         "(" + S + S + ")V",
         {q("p"), q("g")}},
        {"getOfficeInfo",
         [] { NativeLauncher::getOfficeInfo("g"); },
         "getOfficeInfo",
         "(" + S + ")V",
         {q("g")}},
        {"addOfficeStockLog",
         [] { NativeLauncher::addOfficeStockLog("g", "p", 30, 2); },
         "addOfficeStockLog",
         "(" + S + S + "II)V",
         {q("g"), q("p"), "30", "2"}},
        {"updateOfficeStock",
         [] { NativeLauncher::updateOfficeStock("g", 30, 2); },
         "updateOfficeStock",
         "(" + S + "II)V",
         {q("g"), "30", "2"}},
        {"updateInvestment",
         [] { NativeLauncher::updateInvestment("p", 90, 2); },
         "updateInvestment",
         "(" + S + "II)V",
         {q("p"), "90", "2"}},
        {"updateOfficeComment",
         [] { NativeLauncher::updateOfficeComment("g", "よろしく"); },
         "updateOfficeComment",
         "(" + S + S + ")V",
         {q("g"), q("よろしく")}},
        {"officeExit", [] { NativeLauncher::officeExit("p"); }, "officeExit", "(" + S + ")V", {q("p")}},
        {"officeClose", [] { NativeLauncher::officeClose("g"); }, "officeClose", "(" + S + ")V", {q("g")}},
        {"createDailyRanking",
         [] { NativeLauncher::createDailyRanking("p", 20240102, 55); },
         "createDailyRanking",
         "(" + S + "II)V",
         {q("p"), "20240102", "55"}},
        {"updateDailyRanking",
         [] { NativeLauncher::updateDailyRanking("d", 1, 2, 3, 4, party, "名"); },
         "updateDailyRanking",
         "(" + S + "IIII[I" + S + ")V",
         {q("d"), "1", "2", "3", "4", "[4,5,6]", q("名")}},
        {"getDailyRanking",
         [] { NativeLauncher::getDailyRanking(20240102, 0, 99999999); },
         "getDailyRanking",
         "(III)V",
         {"20240102", "0", "99999999"}},
        {"checkAdMovieLoad", [] { NativeLauncher::checkAdMovieLoad(); }, "checkAdMovie", "()I", {}},
        {"showAdMovie", [] { NativeLauncher::showAdMovie(); }, "showAdMovie", "()V", {}},
        {"getVersionNo", [] { NativeLauncher::getVersionNo(); }, "getVersionNo", "()" + S, {}},
        {"getHotenInfoForCode",
         [] { NativeLauncher::getHotenInfoForCode("CODE"); },
         "getHotenInfoForCode",
         "(" + S + ")V",
         {q("CODE")}},
        {"createSaveData",
         [] { NativeLauncher::createSaveData("p", "user", "pw-secret", "SaveDataFile"); },
         "createSaveData",
         "(" + S + S + S + S + ")V",
         {q("p"), q("user"), q("<redacted>"), q("SaveDataFile")}},
        {"updateSaveData",
         [] { NativeLauncher::updateSaveData("c", "user", "pw-secret", "SaveDataFile"); },
         "updateSaveData",
         "(" + S + S + S + S + ")V",
         {q("c"), q("user"), q("<redacted>"), q("SaveDataFile")}},
        {"checkSaveData",
         [] { NativeLauncher::checkSaveData("user", "pw-secret"); },
         "checkSaveData",
         "(" + S + S + ")V",
         {q("user"), q("<redacted>")}},
        {"updateRestoreFlg",
         [] { NativeLauncher::updateRestoreFlg("c"); },
         "updateRestoreFlg",
         "(" + S + ")V",
         {q("c")}},
        {"sendFile",
         [] { NativeLauncher::sendFile("/tmp/x", "remote", ""); },
         "sendFile",
         "(" + S + S + S + ")V",
         {q("/tmp/x"), q("remote"), q("")}},
        {"getFile",
         [] { NativeLauncher::getFile("/tmp/x", "remote"); },
         "getFile",
         "(" + S + S + ")V",
         {q("/tmp/x"), q("remote")}},
    };
}

}  // namespace

TEST_F(BridgeScene, EachOutgoingCallReachesTheHostByExactNameAndSignature) {
    ScriptedHost host;
    auto calls = allCalls();
    // A guard against rows lost from the table. Together with the size check at the end it ties
    // table and scripted host to each other, so a new host call must be added to both.
    ASSERT_EQ(calls.size(), 42u);
    for (const Outgoing& c : calls) {
        SCOPED_TRACE(c.method);
        // Drops the previous row's call, so that calls()[0] below belongs to this row.
        host.clearCalls();
        c.call();
        // Exactly one call to the host for each launcher call. It is an ASSERT because the next
        // line reads element 0.
        ASSERT_EQ(host.calls().size(), 1u);
        const auto& got = host.calls()[0];
        EXPECT_EQ(got.name, c.name);
        EXPECT_EQ(got.signature, c.signature);
        // The name and signature of the skipped row have been compared by now; just its values are
        // left out.
        if (!c.skipArgs) {
            EXPECT_EQ(described(got.args), c.args);
        }
    }
    // The scripted host knows exactly these methods.
    EXPECT_EQ(ScriptedHost::methods().size(), calls.size());
}

// The host takes these values by position alone, so two swapped ints would keep the signature
// valid and go unnoticed without this test. Positions 0, 11, 12 and 20 are texts, 13 to 18 are int
// arrays and the rest are ints.
TEST_F(BridgeScene, RankingUploadSendsSixtyEightValuesByPosition) {
    ScriptedHost host;
    RankingUpload r;
    r.objId = "obj";
    r.playerName = "名もなき冒険者";
    r.hitokoto = "よろしくお願いします。";
    r.battleId = "empty";
    // Writes to every position, the text and array ones included. Those writes must be ignored:
    // the texts set just above are still expected in the upload.
    for (int p = 0; p < 68; ++p) r.setInt(p, p * 10);
    // Each array gets its own range (1 to 3, 11 to 13, 21 to 23), so arrays sent in the wrong
    // order would show.
    for (int k = 0; k < 3; ++k) {
        r.partyCharaNo[k] = k + 1;
        r.partyClassLv[k] = k + 11;
        r.partyLv[k] = k + 21;
        // Member and slot can both be read from the number: 213 is member 2, slot 13.
        for (int o = 0; o < kDbPartyOrders; ++o) r.partyOrder[k][o] = k * 100 + o;
    }
    // Replaces the 420 from the loop, to show that a negative value is sent as it is.
    r.setInt(42, -1);
    NativeLauncher::updateDBRanking(r);
    ASSERT_EQ(host.count("updateDBRanking"), 1);
    const auto& a = host.last("updateDBRanking")->args;
    // Must hold before the indexing below, which goes up to 67.
    ASSERT_EQ(a.size(), 68u);
    EXPECT_EQ(a[0].asText(), "obj");
    EXPECT_EQ(a[11].asText(), "名もなき冒険者");
    EXPECT_EQ(a[12].asText(), "よろしくお願いします。");
    EXPECT_EQ(a[20].asText(), "empty");
    EXPECT_EQ(a[13].asIntArray(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(a[14].asIntArray(), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(a[15].asIntArray(), (std::vector<int32_t>{21, 22, 23}));
    // Each party member has an order array of its own, at positions 16, 17 and 18. The last slot
    // is checked because a short copy would lose it first.
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(a[16 + k].asIntArray().size(), 14u);
        EXPECT_EQ(a[16 + k].asIntArray()[13], k * 100 + 13);
    }
    // These include both ends of the int runs 1 to 10 and 21 to 67, and the lone int at 19. A
    // shift by one place would put a text or an array there, or another multiple of 10: position
    // 19 must hold 190.
    for (int p : {1, 5, 10, 19, 21, 41, 61, 67}) {
        EXPECT_EQ(a[p].type(), eng::HostValue::Type::Int) << p;
        EXPECT_EQ(a[p].asInt(), p * 10) << p;
    }
    EXPECT_EQ(a[42].asInt(), -1);
    EXPECT_EQ(r.getInt(11), 0);  // a text position holds no integer
}

TEST_F(BridgeScene, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    auto* layer = RecordingMainLayer::runInNewScene();
    ScriptedHost host;
    // Without a number of frames the answer comes on the next one; the 3 in the line below delays
    // that answer to the third.
    host.answer("getDBRanking", {ScriptedHost::rows("completeGetDB", threeRows())});
    host.answer("checkUserIdUnique", {ScriptedHost::text("dbDataCreateUserIdUniqueComplete", "OBJ9")}, 3);

    NativeLauncher::getDBRanking(0, 0, 10672);
    // A screen may still be setting itself up when it makes a request, so the answer must not run
    // inside the call.
    EXPECT_TRUE(layer->events.empty());
    step();
    ASSERT_EQ(layer->events, std::vector<std::string>{"getDataFromDB"});
    // The layer gets 70 entries however few rows arrive. Three are filled here, and entry 3
    // onwards keeps its defaults, such as a maxFloor of -1.
    ASSERT_EQ(layer->players.size(), 70u);
    EXPECT_EQ(layer->players[2].objId, "p2");
    EXPECT_EQ(layer->players[2].maxFloor, 102);
    EXPECT_EQ(layer->players[3].maxFloor, -1);

    layer->events.clear();
    NativeLauncher::checkUserIdUnique("u");
    // Two of the three frames: the answer is still pending, and the single step below delivers it.
    step(2);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_EQ(host.pending(), 1);
    step();
    EXPECT_EQ(layer->events, std::vector<std::string>{"dbDataCheckUserIdUniqueComplete"});
    // The text is the one cell of the answer, passed on unchanged.
    EXPECT_EQ(layer->text, "OBJ9");

    // Unscripted requests are not answered at all.
    layer->events.clear();
    // The host records the call although no answer is scripted for it, so silence here doesn't
    // mean that the request was lost.
    NativeLauncher::officeExit("p");
    step(10);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_EQ(host.count("officeExit"), 1);
}

TEST_F(BridgeScene, CallbackWhileTheSceneHasNoMainLayerIsDropped) {
    // As in the prologue: the scene's layer has no main-layer tag.
    auto* layer = RecordingMainLayer::runInNewScene(false);
    // The three answers below cover a plain callback, one with rows and one from a reward movie;
    // each needs the main layer.
    ScriptedHost host;
    host.send(ScriptedHost::none("dbError"));
    host.send(ScriptedHost::rows("completeGetDB", threeRows()));
    host.send(ScriptedHost::none("rewardVideoCallBack"));
    step(3);
    EXPECT_TRUE(layer->events.empty());
    // A dropped answer leaves a log line with its native name, the one trace of it.
    EXPECT_TRUE(logged("dbError dropped"));

    // No scene at all: dropped too.
    eng::Director::get()->reset();
    // Called directly this time, with no scene to look in; the callbacks must cope with that as
    // well as with a scene lacking the layer.
    dbError();
    completeGetDB(threeRows());
    // Gives a wrongly kept callback the frames in which it would show up.
    step(2);

    // The next screen with a main layer gets the next answer, not the old ones.
    auto* next = RecordingMainLayer::runInNewScene();
    host.send(ScriptedHost::none("dbCodeError"));
    step();
    // Comparing the whole list proves both things: the new answer came, and none of the dropped
    // ones was held back for this layer.
    EXPECT_EQ(next->events, std::vector<std::string>{"dbCodeError"});
}

TEST_F(BridgeScene, CallbackFromAnotherThreadReachesTheMainLayerOnTheNextFrame) {
    auto* layer = RecordingMainLayer::runInNewScene();
    // The thread is joined at once, so all three callbacks have been made before the checks and
    // nothing races with them.
    std::thread([] {
        completeGetDB(threeRows());
        // Goes in through the registry as the host does, while its neighbours call the native
        // functions directly; both ways must wait for the main thread.
        eng::HostRegistry::get()->callNative(kHostActivityClass, "rewardVideoCallBack", "()V", {});
        dbCheckSaveDataSuc({"1", "SaveDataFile"});
    }).join();
    // Nothing may touch the layer from the other thread, so the callbacks are still waiting here.
    EXPECT_TRUE(layer->events.empty());
    // One frame delivers everything that waits, in the order in which it was called.
    step();
    EXPECT_EQ(layer->events,
              (std::vector<std::string>{"getDataFromDB", "movieRewardGetReward", "dbCheckSaveDataSuc"}));
    EXPECT_EQ(layer->players[1].objId, "p1");
    EXPECT_EQ(layer->text, "SaveDataFile");
    // The cells are the flag first and the file name second.
    EXPECT_EQ(layer->restoredFlag, 1);
}

TEST_F(BridgeScene, MissingHostMethodReturnsTheEmptyValueAndTheGameGoesOn) {
    auto* layer = RecordingMainLayer::runInNewScene();
    // From here each launcher call fails its lookup, as on a platform that offers no host methods.
    eng::HostRegistry::get()->clearMethods();  // no host at all
    // An int result falls back to 0, a bool to false and a text to the empty one. The scripted
    // host answers 1 to the same call further down, so the two cases can be told apart.
    EXPECT_EQ(NativeLauncher::tweet("a", 0, "b"), 0);
    EXPECT_FALSE(NativeLauncher::checkAdMovieLoad());
    EXPECT_EQ(NativeLauncher::getVersionNo(), "");
    // The whole table again, now to show that no call needs a host to get through.
    for (const Outgoing& c : allCalls()) c.call();
    step(5);
    EXPECT_TRUE(layer->events.empty());
    // The log names method and signature together, since either can be the cause of a failed
    // lookup.
    EXPECT_TRUE(logged("the host has no getVersionNo()Ljava/lang/String;"));

    // One method missing: that call does nothing, the others still work.
    ScriptedHost host;
    host.setResult("getVersionNo", eng::HostValue("2.0.0"));
    EXPECT_EQ(NativeLauncher::getVersionNo(), "2.0.0");
    // Takes away a method that worked a moment ago: the launcher must look it up again and not
    // return the old 2.0.0.
    host.remove("getVersionNo");
    host.remove("getDBRanking");
    // The answer is scripted but hangs on a method that is gone. The call doesn't reach the host,
    // so the count stays 0 and no dbError arrives.
    host.answer("getDBRanking", {ScriptedHost::none("dbError")});
    EXPECT_EQ(NativeLauncher::getVersionNo(), "");
    NativeLauncher::getDBRanking(0, 0, 1);
    EXPECT_EQ(host.count("getDBRanking"), 0);
    step(3);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_EQ(NativeLauncher::tweet("", 0, ""), 1);

    // A method with another signature is not the method.
    eng::HostRegistry::get()->registerMethod(kHostActivityClass, "getVersionNo", "()I",
                                             [](const eng::HostArgs&) { return eng::HostValue(7); });
    // The launcher asks for a method returning a string; the registered one returns an int, so its
    // 7 must not come through in any form.
    EXPECT_EQ(NativeLauncher::getVersionNo(), "");
}

// Only the int 1 means loaded. Treating any nonzero value as true would let 2 and -1 through, and
// the text "1" and an empty value don't count either.
TEST_F(BridgeScene, MovieLoadedOnlyWhenTheHostAnswersOne) {
    ScriptedHost host;
    struct Case {
        eng::HostValue answer;
        bool loaded;
    } cases[] = {{eng::HostValue(1), true},   {eng::HostValue(0), false},   {eng::HostValue(2), false},
                 {eng::HostValue(-1), false}, {eng::HostValue("1"), false}, {eng::HostValue(), false}};
    for (const Case& c : cases) {
        // Set under the host's method name, which lacks the Load of the launcher's.
        host.setResult("checkAdMovie", c.answer);
        EXPECT_EQ(NativeLauncher::checkAdMovieLoad(), c.loaded) << c.answer.describe();
    }
}

TEST_F(BridgeScene, EveryNativeCallsItsMainLayerCallback) {
    auto* layer = RecordingMainLayer::runInNewScene();
    // A native call as the host makes it, and the name the layer records for it. The names often
    // differ: completeGetDB and completeGetDSoulDB both end in getDataFromDB.
    struct Case {
        ScriptedHost::Reply reply;
        std::string callback;
    };
    using H = ScriptedHost;
    std::vector<Case> cases = {
        {H::none("dbDataCreateComplete"), "dbDataCreateComplete"},
        {H::none("dbDataCreateError"), "dbDataCreateError"},
        {H::text("dbDataCreateUserIdUniqueComplete", "o1"), "dbDataCheckUserIdUniqueComplete"},
        {H::none("dbDataUpdateComplete"), "dbUpdateComplete"},
        {H::none("dbError"), "dbError"},
        {H::rows("completeGetDB", {}), "getDataFromDB"},
        {H::rows("completeGetDSoulDB", {}), "getDataFromDB"},
        {H::none("dbDataCheckBattleIdComplete"), "dbDataCheckBattleIdComplete"},
        {H::none("dbBattleIdUniqueError"), "dbBattleIdUniqueError"},
        {H::none("dbBattleIdUpdateComplete"), "dbBattleIdUpdateComplete"},
        {H::none("dbDataCheckVersionSuc"), "dbDataCheckVersionSuc"},
        {H::none("dbDataCheckVersionFail"), "dbDataCheckVersionFail"},
        {H::none("dbCreateOffceComplete"), "dbCreateOffceComplete"},
        {H::text("dbDataCheckOfficeUniqueComplete", "o2"), "dbDataCheckOfficeUniqueComplete"},
        {H::rows("dbGetOfficeComplete", {}), "dbGetOfficeComplete"},
        {H::cells("dbGetOfficeInfoComplete", std::vector<std::string>(11)), "dbGetOfficeInfoComplete"},
        {H::none("dbAddOfficeComplete"), "dbAddOfficeComplete"},
        {H::none("dbOfficeLogComplete"), "dbOfficeLogComplete"},
        {H::none("dbUpdateOfficeStockComplete"), "dbUpdateOfficeStockComplete"},
        {H::none("updateInvestComplete"), "updateInvestComplete"},
        {H::none("updateInvestError"), "updateInvestError"},
        {H::none("dbUpdateOfficeCommentComplete"), "dbUpdateOfficeCommentComplete"},
        {H::none("dbOfficeExitComplete"), "dbOfficeExitComplete"},
        {H::none("dbOfficeCloseComplete"), "dbOfficeCloseComplete"},
        {H::text("dbDRankingDataCreateComplete", "o3"), "dbDRankingDataCreateComplete"},
        {H::none("dbDRankingDataUpdateComplete"), "dbDRankingDataUpdateComplete"},
        {H::none("rewardVideoCallBack"), "movieRewardGetReward"},
        {H::none("rewardVideoCloseCallBack"), "movieRewardCloseAd"},
        {H::cells("dbGetHotenCodeComplete", {"2", "500"}), "dbGetCodeComplete"},
        {H::none("dbCodeError"), "dbCodeError"},
        {H::text("dbCreateSaveDataSuc", "o4"), "dbCreateSaveDataSuc"},
        {H::none("dbSendFileSuc"), "dbSendFileSuc"},
        {H::none("dbSendFileSucDeleteErr"), "dbSendFileSucDeleteErr"},
        {H::none("dbUpdateSaveDataSuc"), "dbUpdateSaveDataSuc"},
        {H::cells("dbCheckSaveDataSuc", {"0", "f"}), "dbCheckSaveDataSuc"},
        {H::none("dbCheckSaveDataErr"), "dbCheckSaveDataErr"},
        {H::none("dbGetFileSuc"), "dbGetFileSuc"},
        {H::none("dbUpdateRestoreFlgSuc"), "dbUpdateRestoreFlgSuc"},
    };
    // Keeps a row from being lost unnoticed when the table is edited.
    ASSERT_EQ(cases.size(), 38u);
    for (const Case& c : cases) {
        // Leaves just this case's event for the comparison below.
        layer->events.clear();
        // True means that a native with this name and signature was found. A typing error in
        // either would fail here rather than as a missing event.
        EXPECT_TRUE(eng::HostRegistry::get()->callNative(kHostActivityClass, c.reply.native,
                                                         c.reply.signature, c.reply.args))
            << c.reply.native;
        // No frame is stepped: called on the main thread, the callback runs within the call,
        // unlike one from another thread. Equality with a list of one also catches a callback that
        // fires twice.
        EXPECT_EQ(layer->events, std::vector<std::string>{c.callback}) << c.reply.native;
    }
    // Left from the dbGetHotenCodeComplete row, whose cells "2" and "500" become a kind and a
    // count.
    EXPECT_EQ(layer->code.itemKbn, 2);
    EXPECT_EQ(layer->code.cnt, 500);
}

// Short or mistyped answers must still reach the layer, with defaults for what is missing; a
// screen waiting for its callback would otherwise go on waiting.
TEST_F(BridgeScene, SingleRecordAnswersOfTheWrongShapeReadSafely) {
    auto* layer = RecordingMainLayer::runInNewScene();
    // Guild info with 3 cells of 11: the rest empty, officeRank 0.
    dbGetOfficeInfoComplete({"g1", "ギルド", "CD"});
    EXPECT_EQ(layer->office.objId, "g1");
    EXPECT_EQ(layer->office.officeCd, "CD");
    // A number whose cell is missing reads as 0, like the rank below.
    EXPECT_EQ(layer->office.stockGold, 0);
    EXPECT_EQ(layer->office.officeRank, 0);
    EXPECT_TRUE(logged("dbGetOfficeInfoComplete: 3 cells of 11"));

    // Save-data check with the restored flag and the file name in that order; a short array.
    dbCheckSaveDataSuc({"1", "SaveDataFile"});
    EXPECT_EQ(layer->text, "SaveDataFile");
    EXPECT_EQ(layer->restoredFlag, 1);
    dbCheckSaveDataSuc({"7"});
    // The one cell given is the flag, so the name is missing. It must read as empty and not keep
    // SaveDataFile from the call before.
    EXPECT_EQ(layer->text, "");
    EXPECT_EQ(layer->restoredFlag, 7);
    dbGetHotenCodeComplete({});
    // An empty array also overwrites: both fields are 0.
    EXPECT_EQ(layer->code.itemKbn, 0);
    EXPECT_EQ(layer->code.cnt, 0);

    // Arguments of the wrong type read as the empty value.
    layer->events.clear();
    auto* reg = eng::HostRegistry::get();
    // An int where a table of texts belongs. The lookup goes by the declared signature, so the
    // call is still accepted and the value is checked later.
    EXPECT_TRUE(reg->callNative(kHostActivityClass, "completeGetDB", "([[" + S + ")V", {eng::HostValue(5)}));
    // No arguments at all, although the signature promises one; the same goes for the line below.
    EXPECT_TRUE(reg->callNative(kHostActivityClass, "dbCheckSaveDataSuc", "([" + S + ")V", {}));
    EXPECT_TRUE(reg->callNative(kHostActivityClass, "dbCreateSaveDataSuc", "(" + S + ")V", {}));
    EXPECT_EQ(layer->events,
              (std::vector<std::string>{"getDataFromDB", "dbCheckSaveDataSuc", "dbCreateSaveDataSuc"}));
    // The mistyped table counts as one without rows, so even the first entry has its default.
    EXPECT_EQ(layer->players[0].maxFloor, -1);
    EXPECT_TRUE(logged("completeGetDB: argument of the wrong type"));

    // A list with short rows and more than 70 rows.
    DbRows rows(std::vector<DbRow>(120, DbRow{"x", "", "12"}));
    // 120 rows of 3 cells: the first 70 are kept, and entry 69 is the last of them.
    completeGetDB(rows);
    EXPECT_EQ(layer->players[69].objId, "x");
    // Cell 2 is present and is read normally; fields whose cells lie beyond the row's end, such as
    // orderOpenSetting, become 0.
    EXPECT_EQ(layer->players[69].soul, 12);
    EXPECT_EQ(layer->players[69].orderOpenSetting, 0);
    // The count is 70, not 120, since rows past the 70th are left out before lengths are counted.
    // It is one line for the whole list, not one for each row.
    EXPECT_TRUE(logged("completeGetDB: 70 rows of the wrong length"));
}
