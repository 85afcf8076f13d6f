// Key-value store on SQLite.
//
// One table, kv(key, type, value). Every value lives in memory from open() on, so reads never touch
// the database; set*() marks the key dirty and flush() writes the dirty keys in one transaction.
//
// Durability: journal_mode=WAL with synchronous=FULL. A commit appends the batch to the WAL and
// fsyncs the WAL before COMMIT returns (and SQLite fsyncs the directory when the WAL is created), so a
// flushed batch is on disk and survives a power cut; a batch cut off half way fails its checksum
// and is ignored on recovery, so it vanishes whole. Checkpoints fsync the database before the WAL is
// reused. (WAL with synchronous=NORMAL would lose the last batches on a power cut; DELETE+FULL is as
// safe but needs several fsyncs per flush.) A flush with Sync::Later commits with NORMAL: a kill
// keeps it, a power cut may take it (whole) until the next FULL commit syncs the WAL. Sync::Soon
// commits with NORMAL too and has a thread fdatasync the WAL right after, which is what FULL would
// have done before COMMIT returned. The WAL is checkpointed only before a synced commit (Now or
// Soon), once it holds kCheckpointFrames pages: the checkpoint's syncs go with a commit that syncs
// anyway, and unsynced commits never sync.
#include "Store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Base.h"
#include "Clock.h"
#include "Files.h"

namespace eng {

namespace {

enum class Kind : int { Int = 0, Bool = 1, Text = 2 };

// SQLite's own automatic checkpoint size.
constexpr int kCheckpointFrames = 1000;

struct Entry {
    Kind kind = Kind::Int;
    int32_t i = 0;  // Int and Bool
    std::string s;  // Text
    bool dirty = false;
    bool fresh = false;  // made by a write, not yet given a value
};

bool fileExists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool regularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Why a store at path could not be opened or written, from the SQLite code and the system error.
Store::Problem classify(int rc, int sysErr, const std::string& path) {
    using P = Store::Problem;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return P::NotAFile;
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL || sysErr == ENOSPC || sysErr == EFBIG || sysErr == EDQUOT) return P::Full;
    if (primary == SQLITE_READONLY || sysErr == EACCES || sysErr == EROFS || sysErr == EPERM)
        return P::ReadOnly;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (::access(dir.c_str(), W_OK) != 0) return P::ReadOnly;
    struct statvfs vfs;
    if (::statvfs(dir.c_str(), &vfs) == 0 && vfs.f_bavail == 0) return P::Full;
    return P::Other;
}

// A path as a file: URI (the characters a URI gives a meaning to are escaped).
std::string fileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Errors that mean the file itself is damaged or is not our database (as opposed to a locked,
// unreadable or full disk, where moving the file aside would lose a good save).
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

// The log takes one line per call; quick_check may answer with several.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.size() > 300) s = s.substr(0, 300) + "...";
    return s;
}

// Syncs files on a thread of its own, so that a commit with Sync::Soon does not wait for the disk.
// One for the process; its thread starts with the first request and then waits for the next. A
// forked child starts without the thread, so the child makes one of its own.
class BackgroundSync {
public:
    static BackgroundSync& get() {
        static BackgroundSync* one = [] {
            auto* s = new BackgroundSync;  // never destroyed: the thread may outlive static objects
            ::pthread_atfork([] { one->mutex_.lock(); }, [] { one->mutex_.unlock(); },
                             [] {
                                 one->running_ = false;
                                 one->synced_ = one->asked_;
                                 one->paths_.clear();
                                 one->mutex_.unlock();
                             });
            return s;
        }();
        return *one;
    }

    // Syncs the file at path after every write made to it before this call.
    void ask(const std::string& path) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
            ++asked_;
            if (!running_) {
                running_ = true;
                std::thread([this] { run(); }).detach();
            }
        }
        wake_.notify_one();
    }

    // The error of the first sync of path that failed since the last call (0 when none did), once
    // the syncs asked so far have ended (`wait`) or as things stand.
    int failure(const std::string& path, bool wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait) done_.wait(lock, [this] { return synced_ >= asked_; });
        auto it = errors_.find(path);
        if (it == errors_.end()) return 0;
        const int e = it->second;
        errors_.erase(it);
        return e;
    }

