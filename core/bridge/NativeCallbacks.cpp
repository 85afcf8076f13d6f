/*
 * Receives the host's answers, turns their text cells into game records and hands them to the main
 * layer of the running scene. An answer enters through a registered native, which reads the
 * argument and calls the C function of the same name; that function checks and converts the data
 * on the calling thread, then deliver moves the layer call to the main thread. Conversion comes
 * first so that the queued call owns its data and does not depend on the host's arguments. Broken
 * rows are logged but still read, and an answer that finds no main layer is dropped. Registration
 * runs once, however often it is requested.
 */
#include "core/bridge/NativeCallbacks.h"

#include <cctype>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "core/ExLayer.h"
#include "core/Tags.h"
#include "core/bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/HostRegistry.h"

// --- conversions ---

namespace dbconv {

// Reads the number at the start of a text and ignores what follows: " -12ab" gives -12, while ""
// and "abc" give 0. Values beyond the int32_t range stop at its ends, so "99999999999" gives
// 2147483647 and "-99999999999" gives -2147483648.
int32_t leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is taken; in "--5" the second minus is not a digit, so the result is 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    // One above the largest int32_t, because the negative range reaches one further than the
    // positive.
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping at every digit keeps the next v * 10 + 9 far inside int64_t, however long the
        // digit string is.
        if (v > limit) v = limit;
    }
    if (negative) v = -v;
    // Only the positive side needs this: the largest magnitude, 2147483648, fits once negated.
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

namespace {
// A missing cell reads as an empty view, so short rows yield empty texts and zeros instead of
// reads past the end. The view points into the row and must not outlive it; the cellText overloads
// copy it for that reason.
template <class Row>
std::string_view cellOf(const Row& row, size_t i) {
    return i < row.size() ? std::string_view(row[i]) : std::string_view();
}
}  // namespace

std::string cellText(const DbRow& row, size_t i) {
    return std::string(cellOf(row, i));
}

std::string cellText(DbRowView row, size_t i) {
    return std::string(cellOf(row, i));
}

int32_t cellInt(const DbRow& row, size_t i) {
    return leadingInt(cellOf(row, i));
}

int32_t cellInt(DbRowView row, size_t i) {
    return leadingInt(cellOf(row, i));
}

// The -1 sets apart a list record that no row filled, since a row with an empty floor cell reads
// as 0.
playerSt emptyPlayer() {
    playerSt p;
    p.maxFloor = -1;
    return p;
}

// stockGold plays the part here that maxFloor plays in emptyPlayer: a row that is read overwrites
// the -1, an unused record keeps it.
officeInfo emptyOffice() {
    officeInfo o;
    o.stockGold = -1;
    return o;
}

// Maps a ranking row to a player by fixed cell positions, which must agree with the order in which
// the host fills the row. Cells 1 and 74 are not read.
playerSt playerFromRow(DbRowView r) {
    playerSt p = emptyPlayer();
    p.objId = cellText(r, 0);
    p.soul = cellInt(r, 2);
    p.playDayCnt = cellInt(r, 3);
    p.killCnt = cellInt(r, 4);
    p.killBossCnt = cellInt(r, 5);
    p.reinCnt = cellInt(r, 6);
    p.enseiCnt = cellInt(r, 7);
    p.crClearStage = cellInt(r, 8);
    p.maxFloor = cellInt(r, 9);
    p.drillCnt = cellInt(r, 10);
    p.hihouCnt = cellInt(r, 11);
    p.playerName = cellText(r, 12);
    p.hitokoto = cellText(r, 13);
    // Three blocks of three cells, grouped by kind and not by slot: slot 1 has its character in
    // cell 15, its class level in cell 18 and its level in cell 21.
    for (int k = 0; k < 3; ++k) {
        p.partyCharaNo[k] = cellInt(r, 14 + k);
        p.partyClassLv[k] = cellInt(r, 17 + k);
        p.partyLv[k] = cellInt(r, 20 + k);
    }
    p.dispKbn = cellInt(r, 23);
    // Orders lie slot after slot from cell 24, so slot 2 begins at 24 + 2 * kDbPartyOrders.
    for (int m = 0; m < 3; ++m)
        for (int o = 0; o < kDbPartyOrders; ++o) p.partyOrder[m][o] = cellInt(r, 24 + m * kDbPartyOrders + o);
    // From here the positions are fixed numbers again; a change of kDbPartyOrders moves the order
    // cells above but not these.
    p.pvpWinCnt = cellInt(r, 68);
    p.pvpLoseCnt = cellInt(r, 69);
    p.pvpNodealCnt = cellInt(r, 70);
    p.pvpRate = cellInt(r, 71);
    p.kihuGold = cellInt(r, 72);
    p.officeStopFlg = cellInt(r, 73);
    p.soulMega = cellInt(r, 75);
    p.orderOpenSetting = cellInt(r, 76);
    return p;
}

