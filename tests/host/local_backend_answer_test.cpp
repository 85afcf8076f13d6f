// The bytes of the backend's list answers, asked of the backend directly: every cell of every row,
// the callback's name and signature.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "host/LocalBackend.h"
#include "support/TempDir.h"

namespace {

using eng::HostArgs;
using eng::HostValue;

// A record whose every value differs, so that a cell taken from the wrong place shows.
HostArgs record(const std::string& objId, const std::string& name, int floor, int soulMega, int soulLow) {
    HostArgs a(68, HostValue(0));
    a[0] = HostValue(objId);
    for (int p = 1; p < 68; ++p) a[size_t(p)] = HostValue(100 + p);
    a[1] = HostValue(soulLow);
    a[8] = HostValue(floor);
    a[11] = HostValue(name);
    a[12] = HostValue(std::string("よろしくお願いします。"));
    a[13] = HostValue(std::vector<int32_t>{3, 4, 5});
    a[14] = HostValue(std::vector<int32_t>{6, 7, 8});
    a[15] = HostValue(std::vector<int32_t>{40, 41, 42});
    for (int m = 0; m < 3; ++m) {
        std::vector<int32_t> orders(14, -1);
        for (int o = 0; o < 3 + m; ++o) orders[size_t(o)] = 10100101 + m * 100 + o;
        a[size_t(16 + m)] = HostValue(orders);
    }
    a[20] = HostValue(std::string("battle") + name);
    a[24] = HostValue(1234);
    a[56] = HostValue(soulMega);
    a[61] = HostValue(soulMega * 1000000 + soulLow);
    return a;
}

template <class Cells>
std::string joined(const Cells& cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) (out += i ? "|" : "") += cells[i];
    return out;
}

class LocalBackendAnswerTest : public ::testing::Test {
protected:
    std::vector<host::BackendReply> ask(const char* method, const HostArgs& args) {
        return backend_.handle(method, args, caller_);
    }
    // Registers a player and uploads its record; returns its object id.
    std::string addPlayer(const std::string& userId, const std::string& name, int floor, int soulMega,
                          int soulLow) {
        EXPECT_EQ(ask("createDBRanking", {HostValue(userId), HostValue(name)})[0].native,
                  "dbDataCreateComplete");
        const std::string obj = ask("checkUserIdUnique", {HostValue(userId)})[0].args[0].asText();
        EXPECT_EQ(ask("updateDBRanking", record(obj, name, floor, soulMega, soulLow))[0].native,
                  "dbDataUpdateComplete");
        return obj;
    }
    // The one answer of a list request, each row joined by '|' with its object id first.
    std::vector<std::string> list(const char* method, const HostArgs& args) {
        const std::vector<host::BackendReply> r = ask(method, args);
        std::vector<std::string> out;
        EXPECT_EQ(r.size(), 1u);
        if (r.size() != 1) return out;
        EXPECT_EQ(r[0].native, "completeGetDB");
        EXPECT_EQ(r[0].signature, "([[Ljava/lang/String;)V");
        EXPECT_EQ(r[0].args.size(), 1u);
        if (r[0].args.size() != 1) return out;
        EXPECT_EQ(r[0].args[0].type(), HostValue::Type::TextTable);
        for (const auto& row : r[0].args[0].asTable()) {
            EXPECT_EQ(row.size(), 77u);
            out.push_back(joined(row));
        }
        return out;
    }

    test_support::TempDir tmp_{"tervolk-answer"};
    host::LocalBackend backend_{tmp_ / "backend.sqlite"};
    host::BackendCaller caller_{std::string(64, 'c'), tmp_.path, 1767225600, "1.0.0"};
};