private:
    BackgroundSync() = default;

    [[noreturn]] void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return asked_ > synced_; });
            const uint64_t upTo = asked_;
            std::vector<std::string> paths;
            paths.swap(paths_);
            lock.unlock();
            std::vector<std::pair<std::string, int>> failed;
            for (const std::string& p : paths) {
                const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::fdatasync(fd) != 0) failed.emplace_back(p, errno ? errno : EIO);
                if (fd >= 0) ::close(fd);
            }
            lock.lock();
            synced_ = upTo;
            for (const auto& [p, e] : failed) errors_.try_emplace(p, e);
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::string> paths_;  // to sync with the next round
    std::map<std::string, int> errors_;
    uint64_t asked_ = 0, synced_ = 0;
    bool running_ = false;  // the thread was started in this process
};

}  // namespace

struct Store::Impl {
    std::string path;
    sqlite3* db = nullptr;
    // Statements of a flush, prepared once per connection.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    std::unordered_map<std::string, Entry> values;
    std::vector<std::string> dirty;  // keys in the order they were first changed since the last flush

    bool openCalled = false;
    Store::Problem problem = Store::Problem::None;
    std::string asidePath;
    bool unreadFile = false;  // a store file exists that could not be read
    bool failing = false;     // the last open or flush failed
    std::function<void(Store::Problem)> onFailure;
    std::function<void(bool)> beforeWrite;
    bool fullSync = true;     // the connection's synchronous setting is FULL (else NORMAL)
    bool unsynced = false;    // a batch was written without a sync since the last synced one
    std::string unsyncedKey;  // a key of that batch, written again when a synced flush has none
    int lastRc = SQLITE_OK;   // of the last failure
    int lastSysErr = 0;
    int walFrames = 0;  // pages in the WAL after the last commit

    ~Impl() { closeDb(); }

    // The entry a write goes to (a fresh one is marked so that the write never counts as a no-op).
    Entry& slot(const std::string& key) {
        auto [it, inserted] = values.try_emplace(key);
        it->second.fresh = inserted;
        return it->second;
    }

    void markDirty(const std::string& key, Entry& e) {
        e.fresh = false;
        if (!e.dirty) {
            e.dirty = true;
            dirty.push_back(key);
        }
    }

