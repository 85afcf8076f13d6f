// Order sets: what a party member does in battle. An order reads "for a target of some kind that
// meets a condition, do an action"; a set is 14 orders in priority order; the player keeps six
// sets with names and gives one to each of the three party rows.
//
// Storage: "tacticsData.plist" in the writable directory once the tactics editor has saved
// (key_exist_tactics), else the package's "defaultOrderSet.csv".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/OrderCodes.h"

constexpr int kOrderCount = 14;     // orders per set
constexpr int kTacticsCount = 6;    // sets
constexpr int kTacticsNameMax = 8;  // characters in a set's name

using OrderSet = std::array<orderInfo, kOrderCount>;
using OrderSets = std::array<OrderSet, kTacticsCount>;

namespace OrderSetStore {

inline constexpr const char* kPlistName = "tacticsData.plist";
inline constexpr const char* kDefaultCsvName = "defaultOrderSet.csv";

// --- the six sets ---
// Every place unset (first four fields -1, enable untouched = false).
OrderSets makeUnsetSets();
// Applies the rows of the default CSV text (by its columns) to every place they name; rows whose
// set or place number is outside 1-6 / 1-14 or whose parts are outside their range are skipped
// and logged. fileName names the file in log lines.
void applyDefaultCsv(OrderSets& sets, const std::string& csvText, const std::string& fileName);
// The package's default sets (every place the CSV does not name stays unset).
OrderSets loadDefaultSets();
// Reads the plist at the full path into the sets (which the caller has cleared). A set present
// but malformed keeps its readable places; a place lacking one of the four entries, or with a
// part outside its range, stays unset (logged). A missing or unreadable file leaves every place
// unset (logged). found[n][k] (when given) tells which places were read.
bool readPlist(const std::string& fullPath, OrderSets& sets,
               std::array<std::array<bool, kOrderCount>, kTacticsCount>* found = nullptr);
// Writes all six sets, all 14 places, unset parts as -1 (enable never written). False on failure.
bool writePlist(const std::string& fullPath, const OrderSets& sets);
// The full path of "tacticsData.plist" in the writable directory.
std::string plistPath();

// The six sets as the game uses them: the plist when key_exist_tactics is true, else the defaults.
OrderSets loadSets();
// Saves the six sets and names: the plist first; only when it was written: key_exist_tactics,
// key_tactics_name_pre_<n> and a flush. False (and nothing stored) when the write failed.
bool saveSets(const OrderSets& sets, const std::array<std::string, kTacticsCount>& names);
// Name of set n: key_tactics_name_pre_<n>, default its default name.
std::string loadSetName(int n);

}  // namespace OrderSetStore
