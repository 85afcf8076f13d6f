// The cloud save's rules: which store keys travel ("saveKeyData.csv"), packing them and the five
// save files into one property list, checking a downloaded one whole before anything is written,
// the file names and the checks of the typed ID and password.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveFiles.h"

namespace CloudSave {

// One row of "saveKeyData.csv".
struct KeyRow {
    std::string saveKey;
    int32_t type = 0;  // 0 integer, 1 string, 2 boolean; any other: carried as "" and never stored
    std::string initValueString;
    std::string num1String;
    int32_t num1Init = 0;
    std::string num2String;
    int32_t num2Init = 0;
    std::string num2Aida;
    int32_t no = 0;  // the row's number in the table
};

// The count names of the table ("MY_CHARA_MAX" 35, ...); any other text as a decimal number.
int32_t getIntForString(const std::string& s);
// Rows from this number on were added after saves were first made: a save made before them lacks
// their keys, which then take the row's initial value. A key of an earlier row is never missing.
inline constexpr int32_t kFirstLaterRow = 162;

// The key names a row stands for.
std::vector<std::string> expandRow(const KeyRow& row);
std::vector<KeyRow> readKeyTable();

// A key's value as the file carries it: "%d", the text, or "true"/"false"; "" for other types.
std::string readKey(const eng::Store& store, const std::string& key, int32_t type, const std::string& init);

// The whole save: every listed key, then the five files' data under their roots when their guards hold.
eng::ValueMap pack(const eng::Store& store, const std::vector<KeyRow>& rows);

// Checks a downloaded save whole: every listed key present as text of its type (a decimal within
// 32 bits, any text, or "true"/"false"), nothing but listed keys and the five roots, and each root
// whose guard (as restored) holds a dictionary that reads back through its file's reader. The
// snapshot to commit, or nothing with the reason in why.
std::optional<SaveFiles::Snapshot> unpack(const eng::ValueMap& file, const eng::Store& store,
                                          const std::vector<KeyRow>& rows, std::string* why);

// "yyyymmdd" + "hhmmss" + the ranking identifier.
std::string makeFileName(int32_t date, int32_t time, const std::string& rankingObjId);
// A name from the backend may only be sent back as a name: no separators, no "..", not empty.
bool isPlainName(const std::string& name);
// The file a download lands in (in the writable directory).
inline constexpr const char* kDownloadFile = "DBGetFile.plist";
// Removes what a save or a restore left in the writable directory: uploads (makeFileName + ".plist")
// and the download. Run at the launch, so that a kill between the write and the answer leaves
// nothing for long.
void removeLeftovers();

// The refusal message of a save or a restore press, or "" when the request may go.
std::string checkSaveInput(const std::string& rankingObjId, const std::string& id, const std::string& pw,
                           int32_t restoreCnt, int32_t restoreDate, int32_t today);
std::string checkRestoreInput(const std::string& id, const std::string& pw);

}  // namespace CloudSave