// The cells of a row after its object id: the record's values in the game's order, with the display
// state, the versus rate, the investment and the guild stop the backend keeps itself.
const char* kRowLow =
    "||321|102|103|104|105|106|107|250|109|110|ロウ|よろしくお願いします。|3|4|5|6|7|8|40|41|42|0|"
    "10100101|10100102|10100103|-1|-1|-1|-1|-1|-1|-1|-1|-1|-1|-1|"
    "10100201|10100202|10100203|10100204|-1|-1|-1|-1|-1|-1|-1|-1|-1|-1|"
    "10100301|10100302|10100303|10100304|10100305|-1|-1|-1|-1|-1|-1|-1|-1|-1|"
    "||121|122|123|1234|0|0||0|162";
const char* kRowHigh =
    "||987654|102|103|104|105|106|107|300|109|110|ハイ|よろしくお願いします。|3|4|5|6|7|8|40|41|42|2|"
    "10100101|10100102|10100103|-1|-1|-1|-1|-1|-1|-1|-1|-1|-1|-1|"
    "10100201|10100202|10100203|10100204|-1|-1|-1|-1|-1|-1|-1|-1|-1|-1|"
    "10100301|10100302|10100303|10100304|10100305|-1|-1|-1|-1|-1|-1|-1|-1|-1|"
    "||121|122|123|1234|0|0||3|162";

}  // namespace

TEST_F(LocalBackendAnswerTest, ListAnswersCarryEveryCellInPlace) {
    ASSERT_TRUE(backend_.ok());
    const std::string low = addPlayer("user-low", "ロウ", 250, 0, 321);
    const std::string high = addPlayer("user-high", "ハイ", 300, 3, 987654);
    std::string err;
    ASSERT_TRUE(backend_.setDispKbn(high, 2, err)) << err;
    const std::string rowLow = low + kRowLow, rowHigh = high + kRowHigh;

    struct Case {
        int tab, lower, upper;
        std::vector<std::string> rows;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 10671, {rowLow}},
                                           {1, 10672, 2000000001, {rowHigh}},
                                           {2, 0, 2000000001, {rowLow, rowHigh}},
                                           {0, 0, 2000000001, {rowHigh, rowLow}},
                                           {0, 322, 10671, {}}}) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " from " + std::to_string(c.lower));
        EXPECT_EQ(list("getDBRanking", {HostValue(c.tab), HostValue(c.lower), HostValue(c.upper)}), c.rows);
    }
    EXPECT_EQ(list("getPlayerDataForObjId", {HostValue(high)}), std::vector<std::string>{rowHigh});
}

// Rows written by another build or by hand hold other counts of cells: the missing ones answer
// empty, the extra ones are left out, and the backend's own cells stay in their places.
TEST_F(LocalBackendAnswerTest, StoredRowsOfOtherLengthsAnswerSeventySevenCells) {
    ASSERT_TRUE(backend_.ok());
    const std::string obj = addPlayer("user-odd", "オッド", 250, 0, 321);
    std::vector<std::string> many;
    for (int i = 0; i < 80; ++i) many.push_back("c" + std::to_string(i));
    for (const std::vector<std::string>& stored : std::vector<std::vector<std::string>>{
             {}, {"x"}, {"x", "y"}, {"x", "", "よろしく"}, std::vector<std::string>(77, "z"), many}) {
        std::string text;
        for (size_t i = 0; i < stored.size(); ++i) text += (i ? "\x1f" : "") + stored[i];
        SCOPED_TRACE(text);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((tmp_ / "backend.sqlite").c_str(), &db), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "UPDATE players SET cells = ?, disp_kbn = 1, invest0 = 5, office_stop = 7 "
                               "WHERE obj_id = ?",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, obj.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        std::vector<std::string> want(77);
        for (size_t i = 0; i < std::min<size_t>(77, stored.size()); ++i) want[i] = stored[i];
        want[0] = obj;
        want[23] = "1";
        want[71] = "1234";
        want[72] = "5";
        want[73] = "7";
        EXPECT_EQ(list("getPlayerDataForObjId", {HostValue(obj)}), std::vector<std::string>{joined(want)});
    }
}
