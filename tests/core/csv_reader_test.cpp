// The CSV reading rules: splitting, rows, empty lines, short and long rows, cell conversions.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/CommonUtils.h"
#include "startup_support.h"

namespace {

using Pieces = std::vector<std::string>;

// A text with n delimiters gives n + 1 pieces: "a,b," has two commas and three pieces, the last
// one empty. By the same count the empty text gives one empty piece, not none, so a caller that
// wants no row for an empty line has to test for that itself.
TEST(CsvSplit, Pieces) {
    struct Case {
        std::string text;
        char delim;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", ',', {""}},
        {"a", ',', {"a"}},
        {"a,b", ',', {"a", "b"}},
        {",,", ',', {"", "", ""}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b", ""}},
        {",a", ',', {"", "a"}},
        {"l1\nl2\n", '\n', {"l1", "l2", ""}},
        {"x\r", ',', {"x\r"}},
        {"名前,値", ',', {"名前", "値"}},
    };
    // EXPECT rather than ASSERT, so one wrong case does not hide the rest; the text is printed to
    // tell which case failed.
    for (const Case& c : cases) EXPECT_EQ(CommonUtils::csvSplit(c.text, c.delim), c.pieces) << c.text;
}

// Rows as plain maps, for comparing.
std::vector<std::map<std::string, std::string>> asMaps(const std::vector<CsvRow>& rows) {
    std::vector<std::map<std::string, std::string>> out;
    for (const CsvRow& r : rows) {
        std::map<std::string, std::string> m;
        // The loop is bounded by the row's own cells, not by the header. A short row therefore
        // leaves its missing columns out of the map, and the comparison can tell a missing cell
        // from an empty one.
        for (size_t k = 0; k < r.size(); ++k) m[r.columns()[k]] = r.cell(k);
        out.push_back(m);
    }
    return out;
}

TEST(CsvRows, ReadingRules) {
    using Rows = std::vector<std::map<std::string, std::string>>;
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    // Line feeds alone are no row, but ",," is one, with three empty cells. A run of 100 line
    // feeds covers at least one whole aligned block of 32 bytes wherever it starts. The carriage
    // return belongs to the header's last cell too, so that column must be looked up as "b\r".
    const Case cases[] = {
        {"final line feed adds nothing",
         "a,b\n1,2\n3,4\n",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"no final line feed", "a,b\n1,2", {{{"a", "1"}, {"b", "2"}}}},
        {"empty lines are no rows",
         "a,b\n\n1,2\n\n\n3,4\n\n",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"long runs of empty lines",
         "a,b\n" + std::string(100, '\n') + "1,2\n" + std::string(100, '\n') + "3,4",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"short row lacks the column", "a,b\n1\n", {{{"a", "1"}}}},
        {"empty cells are kept", "a,b,c\n,,\n", {{{"a", ""}, {"b", ""}, {"c", ""}}}},
        {"no trimming", "a,b\n 1 , x\n", {{{"a", " 1 "}, {"b", " x"}}}},
        {"a carriage return stays in the last cell", "a,b\r\n1,2\r\n", {{{"a", "1"}, {"b\r", "2\r"}}}},
        {"header only", "a,b\n", {}},
        {"empty file", "", {}},
        {"only line feeds", "\n\n", {}},
        {"Japanese text", "no,name\n0,スライム\n", {{{"no", "0"}, {"name", "スライム"}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(asMaps(CommonUtils::parseCsvText(c.text, "t.csv")), c.rows) << c.what;
    }
}

TEST(CsvRows, ARowWithMoreCellsThanTheHeaderIsSkippedAndLogged) {
    std::vector<std::string> log;
    // The sink writes into the local vector by reference, so it is removed before the first
    // ASSERT. A failing ASSERT returns from the test at once and would leave a sink pointing at a
    // destroyed vector.
    const int sink = eng::addLogSink([&](const std::string& l) { log.push_back(l); });
    const auto rows = CommonUtils::parseCsvText("a,b\n1,2\n\n1,2,3\n4,5\n", "broken.csv");
    eng::removeLogSink(sink);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("a"), "1");
    EXPECT_EQ(rows[1].at("a"), "4");
    EXPECT_EQ(rows[1].line(), 5);
    // One and the same log line must hold both the file name and the line number; the rest of its
    // wording is left free.
    bool named = false;
    for (const auto& l : log)
        named |= l.find("broken.csv") != std::string::npos && l.find("line 4") != std::string::npos;
    EXPECT_TRUE(named);
}

// Long texts, whose separators fall anywhere within and across blocks of bytes: every row is its
// line split at the commas, with its line number; empty lines give none, over-long ones are skipped.
TEST(CsvRows, LongTextsReadAsTheirLinesSplit) {
    // The seed is fixed and mt19937 gives the same sequence on every platform, so the round
    // printed by a failure can be repeated.
    std::mt19937 rng(35);
    for (int round = 0; round < 40; ++round) {
        const int width = 1 + int(rng() % 7);
        std::string text;
        for (int c = 0; c < width; ++c) text += (c ? "," : "") + std::string("col") + std::to_string(c);
        text += '\n';
        const int lines = 1 + int(rng() % 60);
        for (int l = 0; l < lines; ++l) {
            // With width 3 this gives 0 to 4 cells, so short, exact and one-too-long rows all come
            // up. A single cell of length 0 also makes an empty line.
            const int cells = int(rng() % unsigned(width + 2));  // 0 (an empty line) to width + 1
            for (int c = 0; c < cells; ++c) {
                if (c) text += ',';
                const int len = int(rng() % 23);
                // About one character in five is a carriage return. Commas and line feeds are not
                // among the characters drawn, so the number of cells chosen above stays true.
                for (int k = 0; k < len; ++k) text += char(rng() % 5 == 0 ? '\r' : 'a' + char(rng() % 26));
            }
            // The last line gets its line feed only half of the time, so both kinds of file ending
            // are read.
            if (l + 1 < lines || rng() % 2) text += '\n';
        }
        std::vector<std::vector<std::string>> want;
        std::vector<int> wantLines;
        // The expected rows come from csvSplit, which has its own test above, so the parser is
        // checked against a simpler way to the same result. Piece 0 is the header, hence the start
        // at 1, and piece l is line l + 1. A final line feed leaves one empty last piece, which is
        // passed over like any empty line.
        const Pieces all = CommonUtils::csvSplit(text, '\n');
        for (size_t l = 1; l < all.size(); ++l) {
            if (all[l].empty()) continue;
            Pieces cells = CommonUtils::csvSplit(all[l], ',');
            if (cells.size() > size_t(width)) continue;
            want.push_back(cells);
            wantLines.push_back(int(l) + 1);
        }
        const std::vector<CsvRow> rows = CommonUtils::parseCsvText(text, "long.csv");
        // The sizes are asserted, not just expected, because the loops below index both sides with
        // the same r and k.
        ASSERT_EQ(rows.size(), want.size()) << round;
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].line(), wantLines[r]) << round;
            ASSERT_EQ(rows[r].size(), want[r].size()) << round << " row " << r;
            for (size_t k = 0; k < want[r].size(); ++k) {
                EXPECT_EQ(rows[r].cell(k), want[r][k]) << round << " row " << r;
                EXPECT_EQ(rows[r].columns()[k], "col" + std::to_string(k));
            }
        }
    }
}

TEST(CsvRows, RowLookup) {
    const auto rows = CommonUtils::parseCsvText("no,name,no\n1,a,2\n3\n", "t.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("no"), "2");  // a repeated column: the later cell, as when stored in turn
    EXPECT_EQ(rows[0]["name"], "a");
    EXPECT_EQ(rows[0].count("name"), 1u);
    // The header names "no" twice but this row has one cell. The lookup must fall back to the
    // first "no", as the later one has no cell here.
    EXPECT_EQ(rows[1].at("no"), "3");
    // A missing column is told apart by has() or count(); operator[] gives an empty text for it,
    // just as for a cell that is there but empty.
    EXPECT_FALSE(rows[1].has("name"));
    EXPECT_EQ(rows[1]["name"], "");
    EXPECT_EQ(rows[1].count("missing"), 0u);
}

// The kept row outlives both the text and the vector it was copied from. A row holding pointers
// into either would read x's or freed memory below.
TEST(CsvRows, ARowKeepsItsCellsAfterTheTextAndTheOtherRowsAreGone) {
    CsvRow kept;
    {
        std::string text = "no,name\n1,アルス\n2,リーナ\n";
        std::vector<CsvRow> rows = CommonUtils::parseCsvText(text, "t.csv");
        ASSERT_EQ(rows.size(), 2u);
        kept = rows[1];
        text.assign(text.size(), 'x');  // the caller's text is not what the cells point into
    }
    EXPECT_EQ(kept.at("no"), "2");
    EXPECT_EQ(kept.at("name"), "リーナ");
    EXPECT_EQ(CommonUtils::csvText(kept, "name"), "リーナ");
    EXPECT_EQ(CommonUtils::csvInt(kept, "no"), 2);
}

// The number at the start counts and the rest is dropped: "12abc" is 12 and "3.9" stops at the
// point. No number gives 0, and a value too large for int is held at the nearest limit. The lowest
// int is written as -2147483647 - 1 because 2147483648 does not fit in an int.
TEST(CsvCells, Integers) {
    const std::pair<std::string, int> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"3.9", 3},
        {" 8", 8},
        {"-", 0},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"1\r", 1},
    };
    for (const auto& [text, v] : cases) EXPECT_EQ(CommonUtils::toInt(text), v) << "\"" << text << "\"";
}

