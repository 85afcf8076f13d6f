// The conversion of the backend's list answers into records.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>

#include "core/bridge/NativeCallbacks.h"

namespace {

using Getter = std::function<std::string(const playerSt&)>;
using OfficeGetter = std::function<std::string(const officeInfo&)>;

// Numbers are read as text so that string and integer fields share one getter type and can be
// compared in the same loop.
std::string s(int v) {
    return std::to_string(v);
}

// Every field of playerSt by name, read as text.
std::vector<std::pair<std::string, Getter>> playerFields() {
    // The conversion tests walk this table, so a field missing here goes unchecked by those loops.
    // The names have to match the keys of playerMap and dailyMap exactly, because a name with no
    // key is taken for a field that no cell feeds and is then expected to read "" or "0".
    std::vector<std::pair<std::string, Getter>> f = {
        {"objId", [](const playerSt& p) { return p.objId; }},
        {"playerName", [](const playerSt& p) { return p.playerName; }},
        {"crClearStage", [](const playerSt& p) { return s(p.crClearStage); }},
        {"maxFloor", [](const playerSt& p) { return s(p.maxFloor); }},
        {"soul", [](const playerSt& p) { return s(p.soul); }},
        {"soulMega", [](const playerSt& p) { return s(p.soulMega); }},
        {"hitokoto", [](const playerSt& p) { return p.hitokoto; }},
        {"hihouCnt", [](const playerSt& p) { return s(p.hihouCnt); }},
        {"killCnt", [](const playerSt& p) { return s(p.killCnt); }},
        {"killBossCnt", [](const playerSt& p) { return s(p.killBossCnt); }},
        {"reinCnt", [](const playerSt& p) { return s(p.reinCnt); }},
        {"enseiCnt", [](const playerSt& p) { return s(p.enseiCnt); }},
        {"playDayCnt", [](const playerSt& p) { return s(p.playDayCnt); }},
        {"drillCnt", [](const playerSt& p) { return s(p.drillCnt); }},
        {"dispKbn", [](const playerSt& p) { return s(p.dispKbn); }},
        {"orderOpenSetting", [](const playerSt& p) { return s(p.orderOpenSetting); }},
        {"pvpRate", [](const playerSt& p) { return s(p.pvpRate); }},
        {"pvpWinCnt", [](const playerSt& p) { return s(p.pvpWinCnt); }},
        {"pvpLoseCnt", [](const playerSt& p) { return s(p.pvpLoseCnt); }},
        {"pvpNodealCnt", [](const playerSt& p) { return s(p.pvpNodealCnt); }},
        {"kihuGold", [](const playerSt& p) { return s(p.kihuGold); }},
        {"officeStopFlg", [](const playerSt& p) { return s(p.officeStopFlg); }},
        {"getSoulForDay", [](const playerSt& p) { return s(p.getSoulForDay); }},
        {"newGetSoulMForDay", [](const playerSt& p) { return s(p.newGetSoulMForDay); }},
        {"newGetSoulForDay", [](const playerSt& p) { return s(p.newGetSoulForDay); }},
        {"maxFloorForDay", [](const playerSt& p) { return s(p.maxFloorForDay); }},
        {"rankingObjId", [](const playerSt& p) { return p.rankingObjId; }},
    };
    // The party arrays are flattened into one entry per element, for example "partyLv2" or
    // "partyOrder1_3" for order 3 of character 1.
    for (int k = 0; k < 3; ++k) {
        // k is captured by value because the getters run long after this loop has ended; a
        // reference would dangle by then.
        f.push_back({"partyCharaNo" + s(k), [k](const playerSt& p) { return s(p.partyCharaNo[k]); }});
        f.push_back({"partyClassLv" + s(k), [k](const playerSt& p) { return s(p.partyClassLv[k]); }});
        f.push_back({"partyLv" + s(k), [k](const playerSt& p) { return s(p.partyLv[k]); }});
        for (int o = 0; o < kDbPartyOrders; ++o)
            f.push_back({"partyOrder" + s(k) + "_" + s(o),
                         [k, o](const playerSt& p) { return s(p.partyOrder[k][o]); }});
    }
    return f;
}

std::vector<std::pair<std::string, OfficeGetter>> officeFields() {
    // officeRank is listed although officeMap has no cell for it, which lets the test check that a
    // converted row leaves it at 0.
    return {
        {"objId", [](const officeInfo& o) { return o.objId; }},
        {"officeName", [](const officeInfo& o) { return o.officeName; }},
        {"officeRank", [](const officeInfo& o) { return s(o.officeRank); }},
        {"createDate", [](const officeInfo& o) { return o.createDate; }},
        {"stockGold", [](const officeInfo& o) { return s(o.stockGold); }},
        {"stockGem1", [](const officeInfo& o) { return s(o.stockGem1); }},
        {"stockGem2", [](const officeInfo& o) { return s(o.stockGem2); }},
        {"stockGem3", [](const officeInfo& o) { return s(o.stockGem3); }},
        {"stockMagicsand", [](const officeInfo& o) { return s(o.stockMagicsand); }},
        {"comment", [](const officeInfo& o) { return o.comment; }},
        {"officeCd", [](const officeInfo& o) { return o.officeCd; }},
        {"extraValue", [](const officeInfo& o) { return s(o.extraValue); }},
    };
}

// Field name -> the cell it comes from.
std::map<std::string, int> playerMap() {
    // Keys are names from playerFields and values are zero-based cell positions. Cells 1, 66, 67
    // and 74 are absent on purpose and are named again as the unused cells in
    // EveryCellLandsInItsField, so a change to the layout has to be made in both places.
    std::map<std::string, int> m = {
        {"objId", 0},         {"soul", 2},
        {"playDayCnt", 3},    {"killCnt", 4},
        {"killBossCnt", 5},   {"reinCnt", 6},
        {"enseiCnt", 7},      {"crClearStage", 8},
        {"maxFloor", 9},      {"drillCnt", 10},
        {"hihouCnt", 11},     {"playerName", 12},
        {"hitokoto", 13},     {"dispKbn", 23},
        {"pvpWinCnt", 68},    {"pvpLoseCnt", 69},
        {"pvpNodealCnt", 70}, {"pvpRate", 71},
        {"kihuGold", 72},     {"officeStopFlg", 73},
        {"soulMega", 75},     {"orderOpenSetting", 76},
    };
    // The row groups these cells by kind first and by character second: three character numbers
    // from 14, three class levels from 17, three levels from 20.
    for (int k = 0; k < 3; ++k) {
        m["partyCharaNo" + s(k)] = 14 + k;
        m["partyClassLv" + s(k)] = 17 + k;
        m["partyLv" + s(k)] = 20 + k;
        // Orders are laid out character by character, 14 cells each. Order 3 of character 1 comes
        // from 24 + 14 * 1 + 3 = 41, and the last one, order 13 of character 2, from 24 + 28 + 13
        // = 65, just before the unused cell 66.
        for (int o = 0; o < kDbPartyOrders; ++o) m["partyOrder" + s(k) + "_" + s(o)] = 24 + 14 * k + o;
    }
    return m;
}

std::map<std::string, int> dailyMap() {
    // Cell 3 feeds two fields, maxFloorForDay and maxFloor, so this map has twelve names for
    // eleven distinct cells. The second field matters because maxFloor also carries the marker of
    // an empty record.
    return {{"objId", 0},         {"getSoulForDay", 2}, {"maxFloorForDay", 3},     {"maxFloor", 3},
            {"rankingObjId", 5},  {"playerName", 6},    {"partyCharaNo0", 7},      {"partyCharaNo1", 8},
            {"partyCharaNo2", 9}, {"dispKbn", 10},      {"newGetSoulMForDay", 11}, {"newGetSoulForDay", 12}};
}

std::map<std::string, int> officeMap() {
    // The eleven names use cells 0 to 10 once each, so the size of this map can stand for the
    // number of cells in an office row.
    return {{"objId", 0},     {"officeName", 1}, {"officeCd", 2},       {"stockGold", 3},
            {"comment", 4},   {"extraValue", 5}, {"createDate", 6},     {"stockGem1", 7},
            {"stockGem2", 8}, {"stockGem3", 9},  {"stockMagicsand", 10}};
}

// A row whose cell i holds 1000 + i.
DbRow numberedRow(size_t cells) {
    DbRow r;
    // The offset keeps every cell different from "" and "0", the two readings of an untouched
    // field, and makes a wrong value name its source: a field that reads 1012 was filled from cell
    // 12.
    for (size_t i = 0; i < cells; ++i) r.push_back(s(int(1000 + i)));
    return r;
}

DbRows rowsOf(size_t n, size_t cells) {
    DbRows rows;
    for (size_t i = 0; i < n; ++i) {
        DbRow r = numberedRow(cells);
        // Cell 0 becomes a row label such as "row3", which shows that record i was made from row i
        // and not merely from some row. The row must have at least one cell.
        r[0] = "row" + s(int(i));
        rows.addRow(r);
    }
    return rows;
}

}  // namespace

