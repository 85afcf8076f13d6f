/*
 * Loads, checks and saves the six order sets. A flag in the store decides whether loadSets takes
 * the player's plist or the default CSV. Both paths start from unset sets and pass each order they
 * can read through checkedPlace, so the game gets either a complete order inside its ranges or a
 * wholly unset one. saveSets writes the plist before it raises the flag. Sets and places count
 * from 0 in the arrays and plist keys, but from 1 in the CSV.
 */
#include "core/OrderSet.h"

#include "core/CommonData.h"
#include "core/StoreKeys.h"
#include "engine/Base.h"
#include "engine/Files.h"
#include "engine/Store.h"
#include "engine/Value.h"

namespace OrderSetStore {

namespace {

constexpr const char* kRootKey = "tacticsList";
// In the order of parts[] in readPlist, which assigns target, condKbn, condDetail and action by
// index. writePlist spells the same four keys out, so a renamed key must change in both places.
constexpr const char* kPartKeys[4] = {"target", "condKbn", "condDetail", "action"};

bool isUnset(const orderInfo& o) {
    return o.target == -1 && o.condKbn == -1 && o.condDetail == -1 && o.action == -1;
}

bool anyUnset(const orderInfo& o) {
    return o.target == -1 || o.condKbn == -1 || o.condDetail == -1 || o.action == -1;
}

// Checks one place read from outside: a complete order inside its ranges, or entirely unset.
// A partly unset order becomes unset; an order with a part out of range becomes unset. Logged.
orderInfo checkedPlace(orderInfo o, const std::string& where) {
    if (isUnset(o)) return o;
    // Must come before isValidOrder, which lets -1 pass: the parts (2, 0, -1, 4) would otherwise
    // be kept as an order without a detail.
    if (anyUnset(o)) {
        eng::log("%s: order partly unset (%d %d %d %d), read as unset", where.c_str(), o.target, o.condKbn,
                 o.condDetail, o.action);
        return unsetOrder();
    }
    if (!isValidOrder(o)) {
        eng::log("%s: order out of range (%d %d %d %d), read as unset", where.c_str(), o.target, o.condKbn,
                 o.condDetail, o.action);
        return unsetOrder();
    }
    return o;
}

}  // namespace

OrderSets makeUnsetSets() {
    OrderSets sets;
    for (auto& set : sets)
        for (auto& o : set) o = unsetOrder();
    return sets;
}

// A row overwrites its place, so of two rows for one place the later wins, and a row with a bad
// part sets the place back to unset.
void applyDefaultCsv(OrderSets& sets, const std::string& csvText, const std::string& fileName) {
    for (const CsvRow& row : CommonData::parseCsvText(csvText, fileName)) {
        const int setNo = CommonData::csvInt(row, "tacticsNo");
        const int placeNo = CommonData::csvInt(row, "orderNo");
        // Tested before 1 is subtracted, so the indexes stay inside the arrays: set 6, place 14
        // becomes sets[5][13], while set 0 is refused.
        if (setNo < 1 || setNo > kTacticsCount || placeNo < 1 || placeNo > kOrderCount) {
            eng::log("csv %s line %d: set %d place %d outside 1-6 / 1-14, row skipped", fileName.c_str(),
                     row.line(), setNo, placeNo);
            continue;
        }
        const int set = setNo - 1, place = placeNo - 1;
        orderInfo o = unsetOrder();
        o.target = CommonData::csvInt(row, "target");
        o.condKbn = CommonData::csvInt(row, "condKbn");
        o.condDetail = CommonData::csvInt(row, "condDetail");
        o.action = CommonData::csvInt(row, "action");
        char where[160];
        snprintf(where, sizeof where, "csv %s line %d", fileName.c_str(), row.line());
        sets[set][place] = checkedPlace(o, where);
    }
}

OrderSets loadDefaultSets() {
    OrderSets sets = makeUnsetSets();
    const std::string text = eng::Files::get()->getStringFromFile(kDefaultCsvName);
    if (text.empty()) eng::log("%s: missing or empty, every order unset", kDefaultCsvName);
    applyDefaultCsv(sets, text, kDefaultCsvName);
    return sets;
}

std::string plistPath() {
    return eng::Files::get()->getWritablePath() + kPlistName;
}

// Places that are skipped keep what the sets already held, so the caller has to pass cleared sets.
// The result is true once the "tacticsList" dictionary is found, even if no place in it could be
// read; found gives the answer per place.
bool readPlist(const std::string& fullPath, OrderSets& sets,
               std::array<std::array<bool, kOrderCount>, kTacticsCount>* found) {
    // Cleared before the early returns, so a missing file leaves found all false and not with old
    // values.
    if (found)
        for (auto& f : *found) f.fill(false);
    if (!eng::Files::get()->isFileExist(fullPath)) {
        eng::log("%s: no file, every order unset", kPlistName);
        return false;
    }
    const eng::ValueMap root = eng::Files::get()->readPlistMap(fullPath);
    auto listIt = root.find(kRootKey);
    const eng::ValueMap* list = listIt == root.end() ? nullptr : listIt->second.mapValue();
    if (!list) {
        eng::log("%s: no \"%s\", every order unset", kPlistName, kRootKey);
        return false;
    }
    for (int n = 0; n < kTacticsCount; ++n) {
        auto setIt = list->find(std::to_string(n));
        // A missing set is passed over without a log line, unlike a missing place.
        if (setIt == list->end()) continue;
        const eng::ValueMap* set = setIt->second.mapValue();
        if (!set) {
            eng::log("%s: set %d is not a dictionary, left unset", kPlistName, n);
            continue;
        }
        for (int k = 0; k < kOrderCount; ++k) {
            auto placeIt = set->find(std::to_string(k));
            const eng::ValueMap* place = placeIt == set->end() ? nullptr : placeIt->second.mapValue();
            if (!place) {
                eng::log("%s: set %d place %d missing, left unset", kPlistName, n, k);
                continue;
            }
            int32_t parts[4];
            bool complete = true;
            for (int p = 0; p < 4; ++p) {
                auto it = place->find(kPartKeys[p]);
                std::optional<int64_t> v;
                if (it != place->end()) v = it->second.intValue();
                // v is empty when the key is missing. The 64-bit value is tested before the cast,
                // so 4294967296 is refused and not cut down to 0.
                if (!v || *v < INT32_MIN || *v > INT32_MAX) {
                    complete = false;
                    break;
                }
                parts[p] = static_cast<int32_t>(*v);
            }
            if (!complete) {
                eng::log("%s: set %d place %d lacks an entry, left unset", kPlistName, n, k);
                continue;
            }
            orderInfo o = unsetOrder();
            o.target = parts[0];
            o.condKbn = parts[1];
            o.condDetail = parts[2];
            o.action = parts[3];
            char where[64];
            snprintf(where, sizeof where, "%s set %d place %d", kPlistName, n, k);
            sets[n][k] = checkedPlace(o, where);
            // Also set when checkedPlace has turned the order into an unset one: it says that all
            // four entries were present, not that the order was valid.
            if (found) (*found)[n][k] = true;
        }
    }
    return true;
}

bool writePlist(const std::string& fullPath, const OrderSets& sets) {
    eng::ValueMap list;
    for (int n = 0; n < kTacticsCount; ++n) {
        eng::ValueMap set;
        for (int k = 0; k < kOrderCount; ++k) {
            const orderInfo& o = sets[n][k];
            eng::ValueMap place;
            place["target"] = eng::Value(static_cast<int>(o.target));
            place["condKbn"] = eng::Value(static_cast<int>(o.condKbn));
            place["condDetail"] = eng::Value(static_cast<int>(o.condDetail));
            place["action"] = eng::Value(static_cast<int>(o.action));
            set[std::to_string(k)] = eng::Value(place);
        }
        list[std::to_string(n)] = eng::Value(set);
    }
    eng::ValueMap root;
    root[kRootKey] = eng::Value(list);
    const bool ok = eng::Files::get()->writePlist(root, fullPath);
    if (!ok) eng::log("%s: write failed", kPlistName);
    return ok;
}

OrderSets loadSets() {
    // Only the flag decides: when it is set but the plist is gone, every order comes back unset
    // and the CSV defaults are not used.
    if (!eng::Store::get()->getBool(StoreKeys::kExistTactics, false)) return loadDefaultSets();
    OrderSets sets = makeUnsetSets();
    readPlist(plistPath(), sets);
    return sets;
}

bool saveSets(const OrderSets& sets, const std::array<std::string, kTacticsCount>& names) {
    // Returning here leaves the flag and the names as they were. With the flag raised first, a
    // failed first write would make loadSets look for a plist that does not exist.
    if (!writePlist(plistPath(), sets)) return false;
    eng::Store* store = eng::Store::get();
    store->setBool(StoreKeys::kExistTactics, true);
    for (int n = 0; n < kTacticsCount; ++n)
        store->setString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, n), names[n]);
    store->flush();
    return true;
}

std::string loadSetName(int n) {
    return eng::Store::get()->getString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, n),
                                        CommonData::getInitTacticsName(n));
}

}  // namespace OrderSetStore