// The daily ranking has a row layout of its own, so its cell numbers have nothing in common with
// playerFromRow beyond the id in cell 0. Cells 1 and 4 are not read.
playerSt dailyPlayerFromRow(DbRowView r) {
    playerSt p = emptyPlayer();
    p.objId = cellText(r, 0);
    p.getSoulForDay = cellInt(r, 2);
    p.maxFloorForDay = cellInt(r, 3);
    // The day's floor is copied here too, which also replaces the -1 that marks an unused record.
    p.maxFloor = p.maxFloorForDay;
    // A second id beside objId: cell 0 and cell 5 are kept apart and must not be swapped.
    p.rankingObjId = cellText(r, 5);
    p.playerName = cellText(r, 6);
    for (int k = 0; k < 3; ++k) p.partyCharaNo[k] = cellInt(r, 7 + k);
    p.dispKbn = cellInt(r, 10);
    p.newGetSoulMForDay = cellInt(r, 11);
    p.newGetSoulForDay = cellInt(r, 12);
    return p;
}

namespace {
// One mapping for owning rows and for row views; the cellText and cellInt overloads pick the right
// access for either.
template <class Row>
officeInfo officeFromRowOf(const Row& r) {
    officeInfo o;
    o.objId = cellText(r, 0);
    o.officeName = cellText(r, 1);
    o.officeCd = cellText(r, 2);
    o.stockGold = cellInt(r, 3);
    o.comment = cellText(r, 4);
    o.extraValue = cellInt(r, 5);
    o.createDate = cellText(r, 6);
    o.stockGem1 = cellInt(r, 7);
    o.stockGem2 = cellInt(r, 8);
    o.stockGem3 = cellInt(r, 9);
    o.stockMagicsand = cellInt(r, 10);
    return o;
}

// The result has kDbListRecords elements whatever the host sent: missing rows leave copies of
// empty, surplus rows are dropped. The layer receives only a pointer to the first element and no
// count, so this fixed length is what its loops can rely on. Three rows fill records 0 to 2 and
// leave the rest empty.
template <class T, class Fill>
std::vector<T> fillList(const DbRows& rows, T empty, Fill fill) {
    std::vector<T> out(kDbListRecords, empty);
    for (size_t i = 0; i < rows.size() && i < out.size(); ++i) out[i] = fill(rows[i]);
    return out;
}
}  // namespace

officeInfo officeFromRow(const DbRow& row) {
    return officeFromRowOf(row);
}

officeInfo officeFromRow(DbRowView row) {
    return officeFromRowOf(row);
}

std::vector<playerSt> playersFromRows(const DbRows& rows) {
    return fillList(rows, emptyPlayer(), playerFromRow);
}

std::vector<playerSt> dailyPlayersFromRows(const DbRows& rows) {
    return fillList(rows, emptyPlayer(), dailyPlayerFromRow);
}

std::vector<officeInfo> officesFromRows(const DbRows& rows) {
    // The row type is spelled out because fillList cannot deduce it from the bare name of a
    // template.
    auto out = fillList(rows, emptyOffice(), officeFromRowOf<DbRowView>);
    // The rows carry no rank, so it is set to -1 on each record, filled or not.
    for (auto& o : out) o.officeRank = -1;
    return out;
}

CodoInputResultInfo codeResultFromCells(const DbRow& cells) {
    CodoInputResultInfo r;
    r.itemKbn = cellInt(cells, 0);
    r.cnt = cellInt(cells, 1);
    return r;
}

}  // namespace dbconv

// --- delivery ---