    // Writes the values of these keys in one transaction: synced before it returns (Now), by the
    // background sync right after (Soon) or not at all (Later); false (with a log line) when it
    // failed.
    bool write(const std::vector<std::string>& keys, Store::Sync how) {
        if (!db) {
            log("Store: flush of %zu keys failed: %s is not open", keys.size(), path.c_str());
            return false;
        }
        // After a background sync that failed, the commit syncs itself: a disk that cannot sync
        // fails it, and the caller hears of it.
        if (how == Store::Sync::Soon && backgroundFailed(false)) how = Store::Sync::Now;
        const bool synced = how != Store::Sync::Later;  // on the disk for good now or in a moment
        const bool full = how == Store::Sync::Now;
        if (beforeWrite) beforeWrite(synced);
        // NORMAL in WAL mode: the commit reaches the file without a sync (a kill keeps it, a power
        // cut may take it whole); the next FULL commit or background sync syncs the WAL and with it
        // every earlier commit.
        if (fullSync != full) {
            if (const int rc = exec(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
                rc != SQLITE_OK) {
                noteError(rc);
                log("Store: flush failed (synchronous): %s", err());
                return false;
            }
            fullSync = full;
        }
        if (synced && walFrames >= kCheckpointFrames) checkpoint();
        if (const int rc = run(begin, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
            noteError(rc);
            log("Store: flush failed (begin): %s", err());
            return false;
        }
        int rc = prepared(upsert, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)");
        sqlite3_stmt* st = upsert;
        for (size_t n = 0; rc == SQLITE_OK && n < keys.size(); ++n) {
            const std::string& key = keys[n];
            const Entry& e = values.at(key);
            sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 2, int(e.kind));
            if (e.kind == Kind::Text)
                sqlite3_bind_text(st, 3, e.s.data(), int(e.s.size()), SQLITE_STATIC);
            else
                sqlite3_bind_int(st, 3, e.i);
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) rc = sqlite3_reset(st);
        }
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);  // the bound texts belong to the entries
        }
        if (rc == SQLITE_OK) rc = run(commit, "COMMIT");
        if (rc != SQLITE_OK) {
            // The keys stay dirty: the next flush tries them again.
            noteError(rc);
            log("Store: flush of %zu keys failed: %s", keys.size(), err());
            run(rollback, "ROLLBACK");
            return false;
        }
        unsynced = !synced;
        unsyncedKey = keys.back();
        if (how == Store::Sync::Soon) BackgroundSync::get().ask(path + "-wal");
        return true;
    }

    // Waits for the background syncs; a failed one leaves its batches to the next synced flush.
    void settle() { backgroundFailed(true); }

    // Whether a background sync failed since the last look (after the syncs asked so far have ended
    // when `wait`): logged, and its batches left to the next synced flush.
    bool backgroundFailed(bool wait) {
        const int e = BackgroundSync::get().failure(path + "-wal", wait);
        if (!e) return false;
        log("Store: the log of %s could not be synced: %s", path.c_str(), std::strerror(e));
        unsynced = true;
        return true;
    }

    // Copies the WAL into the database (without waiting for anyone); a failure only leaves the WAL
    // longer.
    void checkpoint() {
        int frames = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        if (rc != SQLITE_OK)
            log("Store: checkpoint of %s failed: %s", path.c_str(), err());
        else if (frames == copied)
            walFrames = 0;
    }

    void noteError(int rc) {
        lastRc = rc;
        lastSysErr = db ? sqlite3_system_errno(db) : errno;
    }

    // A failed open or flush: the problem, told once for each run of failures.
    bool failed() {
        problem = classify(lastRc, lastSysErr, path);
        if (!failing) {
            failing = true;
            if (onFailure) onFailure(problem);
        }
        return false;
    }

    void succeeded() {
        failing = false;
        problem = Store::Problem::None;
    }

    // Reads a store that cannot be opened for writing, without touching it (no lock, no WAL
    // index), when that read is the whole save: a WAL that holds commits would be skipped, so then
    // the file counts as unread.
    void readWithoutWriting() {
        struct stat wal;
        if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
            log("Store: %s has commits in its WAL that cannot be read without writing", path.c_str());
            unreadFile = true;
            return;
        }
        sqlite3* ro = nullptr;
        std::string why;
        bool ok = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &ro,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
        if (ok) {
            std::swap(db, ro);
            int rc = SQLITE_OK;
            ok = tableLayout(why) == 1 && loadRows(rc, why);
            std::swap(db, ro);
        }
        sqlite3_close_v2(ro);
        if (!ok) {
            values.clear();
            unreadFile = true;
            log("Store: %s cannot be read either (%s)", path.c_str(), oneLine(why).c_str());
            return;
        }
        log("Store: %s read (%zu keys); it is written once it can be", path.c_str(), values.size());
    }

    // Opens the store for writing again after a failed open; every value held is then written.
    bool reopen() {
        if (unreadFile && fileExists(path)) {
            lastRc = SQLITE_CANTOPEN, lastSysErr = 0;
            if (!failing) log("Store: %s exists and could not be read; it is not written over", path.c_str());
            return false;
        }
        auto kept = std::move(values);
        values.clear();
        int rc = SQLITE_OK;
        std::string why;
        if (!tryOpen(rc, why)) {
            noteError(rc);
            closeDb();
            values = std::move(kept);
            return false;
        }
        // What memory holds is what the file held (or it held nothing) and every change since.
        values = std::move(kept);
        dirty.clear();
        for (auto& [key, e] : values) {
            e.dirty = true;
            dirty.push_back(key);
        }
        unreadFile = false;
        log("Store: %s opened again; %zu keys to write", path.c_str(), dirty.size());
        return true;
    }

    void closeDb() {
        settle();
        for (sqlite3_stmt** st : {&begin, &upsert, &commit, &rollback}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // The statement kept in `st`, prepared on first use; SQLite code.
    int prepared(sqlite3_stmt*& st, const char* sql) {
        if (st) return SQLITE_OK;
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    }

    // Runs a kept statement without results to its end; SQLite code (SQLITE_OK when done).
    int run(sqlite3_stmt*& st, const char* sql) {
        int rc = prepared(st, sql);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(st);
        const int reset = sqlite3_reset(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return reset == SQLITE_OK ? SQLITE_OK : reset;
        return rc;
    }

    // Runs SQL without results; returns the SQLite code.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    const char* err() const { return db ? sqlite3_errmsg(db) : "no database"; }

    // The kv table as this store makes it: column, declared type, not null, primary key.
    // Anything else (another program's table, one without the primary key, where every flush
    // would add rows) is a foreign layout. Returns 1 ours, 0 no kv table, -1 foreign, -2 error.
    int tableLayout(std::string& why) {
        struct Col {
            const char* name;
            const char* type;
            int notNull, pk;
        };
        static const Col ours[] = {{"key", "TEXT", 1, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 0, 0}};
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr) != SQLITE_OK) {
            why = std::string("layout: ") + err();
            return -2;
        }
        int n = 0, rc;
        bool same = true;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto text = [&](int c) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                return std::string(t ? t : "");
            };
            if (n < 3) {
                const Col& c = ours[n];
                same = same && text(1) == c.name && text(2) == c.type &&
                       sqlite3_column_int(st, 3) == c.notNull && sqlite3_column_int(st, 5) == c.pk;
            }
            ++n;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            why = std::string("layout: ") + err();
            return -2;
        }
        if (n == 0) return 0;
        if (n != 3 || !same) {
            why = "its kv table has a foreign layout";
            return -1;
        }
        return 1;
    }

    // Opens the file and loads every row. rc receives the failing SQLite code.
    bool tryOpen(int& rc, std::string& why) {
        struct stat before;
        const bool existed = ::stat(path.c_str(), &before) == 0;
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = std::string("open: ") + err();
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // quick_check reads every page: a damaged file is found now, not in the middle of a game.
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (!r || std::strcmp(r, "ok") != 0) {
                    why = std::string("quick_check: ") + (r ? r : "?");
                    sqlite3_finalize(st);
                    rc = SQLITE_CORRUPT;
                    return false;
                }
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            why = std::string("quick_check: ") + err();
            return false;
        }
        const int layout = tableLayout(why);
        if (layout == -2) {
            rc = SQLITE_ERROR;
            return false;
        }
        if (layout == -1) {
            rc = SQLITE_NOTADB;
            return false;
        }
        if (layout == 0 && existed) {
            if (before.st_size == 0)
                log("Store: %s is an empty file; starting a new store", path.c_str());
            else
                log("Store: %s holds no kv table; starting a new store", path.c_str());
        }
        if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK ||
            (rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK ||
            (rc = exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                       "value) WITHOUT ROWID")) != SQLITE_OK) {
            why = std::string("setup: ") + err();
            return false;
        }
        fullSync = true;
        // Replaces the automatic checkpoint: write() checkpoints before a synced commit.
        sqlite3_wal_hook(
            db,
            [](void* self, sqlite3*, const char*, int frames) {
                static_cast<Impl*>(self)->walFrames = frames;
                return SQLITE_OK;
            },
            this);
        walFrames = 0;
        return loadRows(rc, why);
    }

    // Loads every row of the kv table into memory.
    bool loadRows(int& rc, std::string& why) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = std::string("load: ") + err();
            return false;
        }
        int skipped = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            int kind = sqlite3_column_int(st, 1);
            int vt = sqlite3_column_type(st, 2);
            if (!k) {
                ++skipped;
                continue;
            }
            Entry e;
            if ((kind == int(Kind::Int) || kind == int(Kind::Bool)) && vt == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(st, 2);
                if (v < INT32_MIN || v > INT32_MAX || (kind == int(Kind::Bool) && v != 0 && v != 1)) {
                    ++skipped;
                    continue;
                }
                e.kind = Kind(kind);
                e.i = int32_t(v);
            } else if (kind == int(Kind::Text) && vt == SQLITE_TEXT) {
                e.kind = Kind::Text;
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                e.s.assign(t ? t : "", size_t(sqlite3_column_bytes(st, 2)));
            } else {
                ++skipped;
                continue;
            }
            values.emplace(k, std::move(e));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            why = std::string("load: ") + err();
            values.clear();
            return false;
        }
        if (skipped) log("Store: %s: skipped %d malformed rows", path.c_str(), skipped);
        rc = SQLITE_OK;
        return true;
    }

    // Moves the damaged database (and its WAL or journal) aside so that nothing of it is lost.
    void setAside() {
        std::string base = path + ".corrupt-" + std::to_string(Clock::now());
        std::string aside = base;
        for (int n = 1; fileExists(aside); ++n) aside = base + "-" + std::to_string(n);
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            log("Store: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
            return;
        }
        asidePath = aside;
        // A stale WAL or hot journal next to a fresh database would be replayed into it.
        for (const char* ext : {"-wal", "-journal"}) {
            if (fileExists(path + ext)) ::rename((path + ext).c_str(), (aside + ext).c_str());
        }
        ::unlink((path + "-shm").c_str());
        log("Store: damaged database moved to %s; starting empty", aside.c_str());
    }
};

