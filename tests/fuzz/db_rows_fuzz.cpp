// The backend's list answers: rows split at newlines, cells at tabs.
#include "FuzzSupport.h"
#include "core/bridge/NativeCallbacks.h"

// Cuts the input into cells at tabs and newlines, a newline also starting a new row, and passes
// the rows to the dbconv converters. The three list converters must return 70 entries whatever the
// input holds; the other calls only have to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DbRows rows;
    rows.addRow();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\n' || text[i] == '\t') {
            rows.addCell(text.substr(from, i - from));
            from = i + 1;
            if (text[i] == '\n') rows.addRow();
        }
    }
    // "a\tb\n" gives the row {a, b} and a second row with one empty cell. Empty input still gives
    // one row, so rows[0] below exists.
    rows.addCell(text.substr(from));
    for (const DbRowView row : rows)
        for (std::string_view cell : row) dbconv::leadingInt(cell);
    if (dbconv::playersFromRows(rows).size() != 70) __builtin_trap();
    if (dbconv::dailyPlayersFromRows(rows).size() != 70) __builtin_trap();
    if (dbconv::officesFromRows(rows).size() != 70) __builtin_trap();
    dbconv::officeFromRow(rows[0]);
    dbconv::officeFromRow(rows[0].texts());
    dbconv::codeResultFromCells(rows[0].texts());
    dbconv::cellInt(rows[0], 200);
    return 0;
}
