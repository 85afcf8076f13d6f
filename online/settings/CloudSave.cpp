/*
 * Moves the game's stored values into one property list and turns such a list back into a
 * snapshot. The key table drives both directions: pack and unpack expand its rows through the same
 * expandRow, so a change there alters what is written and what is accepted alike. Neither of the
 * two writes to the store; unpack hands its caller either a finished snapshot or a reason for the
 * refusal. The other functions name the upload, clear away leftover files and check names and
 * typed input.
 */
#include "online/settings/CloudSave.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"

namespace CloudSave {

// These counts decide how many keys a row spans, so they are part of the save format. Raising one
// makes unpack demand keys that existing saves lack (refused for rows before kFirstLaterRow);
// lowering one turns the surplus keys of those saves into unexpected entries.
int32_t getIntForString(const std::string& s) {
    static const std::pair<const char*, int32_t> names[] = {
        {"DAILY_ARCHIEVE_CNT", 3}, {"GEM_CNT", 3},    {"HIHOU_CNT", 80},      {"MY_CHARA_MAX", 35},
        {"ORDER_SET_MAX", 6},      {"PARTY_MAX", 3},  {"SAND_ITEM_MAX", 6},   {"SET_SKILL_CNT", 3},
        {"SHOP_ITEM_MAX", 20},     {"SKILL_MAX", 46}, {"STORY_HIHOU_CNT", 4},
    };
    for (const auto& [name, value] : names)
        if (s == name) return value;
    return CommonUtils::toInt(s);
}

std::vector<std::string> expandRow(const KeyRow& row) {
    const int32_t c1 = getIntForString(row.num1String);
    // A first count of -1 marks a single key without a number; the second count is then ignored.
    if (c1 == -1) return {row.saveKey};
    std::vector<std::string> keys;
    const int32_t c2 = getIntForString(row.num2String);
    // With saveKey "key_a", "GEM_CNT" and num1Init 1 this gives key_a1, key_a2 and key_a3. Adding
    // "PARTY_MAX", num2Init 0 and num2Aida "_" gives nine keys, key_a1_0 to key_a3_2. A count of 0
    // gives no key at all.
    for (int32_t j = row.num1Init; j < row.num1Init + c1; ++j) {
        if (c2 == -1) {
            keys.push_back(row.saveKey + std::to_string(j));
            continue;
        }
        for (int32_t k = row.num2Init; k < row.num2Init + c2; ++k)
            keys.push_back(row.saveKey + std::to_string(j) + row.num2Aida + std::to_string(k));
    }
    return keys;
}

std::vector<KeyRow> readKeyTable() {
    static const CsvField<KeyRow> kFields[] = {
        {"no", &KeyRow::no},
        {"saveKey", &KeyRow::saveKey},
        {"type", &KeyRow::type},
        {"initValueString", &KeyRow::initValueString},
        {"num1String", &KeyRow::num1String},
        {"num1Init", &KeyRow::num1Init},
        {"num2String", &KeyRow::num2String},
        {"num2Init", &KeyRow::num2Init},
        {"num2Aida", &KeyRow::num2Aida},
    };
    std::vector<KeyRow> rows;
    for (const CsvRow& r : CommonUtils::getCsvData("saveKeyData.csv")) {
        KeyRow k;
        CommonUtils::readFields(r, k, kFields);
        if (k.saveKey.rfind("key_", 0) != 0) {
            eng::log("csv saveKeyData.csv line %d: \"%s\" is no store key, row skipped", r.line(),
                     k.saveKey.c_str());
            continue;
        }
        // Counts beyond any family of the game would only come from a broken file.
        if (getIntForString(k.num1String) > 1000 || getIntForString(k.num2String) > 1000) {
            eng::log("csv saveKeyData.csv line %d: a count above 1000, row skipped", r.line());
            continue;
        }
        rows.push_back(k);
    }
    return rows;
}

// A key the store doesn't hold yields the row's initial value, so pack writes an entry for every
// listed key and unpack can treat a gap as an error.
std::string readKey(const eng::Store& store, const std::string& key, int32_t type, const std::string& init) {
    switch (type) {
        case 0:
            return std::to_string(store.getInt(key, CommonUtils::toInt(init)));
        case 1:
            return store.getString(key, init);
        case 2:
            return store.getBool(key, init == "true") ? "true" : "false";
        default:
            return "";
    }
}

eng::ValueMap pack(const eng::Store& store, const std::vector<KeyRow>& rows) {
    eng::ValueMap out;
    for (const KeyRow& row : rows)
        for (const std::string& key : expandRow(row))
            out[key] = readKey(store, key, row.type, row.initValueString);
    eng::Files* files = eng::Files::get();
    for (const SaveFiles::File& f : SaveFiles::all()) {
        // A count guard needs a number above 0, and its default of -1 makes an unwritten guard
        // count as not held. unpack repeats this test with the restored values, so both have to
        // change together.
        const bool holds = f.countGuard ? store.getInt(f.guardKey, -1) > 0 : store.getBool(f.guardKey, false);
        if (!holds) continue;
        const eng::ValueMap content = files->readPlistMap(files->getWritablePath() + f.name);
        auto it = content.find(f.root);
        // A file without its root, or whose root is no dictionary, is left out without an error;
        // unpack accepts a save that lacks a root.
        if (it != content.end() && it->second.mapValue()) out[f.root] = it->second;
    }
    return out;
}

namespace {

std::optional<int32_t> parseInt32(const std::string& s) {
    // Eleven characters are just enough for "-2147483648".
    if (s.empty() || s.size() > 11) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll skips leading blanks and stops at the first foreign character, so both are tested
    // here: " 5", "5x" and a lone "-" are refused, as is "2147483648", which is one above the
    // 32-bit range.
    if (errno || *end || v < INT32_MIN || v > INT32_MAX || std::isspace(static_cast<unsigned char>(s[0])))
        return std::nullopt;
    return static_cast<int32_t>(v);
}

bool fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    eng::log("CloudSave: the downloaded save is refused: %s", reason.c_str());
    return false;
}

}  // namespace