Store* Store::get() {
    static Store store;
    if (!store.impl_ || !store.impl_->openCalled) store.open(Files::get()->getWritablePath() + "store.db");
    return &store;
}

bool Store::open(const std::string& path) {
    close();
    auto onFailure = impl_ ? impl_->onFailure : nullptr;
    auto beforeWrite = impl_ ? impl_->beforeWrite : nullptr;
    // A damaged store set aside by an open of the same path just before stays reported.
    std::string asideBefore = impl_ && impl_->path == path ? impl_->asidePath : "";
    impl_ = std::make_shared<Impl>();
    impl_->onFailure = std::move(onFailure);
    impl_->beforeWrite = std::move(beforeWrite);
    impl_->asidePath = std::move(asideBefore);
    impl_->path = path;
    impl_->openCalled = true;
    int rc = SQLITE_OK;
    std::string why;
    Impl& m = *impl_;
    if (m.tryOpen(rc, why)) return true;
    m.noteError(rc);
    m.closeDb();
    m.values.clear();
    if (!isDamage(rc) || !fileExists(path)) {
        m.failed();
        log("Store: cannot open %s (%s); changes will not be saved", path.c_str(), oneLine(why).c_str());
        if (regularFile(path)) m.readWithoutWriting();
        return false;
    }
    log("Store: %s is damaged (%s)", path.c_str(), oneLine(why).c_str());
    m.setAside();
    if (m.tryOpen(rc, why)) return true;
    m.noteError(rc);
    m.closeDb();
    m.values.clear();
    m.failed();
    log("Store: cannot open %s after setting it aside (%s)", path.c_str(), oneLine(why).c_str());
    if (regularFile(path)) m.unreadFile = true;
    return false;
}