TEST(ListConversion, LeadingIntegerOfACell) {
    // The cases fix these rules: leading spaces are skipped, one sign is accepted, ASCII digits
    // are read up to the first other character, and a text without such digits gives 0. Values
    // beyond the 32-bit range stop at its ends, so "99999999999" gives INT_MAX instead of
    // wrapping. Full-width digits do not count as digits.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"-1", -1},
        {"+7", 7},
        {"  15", 15},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
        {"１２", 0},
        {"-0012", -12},
    };
    for (const Case& c : cases) EXPECT_EQ(dbconv::leadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ListConversion, ListsAlwaysGiveSeventyRecordsWithEmptyMarkers) {
    // The counts cover no rows, a partly filled list, an exactly full one and one that is too
    // long.
    for (size_t n : {0u, 3u, 70u, 100u}) {
        SCOPED_TRACE("rows " + s(int(n)));
        // Rows past the seventieth are dropped, so 100 rows still fill 70 records.
        size_t filled = std::min<size_t>(n, 70);

        auto players = dbconv::playersFromRows(rowsOf(n, dbconv::kPlayerCells));
        auto daily = dbconv::dailyPlayersFromRows(rowsOf(n, dbconv::kDailyCells));
        auto offices = dbconv::officesFromRows(rowsOf(n, dbconv::kOfficeCells));
        // These are assertions that end the test because the loop below indexes up to 69.
        ASSERT_EQ(players.size(), 70u);
        ASSERT_EQ(daily.size(), 70u);
        ASSERT_EQ(offices.size(), 70u);
        for (size_t i = 0; i < 70; ++i) {
            bool isFilled = i < filled;
            // A filled player record reads cell 9, which holds 1009, and an empty one carries -1
            // in maxFloor. The daily list uses the same marker field but fills it from cell 3,
            // hence 1003 below.
            EXPECT_EQ(players[i].maxFloor, isFilled ? 1009 : -1) << i;
            EXPECT_EQ(players[i].objId, isFilled ? "row" + s(int(i)) : "") << i;
            EXPECT_EQ(daily[i].maxFloor, isFilled ? 1003 : -1) << i;
            EXPECT_EQ(offices[i].stockGold, isFilled ? 1003 : -1) << i;
            // In a list officeRank is -1 for filled records as well, so it can't be used to tell a
            // filled office from an empty one; stockGold does that.
            EXPECT_EQ(offices[i].officeRank, -1) << i;
        }
        // An empty record is empty throughout apart from its marker.
        if (filled < 70) {
            // Record 69 is empty whenever fewer than 70 rows came in. Its marker is set to 0
            // first, so that the loop can hold all fields to the same rule.
            playerSt blank = players[69];
            blank.maxFloor = 0;
            for (auto& [name, get] : playerFields()) {
                std::string v = get(blank);
                EXPECT_TRUE(v.empty() || v == "0") << name << " = " << v;
            }
        }
    }
}

