// The five structured save files (property lists in the writable directory), each guarded by a
// store key that says it holds the player's data, and the commit that writes files and store values
// in one step (a restored game, a gacha pull into the item box) so that a kill at any moment
// leaves either the old state or the new one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace SaveFiles {

struct File {
    std::string name;  // e.g. "tacticsData.plist"
    std::string root;  // the dictionary under which the file holds its data
    // The store key that says the file holds data: a boolean, or (countGuard) a count above 0.
    std::string guardKey;
    bool countGuard = false;
};

// The five files in their fixed order: tactics, order enable flags, item box, training monsters,
// expeditions.
const std::vector<File>& all();

// Whether a file's data (the dictionary under its root) reads back through the file's own reader.
// Until a subsystem installs one, a file's data must only be a dictionary.
using Check = std::function<bool(const eng::ValueMap& data)>;
void setCheck(const std::string& fileName, Check check);
bool readsBack(const std::string& fileName, const eng::ValueMap& data);

// What to put in place in one step: store values and whole file contents ({root: data}).
struct Snapshot {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, eng::ValueMap> files;  // file name -> whole file
};

// Writes the snapshot: the files first beside their places ("<name>.restoring"), then every store
// value (with any value already set and not yet flushed) and a journal entry in one flush, then the
// files moved into place and the journal cleared (written with the next flush, at the latest before
// the next commit writes a file; the moves reach the disk before it). False when a file could not
// be written (nothing of the snapshot set in the store) or the flush failed (the batch stays
// pending, as every flush). With Sync::Later nothing is synced: the files' bytes are kept in the
// store beside the values (key_save_file_copy_<name>), so the commit survives a kill at once and a
// power cut from the store's next synced flush on, whoever makes it (one sync for a whole floor's
// saves). Only a file's first copy is written synced; a synced commit of the file keeps its copy
// (when it has one) at the bytes it writes.
bool commit(const Snapshot& s, eng::Store::Sync sync = eng::Store::Sync::Now);
// Writes one of the files whole ({root: data}) with its guard set, in one step (commit) with every
// store value set and not yet flushed, such as the price paid for what the file now holds. False
// when the file or the store could not be written.
bool saveGuarded(const std::string& fileName, const eng::ValueMap& whole);
// At the launch, before anything reads the store: completes a commit that a kill interrupted after
// its flush, or removes the files of one interrupted before it; a file with a copy in the store
// that does not hold the copy's bytes (a power cut after unsynced commits) is written from it.
void recover();
// At the launch: each file whose guard says it holds data but that cannot be read (not a property
// list, or data its reader refuses) is copied aside as "<name>.corrupt-<time>" before a save
// replaces it, once for the same bytes. Returns the names of the files copied now.
std::vector<std::string> keepDamaged();

}  // namespace SaveFiles
