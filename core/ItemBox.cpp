/*
 * Works on a vector the caller owns and keeps no state of its own between calls. Saving turns the
 * vector into a map keyed by position and commits it together with its size; restoring needs that
 * size back from the caller and rebuilds the pieces one by one through the checks in fromPlist.
 * Vector order is file order, so a sort done before a save survives the restore. Running ids are
 * handed out anew, so an id taken before a restore must not be used after it.
 */
#include "core/ItemBox.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/CommonFormula.h"
#include "engine/Base.h"
#include "engine/Files.h"
#include "engine/Store.h"

namespace ItemBox {

namespace {

// The canonical decimal index of an entry key ("0", "12"); -1 for anything else.
int entryIndex(const std::string& key) {
    // Nine digits at most keep v at or below 999,999,999, so the multiplication below cannot
    // overflow.
    if (key.empty() || key.size() > 9) return -1;
    // Gives each index one spelling: "07" would otherwise become a second entry 7 beside "7".
    if (key.size() > 1 && key[0] == '0') return -1;
    int v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// An integer field of an entry: absent or of another type gives nothing.
std::optional<int32_t> intField(const eng::ValueMap& entry, const char* name) {
    auto it = entry.find(name);
    if (it == entry.end()) return std::nullopt;
    const std::optional<int64_t> v = it->second.intValue();
    // The range test must come before the cast: 4294967297 would otherwise narrow to 1 and pass as
    // a real value.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*v);
}

}  // namespace

bool isSoldTarget(const GetItemInfo& item, int32_t equippedRank, int32_t rule) {
    if (rule == soldAll) return true;
    if (rule == soldNotAbove) return item.itemRank <= equippedRank;
    // Subtracts in 64 bits so that extreme ranks cannot overflow. With equipped rank 100, rank 69
    // is sold (31 below) and rank 70 is kept (30 below).
    return int64_t{equippedRank} - item.itemRank > 30;
}

void sort(std::vector<GetItemInfo>& box, int32_t rule) {
    if (rule == sortChara) {
        std::stable_sort(box.begin(), box.end(), [](const GetItemInfo& a, const GetItemInfo& b) {
            if (a.targetCharaNo != b.targetCharaNo) return a.targetCharaNo < b.targetCharaNo;
            if (a.itemKbn != b.itemKbn) return a.itemKbn < b.itemKbn;
            return a.itemRank > b.itemRank;
        });
    } else if (rule == sortRank) {
        std::stable_sort(box.begin(), box.end(), [](const GetItemInfo& a, const GetItemInfo& b) {
            if (a.itemRank != b.itemRank) return a.itemRank > b.itemRank;
            if (a.targetCharaNo != b.targetCharaNo) return a.targetCharaNo < b.targetCharaNo;
            return a.itemKbn < b.itemKbn;
        });
    } else {
        std::stable_sort(box.begin(), box.end(), [](const GetItemInfo& a, const GetItemInfo& b) {
            // The time decides only between equal dates: date 20190102 with time 5 goes ahead of
            // date 20190101 with time 235959.
            if (a.itemGetDate != b.itemGetDate) return a.itemGetDate > b.itemGetDate;
            return a.itemGetTime > b.itemGetTime;
        });
    }
}

bool pushFront(std::vector<GetItemInfo>& box, const GetItemInfo& item) {
    box.insert(box.begin(), item);
    if (static_cast<int>(box.size()) <= kMax) return false;
    // Drops whatever stands last in the current order, which after a sort by owner or rank need
    // not be the oldest piece.
    box.resize(kMax);
    return true;
}

bool remove(std::vector<GetItemInfo>& box, int32_t dropItemNo) {
    auto it = std::find_if(box.begin(), box.end(),
                           [&](const GetItemInfo& i) { return i.dropItemNo == dropItemNo; });
    if (it == box.end()) return false;
    box.erase(it);
    return true;
}

int removeIf(std::vector<GetItemInfo>& box, const std::function<bool(const GetItemInfo&)>& sold,
             const std::function<void(const GetItemInfo&)>& onSold) {
    // Survivors are collected apart, so the box stays whole while the callbacks run. They must not
    // add or remove pieces in it: that would invalidate the loop, and the swap at the end would
    // discard the change.
    std::vector<GetItemInfo> kept;
    kept.reserve(box.size());
    int n = 0;
    for (const GetItemInfo& item : box) {
        if (sold(item)) {
            if (onSold) onSold(item);
            ++n;
        } else {
            kept.push_back(item);
        }
    }
    box.swap(kept);
    return n;
}

// Covers just the fields without a fallback. Party slot, price, date and time are left out because
// fromPlist mends those instead of dropping the piece.
bool isValidPiece(const GetItemInfo& item) {
    return (item.itemKbn == 0 || item.itemKbn == 1) && item.itemRank >= 1 && item.itemRank <= kMaxRank &&
           item.targetCharaNo >= 0 && item.targetCharaNo < kCharaMstCount && item.itemNo >= 0;
}

std::string plistPath() {
    return eng::Files::get()->getWritablePath() + kPlistName;
}

eng::ValueMap toPlist(const std::vector<GetItemInfo>& box) {
    eng::ValueMap list;
    for (size_t i = 0; i < box.size(); ++i) {
        const GetItemInfo& it = box[i];
        eng::ValueMap entry;
        entry["itemKbn"] = eng::Value(it.itemKbn);
        entry["itemNo"] = eng::Value(it.itemNo);
        entry["itemRank"] = eng::Value(it.itemRank);
        entry["targetCharaNo"] = eng::Value(it.targetCharaNo);
        entry["targetPartyNo"] = eng::Value(it.targetPartyNo);
        entry["soldCoin"] = eng::Value(it.soldCoin);
        entry["itemGetDate"] = eng::Value(it.itemGetDate);
        entry["itemGetTime"] = eng::Value(it.itemGetTime);
        // Keys follow the position, so they run from "0" without gaps and a count equal to the box
        // size covers them all.
        list[std::to_string(i)] = eng::Value(entry);
    }
    eng::ValueMap root;
    root[kRootKey] = eng::Value(list);
    return root;
}

std::vector<GetItemInfo> fromPlist(const eng::ValueMap& root, int count,
                                   const std::function<int32_t()>& nextId) {
    std::vector<GetItemInfo> box;
    if (count <= 0) return box;
    auto rootIt = root.find(kRootKey);
    const eng::ValueMap* list = rootIt == root.end() ? nullptr : rootIt->second.mapValue();
    if (!list) {
        eng::log("restoreItemBox: %s has no \"%s\" dictionary; the box stays empty", kPlistName, kRootKey);
        return box;
    }
    // Entries in index order, only those below the stored count.
    std::vector<std::pair<int, const eng::Value*>> entries;
    for (const auto& [key, value] : *list) {
        const int idx = entryIndex(key);
        if (idx < 0) {
            eng::log("restoreItemBox: entry \"%s\" is not an index; dropped", key.c_str());
            continue;
        }
        // A count of 3 admits the indexes 0, 1 and 2.
        if (idx >= count) {
            eng::log("restoreItemBox: entry %d lies past the stored count %d; ignored", idx, count);
            continue;
        }
        // Stores pointers into root rather than copies, so root must stay unchanged until the
        // second loop ends.
        entries.emplace_back(idx, &value);
    }
    // Sorts by number because the keys are text, and text order would put "10" before "2".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [idx, value] : entries) {
        // Tests the pieces kept, not the entries read, so a dropped entry takes no place: with 65
        // entries of which the first 5 are unusable, the other 60 all fit.
        if (static_cast<int>(box.size()) >= kMax) {
            eng::log("restoreItemBox: more than %d pieces; entry %d and later dropped", kMax, idx);
            break;
        }
        const eng::ValueMap* entry = value->mapValue();
        if (!entry) {
            eng::log("restoreItemBox: entry %d is not a dictionary; dropped", idx);
            continue;
        }
        const auto kbn = intField(*entry, "itemKbn");
        const auto no = intField(*entry, "itemNo");
        const auto rank = intField(*entry, "itemRank");
        const auto owner = intField(*entry, "targetCharaNo");
        // Tests for presence, not for zero: kind 0, number 0 and owner 0 are valid values.
        if (!kbn || !no || !rank || !owner) {
            eng::log("restoreItemBox: entry %d lacks an integer kind, number, rank or owner; dropped", idx);
            continue;
        }
        GetItemInfo item;
        item.itemKbn = *kbn;
        item.itemNo = *no;
        item.itemRank = *rank;
        item.targetCharaNo = *owner;
        // Has to run before the price is worked out below, so that the formula only gets a kind,
        // rank and owner within range.
        if (!isValidPiece(item)) {
            eng::log("restoreItemBox: entry %d has kind %d, number %d, rank %d, owner %d; dropped", idx,
                     item.itemKbn, item.itemNo, item.itemRank, item.targetCharaNo);
            continue;
        }
        const auto party = intField(*entry, "targetPartyNo");
        item.targetPartyNo = party.value_or(0);
        if (!party || item.targetPartyNo < 0 || item.targetPartyNo > 2) {
            eng::log("restoreItemBox: entry %d has no party slot 0-2; read as 0", idx);
            item.targetPartyNo = 0;
        }
        // Worked out for each piece, as it replaces both a missing price and one out of range. A
        // stored 0 or 25000 is kept; 25001 is replaced.
        const int32_t price = CommonFormula::getSoldMoneyForBugu(item);
        const auto coin = intField(*entry, "soldCoin");
        item.soldCoin = coin.value_or(price);
        if (!coin || item.soldCoin < 0 || item.soldCoin > 25 * kMaxRank) {
            eng::log("restoreItemBox: entry %d has no usable price; %d", idx, price);
            item.soldCoin = price;
        }
        const auto date = intField(*entry, "itemGetDate");
        const auto time = intField(*entry, "itemGetTime");
        // A field that is simply absent takes its default without a log line; only one that is
        // present but unusable is reported.
        if (entry->count("itemGetDate") && !date)
            eng::log("restoreItemBox: entry %d has an unusable date", idx);
        if (entry->count("itemGetTime") && !time)
            eng::log("restoreItemBox: entry %d has an unusable time", idx);
        item.itemGetDate = date.value_or(kDefaultGetDate);
        item.itemGetTime = time.value_or(kDefaultGetTime);
        // Taken after the last check that can drop an entry, so dropped entries use up no id.
        // Without nextId each piece gets 0, and ids then no longer tell pieces apart for remove().
        item.dropItemNo = nextId ? nextId() : 0;
        box.push_back(item);
    }
    return box;
}

bool save(const std::vector<GetItemInfo>& box, SaveFiles::Snapshot also, eng::Store::Sync sync) {
    // The snapshot is the function's own copy, so the caller's stays as it was; anything it
    // already held under the box's file name or count key is replaced here.
    also.files[kPlistName] = toPlist(box);
    // Has to travel with the file: fromPlist ignores entries at or past the count, so an older,
    // lower count would hide the last pieces.
    also.ints[kCountKey] = static_cast<int>(box.size());
    if (!SaveFiles::commit(also, sync)) {
        eng::log("saveItemBox error!");
        return false;
    }
    eng::log("saveItemBox: %d pieces", static_cast<int>(box.size()));
    return true;
}

std::vector<GetItemInfo> restore(int count, const std::function<int32_t()>& nextId) {
    // Returns before the file is looked for, so an empty box does not log a missing file.
    if (count <= 0) return {};
    const std::string path = plistPath();
    if (!eng::Files::get()->isFileExist(path)) {
        eng::log("restoreItemBox: %s is missing; the box stays empty", path.c_str());
        return {};
    }
    return fromPlist(eng::Files::get()->readPlistMap(path), count, nextId);
}

}  // namespace ItemBox
