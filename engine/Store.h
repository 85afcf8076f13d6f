// Store: key-value store (SQLite, one file in the writable directory).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

// Every read names its default. Writes stay in memory until flush(), which commits the whole
// batch in one transaction. A value read as another type than it was written reads as the default
// (getInt of a key last set with setBool or setString returns def; nothing is converted); a write of
// another type replaces the value and its type. Keys are never removed. Reads come from memory.
// A flush returns true once the batch is on disk (WAL, synchronous=FULL: it survives a kill and a
// power cut); on failure the batch stays pending and the next flush tries it again. A flush with
// Sync::Later writes the batch without syncing it: it survives a kill at once and a power cut from
// the next flush with Sync::Now (which syncs it even when it has nothing of its own to write). A
// flush with Sync::Soon writes the batch and leaves its sync to a thread of the store's, so the
// caller never waits for the disk: it survives a kill at once and a power cut as soon as that sync
// ends (with every batch before it); a flush with Sync::Now waits for it.
class Store {
public:
    // Why the store cannot be written now.
    enum class Problem { None, Full, ReadOnly, NotAFile, Other };

    static Store* get();  // opens "<writable>/store.db" on first use
    // Opens (or reopens) the store at path; a corrupt file is moved aside and the store starts empty.
    // A store that cannot be opened for writing (full disk, read-only directory) is read when it can
    // be read whole and kept in memory; every later flush tries to open it again, and the first one
    // that does writes every value held in memory. A store file that could not be read is never
    // written over.
    bool open(const std::string& path);
    void close();  // drops unflushed writes
    int getInt(const std::string& key, int def) const;
    bool getBool(const std::string& key, bool def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    void setInt(const std::string& key, int v);
    void setBool(const std::string& key, bool v);
    void setString(const std::string& key, const std::string& v);
    enum class Sync { Now, Soon, Later };
    bool flush(Sync sync = Sync::Now);
    // Returns once the syncs of the flushes made with Sync::Soon have ended.
    void settle();
    // Writes only this key's pending value (the others stay pending); true when it is on disk.
    bool flushKey(const std::string& key, Sync sync = Sync::Now);
    bool has(const std::string& key) const;      // written with any type (flushed or not)
    bool pending(const std::string& key) const;  // written since the last flush that succeeded
    const std::string& path() const;
    // Problem::None while the last open or flush succeeded, else why it failed.
    Problem problem() const;
    // The file the damaged store was moved to by the last open; empty when none was.
    const std::string& setAsidePath() const;
    // True when a store file exists that could not be read (what memory holds is not the save).
    bool unread() const;
    // Called with the problem when a flush fails after the store was last written or opened
    // without trouble (once for each run of failures).
    void setOnFailure(std::function<void(Problem)> fn);
    // Called before each batch is written, with whether it is synced (Sync::Now or Soon). Kept across
    // open() and close().
    void setBeforeWrite(std::function<void(bool synced)> fn);
    // The open connection's value of a one-value PRAGMA ("synchronous" reads "2" for FULL,
    // "journal_mode" "wal"); empty when closed or for a name that is not a plain word.
    std::string pragma(const std::string& name) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
