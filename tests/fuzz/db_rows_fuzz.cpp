// The backend's list answers: rows split at newlines, cells at tabs.
#include "FuzzSupport.h"
#include "core/bridge/NativeCallbacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DbRows rows(1);
    std::string cell;
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\n' || c == '\t') {
            rows.back().push_back(cell);
            cell.clear();
            if (c == '\n') rows.emplace_back();
        } else {
            cell += c;
        }
    }
    rows.back().push_back(cell);
    for (const DbRow& row : rows)
        for (const std::string& text : row) dbconv::leadingInt(text);
    if (dbconv::playersFromRows(rows).size() != 70) __builtin_trap();
    if (dbconv::dailyPlayersFromRows(rows).size() != 70) __builtin_trap();
    if (dbconv::officesFromRows(rows).size() != 70) __builtin_trap();
    dbconv::officeFromRow(rows.front());
    dbconv::codeResultFromCells(rows.front());
    dbconv::cellInt(rows.front(), 200);
    return 0;
}