std::optional<SaveFiles::Snapshot> unpack(const eng::ValueMap& file, const eng::Store& store,
                                          const std::vector<KeyRow>& rows, std::string* why) {
    // The comma operator logs and stores the reason through fail, drops its false and returns the
    // empty optional.
    if (file.empty()) return fail(why, "empty or unreadable"), std::nullopt;
    SaveFiles::Snapshot snap;
    std::set<std::string> known;
    for (const KeyRow& row : rows) {
        for (const std::string& key : expandRow(row)) {
            known.insert(key);
            auto it = file.find(key);
            const std::string* text = it == file.end() ? nullptr : it->second.stringValue();
            // Only an absent key takes the initial value; one that is present but not a text is
            // still refused below. The initial value then passes the same checks as a downloaded
            // one, so a later integer row needs a plain decimal in the table and a later boolean
            // row "true" or "false".
            if (it == file.end() && row.no >= kFirstLaterRow) {
                eng::log("CloudSave: %s is not in the save (an older save); it takes its initial value",
                         key.c_str());
                text = &row.initValueString;
            }
            if (!text) return fail(why, "key " + key + " missing or not a text"), std::nullopt;
            switch (row.type) {
                case 0: {
                    const auto v = parseInt32(*text);
                    if (!v) return fail(why, "key " + key + " is not a 32-bit number"), std::nullopt;
                    snap.ints[key] = *v;
                    break;
                }
                case 1:
                    snap.strings[key] = *text;
                    break;
                case 2:
                    if (*text != "true" && *text != "false")
                        return fail(why, "key " + key + " is not true or false"), std::nullopt;
                    snap.bools[key] = *text == "true";
                    break;
                default:
                    break;  // carried, never stored
            }
        }
    }
    // The roots have to join the known names before the sweep below, which refuses whatever is
    // neither a listed key nor a root.
    for (const SaveFiles::File& f : SaveFiles::all()) known.insert(f.root);
    for (const auto& [key, value] : file)
        if (!known.count(key)) return fail(why, "unexpected entry " + key), std::nullopt;

    for (const SaveFiles::File& f : SaveFiles::all()) {
        bool holds;
        if (f.countGuard) {
            auto it = snap.ints.find(f.guardKey);
            // The restored guard decides, and the store is asked only when the guard is not among
            // the listed keys. This is why the key loop has to be finished first.
            holds = (it != snap.ints.end() ? it->second : store.getInt(f.guardKey, -1)) > 0;
        } else {
            auto it = snap.bools.find(f.guardKey);
            holds = it != snap.bools.end() ? it->second : store.getBool(f.guardKey, false);
        }
        auto it = file.find(f.root);
        // A root whose guard does not hold is skipped without being checked and never reaches the
        // snapshot.
        if (!holds || it == file.end()) continue;
        const eng::ValueMap* data = it->second.mapValue();
        if (!data) return fail(why, f.root + " is not a dictionary"), std::nullopt;
        if (!SaveFiles::readsBack(f.name, *data))
            return fail(why, f.name + " does not read back"), std::nullopt;
        // The data is wrapped under its root again, the same shape in which pack finds it in the
        // file.
        snap.files[f.name] = eng::ValueMap{{f.root, it->second}};
    }
    return snap;
}