TEST(ListConversion, EveryCellLandsInItsField) {
    // One entry describes a row layout: its cell count, the expected cell of each field, and the
    // conversion under test. Both layouts fill a playerSt, so one loop serves them.
    struct Map {
        const char* name;
        size_t cells;
        std::map<std::string, int> fields;
        std::function<playerSt(const DbRow&)> convert;
    };
    // Read as a row of a list answer, the way the game reads them.
    Map maps[] = {{"player", dbconv::kPlayerCells, playerMap(),
                   [](const DbRow& r) { return dbconv::playerFromRow(DbRows{r}[0]); }},
                  {"daily", dbconv::kDailyCells, dailyMap(),
                   [](const DbRow& r) { return dbconv::dailyPlayerFromRow(DbRows{r}[0]); }}};
    for (const Map& m : maps) {
        SCOPED_TRACE(m.name);
        playerSt p = m.convert(numberedRow(m.cells));
        // A set is needed because two daily fields share cell 3; counting fields instead of cells
        // would give one too many.
        std::set<int> used;
        for (auto& [name, get] : playerFields()) {
            auto it = m.fields.find(name);
            if (it == m.fields.end()) {
                // No cell of the numbered row is empty or "0", so any other reading here means the
                // conversion wrote a cell into a field that should not have one.
                std::string v = get(p);
                EXPECT_TRUE(v.empty() || v == "0") << name << " takes no cell but reads " << v;
            } else {
                EXPECT_EQ(get(p), s(1000 + it->second)) << name;
                used.insert(it->second);
            }
        }
        // The cells the map leaves unused (player: 1, 66, 67, 74; daily: 1, 4) land nowhere.
        std::set<int> unused =
            m.cells == dbconv::kPlayerCells ? std::set<int>{1, 66, 67, 74} : std::set<int>{1, 4};
        // Used and unused cells together must account for the whole row: 73 + 4 = 77 for a player
        // and 11 + 2 = 13 for a daily row. A cell added to the layout without an entry in the map
        // breaks this sum.
        EXPECT_EQ(used.size() + unused.size(), m.cells);
        for (int u : unused) EXPECT_EQ(used.count(u), 0u) << u;
    }

    // A single office record is converted directly here, without the list step that sets
    // officeRank to -1.
    officeInfo o = dbconv::officeFromRow(numberedRow(dbconv::kOfficeCells));
    auto om = officeMap();
    for (auto& [name, get] : officeFields()) {
        auto it = om.find(name);
        if (it == om.end()) {
            EXPECT_EQ(get(o), "0") << name;  // officeRank stays 0 in a single record
        } else {
            EXPECT_EQ(get(o), s(1000 + it->second)) << name;
        }
    }
    // The mapped cells are all different, so equal counts mean that no cell of an office row is
    // left without a field.
    EXPECT_EQ(om.size(), dbconv::kOfficeCells);
}