void Store::close() {
    if (!impl_) return;
    if (!impl_->dirty.empty()) log("Store: closing with %zu unsaved keys", impl_->dirty.size());
    std::string p = impl_->path;
    auto onFailure = std::move(impl_->onFailure);
    auto beforeWrite = std::move(impl_->beforeWrite);
    std::string aside = std::move(impl_->asidePath);
    impl_ = std::make_shared<Impl>();
    impl_->path = p;
    impl_->onFailure = std::move(onFailure);
    impl_->beforeWrite = std::move(beforeWrite);
    impl_->asidePath = std::move(aside);
}

int Store::getInt(const std::string& key, int def) const {
    if (!impl_) return def;
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && it->second.kind == Kind::Int ? it->second.i : def;
}

bool Store::getBool(const std::string& key, bool def) const {
    if (!impl_) return def;
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && it->second.kind == Kind::Bool ? it->second.i != 0 : def;
}

std::string Store::getString(const std::string& key, const std::string& def) const {
    if (!impl_) return def;
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && it->second.kind == Kind::Text ? it->second.s : def;
}

void Store::setInt(const std::string& key, int v) {
    if (!impl_) impl_ = std::make_shared<Impl>();
    Entry& e = impl_->slot(key);
    if (e.kind == Kind::Int && e.i == v && !e.fresh) return;
    e.kind = Kind::Int, e.i = v, e.s.clear();
    impl_->markDirty(key, e);
}

