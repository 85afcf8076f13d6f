#include "core/SaveFiles.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/CommonUtils.h"
#include "core/StoreKeys.h"

namespace SaveFiles {

namespace {

std::map<std::string, Check>& checks() {
    static std::map<std::string, Check> m;
    return m;
}

std::string writable(const std::string& name) {
    return eng::Files::get()->getWritablePath() + name;
}
std::string pending(const std::string& name) {
    return writable(name) + ".restoring";
}
// The store key that holds a file's bytes while it is written unsynced.
std::string copyKey(const std::string& name) {
    return StoreKeys::kSaveFileCopyPre + name;
}
void moveIntoPlace(bool flushClear);

// The directory whose renames (files moved beside or into their places) may not be on disk yet;
// empty when none.
std::string& unsyncedDir() {
    static std::string dir;
    return dir;
}

// Before the store writes: renames not yet synced reach the disk first when the write is synced
// (it may hold the values of a commit whose files were moved) or clears the journal (a power cut
// must not keep the clear and lose a file moved into place). A directory that cannot be synced does
// not hold the write back: the store's batch is what a kill must not lose.
void syncRenamesFirst(bool synced) {
    std::string& dir = unsyncedDir();
    if (dir.empty()) return;
    eng::Store* store = eng::Store::get();
    const bool clears = store->pending(StoreKeys::kRestoreJournal) &&
                        store->getString(StoreKeys::kRestoreJournal, "").empty();
    if (!synced && !clears) return;
    if (!eng::Files::get()->syncDirectory(dir))
        eng::log("SaveFiles: the files moved in %s may not be on disk before the store", dir.c_str());
    dir.clear();
}

void noteRenames() {
    unsyncedDir() = eng::Files::get()->getWritablePath();
    eng::Store::get()->setBeforeWrite(syncRenamesFirst);
}

}  // namespace

const std::vector<File>& all() {
    static const std::vector<File> files = {
        {"tacticsData.plist", "tacticsList", StoreKeys::kExistTactics},
        {"orderAbleInfo.plist", "orderAbleList", StoreKeys::kExistOrderAble},
        {"dropItemListData.plist", "dropItemListMap", StoreKeys::kDropItemDataCnt, true},
        {"drillMonsterData.plist", "drillMonsterListMap", StoreKeys::kDrillMonsterDataExist},
        {"enseiData.plist", "enseiListMap", StoreKeys::kEnseiDataExistFlg},
    };
    return files;
}

void setCheck(const std::string& fileName, Check check) {
    checks()[fileName] = std::move(check);
}

bool readsBack(const std::string& fileName, const eng::ValueMap& data) {
    auto it = checks().find(fileName);
    return it == checks().end() || !it->second || it->second(data);
}

bool commit(const Snapshot& s, eng::Store::Sync sync) {
    eng::Files* files = eng::Files::get();
    eng::Store* store = eng::Store::get();
    // Files of an earlier commit that could not be moved yet stay listed.
    std::string journal = store->getString(StoreKeys::kRestoreJournal, "");
    auto listed = [&](const std::string& name) { return journal.find(name + "\n") != std::string::npos; };
    std::vector<std::pair<std::string, std::string>> texts;  // the files to write, and their bytes
    for (const auto& [name, content] : s.files) {
        if (name.find_first_of("/\\") != std::string::npos || name.empty()) {
            eng::log("SaveFiles: refused file name %s", name.c_str());
            return false;
        }
        std::string text;
        if (!files->encodePlist(content, pending(name), text)) {
            eng::log("SaveFiles: %s could not be written; nothing saved", name.c_str());
            return false;
        }
        // A file already in place with these very bytes (and none of it under way) stays as it is.
        if (!listed(name) && files->getStringFromFile(writable(name)) == text) continue;
        texts.emplace_back(name, std::move(text));
    }
    // Unsynced only where the store holds a synced copy of each file already: the first copy goes
    // with a synced commit (a power cut could otherwise leave the file torn and no copy).
    bool later = sync == eng::Store::Sync::Later;
    for (const auto& [name, text] : texts)
        if (store->getString(copyKey(name), "").empty()) later = false;
    const eng::Store::Sync how = later ? eng::Store::Sync::Later : eng::Store::Sync::Now;
    // The clear of the last commit's journal goes with the next flush; until then the journal on
    // disk may still list files, and a pending file written now would be moved into place at the
    // next start without the values it belongs with. So the clear is written first, alone: values
    // set and not yet flushed belong with this commit.
    if (!texts.empty() && store->pending(StoreKeys::kRestoreJournal) &&
        !store->flushKey(StoreKeys::kRestoreJournal, how)) {
        eng::log("SaveFiles: the store could not be written; nothing saved");
        return false;
    }
    auto dropPending = [&] {
        for (const auto& [n, t] : texts) std::remove(pending(n).c_str());
    };
    for (const auto& [name, text] : texts) {
        // One directory sync below serves every file of the commit; unsynced, the store's copy
        // keeps the bytes instead.
        if (!files->writeFileAtomic(pending(name), text,
                                    later ? eng::Files::SyncDir::Nothing : eng::Files::SyncDir::No)) {
            eng::log("SaveFiles: %s could not be written; nothing saved", name.c_str());
            dropPending();
            return false;
        }
        if (!listed(name)) journal += name + "\n";
    }
    // The pending files are on disk before the journal that names them; unsynced, their copies
    // go with the journal in the store's next synced commit.
    if (!texts.empty() && !later) {
        if (!files->syncDirectory(files->getWritablePath())) {
            eng::log("SaveFiles: the files could not be synced; nothing saved");
            dropPending();
            return false;
        }
        unsyncedDir().clear();
    }
    // A copy, once made, follows every commit of its file: a synced one leaves it holding the synced
    // bytes, so the next unsynced commit needs no synced first copy.
    for (const auto& [name, text] : texts)
        if (sync == eng::Store::Sync::Later || !store->getString(copyKey(name), "").empty())
            store->setString(copyKey(name), text);
    for (const auto& [k, v] : s.ints) store->setInt(k, v);
    for (const auto& [k, v] : s.strings) store->setString(k, v);
    for (const auto& [k, v] : s.bools) store->setBool(k, v);
    store->setString(StoreKeys::kRestoreJournal, journal);
    if (!store->flush(how)) {
        eng::log("SaveFiles: the store could not be written; the save is not complete");
        return false;
    }
    // The clear waits for the next flush (in this process: the next commit writes it first); a
    // kill before it leaves listed names without pending files, which the next start clears.
    moveIntoPlace(false);
    return true;
}

bool saveGuarded(const std::string& fileName, const eng::ValueMap& whole) {
    for (const File& f : all()) {
        if (f.name != fileName) continue;
        Snapshot s;
        s.files[f.name] = whole;
        if (!f.countGuard) s.bools[f.guardKey] = true;
        return commit(s);
    }
    eng::log("SaveFiles: %s is no save file", fileName.c_str());
    return false;
}

namespace {

// Moves the listed pending files into place and removes unlisted ones; clears the journal once
// every listed file is in place, flushed now (`flushClear`) or with the next flush.
void moveIntoPlace(bool flushClear) {
    eng::Store* store = eng::Store::get();
    const std::string journal = store->getString(StoreKeys::kRestoreJournal, "");
    bool moved = true;
    for (const File& f : all()) {
        const std::string from = pending(f.name);
        if (!std::filesystem::exists(from)) continue;
        const bool listed = journal.find(f.name + "\n") != std::string::npos;
        if (listed) {
            std::error_code ec;
            std::filesystem::rename(from, writable(f.name), ec);
            if (ec) {
                eng::log("SaveFiles: %s could not be moved into place: %s", f.name.c_str(),
                         ec.message().c_str());
                moved = false;  // kept for the next launch
            } else if (store->getString(copyKey(f.name), "").empty()) {
                noteRenames();  // a file with a copy in the store needs no sync of its move
            }
        } else {
            eng::log("SaveFiles: %s of an interrupted save removed", f.name.c_str());
            std::remove(from.c_str());
        }
    }
    if (!journal.empty() && moved) {
        store->setString(StoreKeys::kRestoreJournal, "");
        if (flushClear) store->flush();
    }
}

}  // namespace

void recover() {
    moveIntoPlace(true);
    // A file written unsynced that does not hold its copy's bytes lost them to a power cut, or
    // kept newer ones than the store did: it is written again as the store's last commit had it.
    eng::Store* store = eng::Store::get();
    eng::Files* files = eng::Files::get();
    for (const File& f : all()) {
        const std::string copy = store->getString(copyKey(f.name), "");
        if (copy.empty() || files->getStringFromFile(writable(f.name)) == copy) continue;
        if (files->writeFileAtomic(writable(f.name), copy))
            eng::log("SaveFiles: %s written again from the store's copy", f.name.c_str());
        else
            eng::log("SaveFiles: %s could not be written again from the store's copy", f.name.c_str());
    }
}

std::vector<std::string> keepDamaged() {
    eng::Store* store = eng::Store::get();
    std::vector<std::string> copied;
    for (const File& f : all()) {
        const bool guarded =
            f.countGuard ? store->getInt(f.guardKey, 0) > 0 : store->getBool(f.guardKey, false);
        const std::string path = writable(f.name);
        std::error_code ec;
        if (!guarded || !std::filesystem::is_regular_file(path, ec)) continue;
        const eng::ValueMap whole = eng::Files::get()->readPlistMap(path);
        auto root = whole.find(f.root);
        const eng::ValueMap* data = root != whole.end() ? root->second.mapValue() : nullptr;
        if (data && readsBack(f.name, *data)) continue;
        const std::string bytes = eng::Files::get()->getStringFromFile(path);
        bool kept = false;  // these bytes were copied aside before
        const std::string prefix = f.name + ".corrupt-";
        for (const auto& e : std::filesystem::directory_iterator(eng::Files::get()->getWritablePath(), ec)) {
            const std::string n = e.path().filename().string();
            if (n.compare(0, prefix.size(), prefix) == 0 &&
                eng::Files::get()->getStringFromFile(e.path().string()) == bytes) {
                kept = true;
                break;
            }
        }
        if (kept) continue;
        std::string aside = path + ".corrupt-" + std::to_string(eng::Clock::now());
        for (int n = 1; std::filesystem::exists(aside, ec); ++n)
            aside = path + ".corrupt-" + std::to_string(eng::Clock::now()) + "-" + std::to_string(n);
        if (!eng::Files::get()->writeFileAtomic(aside, bytes)) {
            eng::log("SaveFiles: %s cannot be read and could not be copied aside", f.name.c_str());
            continue;
        }
        eng::log("SaveFiles: %s cannot be read; copied to %s", f.name.c_str(), aside.c_str());
        copied.push_back(f.name);
    }
    return copied;
}

}  // namespace SaveFiles