// The same leading-number rule as for integers, so "1.5s" is 1.5 and "x1" is 0.
TEST(CsvCells, Reals) {
    const std::pair<std::string, double> cases[] = {
        {"3.5", 3.5}, {"-0.25", -0.25}, {"2", 2.0},  {"", 0.0},
        {"x1", 0.0},  {"1.5s", 1.5},    {".5", 0.5}, {"+2.5", 2.5},
    };
    for (const auto& [text, v] : cases)
        EXPECT_DOUBLE_EQ(CommonUtils::toReal(text), v) << "\"" << text << "\"";
}

class CsvFileTest : public startup_test::LaunchFixture {};

// t.csv lies in both directories and the earlier search path wins; u.csv shows that the later path
// is still tried. A file found nowhere reads as no rows, the same result as a file with only a
// header.
TEST_F(CsvFileTest, FilesAreFoundByBareNameThroughTheSearchPaths) {
    writeFile("pkg/first/t.csv", "a\nfirst\n");
    writeFile("pkg/second/t.csv", "a\nsecond\n");
    writeFile("pkg/second/u.csv", "a\nonly\n");
    eng::Files::get()->setAssetsRoot(dir_ + "/pkg");
    eng::Files::get()->setSearchPaths({"first", "second"});
    ASSERT_EQ(CommonUtils::getCsvData("t.csv").size(), 1u);
    EXPECT_EQ(CommonUtils::getCsvData("t.csv")[0].at("a"), "first");
    EXPECT_EQ(CommonUtils::getCsvData("u.csv")[0].at("a"), "only");
    EXPECT_TRUE(CommonUtils::getCsvData("missing.csv").empty());
}

}  // namespace