void Store::setBool(const std::string& key, bool v) {
    if (!impl_) impl_ = std::make_shared<Impl>();
    Entry& e = impl_->slot(key);
    if (e.kind == Kind::Bool && e.i == int(v) && !e.fresh) return;
    e.kind = Kind::Bool, e.i = v, e.s.clear();
    impl_->markDirty(key, e);
}

void Store::setString(const std::string& key, const std::string& v) {
    if (!impl_) impl_ = std::make_shared<Impl>();
    Entry& e = impl_->slot(key);
    if (e.kind == Kind::Text && e.s == v && !e.fresh) return;
    e.kind = Kind::Text, e.i = 0, e.s = v;
    impl_->markDirty(key, e);
}

bool Store::flush(Sync sync) {
    if (!impl_) return false;
    Impl& m = *impl_;
    if (!m.db && (!m.openCalled || !m.reopen())) return m.openCalled ? m.failed() : false;
    if (m.dirty.empty()) {
        // Nothing to write, but the batches before are synced: those of the background sync by
        // waiting for it, unsynced ones with a key of theirs.
        if (sync == Sync::Now) m.settle();
        if (sync != Sync::Later && m.unsynced && m.values.count(m.unsyncedKey) &&
            !m.write({m.unsyncedKey}, sync))
            return m.failed();
        m.succeeded();
        return true;
    }
    if (!m.write(m.dirty, sync)) return m.failed();
    for (const std::string& key : m.dirty) m.values.at(key).dirty = false;
    m.dirty.clear();
    m.succeeded();
    return true;
}

void Store::settle() {
    if (impl_) impl_->settle();
}

bool Store::flushKey(const std::string& key, Sync sync) {
    if (!impl_) return false;
    Impl& m = *impl_;
    if (!m.db && (!m.openCalled || !m.reopen())) return m.openCalled ? m.failed() : false;
    auto it = m.values.find(key);
    if (it == m.values.end() || !it->second.dirty) return true;
    if (!m.write({key}, sync)) return m.failed();
    it->second.dirty = false;
    m.dirty.erase(std::find(m.dirty.begin(), m.dirty.end(), key));
    return true;
}

bool Store::has(const std::string& key) const {
    return impl_ && impl_->values.count(key) != 0;
}

bool Store::pending(const std::string& key) const {
    if (!impl_) return false;
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && it->second.dirty;
}

std::string Store::pragma(const std::string& name) const {
    if (!impl_ || !impl_->db || name.empty()) return "";
    for (char c : name)
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_')) return "";
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(impl_->db, ("PRAGMA " + name).c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return out;
}

Store::Problem Store::problem() const {
    return impl_ ? impl_->problem : Problem::None;
}

const std::string& Store::setAsidePath() const {
    static const std::string none;
    return impl_ ? impl_->asidePath : none;
}

bool Store::unread() const {
    return impl_ && impl_->unreadFile;
}

void Store::setOnFailure(std::function<void(Problem)> fn) {
    if (!impl_) impl_ = std::make_shared<Impl>();
    impl_->onFailure = std::move(fn);
}

void Store::setBeforeWrite(std::function<void(bool synced)> fn) {
    if (!impl_) impl_ = std::make_shared<Impl>();
    impl_->beforeWrite = std::move(fn);
}

const std::string& Store::path() const {
    static const std::string none;
    return impl_ ? impl_->path : none;
}

}  // namespace eng