TEST(ListConversion, ShortAndMalformedRowsReadSafely) {
    // Short rows: the cells present are read, the missing ones are "" or 0.
    DbRows rows = {{}, {"id1", "x", "5"}, numberedRow(10), {"id3", "", "abc", "-1", "", "rk", "名前", "7"}};
    // The same four rows are read twice, first in the player layout and then in the daily one.
    // They have 0, 3, 10 and 8 cells.
    auto players = dbconv::playersFromRows(rows);
    EXPECT_EQ(players[0].objId, "");
    EXPECT_EQ(players[0].maxFloor, 0);  // the row exists: no marker
    EXPECT_EQ(players[1].objId, "id1");
    // The third cell, "5", is the last one of this row and is cell 2, the source of soul.
    // Everything after it is missing.
    EXPECT_EQ(players[1].soul, 5);
    EXPECT_EQ(players[1].orderOpenSetting, 0);
    // Ten cells end exactly at cell 9, so maxFloor is the last field with a value and drillCnt,
    // from cell 10, is the first without one.
    EXPECT_EQ(players[2].maxFloor, 1009);
    EXPECT_EQ(players[2].drillCnt, 0);
    EXPECT_EQ(players[2].partyOrder[2][13], 0);
    // Index 4 lies past the four rows, so this record is an empty one and gets the marker, unlike
    // record 0, whose row exists but has no cells.
    EXPECT_EQ(players[4].maxFloor, -1);

    auto daily = dbconv::dailyPlayersFromRows(rows);
    EXPECT_EQ(daily[3].getSoulForDay, 0);  // "abc"
    // This -1 was read from the row's own cell 3. It equals the empty marker, so maxFloor alone
    // doesn't prove that a daily record had no row; the ranking id and the name below are still
    // filled in.
    EXPECT_EQ(daily[3].maxFloorForDay, -1);
    EXPECT_EQ(daily[3].maxFloor, -1);
    EXPECT_EQ(daily[3].rankingObjId, "rk");
    EXPECT_EQ(daily[3].playerName, "名前");
    // Cell 7 is the last cell of the row and gives the first character number; the other two would
    // come from cells 8 and 9 and read 0.
    EXPECT_EQ(daily[3].partyCharaNo[0], 7);
    EXPECT_EQ(daily[3].partyCharaNo[1], 0);
    EXPECT_EQ(daily[3].newGetSoulForDay, 0);

    // Over-long rows: the extra cells are ignored.
    DbRow longRow = numberedRow(200);
    // Stock 1010 and setting 1076 come from the last mapped cells of their layouts, 10 and 76, so
    // a longer row does not shift what is read.
    EXPECT_EQ(dbconv::officeFromRow(longRow).stockMagicsand, 1010);
    EXPECT_EQ(dbconv::playerFromRow(DbRows{longRow}[0]).orderOpenSetting, 1076);

    auto offices = dbconv::officesFromRows({{"g1", "name"}});
    EXPECT_EQ(offices[0].officeName, "name");
    // The row exists, so its missing gold is 0 and not the marker -1.
    EXPECT_EQ(offices[0].stockGold, 0);
    EXPECT_EQ(offices[0].comment, "");

    // Cell 0 gives itemKbn and cell 1 gives cnt. Either one reads 0 when its cell is missing, and
    // a third cell is ignored.
    EXPECT_EQ(dbconv::codeResultFromCells({}).itemKbn, 0);
    EXPECT_EQ(dbconv::codeResultFromCells({"3"}).cnt, 0);
    CodoInputResultInfo code = dbconv::codeResultFromCells({"3", "250", "extra"});
    EXPECT_EQ(code.itemKbn, 3);
    EXPECT_EQ(code.cnt, 250);
}
