// The dropped-item box: at most 60 weapon and armour pieces (GetItemInfo, core/Records.h), newest
// first; its sell and sort rules; and its file "dropItemListData.plist" in the writable directory,
// which the battle and the home hub read and write in the same format:
//   root "dropItemListMap" -> { "0" .. "n-1" -> { "itemKbn", "itemNo", "itemRank", "targetCharaNo",
//                                               "targetPartyNo", "soldCoin", "itemGetDate",
//                                               "itemGetTime" (integers) } }
// with key_drop_item_data_cnt = n, written in one step with the file (default -1 = none).
// The running id dropItemNo is not saved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Records.h"
#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "engine/Value.h"

namespace ItemBox {

constexpr int kMax = 60;
inline constexpr const char* kPlistName = "dropItemListData.plist";
inline constexpr const char* kRootKey = "dropItemListMap";
inline constexpr const char* kCountKey = StoreKeys::kDropItemDataCnt;
// Stored when an entry has no date or time of its own.
constexpr int32_t kDefaultGetDate = 20181231;
constexpr int32_t kDefaultGetTime = 235959;
constexpr int32_t kMaxRank = 1000;

// Sell rules (key_drop_item_sold_set): 0 everything; 1 a piece whose rank is not above the owner's
// equipped rank of that kind; any other value (2) a piece more than 30 ranks below it (the merge
// refuses those).
enum SoldRule : int32_t { soldAll = 0, soldNotAbove = 1, soldNoMerge = 2 };
bool isSoldTarget(const GetItemInfo& item, int32_t equippedRank, int32_t rule);

// Sort rules (key_drop_item_sort_set), stable: 0 owner, kind, rank descending; 1 rank descending,
// owner, kind; any other value (2) newest first by date and time.
enum SortRule : int32_t { sortChara = 0, sortRank = 1, sortNewest = 2 };
void sort(std::vector<GetItemInfo>& box, int32_t rule);

// Puts the piece at the front; past kMax pieces the last one leaves. Returns true when one left.
bool pushFront(std::vector<GetItemInfo>& box, const GetItemInfo& item);
// Removes the piece with that running id; false when there is none.
bool remove(std::vector<GetItemInfo>& box, int32_t dropItemNo);
// Removes every piece for which sold(piece) is true, in box order, calling onSold for each.
// Returns the number removed.
int removeIf(std::vector<GetItemInfo>& box, const std::function<bool(const GetItemInfo&)>& sold,
             const std::function<void(const GetItemInfo&)>& onSold);

// A piece read from outside (a restored file) is usable: kind 0 or 1, rank 1..1000, owner a
// character 0..34, picture number not negative.
bool isValidPiece(const GetItemInfo& item);

// --- the file ---
// The full path in the writable directory.
std::string plistPath();
eng::ValueMap toPlist(const std::vector<GetItemInfo>& box);
// The pieces of the entries "0" .. count - 1 in order (absent entries skipped), each with a new
// running id from nextId (called once per piece kept). Outside input: at most kMax pieces are
// kept; an entry that is not a dictionary, lacks a field, has a field of another type, or names an
// unknown kind, rank or owner is dropped; a missing or unusable date or time takes the default;
// a party slot outside 0-2 reads as 0 and a price outside 0 .. 25 x 1000 is recomputed. Every
// entry dropped or mended is logged.
std::vector<GetItemInfo> fromPlist(const eng::ValueMap& root, int count,
                                   const std::function<int32_t()>& nextId);
// Writes the box and its count key, with the store values in also, in one step
// (SaveFiles::commit): a kill at any moment leaves the old box and values or the new ones; with
// Sync::Later a power cut too from the store's next synced flush on. False and the log line
// "saveItemBox error!" when the file or the store could not be written.
bool save(const std::vector<GetItemInfo>& box, SaveFiles::Snapshot also = {},
          eng::Store::Sync sync = eng::Store::Sync::Now);
// Reads the file for a stored count (key_drop_item_data_cnt; nothing when it is not above 0).
std::vector<GetItemInfo> restore(int count, const std::function<int32_t()>& nextId);

}  // namespace ItemBox