namespace {

// Static initialisation runs on the process's main thread, the thread the engine runs on.
const std::thread::id gMainThread = std::this_thread::get_id();

bool onMainThread() {
    return std::this_thread::get_id() == gMainThread;
}

// Runs fn on the main thread: now when already there, else at the start of the next frame.
void onMain(std::function<void()> fn) {
    // On the main thread fn has finished before onMain returns, so an answer given during a
    // request reaches the layer while that request is still on the stack. From another thread fn
    // is only queued, and whatever it captured must still be valid later.
    if (onMainThread())
        fn();
    else
        eng::Director::get()->getScheduler()->performInMainThread(std::move(fn));
}

// A log line written on the main thread (the log's sinks are not thread-safe).
void note(std::string line) {
    // The lambda takes over the text because it may run after the caller has returned. Passing it
    // through "%s" keeps percent signs in the text from being read as format directives.
    onMain([line = std::move(line)] { eng::log("%s", line.c_str()); });
}

// Calls the callback on the running scene's main layer; dropped when there is none.
void deliver(const char* name, std::function<void(ExLayer*)> call) {
    // name is captured as a bare pointer, which holds because the callers pass string literals.
    onMain([name, call = std::move(call)] {
        // The scene is looked up when the call runs, not when it is queued. After a scene change
        // the answer goes to the new scene's main layer, which may not be the one that asked.
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        // The cast gives null for a node that has the tag but is no ExLayer, and the answer is
        // then dropped as if there were no layer.
        auto* layer = scene ? dynamic_cast<ExLayer*>(scene->getChildByTag(mainLayerTag)) : nullptr;
        if (!layer) {
            eng::log("NativeCallbacks: %s dropped, no main layer", name);
            return;
        }
        eng::RefPtr<ExLayer> keep(layer);  // the callback may replace the scene
        call(layer);
    });
}

// A list answer whose rows do not carry the stated number of cells is a broken answer: it is still
// read (missing cells empty), and said once.
void checkRows(const char* name, const DbRows& rows, size_t cells) {
    size_t bad = 0, first = 0;
    // Rows past kDbListRecords are not checked, since fillList drops them anyway.
    for (size_t i = 0; i < rows.size() && i < size_t(kDbListRecords); ++i) {
        // The count rises only for bad rows, and first is set on the first of them. With 5 cells
        // expected and rows of 5, 4 and 3 cells, bad ends as 2 and first as 1.
        if (rows[i].size() != cells && bad++ == 0) first = i;
    }
    if (bad)
        note(std::string("NativeCallbacks: ") + name + ": " + std::to_string(bad) +
             " rows of the wrong length (row " + std::to_string(first) + ": " +
             std::to_string(rows[first].size()) + " cells of " + std::to_string(cells) + ")");
}

// Only reports the mismatch; the caller goes on, and cells that are missing read as empty or 0.
void checkCells(const char* name, const DbRow& cells, size_t expected) {
    if (cells.size() != expected)
        note(std::string("NativeCallbacks: ") + name + ": " + std::to_string(cells.size()) + " cells of " +
             std::to_string(expected));
}

// A list answer (or a one-row answer below): checked, converted at once, and handed to the main
// layer on a later frame.
template <class Convert, class Call>
void deliverRows(const char* name, const DbRows& rows, size_t cells, Convert convert, Call call) {
    checkRows(name, rows, cells);
    // convert runs here, while rows is still valid, and the lambda owns the result. It is mutable
    // because the layer gets a non-const pointer into records. That pointer holds only during the
    // callback, so a layer that needs the data later must copy it.
    deliver(name, [records = convert(rows), call](ExLayer* l) mutable { call(l, records); });
}

// The one-row counterpart of deliverRows, with the same order of check, conversion and delivery
// and the same lifetime of the record.
template <class Convert, class Call>
void deliverCells(const char* name, const DbRow& row, size_t cells, Convert convert, Call call) {
    checkCells(name, row, cells);
    deliver(name, [record = convert(row), call](ExLayer* l) mutable { call(l, record); });
}

// Copies the text, since the pointer belongs to the caller and the delivery may come later; null
// becomes an empty text.
std::string textOf(const char* s) {
    return s ? std::string(s) : std::string();
}

}  // namespace