std::string makeFileName(int32_t date, int32_t time, const std::string& rankingObjId) {
    char buf[32];
    // The time is padded to six digits, so 93005 becomes 093005. With an eight-digit date this
    // makes the fourteen leading digits by which removeLeftovers knows an upload.
    std::snprintf(buf, sizeof buf, "%d%06d", date, time);
    return buf + rankingObjId;
}

void removeLeftovers() {
    const std::string dir = eng::Files::get()->getWritablePath();
    std::error_code ec;
    // With the error code passed in, a directory that cannot be opened gives an empty loop instead
    // of an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Fourteen digits of date and time, then the ranking identifier.
        const bool upload =
            name.size() > 20 && name.compare(name.size() - 6, 6, ".plist") == 0 &&
            std::all_of(name.begin(), name.begin() + 14, [](char c) { return c >= '0' && c <= '9'; });
        if ((upload || name == kDownloadFile) && e.is_regular_file(ec)) {
            eng::log("CloudSave: %s of an earlier save or restore removed", name.c_str());
            std::filesystem::remove(e.path(), ec);
        }
    }
}

// The length is counted in bytes. A NUL is refused too, since C functions would end the name
// there.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.size() <= 200 && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// The first failed check decides the message, so a missing ranking registration is reported before
// anything about the typed text.
std::string checkSaveInput(const std::string& rankingObjId, const std::string& id, const std::string& pw,
                           int32_t restoreCnt, int32_t restoreDate, int32_t today) {
    // An identifier that was never written reads as "" or as the ranking's own "no_objId".
    if (rankingObjId.empty() || rankingObjId == StoreKeys::kNoObjId)
        return "ユーザー登録ができるのはランキング登録後です。";
    if (id.empty() || pw.empty()) return "ID、パスワードを入力してください。";
    if (id.size() < 5) return "IDは5~24文字で設定してください。";
    if (pw.size() < 8) return "パスワードは8~24文字で設定してください。";
    // The same-day block starts with the sixth restore: with restoreCnt 5 a save on the day of the
    // restore still passes, with 6 it is refused until the date differs.
    if (restoreCnt > 5 && restoreDate == today) return "復元と同一日に保存はできません。";
    return "";
}

std::string checkRestoreInput(const std::string& id, const std::string& pw) {
    if (id.empty() || pw.empty()) return "ID、パスワードを入力してください。";
    if (id.size() < 5) return "IDは5~24文字で入力してください。";
    if (pw.size() < 8) return "パスワードは8~24文字で入力してください。";
    return "";
}

}  // namespace CloudSave
