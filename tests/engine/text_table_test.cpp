// The host's table of texts: cells kept in one buffer, read back by row and cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HostRegistry.h"

using eng::HostValue;
using eng::TextTable;
using Rows = std::vector<std::vector<std::string>>;

TEST(TextTable, CellsReadBackAsAppended) {
    // The small cases are shapes that look alike in one flat buffer: no rows, one row without
    // cells, one row with an empty cell, two rows without cells.
    const Rows cases[] = {
        {},
        {{}},
        {{""}},
        {{}, {}},
        {{"a", "", "bc"}, {}, {"", ""}, {"名前", "x\x1fy", std::string(300, 'z')}},
    };
    for (const Rows& rows : cases) {
        const TextTable t(rows);
        EXPECT_EQ(t.size(), rows.size());
        EXPECT_EQ(t.rows(), rows);
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(t[r].size(), rows[r].size());
            for (size_t c = 0; c < rows[r].size(); ++c) EXPECT_EQ(t[r][c], rows[r][c]);
        }
    }
}

TEST(TextTable, AppendingCellByCellMatchesWholeRows) {
    TextTable t;
    t.addCell("lead");  // a cell before any row starts one
    t.addRow();
    // Cells go to the last row, so the row begun by the call before this one stays empty and must
    // still count.
    t.addRow();
    t.addCell("a");
    t.addCell("");
    t.addRow(std::vector<std::string>{"b", "c"});
    EXPECT_EQ(t, (TextTable{{"lead"}, {}, {"a", ""}, {"b", "c"}}));
    std::vector<std::string> seen;
    // Walking the table gives five cells from four rows; the empty row adds nothing.
    for (const TextTable::Row row : t)
        for (std::string_view cell : row) seen.emplace_back(cell);
    EXPECT_EQ(seen, (std::vector<std::string>{"lead", "a", "", "b", "c"}));
}

TEST(TextTable, CellsOfKeptTextReadInPlace) {
    TextTable t;
    t.addRow();
    const uint32_t at = t.appendText("a|bc||d");
    t.addCell("own");
    // Offsets count from the start of the kept text: 2 with length 2 is "bc", 0 is "a", 5 with
    // length 0 is the empty piece between the two bars, 6 is "d". The cells need not follow the
    // order of the text.
    t.addCellAt(at + 2, 2);
    t.addCellAt(at, 1);
    t.addCellAt(at + 5, 0);
    t.addCellAt(at + 6, 1);
    EXPECT_EQ(t.rows(), (Rows{{"own", "bc", "a", "", "d"}}));
    // Equal to the same cells kept one after another.
    EXPECT_EQ(t, (TextTable{{"own", "bc", "a", "", "d"}}));
    EXPECT_NE(t, (TextTable{{"own", "bc", "a", "|", "d"}}));
}

TEST(TextTable, EqualOnlyWithTheSameRowsAndCells) {
    // Same text throughout, cut differently.
    const TextTable base{{"ab", "c"}};
    // Each of these joins to "abc" like the base, so comparing the buffers alone would call them
    // equal; the row and cell limits have to count too.
    const TextTable others[] = {
        {{"a", "bc"}}, {{"abc"}}, {{"ab"}, {"c"}}, {{"ab", "c"}, {}}, {{"ab", "c", ""}}};
    EXPECT_EQ(base, (TextTable{{"ab", "c"}}));
    for (const TextTable& o : others) EXPECT_NE(base, o) << HostValue(o).describe();
}

TEST(TextTable, AsAHostValue) {
    const HostValue v(TextTable{{"a"}, {"b", "c"}});
    EXPECT_EQ(v.type(), HostValue::Type::TextTable);
    EXPECT_EQ(v.describe(), "<2 rows>");
    EXPECT_EQ(v.asTable()[1][1], "c");
    // A value built from plain rows compares equal to one built from a table with the same cells.
    EXPECT_EQ(v, HostValue(Rows{{"a"}, {"b", "c"}}));
    EXPECT_NE(v, HostValue(Rows{{"a"}, {"bc"}}));
    // Another type reads as the empty table.
    EXPECT_TRUE(HostValue(5).asTable().empty());
}