extern "C" {

// Defines a C function that calls one ExLayer method without arguments. The first name is the one
// registered with the host and shown in the log, the second is the layer's method; they need not
// be equal, as dbDataUpdateComplete calling dbUpdateComplete shows.
#define SIMPLE_CALLBACK(native, callback)                    \
    void native() {                                          \
        deliver(#native, [](ExLayer* l) { l->callback(); }); \
    }

SIMPLE_CALLBACK(dbDataCreateComplete, dbDataCreateComplete)
SIMPLE_CALLBACK(dbDataCreateError, dbDataCreateError)
SIMPLE_CALLBACK(dbDataUpdateComplete, dbUpdateComplete)
SIMPLE_CALLBACK(dbError, dbError)
SIMPLE_CALLBACK(dbDataCheckBattleIdComplete, dbDataCheckBattleIdComplete)
SIMPLE_CALLBACK(dbBattleIdUniqueError, dbBattleIdUniqueError)
SIMPLE_CALLBACK(dbBattleIdUpdateComplete, dbBattleIdUpdateComplete)
SIMPLE_CALLBACK(dbDataCheckVersionSuc, dbDataCheckVersionSuc)
SIMPLE_CALLBACK(dbDataCheckVersionFail, dbDataCheckVersionFail)
SIMPLE_CALLBACK(dbCreateOffceComplete, dbCreateOffceComplete)
SIMPLE_CALLBACK(dbAddOfficeComplete, dbAddOfficeComplete)
SIMPLE_CALLBACK(dbOfficeLogComplete, dbOfficeLogComplete)
SIMPLE_CALLBACK(dbUpdateOfficeStockComplete, dbUpdateOfficeStockComplete)
SIMPLE_CALLBACK(updateInvestComplete, updateInvestComplete)
SIMPLE_CALLBACK(updateInvestError, updateInvestError)
SIMPLE_CALLBACK(dbUpdateOfficeCommentComplete, dbUpdateOfficeCommentComplete)
SIMPLE_CALLBACK(dbOfficeExitComplete, dbOfficeExitComplete)
SIMPLE_CALLBACK(dbOfficeCloseComplete, dbOfficeCloseComplete)
SIMPLE_CALLBACK(dbDRankingDataUpdateComplete, dbDRankingDataUpdateComplete)
SIMPLE_CALLBACK(rewardVideoCallBack, movieRewardGetReward)
SIMPLE_CALLBACK(rewardVideoCloseCallBack, movieRewardCloseAd)
SIMPLE_CALLBACK(dbCodeError, dbCodeError)
SIMPLE_CALLBACK(dbUnknownOffice, dbUnknownOffice)

void dbUnknownPlayer(int32_t lostIdentity) {
    // Any nonzero value counts as true.
    deliver("dbUnknownPlayer", [lost = lostIdentity != 0](ExLayer* l) { l->dbUnknownPlayer(lost); });
}
SIMPLE_CALLBACK(dbSendFileSuc, dbSendFileSuc)
SIMPLE_CALLBACK(dbSendFileSucDeleteErr, dbSendFileSucDeleteErr)
SIMPLE_CALLBACK(dbUpdateSaveDataSuc, dbUpdateSaveDataSuc)
SIMPLE_CALLBACK(dbCheckSaveDataErr, dbCheckSaveDataErr)
SIMPLE_CALLBACK(dbGetFileSuc, dbGetFileSuc)
SIMPLE_CALLBACK(dbUpdateRestoreFlgSuc, dbUpdateRestoreFlgSuc)

#undef SIMPLE_CALLBACK

#define TEXT_CALLBACK(native, callback)                                          \
    void native(const char* objId) {                                             \
        deliver(#native, [id = textOf(objId)](ExLayer* l) { l->callback(id); }); \
    }

TEXT_CALLBACK(dbDataCreateUserIdUniqueComplete, dbDataCheckUserIdUniqueComplete)
TEXT_CALLBACK(dbDataCheckOfficeUniqueComplete, dbDataCheckOfficeUniqueComplete)
TEXT_CALLBACK(dbDRankingDataCreateComplete, dbDRankingDataCreateComplete)
TEXT_CALLBACK(dbCreateSaveDataSuc, dbCreateSaveDataSuc)

#undef TEXT_CALLBACK

void completeGetDB(const DbRows& rows) {
    deliverRows("completeGetDB", rows, dbconv::kPlayerCells, dbconv::playersFromRows,
                [](ExLayer* l, auto& records) { l->getDataFromDB(records.data()); });
}

void completeGetDSoulDB(const DbRows& rows) {
    // Arrives at the same getDataFromDB as completeGetDB, though other fields are filled. The call
    // does not tell the layer which kind it received.
    deliverRows("completeGetDSoulDB", rows, dbconv::kDailyCells, dbconv::dailyPlayersFromRows,
                [](ExLayer* l, auto& records) { l->getDataFromDB(records.data()); });
}

void dbGetOfficeComplete(const DbRows& rows) {
    deliverRows("dbGetOfficeComplete", rows, dbconv::kOfficeCells, dbconv::officesFromRows,
                [](ExLayer* l, auto& records) { l->dbGetOfficeComplete(records.data()); });
}

void dbGetOfficeInfoComplete(const DbRow& cells) {
    // officeFromRow is overloaded, so its bare name cannot be passed as the converter; the lambda
    // picks the DbRow overload.
    deliverCells(
        "dbGetOfficeInfoComplete", cells, dbconv::kOfficeCells,
        [](const DbRow& row) { return dbconv::officeFromRow(row); },
        [](ExLayer* l, auto& record) { l->dbGetOfficeInfoComplete(&record); });
}

void dbGetHotenCodeComplete(const DbRow& cells) {
    // The two cells are the item kind and the count, in that order.
    deliverCells("dbGetHotenCodeComplete", cells, 2, dbconv::codeResultFromCells,
                 [](ExLayer* l, auto& result) { l->dbGetCodeComplete(&result); });
}

void dbCheckSaveDataSuc(const DbRow& cells) {
    checkCells("dbCheckSaveDataSuc", cells, 2);
    // The cells come as flag, then file name, but the layer takes the file name first. Both are
    // extracted here so that the lambda does not refer to cells.
    deliver("dbCheckSaveDataSuc",
            [fileName = dbconv::cellText(cells, 1), restored = dbconv::cellInt(cells, 0)](ExLayer* l) {
                l->dbCheckSaveDataSuc(fileName, restored);
            });
}

}  // extern "C"

// --- registration with the host ---

namespace {

#define SIG_S "Ljava/lang/String;"

using eng::HostArgs;
using eng::HostValue;

// Gives the first argument, or an empty value when the host passed none. That value is static
// because a reference to it is returned.
const HostValue& arg0(const HostArgs& args) {
    static const HostValue none;
    return args.empty() ? none : args[0];
}

// An argument of another type than the signature's is read as the empty value, and said.
void checkType(const char* name, const HostArgs& args, HostValue::Type type) {
    if (arg0(args).type() != type)
        note(std::string("NativeCallbacks: ") + name + ": argument of the wrong type");
}

// Binds each host-visible name to its C function. The four helpers below differ only in the
// descriptor and in how the argument is unpacked. The inner lambdas capture name and fn by value,
// since they run long after registerAll has returned.
void registerAll() {
    auto* reg = eng::HostRegistry::get();
    auto none = [&](const char* name, void (*fn)()) {
        reg->registerNative(kHostActivityClass, name, "()V", [fn](const HostArgs&) {
            fn();
            return HostValue();
        });
    };
    auto text = [&](const char* name, void (*fn)(const char*)) {
        reg->registerNative(kHostActivityClass, name, "(" SIG_S ")V", [name, fn](const HostArgs& args) {
            checkType(name, args, HostValue::Type::Text);
            // The pointer may be valid only until fn returns, which is why the text callbacks copy
            // it through textOf before queueing.
            fn(arg0(args).asText().c_str());
            return HostValue();
        });
    };
    auto table = [&](const char* name, void (*fn)(const DbRows&)) {
        reg->registerNative(kHostActivityClass, name, "([[" SIG_S ")V", [name, fn](const HostArgs& args) {
            checkType(name, args, HostValue::Type::TextTable);
            // A reference to the table is enough, because the callback converts the rows before it
            // returns.
            fn(arg0(args).asTable());
            return HostValue();
        });
    };
    auto texts = [&](const char* name, void (*fn)(const DbRow&)) {
        reg->registerNative(kHostActivityClass, name, "([" SIG_S ")V", [name, fn](const HostArgs& args) {
            checkType(name, args, HostValue::Type::TextArray);
            fn(arg0(args).asTextArray());
            return HostValue();
        });
    };

    // Names and descriptors must match the native methods the host activity declares. A new
    // callback needs an entry here as well as its function above; the order of entries does not
    // matter.
    none("dbDataCreateComplete", dbDataCreateComplete);
    none("dbDataCreateError", dbDataCreateError);
    text("dbDataCreateUserIdUniqueComplete", dbDataCreateUserIdUniqueComplete);
    none("dbDataUpdateComplete", dbDataUpdateComplete);
    none("dbError", dbError);
    table("completeGetDB", completeGetDB);
    table("completeGetDSoulDB", completeGetDSoulDB);
    none("dbDataCheckBattleIdComplete", dbDataCheckBattleIdComplete);
    none("dbBattleIdUniqueError", dbBattleIdUniqueError);
    none("dbBattleIdUpdateComplete", dbBattleIdUpdateComplete);
    none("dbDataCheckVersionSuc", dbDataCheckVersionSuc);
    none("dbDataCheckVersionFail", dbDataCheckVersionFail);
    none("dbCreateOffceComplete", dbCreateOffceComplete);
    text("dbDataCheckOfficeUniqueComplete", dbDataCheckOfficeUniqueComplete);
    table("dbGetOfficeComplete", dbGetOfficeComplete);
    texts("dbGetOfficeInfoComplete", dbGetOfficeInfoComplete);
    none("dbAddOfficeComplete", dbAddOfficeComplete);
    none("dbOfficeLogComplete", dbOfficeLogComplete);
    none("dbUpdateOfficeStockComplete", dbUpdateOfficeStockComplete);
    none("updateInvestComplete", updateInvestComplete);
    none("updateInvestError", updateInvestError);
    none("dbUpdateOfficeCommentComplete", dbUpdateOfficeCommentComplete);
    none("dbOfficeExitComplete", dbOfficeExitComplete);
    none("dbOfficeCloseComplete", dbOfficeCloseComplete);
    text("dbDRankingDataCreateComplete", dbDRankingDataCreateComplete);
    none("dbDRankingDataUpdateComplete", dbDRankingDataUpdateComplete);
    none("rewardVideoCallBack", rewardVideoCallBack);
    none("rewardVideoCloseCallBack", rewardVideoCloseCallBack);
    texts("dbGetHotenCodeComplete", dbGetHotenCodeComplete);
    none("dbCodeError", dbCodeError);
    text("dbCreateSaveDataSuc", dbCreateSaveDataSuc);
    none("dbSendFileSuc", dbSendFileSuc);
    none("dbSendFileSucDeleteErr", dbSendFileSucDeleteErr);
    none("dbUpdateSaveDataSuc", dbUpdateSaveDataSuc);
    texts("dbCheckSaveDataSuc", dbCheckSaveDataSuc);
    none("dbCheckSaveDataErr", dbCheckSaveDataErr);
    none("dbGetFileSuc", dbGetFileSuc);
    none("dbUpdateRestoreFlgSuc", dbUpdateRestoreFlgSuc);
    none("dbUnknownOffice", dbUnknownOffice);
    // The only callback with an int argument, so it is registered directly instead of through a
    // helper.
    reg->registerNative(kHostActivityClass, "dbUnknownPlayer", "(I)V", [](const HostArgs& args) {
        checkType("dbUnknownPlayer", args, HostValue::Type::Int);
        dbUnknownPlayer(arg0(args).asInt());
        return HostValue();
    });
}

// Linked in with the bridge, so the natives are there before the first frame.
[[maybe_unused]] const bool gInstalledAtStart = (installNativeCallbacks(), true);

}  // namespace

// Called both during static initialisation and before each host call, so a request made by an
// earlier static initialiser still finds the natives installed. The flag lives inside the function
// and therefore does not depend on the order in which static objects are set up. A second thread
// that arrives during the first registration waits until it is done.
void installNativeCallbacks() {
    static std::once_flag once;
    std::call_once(once, registerAll);
}