// Rows placed in a table: by a numbered column (from 0 or 1) or in file order, with one log line
// for each row that does not fit.
TEST(CsvTable, RowsTakeTheirEntriesOrAreSkippedWithOneLine) {
    struct Case {
        const char* name;
        std::string text;
        int size;
        const char* column;
        int first;
        std::vector<std::pair<int, std::string>> placed;  // entry, cell "v"
        std::vector<std::string> logged;
    };
    // The entry is the number less the first one: from 1, lv 4 lands in entry 3. Placed rows stay
    // in file order, not entry order, so numbers 0, 2, 1 come out as entries 0, 2, 1.
    const Case cases[] = {
        {"entries 0 to size - 1", "no,v\n0,a\n2,c\n1,b\n", 3, "no", 0, {{0, "a"}, {2, "c"}, {1, "b"}}, {}},
        {"one past the end and below 0",
         "no,v\n3,x\n-1,y\n2,z\n",
         3,
         "no",
         0,
         {{2, "z"}},
         {"csv t.csv line 2: no 3 outside the table (0-2), row skipped",
          "csv t.csv line 3: no -1 outside the table (0-2), row skipped"}},
        {"numbered from 1",
         "lv,v\n0,x\n1,a\n4,d\n5,y\n",
         4,
         "lv",
         1,
         {{0, "a"}, {3, "d"}},
         {"csv t.csv line 2: lv 0 outside the table (1-4), row skipped",
          "csv t.csv line 5: lv 5 outside the table (1-4), row skipped"}},
        {"a row without the column is not entry 0",
         "v,no\nshort\nb,1\n",
         2,
         "no",
         0,
         {{1, "b"}},
         {"csv t.csv line 2: no column \"no\", row skipped"}},
        {"a file without the column",
         "v\na\n",
         2,
         "no",
         0,
         {},
         {"csv t.csv line 2: no column \"no\", row skipped"}},
        {"file order, rows past the end skipped",
         "v\na\nb\nc\nd\n",
         2,
         nullptr,
         0,
         {{0, "a"}, {1, "b"}},
         {"csv t.csv line 4: more than 2 rows, row skipped",
          "csv t.csv line 5: more than 2 rows, row skipped"}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's lines out of the next. It also spans the
        // parsing, so a line logged by the parser would fail the exact comparison as well.
        test_support::LogCapture log;
        // The parsed vector is a temporary that is gone after this statement, so the returned rows
        // must hold their cells on their own when they are read below.
        const auto rows = CommonUtils::tableRows(CommonUtils::parseCsvText(c.text, "t.csv"), "t.csv", c.size,
                                                 c.column, c.first);
        std::vector<std::pair<int, std::string>> placed;
        for (const auto& [n, row] : rows) placed.emplace_back(n, std::string(row.at("v")));
        EXPECT_EQ(placed, c.placed) << c.name;
        EXPECT_EQ(log.lines, c.logged) << c.name;
    }
}
