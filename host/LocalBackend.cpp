/*
 * Serves the game's backend requests from a SQLite file. BackendService queues jobs for one worker
 * thread, which opens a LocalBackend at the first job and sends the replies back as native calls.
 * LocalBackend::handle picks a branch by request name; a branch checks its arguments before
 * reading them, tests what the caller may act for, then reads or writes. Rights come from the
 * access table, which links players to clients known by the hash of a key kept in their data
 * directory. SQL goes through Stmt, which reuses prepared statements, and Tx, which groups writes
 * that must stand or fall together.
 */
#include "host/LocalBackend.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Base.h"
#include "engine/Director.h"
#include "host/DesktopHost.h"

#define S "Ljava/lang/String;"

namespace host {

namespace {

using eng::HostArgs;
using eng::HostValue;

// --- limits of what a request may carry ---
constexpr size_t kMaxIdBytes = 64;     // user ids, object ids, codes
// Limits count bytes, not characters: a Japanese character usually takes three bytes in UTF-8, so
// 256 bytes hold about 85 of them.
constexpr size_t kMaxTextBytes = 256;  // names and comments
constexpr size_t kMaxPasswordBytes = 128;
constexpr size_t kMaxFileBytes = 16 << 20;
constexpr int kListRows = 70;  // what a list answer holds (the game reads 70)
// Both the length of a member list and the number of members a guild can have, so a full guild
// still fits in one answer.
constexpr int kMemberRows = 50;
constexpr int kRivalRows = 20;
constexpr int kKihuKinds = 5;
constexpr int kMaxDonation = 999999;  // what the game's donation box takes, in one log
// 10671 total souls still belong to league 0, 10672 to league 1. The upload, the offline players
// and the ranking query all split at this value and must agree.
constexpr int kLeagueTop = 10671;     // the most total souls of the lower league
constexpr int kPlayerCells = 77;
// The number of arguments in the updateDBRanking signature registered by the host; the two have to
// change together.
constexpr int kUploadValues = 68;
// A control byte, which plainText refuses, so no uploaded name or comment can contain it and shift
// the cells behind it.
constexpr char kSep = '\x1f';       // joins the cells of a stored row
constexpr int kGuessesAllowed = 5;  // wrong passwords for one cloud ID ...
constexpr int kGuessWindow = 60;    // ... within this many seconds lock it for as long

// --- replies ---
// (Values are moved in: a braced list would copy them, a whole table included.)
BackendReply none(const char* native) {
    return {native, "()V", {}};
}
// The signature has to describe exactly the one value carried, because the native call is looked
// up by name and signature.
BackendReply withValue(const char* native, const char* signature, HostValue v) {
    BackendReply r{native, signature, {}};
    r.args.push_back(std::move(v));
    return r;
}
BackendReply text(const char* native, const std::string& s) {
    return withValue(native, "(" S ")V", HostValue(s));
}
BackendReply cells(const char* native, std::vector<std::string> c) {
    return withValue(native, "([" S ")V", HostValue(HostValue::Texts(std::move(c))));
}
BackendReply rows(const char* native, HostValue::Table t) {
    return withValue(native, "([[" S ")V", HostValue(std::move(t)));
}
std::vector<BackendReply> one(BackendReply r) {
    std::vector<BackendReply> out;
    out.push_back(std::move(r));
    return out;
}
std::vector<BackendReply> dbError() {
    return one(none("dbError"));
}
std::vector<BackendReply> unknownOffice() {
    return one(none("dbUnknownOffice"));
}

// --- SQLite, always with bound parameters ---

// The prepared statements of each connection, kept until it closes: a text is prepared once. A
// statement still in use when its text is asked for again is prepared afresh for that use.
class StmtCache {
public:
    // Handed out by pointer. This is sound because an unordered_map keeps its elements in place
    // when it grows; another container might move them.
    struct Entry {
        sqlite3_stmt* st;
        bool busy;
    };
    // A statement of the text, reset and unbound, and its entry when it goes back with give.
    static sqlite3_stmt* take(sqlite3* db, std::string_view sql, Entry*& entry) {
        // A null entry tells the caller that the statement is its own and must be finalized rather
        // than given back.
        entry = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex());
            auto& byText = all()[db];
            auto it = byText.find(sql);
            if (it != byText.end() && !it->second.busy) {
                // Marked while the lock is still held, so two users asking for the same text
                // cannot both get this statement.
                it->second.busy = true;
                entry = &it->second;
                return it->second.st;
            }
        }
        // Preparing happens outside the lock, since it may have to wait for the database.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            eng::log("LocalBackend: %s", sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(mutex());
        // When the text is already cached but busy, nothing is inserted, entry stays null and the
        // new statement lives for this one use. Otherwise it enters the cache already marked busy.
        auto [it, added] = all()[db].try_emplace(std::string(sql), Entry{st, true});
        if (added) entry = &it->second;
        return st;
    }
    static void give(Entry* entry) {
        // Reset and unbinding come before busy is cleared, so the next user finds a clean
        // statement. The reset also ends the read that an unfinished SELECT would keep open.
        sqlite3_reset(entry->st);
        sqlite3_clear_bindings(entry->st);
        std::lock_guard<std::mutex> lock(mutex());
        entry->busy = false;
    }
    // Before the connection closes.
    static void forget(sqlite3* db) {
        // Has to run before sqlite3_close, which refuses to close a connection that still has
        // statements. It also keeps a later connection at the same address from finding the old
        // ones.
        std::lock_guard<std::mutex> lock(mutex());
        auto it = all().find(db);
        if (it == all().end()) return;
        for (auto& [text, e] : it->second) sqlite3_finalize(e.st);
        all().erase(it);
    }

private:
    // Hashing a string_view lets a lookup run without building a std::string for the SQL text.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ByText = std::unordered_map<std::string, Entry, TextHash, std::equal_to<>>;
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::map<sqlite3*, ByText>& all() {
        static std::map<sqlite3*, ByText> m;
        return m;
    }
};

// One use of a prepared statement, given back or finalized on destruction. When preparing failed,
// binds do nothing and row and exec return false, so callers can chain binds and test only the
// result. Parameters count from 1, columns from 0. Column getters may be used only after row
// returned true, and the object must be gone before its connection closes.
class Stmt {
public:
    Stmt(sqlite3* db, std::string_view sql) { st_ = StmtCache::take(db, sql, entry_); }
    ~Stmt() {
        if (!st_) return;
        if (entry_) {
            StmtCache::give(entry_);
        } else {
            sqlite3_finalize(st_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int i, int64_t v) {
        if (st_) sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Stmt& bind(int i, int v) { return bind(i, int64_t(v)); }
    Stmt& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; callers bind temporaries such as
        // randomId() that are gone before the statement runs.
        if (st_) sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bindBlob(int i, const void* p, size_t n) {
        if (st_) sqlite3_bind_blob(st_, i, p, int(n), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bindNull(int i) {
        if (st_) sqlite3_bind_null(st_, i);
        return *this;
    }
    bool ok() const { return st_ != nullptr; }
    // True while a row is there.
    bool row() { return st_ && sqlite3_step(st_) == SQLITE_ROW; }
    // Runs a statement without rows; true when it did.
    bool exec() {
        if (!st_) return false;
        int rc = sqlite3_step(st_);
        // A row also counts as success, because the statement did run.
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    int64_t i64(int c) { return sqlite3_column_int64(st_, c); }
    int i32(int c) {
        // Stored integers have 64 bits while the game takes 32; a value of 3000000000 is answered
        // as 2147483647 instead of wrapping to a negative number.
        int64_t v = i64(c);
        return int(
            std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    // The column's text, valid until the next step.
    std::string_view view(int c) {
        // The text is fetched before its length, as the fetch may convert the value and change the
        // byte count. NULL gives an empty view.
        const unsigned char* p = sqlite3_column_text(st_, c);
        return p ? std::string_view(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(st_, c)))
                 : std::string_view();
    }
    std::string str(int c) { return std::string(view(c)); }
    std::vector<uint8_t> blob(int c) {
        const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(st_, c));
        // A blob of length zero is reported by SQLite as a null pointer and becomes an empty
        // vector.
        return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(st_, c)) : std::vector<uint8_t>();
    }
    bool isNull(int c) { return sqlite3_column_type(st_, c) == SQLITE_NULL; }

private:
    sqlite3_stmt* st_ = nullptr;
    StmtCache::Entry* entry_ = nullptr;
};

bool execSql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    // Runs a text of several statements in order and stops at the first that fails. Only for fixed
    // texts, since nothing can be bound here.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        eng::log("LocalBackend: %s", err ? err : "error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// A write transaction: commits when told, rolls back otherwise.
class Tx {
public:
    // IMMEDIATE takes the write lock at the start, so what is read inside the transaction cannot
    // be changed by another process before the commit. It fails when the lock is not free within
    // the busy timeout, hence the ok test before any write. Declare it before the statements that
    // use it, so they are reset before a rollback runs.
    explicit Tx(sqlite3* db) : db_(db) { open_ = execSql(db, "BEGIN IMMEDIATE"); }
    ~Tx() {
        if (open_) execSql(db_, "ROLLBACK");
    }
    bool ok() const { return open_; }
    bool commit() {
        if (!open_) return false;
        open_ = false;
        return execSql(db_, "COMMIT");
    }

private:
    sqlite3* db_;
    bool open_;
};

// Also the pattern for schemaIsOurs: a file whose tables have other columns is refused, so adding
// or renaming a column here shuts out existing files unless they are converted first. In players,
// cells stays NULL until the first upload, and user_id may be NULL for many rows despite UNIQUE.
// In office_logs, applied runs from 0 (logged) through 1 (in the guild's stock) to 2 (in the
// member's investment). The access table decides which client may act for which player.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS clients(id INTEGER PRIMARY KEY, key_hash BLOB UNIQUE NOT NULL);
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY, obj_id TEXT UNIQUE NOT NULL, user_id TEXT UNIQUE, name TEXT NOT NULL DEFAULT '',
  cells TEXT, max_floor INTEGER NOT NULL DEFAULT 0, total_soul INTEGER NOT NULL DEFAULT 0,
  league INTEGER NOT NULL DEFAULT 0,
  pvp_rate INTEGER NOT NULL DEFAULT -1, battle_id TEXT UNIQUE, disp_kbn INTEGER NOT NULL DEFAULT 0,
  office_stop INTEGER NOT NULL DEFAULT 0, office_id INTEGER,
  invest0 INTEGER NOT NULL DEFAULT 0, invest1 INTEGER NOT NULL DEFAULT 0, invest2 INTEGER NOT NULL DEFAULT 0,
  invest3 INTEGER NOT NULL DEFAULT 0, invest4 INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS players_floor ON players(league, max_floor DESC);
CREATE INDEX IF NOT EXISTS players_soul ON players(league, total_soul DESC);
CREATE INDEX IF NOT EXISTS players_rate ON players(league, pvp_rate DESC);
CREATE INDEX IF NOT EXISTS players_office ON players(office_id, invest0 DESC);
CREATE TABLE IF NOT EXISTS access(client_id INTEGER NOT NULL, player_id INTEGER NOT NULL,
  PRIMARY KEY(client_id, player_id));
CREATE TABLE IF NOT EXISTS offices(
  id INTEGER PRIMARY KEY, obj_id TEXT UNIQUE NOT NULL, name TEXT NOT NULL, code TEXT UNIQUE NOT NULL,
  comment TEXT NOT NULL DEFAULT '', extra INTEGER NOT NULL DEFAULT 0, create_date TEXT NOT NULL,
  stock0 INTEGER NOT NULL DEFAULT 0, stock1 INTEGER NOT NULL DEFAULT 0, stock2 INTEGER NOT NULL DEFAULT 0,
  stock3 INTEGER NOT NULL DEFAULT 0, stock4 INTEGER NOT NULL DEFAULT 0, created_by INTEGER);
CREATE INDEX IF NOT EXISTS offices_gold ON offices(stock0 DESC);
CREATE TABLE IF NOT EXISTS office_logs(
  id INTEGER PRIMARY KEY, office_id INTEGER NOT NULL, player_id INTEGER NOT NULL, amount INTEGER NOT NULL,
  kind INTEGER NOT NULL, at INTEGER NOT NULL, applied INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS daily(
  id INTEGER PRIMARY KEY, obj_id TEXT UNIQUE NOT NULL, player_id INTEGER NOT NULL, day INTEGER NOT NULL,
  soul_day INTEGER NOT NULL DEFAULT 0, soul_mega INTEGER NOT NULL DEFAULT 0, soul_low INTEGER NOT NULL DEFAULT 0,
  floor_day INTEGER NOT NULL DEFAULT 0, party TEXT NOT NULL DEFAULT '0,0,0', name TEXT NOT NULL DEFAULT '',
  UNIQUE(player_id, day));
CREATE INDEX IF NOT EXISTS daily_day ON daily(day, soul_mega DESC, soul_low DESC);
CREATE TABLE IF NOT EXISTS cloud(
  id INTEGER PRIMARY KEY, obj_id TEXT UNIQUE NOT NULL, player_id INTEGER NOT NULL, user_id TEXT UNIQUE NOT NULL,
  pw_hash TEXT NOT NULL, file_name TEXT NOT NULL, restored INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS files(name TEXT PRIMARY KEY, player_id INTEGER NOT NULL, data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS codes(code TEXT PRIMARY KEY, item_kbn INTEGER NOT NULL, cnt INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS code_uses(code TEXT NOT NULL, client_id INTEGER NOT NULL, PRIMARY KEY(code, client_id));
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS pw_guard(user_id TEXT PRIMARY KEY, fails INTEGER NOT NULL, first_at INTEGER NOT NULL,
  locked_until INTEGER NOT NULL DEFAULT 0);
)sql";

// --- checks of what a request carries ---

// Printable text (no control bytes), at most max bytes; ids must not be empty.
bool plainText(const std::string& s, size_t max) {
    if (s.size() > max) return false;
    // Unsigned, since bytes of UTF-8 above 0x7f would be negative as a signed char and be taken
    // for control bytes.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}
bool idText(const std::string& s) {
    return !s.empty() && plainText(s, kMaxIdBytes);
}
// A name the backend stores a file under: letters, digits, '.', '_', '-'; never a path.
bool remoteFileName(const std::string& s) {
    // A leading dot and ".." are refused along with the empty name, though dots elsewhere are
    // allowed: "save_1.plist" passes, ".plist" and "a..b" do not.
    if (s.empty() || s.size() > 128 || s[0] == '.' || s.find("..") != std::string::npos) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}
// A local path the host may touch: a plain file name directly inside the data directory.
bool localPathIn(const std::string& path, const std::string& dir) {
    // This is a plain prefix test, so dir must end in its own slash. With "/d/" the path
    // "/d/a.plist" passes, "/d/x/a.plist" fails on the second slash, and "/d/" alone fails because
    // no name is left.
    if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
    std::string name = path.substr(dir.size());
    return name.find('/') == std::string::npos && name != "." && name != ".." && plainText(name, 255);
}

// Reads a regular file of the data directory, never through a link (nor a device or a pipe).
bool readLocalFile(const std::string& path, std::vector<uint8_t>& data) {
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer, and O_NOFOLLOW makes it fail
    // when the name is a symbolic link.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        eng::log("LocalBackend: the file to send cannot be opened (%s)", std::strerror(errno));
        return false;
    }
    struct stat st {};
    // The checks look at the opened descriptor, not the path, so they concern the very file that
    // is read. Empty files are refused, as are those above 16777216 bytes.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              uint64_t(st.st_size) <= kMaxFileBytes;
    if (!ok) eng::log("LocalBackend: the file to send is not a regular file of a sendable size");
    if (ok) {
        data.resize(size_t(st.st_size));
        size_t got = 0;
        // A read may return less than asked for, and a signal may interrupt it. If the file shrank
        // meanwhile, read returns 0, the loop ends early and the size test reports failure.
        while (got < data.size()) {
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == data.size();
    }
    ::close(fd);
    return ok;
}
// Writes a file of the data directory whole: a fresh temporary file renamed over the name, so a link
// there is replaced, never followed.
bool writeLocalFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::string tmp = path + ".part";
    ::unlink(tmp.c_str());
    // After the unlink, O_EXCL demands that this call itself creates the file, so the data never
    // goes into something already standing under that name. Mode 0600 leaves it readable by its
    // owner only.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t put = 0;
    while (put < data.size()) {
        ssize_t n = ::write(fd, data.data() + put, data.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += size_t(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name
    // pointing at an incomplete file.
    bool ok = put == data.size() && ::fsync(fd) == 0;
    // close is the left operand so that it runs even when writing failed, and its own error counts
    // as well.
    ok = ::close(fd) == 0 && ok;
    // Renaming within one directory swaps the file in one step: a reader sees the old content or
    // the new, not a mixture. On failure the temporary file is removed and the old one stays.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool argsAre(const HostArgs& a, std::initializer_list<HostValue::Type> types) {
    // Stands first in the argument conditions of handle: the count and types must be settled
    // before an argument is read by index, and the short circuit of || relies on that order.
    if (a.size() != types.size()) return false;
    size_t i = 0;
    for (auto t : types)
        if (a[i++].type() != t) return false;
    return true;
}
constexpr auto T = HostValue::Type::Text;
constexpr auto I = HostValue::Type::Int;
constexpr auto A = HostValue::Type::IntArray;

std::string randomId(size_t n = 10) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    // Drawn from libsodium's generator without bias over the 62 characters. Ten of them give about
    // 8.4e17 ids; the UNIQUE columns turn a repeated one into a failed insert.
    for (size_t i = 0; i < n; ++i) out += alphabet[randombytes_uniform(62)];
    return out;
}

std::string joinCells(const std::vector<std::string>& c) {
    std::string out;
    // Empty cells still get their separator, so position is kept: "a", "", "b" is stored with two
    // separators in a row.
    for (size_t i = 0; i < c.size(); ++i) {
        if (i) out += kSep;
        out += c[i];
    }
    return out;
}
std::string dateText(int64_t now) {
    time_t t = time_t(now);
    tm lt{};
    // The date is in the time zone of the machine that runs the backend.
    localtime_r(&t, &lt);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    return buf;
}

bool plausibleDay(int d) {
    // A day is written as yyyymmdd: 20240315 splits into day 15 by % 100 and month 3 by / 100 %
    // 100. Only the ranges are tested, not the length of the month.
    return d >= 19000101 && d <= 99991231 && d % 100 >= 1 && d % 100 <= 31 && d / 100 % 100 >= 1 &&
           d / 100 % 100 <= 12;
}

// The 77 cells of a ranking row from a checked 68-value upload (cells the backend fills itself
// stay empty here).
std::vector<std::string> cellsFromUpload(const HostArgs& a) {
    // The positions here are those the game reads, and they shift against the upload: values 1 to
    // 10 land in cells 2 to 11, the three short arrays in 14 to 22, the three long ones in 24 to
    // 65. The array sizes are not tested here, so validUpload must have passed, or the caller must
    // build the same shape.
    std::vector<std::string> c(kPlayerCells);
    auto n = [&](int pos) { return std::to_string(a[size_t(pos)].asInt()); };
    for (int pos = 1; pos <= 10; ++pos) c[size_t(pos + 1)] = n(pos);  // souls ... treasures
    c[12] = a[11].asText();
    c[13] = a[12].asText();
    for (int k = 0; k < 3; ++k) {
        c[size_t(14 + k)] = std::to_string(a[13].asIntArray()[size_t(k)]);
        c[size_t(17 + k)] = std::to_string(a[14].asIntArray()[size_t(k)]);
        c[size_t(20 + k)] = std::to_string(a[15].asIntArray()[size_t(k)]);
    }
    for (int m = 0; m < 3; ++m)
        for (int o = 0; o < 14; ++o)
            c[size_t(24 + m * 14 + o)] = std::to_string(a[size_t(16 + m)].asIntArray()[size_t(o)]);
    c[68] = n(21);
    c[69] = n(22);
    c[70] = n(23);
    // This copy of the rate is replaced by the pvp_rate column when the row is read, because
    // updateBattleId changes only the column.
    c[71] = n(24);
    c[75] = n(56);
    c[76] = n(62);
    return c;
}

// What the game can send: floors 0 to 2,000,000,000, a versus rate of 1 to 999,999 (-1 before the
// first versus battle), counts and amounts 0 or more.
constexpr int kMaxFloorValue = 2000000000;
constexpr int kMaxRate = 999999;
bool floorInRange(int v) {
    return v >= 0 && v <= kMaxFloorValue;
}
bool uploadInRange(const HostArgs& a) {
    for (int pos : {7, 8})
        if (!floorInRange(a[size_t(pos)].asInt())) return false;
    const int rate = a[24].asInt();
    // 0 is refused: the rate is either -1 or at least 1.
    if (rate != -1 && (rate < 1 || rate > kMaxRate)) return false;
    for (int pos = 1; pos < kUploadValues; ++pos) {
        // The remaining integer positions may be negative; the rate at 24 has its own test above.
        // Position 42, for example, is -1 in the offline players' records.
        const bool count = (pos >= 1 && pos <= 10) || pos == 19 || (pos >= 21 && pos <= 23) ||
                           (pos >= 25 && pos <= 41) || (pos >= 47 && pos <= 56) || pos == 61 ||
                           (pos >= 63 && pos <= 66);
        if (count && a[size_t(pos)].asInt() < 0) return false;
    }
    return true;
}

bool validUpload(const HostArgs& a) {
    if (a.size() != size_t(kUploadValues)) return false;
    for (int pos = 0; pos < kUploadValues; ++pos) {
        HostValue::Type t = a[size_t(pos)].type();
        // Texts sit at 0, 11, 12 and 20, arrays at 13 to 18, integers everywhere else. The array
        // lengths, 3 up to position 15 and 14 after it, are what cellsFromUpload indexes by.
        if (pos == 0 || pos == 11 || pos == 12 || pos == 20) {
            if (t != T || !plainText(a[size_t(pos)].asText(), kMaxTextBytes)) return false;
        } else if (pos >= 13 && pos <= 18) {
            if (t != A || a[size_t(pos)].asIntArray().size() != (pos <= 15 ? 3u : 14u)) return false;
        } else if (t != I) {
            return false;
        }
    }
    // Ranges come last, as they read the values as integers and so need the types confirmed.
    return uploadInRange(a);
}

}  // namespace

// --- client keys ---

namespace {
std::mutex gKeyMutex;
std::map<std::string, std::string> gKeys;  // data directory -> its key, as read or made
}  // namespace

void forgetClientKeys() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    gKeys.clear();
}

std::string clientKeyFor(const std::string& writableDir) {
    if (writableDir.empty()) return "";
    // Held through the file work too, so two threads asking for the same directory cannot each
    // make a key, with one overwriting the other.
    std::lock_guard<std::mutex> lock(gKeyMutex);
    auto& cache = gKeys;
    if (auto it = cache.find(writableDir); it != cache.end()) return it->second;
    std::string path = writableDir + kClientKeyFile;
    std::string key;
    bool there = false;
    {
        std::ifstream in(path);
        there = bool(in);
        std::getline(in, key);
    }
    // Exactly 64 hex digits are accepted, the form written below for 32 random bytes. Anything
    // shorter, such as a truncated line, leads to a new key.
    bool good = key.size() == 64 &&
                std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
    if (!good) {
        // A file that is simply absent is the normal first start and is not logged.
        if (there)
            eng::log(
                "LocalBackend: the client key file is damaged; a new key is made, which holds no "
                "player yet");
        // An empty answer means no key; clientId turns it into 0 and the request ends in dbError.
        if (sodium_init() < 0) return "";
        unsigned char raw[32];
        randombytes_buf(raw, sizeof raw);
        char hex[65];
        sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
        key = hex;
        // The key is written beside its place and renamed in, so a crash halfway cannot leave a
        // damaged key under the real name.
        std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << key << "\n";
            if (!out) return "";
        }
        // Permissions are narrowed before the rename, so the key is never readable by others under
        // its final name.
        chmod(tmp.c_str(), 0600);
        if (std::rename(tmp.c_str(), path.c_str()) != 0) return "";
    }
    // Remembered only once it is on disk. After a failed write the next request tries again
    // instead of using a key that would be lost at exit.
    cache[writableDir] = key;
    return key;
}

// --- the backend ---

struct LocalBackend::Ctx {
    // What one request knows about its caller. It refers to the caller's data without owning it,
    // so it must not outlive the call to handle. The helpers return row ids and use 0 for none,
    // which cannot clash since SQLite numbers these rows from 1.
    sqlite3* db;
    int64_t client;
    const BackendCaller& caller;

    // The player of an object id when the caller may act for it; 0 otherwise.
    int64_t ownPlayer(const std::string& objId) {
        // The join on access is the permission check itself: a player that exists but belongs to
        // another client gives 0, just like one that does not exist.
        Stmt q(db,
               "SELECT p.id FROM players p JOIN access a ON a.player_id = p.id WHERE p.obj_id = ? AND "
               "a.client_id = ?");
        q.bind(1, objId).bind(2, client);
        return q.row() ? q.i64(0) : 0;
    }
    // A guild the caller belongs to (through one of its players): that player, else 0.
    int64_t memberOf(int64_t office) {
        Stmt q(db,
               "SELECT p.id FROM players p JOIN access a ON a.player_id = p.id WHERE p.office_id = ? AND "
               "a.client_id = ?");
        q.bind(1, office).bind(2, client);
        return q.row() ? q.i64(0) : 0;
    }
    int64_t officeId(const std::string& objId) {
        Stmt q(db, "SELECT id FROM offices WHERE obj_id = ?");
        q.bind(1, objId);
        return q.row() ? q.i64(0) : 0;
    }
    // The answer to an object id that is no player of the caller's: the game registers anew. Whether
    // the player is there (held by another key: this device lost its own) is said too.
    BackendReply unknownPlayerReply(bool held) {
        eng::log("LocalBackend: a player this device does not hold (%s)",
                 held ? "held by another key" : "unknown here");
        return withValue("dbUnknownPlayer", "(I)V", HostValue(held ? 1 : 0));
    }
    std::vector<BackendReply> unknownPlayer(const std::string& objId) {
        Stmt q(db, "SELECT 1 FROM players WHERE obj_id = ?");
        q.bind(1, objId);
        return one(unknownPlayerReply(q.row()));
    }
    void grant(int64_t player) {
        // IGNORE makes a repeated grant harmless. Other clients' rows are left alone, so several
        // devices can hold the same player.
        Stmt(db, "INSERT OR IGNORE INTO access(client_id, player_id) VALUES(?, ?)")
            .bind(1, client)
            .bind(2, player)
            .exec();
    }
};

namespace {

// The tables of a database and their column names (SQLite's own tables left out); false when it
// cannot be read.
bool tablesOf(sqlite3* db, std::map<std::string, std::vector<std::string>>& out) {
    // An underscore matches any character in LIKE, so it is escaped; without that, a foreign table
    // named "sqliteXy" would be skipped as well.
    Stmt q(db,
           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    if (!q.ok()) return false;
    while (q.row()) out[q.str(0)];
    for (auto& [name, columns] : out) {
        Stmt c(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        c.bind(1, name);
        while (c.row()) columns.push_back(c.str(0));
    }
    return true;
}

// An empty file, or one whose every table is one of ours with our columns.
bool schemaIsOurs(sqlite3* db, std::string& why) {
    // Compares names and order of columns, not their types or constraints. Tables of ours that are
    // absent are fine, since open creates them afterwards.
    std::map<std::string, std::vector<std::string>> found, ours;
    // SQLite opens a file without looking into it, so one that is no database at all shows itself
    // only here, at the first statement.
    if (!tablesOf(db, found)) return why = std::string("not a backend file: ") + sqlite3_errmsg(db), false;
    sqlite3* mem = nullptr;
    // The expected layout is produced by running kSchema in memory, so there is no second list of
    // columns to keep in step.
    bool made = sqlite3_open(":memory:", &mem) == SQLITE_OK && execSql(mem, kSchema) && tablesOf(mem, ours);
    // The statements cached by tablesOf would keep the in-memory database from closing.
    StmtCache::forget(mem);
    sqlite3_close(mem);
    if (!made) return why = "cannot create the tables", false;
    for (const auto& [name, columns] : found) {
        auto it = ours.find(name);
        if (it == ours.end() || it->second != columns)
            return why = "not a backend file (foreign table " + name + ")", false;
    }
    return true;
}

// addPlayerRow reads these by number, so the order is fixed: object id, stored cells, then the
// four columns named in kOwn.
const char* kPlayerColumns = "p.obj_id, p.cells, p.disp_kbn, p.pvp_rate, p.invest0, p.office_stop";

// A number cell, written in place.
void addInt(HostValue::Table& t, int32_t v) {
    // The longest value, -2147483648, takes 11 characters; to_chars adds no terminating zero.
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    t.addCell(std::string_view(buf, size_t(r.ptr - buf)));
}

// A ranking row: the stored cells (missing ones empty), with what the backend keeps itself in its
// places. The stored text is kept whole, its cells read in place between the separators.
void addPlayerRow(Stmt& q, HostValue::Table& t) {
    struct Own {
        int cell;
        int column;
    };
    // Pairs of cell and query column, in ascending order of cell: the loop walks them with a
    // single pointer and would miss an entry placed out of order.
    static constexpr Own kOwn[] = {{23, 2}, {71, 3}, {72, 4}, {73, 5}};
    const std::string_view stored = q.view(1);
    t.addRow();
    // The stored text is appended once, and its cells then refer into it by offset. If it starts
    // at 100 and a cell begins 7 bytes in, that cell is added at 107.
    const uint32_t base = t.appendText(stored);
    const char* const start = stored.data();
    const char* p = start;
    const char* const end = p + stored.size();
    const Own* own = kOwn;
    for (int i = 0; i < kPlayerCells; ++i) {
        const char* e = p;
        while (e != end && *e != kSep) ++e;
        // The object id comes from its own column; cellsFromUpload leaves cell 0 empty.
        if (i == 0) {
            t.addCell(q.view(0));
        } else if (own != std::end(kOwn) && own->cell == i) {
            // These values change without an upload, so the columns are current and the stored
            // cells are passed over.
            addInt(t, q.i32(own->column));
            ++own;
        } else {
            t.addCellAt(base + uint32_t(p - start), size_t(e - p));
        }
        // At the end of the text p stays there, so a row stored with too few cells gets empty ones
        // up to 77.
        p = e == end ? end : e + 1;
    }
}

HostValue::Table playerRows(Stmt& q, size_t expected = 1) {
    HostValue::Table t;
    // expected only sizes the buffers and limits nothing. For 70 rows this reserves 5390 cells and
    // 35840 bytes of text.
    t.reserve(expected, expected * kPlayerCells, expected * 512);
    while (q.row()) addPlayerRow(q, t);
    return t;
}

const char* kOfficeColumns =
    "obj_id, name, code, stock0, comment, extra, create_date, stock1, stock2, stock3, stock4";

void addOfficeRow(Stmt& q, HostValue::Table& t) {
    t.addRow();
    for (int i = 0; i < 11; ++i) {
        if (i == 3 || i == 5 || i >= 7)
            addInt(t, q.i32(i));
        else
            t.addCell(q.view(i));
    }
}

}  // namespace

LocalBackend::LocalBackend(const std::string& file) {
    // Failure does not throw: db_ stays null and error_ holds the reason, so the owner must ask
    // ok() before relying on the object.
    open(file);
}

LocalBackend::~LocalBackend() {
    // The cached statements have to go before the connection does.
    StmtCache::forget(db_);
    if (db_) sqlite3_close(db_);
}

void LocalBackend::open(const std::string& file) {
    if (sodium_init() < 0) {
        error_ = "libsodium could not start";
        return;
    }
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle; the message belongs to it and must be
        // copied before the close.
        error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Five seconds, in milliseconds. A write that still finds the file locked after that fails,
    // and most requests then answer dbError.
    sqlite3_busy_timeout(db_, 5000);  // other players' processes share the file
    // A file that is not ours is left exactly as it is.
    if (std::string why; !schemaIsOurs(db_, why)) {
        error_ = why;
        // The schema check has already cached statements for this connection.
        StmtCache::forget(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // With a write-ahead log, readers go on while another process writes. It changes the file,
    // which is why it waits until the schema check has passed. A refusal is not fatal.
    execSql(db_, "PRAGMA journal_mode=WAL");
    execSql(db_, "PRAGMA synchronous=NORMAL");
    if (!execSql(db_, kSchema)) {
        error_ = "cannot create the tables";
        StmtCache::forget(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Fresh statistics, so that a list picks the cheaper index for its league and order.
    execSql(db_, "ANALYZE");
}

int64_t LocalBackend::clientId(const std::string& key) {
    // 0 stands for no client, and handle answers it with dbError.
    if (key.empty()) return 0;
    unsigned char hash[32];
    // The database keeps only a hash of the key, so reading the file does not reveal the keys that
    // give access to players.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nullptr, 0);
    // A known client is only read: a request takes no write lock for it.
    for (int pass = 0; pass < 2; ++pass) {
        // For a new key the first pass finds nothing and inserts it, and the second reads its id.
        // If another process inserts the same key in between, IGNORE lets that pass and the second
        // read finds the other row.
        Stmt q(db_, "SELECT id FROM clients WHERE key_hash = ?");
        q.bindBlob(1, hash, sizeof hash);
        if (q.row()) return q.i64(0);
        if (pass == 0)
            Stmt(db_, "INSERT OR IGNORE INTO clients(key_hash) VALUES(?)")
                .bindBlob(1, hash, sizeof hash)
                .exec();
    }
    return 0;
}

int LocalBackend::compareVersions(const std::string& a, const std::string& b) {
    // Splits into numbers and stops at the first thing that is not a digit or a single dot: "1.10"
    // gives 1 and 10, "1.2b3" gives 1 and 2.
    auto parts = [](const std::string& s) {
        std::vector<long> out;
        size_t i = 0;
        while (i < s.size()) {
            long v = 0;
            bool any = false;
            while (i < s.size() && std::isdigit(uint8_t(s[i]))) {
                // Capped so that a long run of digits cannot overflow.
                v = std::min(v * 10 + (s[i++] - '0'), 1000000000L);
                any = true;
            }
            if (!any) break;
            out.push_back(v);
            if (i < s.size() && s[i] == '.')
                ++i;
            else
                break;
        }
        return out;
    };
    auto pa = parts(a), pb = parts(b);
    // Numbers are compared, not characters, so 1.10 is newer than 1.9. Missing parts count as 0,
    // so 1.2 equals 1.2.0.
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::vector<BackendReply> LocalBackend::handle(const std::string& m, const HostArgs& a,
                                               const BackendCaller& caller) {
    // A database that did not open still answers, so the game is not left waiting for a callback.
    if (!db_) return dbError();
    Ctx ctx{db_, clientId(caller.clientKey), caller};
    if (ctx.client == 0) return dbError();
    // Neither helper tests the index or the type; a branch may use them only after argsAre or
    // validUpload.
    auto txt = [&](size_t i) -> const std::string& { return a[i].asText(); };
    auto num = [&](size_t i) { return a[i].asInt(); };

    // ---- ranking registration and upload ----
    if (m == "createDBRanking") {
        if (!argsAre(a, {T, T}) || !idText(txt(0)) || !plainText(txt(1), kMaxTextBytes))
            return one(none("dbDataCreateError"));
        // The player and the right to act for it appear together. A player without an access row
        // could be used by nobody, while its user id would stay taken.
        Tx tx(db_);
        Stmt ins(db_, "INSERT INTO players(obj_id, user_id, name) VALUES(?, ?, ?)");
        ins.bind(1, randomId()).bind(2, txt(0)).bind(3, txt(1));
        if (!tx.ok() || !ins.exec()) return one(none("dbDataCreateError"));  // the user id is taken
        // The id is read before grant runs, as the insert into access would replace it.
        ctx.grant(sqlite3_last_insert_rowid(db_));
        return tx.commit() ? one(none("dbDataCreateComplete")) : one(none("dbDataCreateError"));
    }
    if (m == "checkUserIdUnique") {
        if (!argsAre(a, {T}) || !idText(txt(0))) return dbError();
        // Registration does not return the object id, so this is how a client learns it. A user id
        // held by someone else gives the same dbError as an unknown one.
        Stmt q(db_,
               "SELECT p.obj_id FROM players p JOIN access a ON a.player_id = p.id WHERE p.user_id = ? AND "
               "a.client_id = ?");
        q.bind(1, txt(0)).bind(2, ctx.client);
        if (!q.row()) return dbError();
        return one(text("dbDataCreateUserIdUniqueComplete", q.str(0)));
    }
    if (m == "updateDBRanking") {
        if (!validUpload(a)) return dbError();
        int64_t player = ctx.ownPlayer(txt(0));
        // Tells apart a player held under another key and one that does not exist, which the game
        // receives as 1 or 0.
        if (!player) return ctx.unknownPlayer(txt(0));
        // Floor, souls, league and rate are stored a second time next to the cells, because lists
        // filter and sort by them and the joined text cannot be indexed.
        Stmt up(db_,
                "UPDATE players SET cells = ?, name = ?, max_floor = ?, total_soul = ?, league = ?, pvp_rate "
                "= ? WHERE id = ?");
        up.bind(1, joinCells(cellsFromUpload(a)))
            .bind(2, txt(11))
            .bind(3, num(8))
            .bind(4, num(61))
            .bind(5, num(61) > kLeagueTop ? 1 : 0)
            .bind(6, num(24))
            .bind(7, player);
        return up.exec() ? one(none("dbDataUpdateComplete")) : dbError();
    }
    if (m == "getDBRanking") {
        if (!argsAre(a, {I, I, I}) || num(0) < 0 || num(0) > 2 || num(1) > num(2)) return dbError();
        // Bounds within one league walk that league's index in list order.
        const int league = num(2) <= kLeagueTop ? 0 : num(1) > kLeagueTop ? 1 : -1;
        // The texts by tab, across the leagues and within one.
        static const auto texts = [] {
            const char* order[] = {"p.max_floor", "p.total_soul", "p.pvp_rate"};
            std::array<std::array<std::string, 2>, 3> t;
            for (int tab = 0; tab < 3; ++tab)
                for (int within = 0; within < 2; ++within)
                    t[size_t(tab)][size_t(within)] = std::string("SELECT ") + kPlayerColumns +
                                                     " FROM players p WHERE p.cells IS NOT NULL" +
                                                     (within ? " AND p.league = ?4" : "") +
                                                     " AND +p.total_soul BETWEEN ?1 AND ?2 ORDER BY " +
                                                     order[tab] + " DESC, p.id LIMIT ?3";
            return t;
        }();
        Stmt q(db_, texts[size_t(num(0))][league < 0 ? 0 : 1]);
        q.bind(1, num(1)).bind(2, num(2)).bind(3, kListRows);
        // The text across the leagues has no fourth parameter, so it is bound only where it
        // exists.
        if (league >= 0) q.bind(4, league);
        return one(rows("completeGetDB", playerRows(q, kListRows)));
    }
    if (m == "getPlayerDataForObjId") {
        if (!argsAre(a, {T}) || !idText(txt(0))) return dbError();
        Stmt q(db_, (std::string("SELECT ") + kPlayerColumns +
                     " FROM players p WHERE p.obj_id = ? AND p.cells IS NOT NULL")
                        .c_str());
        q.bind(1, txt(0));
        HostValue::Table t = playerRows(q);
        // A player that exists but has not uploaded yet is reported like an unknown one.
        if (t.empty()) return dbError();
        return one(rows("completeGetDB", std::move(t)));
    }

    // ---- versus ----
    if (m == "checkBattleIdUnique") {
        if (!argsAre(a, {T}) || !idText(txt(0))) return dbError();
        Stmt q(db_, "SELECT 1 FROM players WHERE battle_id = ?");
        q.bind(1, txt(0));
        // Looks at the players of all clients. The answer can be outdated by the time the id is
        // set, so the UNIQUE column in updateBattleId has the last word.
        return one(none(q.row() ? "dbBattleIdUniqueError" : "dbDataCheckBattleIdComplete"));
    }
    if (m == "updateBattleId") {
        if (!argsAre(a, {T, T, I}) || !idText(txt(1)) || num(2) < 0 || num(2) > kMaxRate) return dbError();
        int64_t player = ctx.ownPlayer(txt(0));
        if (!player) return ctx.unknownPlayer(txt(0));
        Stmt up(db_, "UPDATE players SET battle_id = ?, pvp_rate = ? WHERE id = ?");
        up.bind(1, txt(1)).bind(2, num(2)).bind(3, player);
        return up.exec() ? one(none("dbBattleIdUpdateComplete")) : dbError();  // a taken id fails
    }
    if (m == "getBattleRival") {
        // -1 leaves a side open. At least one bound is needed, since the sort measures the
        // distance from it.
        if (!argsAre(a, {I, T, I, I, I}) || num(2) < -1 || num(3) < -1 || (num(2) == -1 && num(3) == -1))
            return dbError();
        // Nearest rates first, on the asked side of the bound.
        Stmt q(db_, (std::string("SELECT ") + kPlayerColumns +
                     " FROM players p WHERE p.cells IS NOT NULL AND p.battle_id IS NOT NULL AND p.obj_id <> ?"
                     " AND p.disp_kbn = 0 AND p.max_floor > 0 AND (? = -1 OR p.pvp_rate >= ?) AND (? = -1 OR "
                     "p.pvp_rate <= ?)"
                     " ORDER BY ABS(p.pvp_rate - ?), p.id LIMIT ?")
                        .c_str());
        // With a lower bound of 1500 and no upper one, ref is 1500 and the order is 1500, 1510,
        // 1530 and so on. Given both bounds, distance counts from the lower one. The bounds are
        // bound twice because each plain ? is a parameter of its own.
        int ref = num(2) == -1 ? num(3) : num(2);
        q.bind(1, txt(1)).bind(2, num(2)).bind(3, num(2)).bind(4, num(3)).bind(5, num(3)).bind(6, ref).bind(
            7, kRivalRows);
        return one(rows("completeGetDB", playerRows(q)));
    }
    if (m == "checkRecentVersion") {
        if (!a.empty()) return dbError();
        Stmt q(db_, "SELECT value FROM settings WHERE key = 'current_version'");
        // Until an administrator has set a version there is nothing to compare with, and the check
        // succeeds.
        bool old = q.row() && compareVersions(caller.appVersion, q.str(0)) < 0;
        return one(none(old ? "dbDataCheckVersionFail" : "dbDataCheckVersionSuc"));
    }

    // ---- guilds ----
    if (m == "createOffice") {
        if (!argsAre(a, {T, T}) || txt(0).empty() || !plainText(txt(0), kMaxTextBytes) || !idText(txt(1)))
            return dbError();
        Stmt reg(db_, "SELECT 1 FROM access WHERE client_id = ?");
        reg.bind(1, ctx.client);
        if (!reg.row()) return one(ctx.unknownPlayerReply(false));  // only registered players found guilds
        Stmt ins(db_,
                 "INSERT INTO offices(obj_id, name, code, create_date, created_by) VALUES(?, ?, ?, ?, ?)");
        ins.bind(1, randomId())
            .bind(2, txt(0))
            .bind(3, txt(1))
            .bind(4, dateText(caller.now))
            .bind(5, ctx.client);
        return ins.exec() ? one(none("dbCreateOffceComplete")) : dbError();  // a taken code fails
    }
    if (m == "checkOfficeUnique") {
        if (!argsAre(a, {T}) || !idText(txt(0))) return dbError();
        // A code in use is answered with its guild's object id, which createOffice does not
        // return; a free code gets dbError.
        Stmt q(db_, "SELECT obj_id FROM offices WHERE code = ?");
        q.bind(1, txt(0));
        if (!q.row()) return dbError();
        return one(text("dbDataCheckOfficeUniqueComplete", q.str(0)));
    }
    if (m == "officeSearchForName" || m == "officeSearchForCd" || m == "getOfficeRanking") {
        // The three searches share columns and answer and differ only in condition and order. No
        // match gives an empty table, not an error.
        std::string sql = std::string("SELECT ") + kOfficeColumns + " FROM offices WHERE ";
        std::unique_ptr<Stmt> q;
        if (m == "getOfficeRanking") {
            if (!argsAre(a, {I, I}) || num(0) > num(1)) return dbError();
            q = std::make_unique<Stmt>(
                db_, (sql + "stock0 BETWEEN ? AND ? ORDER BY stock0 DESC, id LIMIT ?").c_str());
            q->bind(1, num(0)).bind(2, num(1)).bind(3, kListRows);
        } else if (m == "officeSearchForCd") {
            if (!argsAre(a, {T}) || !idText(txt(0))) return dbError();
            q = std::make_unique<Stmt>(db_, (sql + "code = ? LIMIT ?").c_str());
            q->bind(1, txt(0)).bind(2, kListRows);
        } else {
            if (!argsAre(a, {T}) || !plainText(txt(0), kMaxTextBytes)) return dbError();
            std::string pattern = "%";
            for (char c : txt(0)) {
                // Wildcards typed by the player are escaped to match literally: "50%" becomes the
                // pattern "%50\%%". An empty text gives "%%" and so lists the richest guilds.
                if (c == '%' || c == '_' || c == '\\') pattern += '\\';
                pattern += c;
            }
            pattern += "%";
            q = std::make_unique<Stmt>(
                db_, (sql + "name LIKE ? ESCAPE '\\' ORDER BY stock0 DESC, id LIMIT ?").c_str());
            q->bind(1, pattern).bind(2, kListRows);
        }
        HostValue::Table t;
        while (q->row()) addOfficeRow(*q, t);
        return one(rows("dbGetOfficeComplete", std::move(t)));
    }
    if (m == "getOfficeMember") {
        if (!argsAre(a, {T, I}) || (num(1) != 0 && num(1) != 1)) return dbError();
        int64_t office = ctx.officeId(txt(0));
        if (!office) return unknownOffice();
        Stmt q(db_, (std::string("SELECT ") + kPlayerColumns +
                     " FROM players p WHERE p.office_id = ? AND p.cells IS NOT NULL ORDER BY p.invest0 DESC, "
                     "p.id LIMIT ?")
                        .c_str());
        q.bind(1, office).bind(2, kMemberRows);
        return one(rows("completeGetDB", playerRows(q)));
    }
    if (m == "addOffice") {
        if (!argsAre(a, {T, T})) return dbError();
        int64_t player = ctx.ownPlayer(txt(0)), office = ctx.officeId(txt(1));
        if (!player) return ctx.unknownPlayer(txt(0));
        if (!office) return unknownOffice();
        // A guild with the most members takes nobody new.
        Stmt count(db_, "SELECT COUNT(*) FROM players WHERE office_id = ? AND id <> ?");
        count.bind(1, office).bind(2, player);
        if (!count.row() || count.i64(0) >= kMemberRows) return dbError();
        Stmt up(db_, "UPDATE players SET office_id = ? WHERE id = ? AND office_stop = 0");
        up.bind(1, office).bind(2, player);
        // A player with office_stop set matches no row; the statement succeeds all the same, so
        // the change count has to be tested too.
        return up.exec() && sqlite3_changes(db_) == 1 ? one(none("dbAddOfficeComplete")) : dbError();
    }
    if (m == "getOfficeInfo") {
        if (!argsAre(a, {T})) return dbError();
        Stmt q(db_, (std::string("SELECT ") + kOfficeColumns + " FROM offices WHERE obj_id = ?").c_str());
        q.bind(1, txt(0));
        if (!q.row()) return unknownOffice();
        HostValue::Table t;
        addOfficeRow(q, t);
        return one(cells("dbGetOfficeInfoComplete", t[0].texts()));
    }
    if (m == "addOfficeStockLog") {
        if (!argsAre(a, {T, T, I, I}) || num(2) < 1 || num(2) > kMaxDonation || num(3) < 0 ||
            num(3) >= kKihuKinds)
            return dbError();
        // First of three steps of a donation: it is logged here with applied 0, updateOfficeStock
        // adds it to the stock and sets 1, and updateInvestment credits the member and sets 2.
        // Each step takes only what the one before has left.
        int64_t player = ctx.ownPlayer(txt(1)), office = ctx.officeId(txt(0));
        if (!player) return ctx.unknownPlayer(txt(1));
        if (!office) return unknownOffice();
        // Only a current member can log a donation to the guild.
        Stmt in(db_, "SELECT 1 FROM players WHERE id = ? AND office_id = ?");
        in.bind(1, player).bind(2, office);
        if (!in.row()) return dbError();
        Stmt ins(db_,
                 "INSERT INTO office_logs(office_id, player_id, amount, kind, at) VALUES(?, ?, ?, ?, ?)");
        ins.bind(1, office).bind(2, player).bind(3, num(2)).bind(4, num(3)).bind(5, caller.now);
        return ins.exec() ? one(none("dbOfficeLogComplete")) : dbError();
    }
    if (m == "updateOfficeStock") {
        if (!argsAre(a, {T, I, I}) || num(1) <= 0 || num(2) < 0 || num(2) >= kKihuKinds) return dbError();
        int64_t office = ctx.officeId(txt(0));
        if (!office) return unknownOffice();
        if (!ctx.memberOf(office)) return dbError();
        // A stock grows only by a donation the caller logged before and that was not booked yet.
        Tx tx(db_);
        // Amount and kind must match a logged donation exactly; the newest match is taken. Because
        // the write lock is already held, two requests cannot both find the same entry with
        // applied 0.
        Stmt log(
            db_,
            "SELECT l.id FROM office_logs l JOIN access a ON a.player_id = l.player_id WHERE a.client_id = ?"
            " AND l.office_id = ? AND l.amount = ? AND l.kind = ? AND l.applied = 0 ORDER BY l.id DESC LIMIT "
            "1");
        log.bind(1, ctx.client).bind(2, office).bind(3, num(1)).bind(4, num(2));
        if (!tx.ok() || !log.row()) return dbError();
        int64_t logId = log.i64(0);
        // A column name cannot be bound, so it is put together here. That is permissible only
        // because the kind was checked to be 0 to 4.
        std::string col = "stock" + std::to_string(num(2));
        // The sum stops at the largest 32-bit value, the most the game can be sent.
        Stmt up(db_,
                ("UPDATE offices SET " + col + " = MIN(" + col + " + ?, 2147483647) WHERE id = ?").c_str());
        up.bind(1, num(1)).bind(2, office);
        Stmt mark(db_, "UPDATE office_logs SET applied = 1 WHERE id = ?");
        mark.bind(1, logId);
        // Stock and mark are committed together; otherwise a donation could count twice or not at
        // all.
        if (!up.exec() || !mark.exec() || !tx.commit()) return dbError();
        return one(none("dbUpdateOfficeStockComplete"));
    }
    if (m == "updateInvestment") {
        if (!argsAre(a, {T, I, I})) return dbError();
        int64_t player = ctx.ownPlayer(txt(0));
        if (!player) return ctx.unknownPlayer(txt(0));
        // The amount in the request is checked only for its sign. What is credited comes from the
        // log below.
        if (num(1) < 0 || num(2) < 0 || num(2) >= kKihuKinds) return one(none("updateInvestError"));
        // A member's investment is the sum of its booked donations: the request books the donations
        // of that member that reached the guild's stock and were not booked yet (none: refused).
        Tx tx(db_);
        Stmt book(db_,
                  "UPDATE office_logs SET applied = 2 WHERE player_id = ?1 AND kind = ?2 AND applied = 1 AND "
                  "office_id = (SELECT office_id FROM players WHERE id = ?1)");
        book.bind(1, player).bind(2, num(2));
        if (!tx.ok() || !book.exec()) return one(none("updateInvestError"));
        // Has to be read straight after the update, before another statement changes the count.
        // Returning here without a commit rolls back.
        if (sqlite3_changes(db_) == 0) {
            eng::log("LocalBackend: an investment with no donation to book refused");
            return one(none("updateInvestError"));
        }
        std::string col = "invest" + std::to_string(num(2));
        // The total is computed anew rather than increased: booked donations of 300 and 200 in the
        // current guild give 500, however often this runs. Donations made to a former guild do not
        // count.
        Stmt up(db_,
                ("UPDATE players SET " + col +
                 " = (SELECT MIN(COALESCE(SUM(amount), 0), 2147483647) FROM office_logs WHERE player_id = ?1"
                 " AND kind = ?2 AND applied = 2 AND office_id = players.office_id) WHERE id = ?1")
                    .c_str());
        up.bind(1, player).bind(2, num(2));
        if (!up.exec() || !tx.commit()) return one(none("updateInvestError"));
        return one(none("updateInvestComplete"));
    }
    if (m == "updateOfficeComment") {
        if (!argsAre(a, {T, T}) || !plainText(txt(1), kMaxTextBytes)) return dbError();
        int64_t office = ctx.officeId(txt(0));
        if (!office) return unknownOffice();
        if (!ctx.memberOf(office)) return dbError();
        // Only the top donor (the first of the member list) sets the comment.
        Stmt top(db_,
                 "SELECT 1 FROM access WHERE client_id = ? AND player_id = (SELECT id FROM players WHERE "
                 "office_id = ? AND cells IS NOT NULL ORDER BY invest0 DESC, id LIMIT 1)");
        top.bind(1, ctx.client).bind(2, office);
        if (!top.row()) return dbError();
        Stmt up(db_, "UPDATE offices SET comment = ? WHERE id = ?");
        up.bind(1, txt(1)).bind(2, office);
        return up.exec() ? one(none("dbUpdateOfficeCommentComplete")) : dbError();
    }
    if (m == "officeExit") {
        if (!argsAre(a, {T})) return dbError();
        int64_t player = ctx.ownPlayer(txt(0));
        if (!player) return ctx.unknownPlayer(txt(0));
        // A player in no guild gets the same success, since the row is still matched.
        Stmt up(db_, "UPDATE players SET office_id = NULL WHERE id = ?");
        up.bind(1, player);
        return up.exec() ? one(none("dbOfficeExitComplete")) : dbError();
    }
    if (m == "officeClose") {
        if (!argsAre(a, {T})) return dbError();
        int64_t office = ctx.officeId(txt(0));
        if (!office) return unknownOffice();
        if (!ctx.memberOf(office)) return dbError();
        // memberOf has shown that one member is the caller's, so a count of 1 means the caller is
        // alone.
        Stmt count(db_, "SELECT COUNT(*) FROM players WHERE office_id = ?");
        count.bind(1, office);
        if (!count.row() || count.i64(0) > 1) return dbError();  // only the last member closes it
        Tx tx(db_);
        Stmt del(db_, "DELETE FROM offices WHERE id = ?");
        del.bind(1, office);
        // The guild's donation log goes in the same transaction as the guild.
        Stmt logs(db_, "DELETE FROM office_logs WHERE office_id = ?");
        logs.bind(1, office);
        if (!tx.ok() || !del.exec() || !logs.exec() || !tx.commit()) return dbError();
        return one(none("dbOfficeCloseComplete"));
    }

    // ---- daily ranking ----
    if (m == "createDailyRanking") {
        if (!argsAre(a, {T, I, I}) || !plausibleDay(num(1))) return dbError();
        int64_t player = ctx.ownPlayer(txt(0));
        if (!player) return ctx.unknownPlayer(txt(0));
        // One entry a player and day: asking again answers the same entry.
        Stmt ins(db_, "INSERT OR IGNORE INTO daily(obj_id, player_id, day, floor_day) VALUES(?, ?, ?, ?)");
        ins.bind(1, randomId()).bind(2, player).bind(3, num(1)).bind(4, std::max(0, num(2)));
        Stmt q(db_, "SELECT obj_id FROM daily WHERE player_id = ? AND day = ?");
        q.bind(1, player).bind(2, num(1));
        if (!ins.exec() || !q.row()) return dbError();
        return one(text("dbDRankingDataCreateComplete", q.str(0)));
    }
    if (m == "updateDailyRanking") {
        if (!argsAre(a, {T, I, I, I, I, A, T}) || a[5].asIntArray().size() != 3 ||
            !plainText(txt(6), kMaxTextBytes) || num(1) < 0 || num(2) < 0 || num(3) < 0 ||
            !floorInRange(num(4)))
            return dbError();
        Stmt own(db_,
                 "SELECT d.id FROM daily d JOIN access a ON a.player_id = d.player_id WHERE d.obj_id = ? AND "
                 "a.client_id = ?");
        own.bind(1, txt(0)).bind(2, ctx.client);
        // Access is checked through the player who owns the entry, as the request names only the
        // entry.
        if (!own.row()) {
            // An entry of no player of this device's: its player is unknown here too.
            Stmt any(db_, "SELECT 1 FROM daily WHERE obj_id = ?");
            any.bind(1, txt(0));
            return one(ctx.unknownPlayerReply(any.row()));
        }
        const auto& party = a[5].asIntArray();
        // Kept as one text such as "3,0,12", which getDailyRanking splits again.
        std::string partyText =
            std::to_string(party[0]) + "," + std::to_string(party[1]) + "," + std::to_string(party[2]);
        Stmt up(db_,
                "UPDATE daily SET soul_day = ?, soul_mega = ?, soul_low = ?, floor_day = ?, party = ?, name "
                "= ? WHERE id = ?");
        up.bind(1, num(1))
            .bind(2, num(2))
            .bind(3, num(3))
            .bind(4, num(4))
            .bind(5, partyText)
            .bind(6, txt(6))
            .bind(7, own.i64(0));
        return up.exec() ? one(none("dbDRankingDataUpdateComplete")) : dbError();
    }
    if (m == "getDailyRanking") {
        if (!argsAre(a, {I, I, I}) || !plausibleDay(num(0))) return dbError();
        // Entries are ordered by soul_mega, with soul_low deciding between equals and the older
        // entry first after that. The join supplies the player's own object id and display state.
        Stmt q(db_,
               "SELECT d.obj_id, d.soul_day, d.floor_day, p.obj_id, d.name, d.party, p.disp_kbn, "
               "d.soul_mega, d.soul_low"
               " FROM daily d JOIN players p ON p.id = d.player_id WHERE d.day = ?"
               " ORDER BY d.soul_mega DESC, d.soul_low DESC, d.id LIMIT ?");
        q.bind(1, num(0)).bind(2, kListRows);
        HostValue::Table t;
        while (q.row()) {
            t.addRow();
            t.addCell(q.view(0));
            // Cells 1 and 4 stay empty to keep the rest in place: a row has 13 cells, with the
            // party in 7 to 9 and the two soul numbers last.
            t.addCell({});
            addInt(t, q.i32(1));
            addInt(t, q.i32(2));
            t.addCell({});
            t.addCell(q.view(3));
            t.addCell(q.view(4));
            // The party's first three members, "" for the ones missing.
            std::string_view party = q.view(5);
            for (int k = 0; k < 3; ++k) {
                // From "3,0,12" the first turn takes "3" and leaves "0,12". Without a further
                // comma the rest is taken whole, and the min keeps remove_prefix within the text,
                // so later turns yield "".
                const size_t comma = std::min(party.find(','), party.size());
                t.addCell(party.substr(0, comma));
                party.remove_prefix(std::min(comma + 1, party.size()));
            }
            addInt(t, q.i32(6));
            addInt(t, q.i32(7));
            addInt(t, q.i32(8));
        }
        return one(rows("completeGetDSoulDB", std::move(t)));
    }

    // ---- gift codes ----
    if (m == "getHotenInfoForCode") {
        if (!argsAre(a, {T}) || !idText(txt(0))) return one(none("dbCodeError"));
        // Recording the use and paying belong together: leaving early rolls the use back, so a
        // failed request does not spend the code.
        Tx tx(db_);
        Stmt q(db_, "SELECT item_kbn, cnt FROM codes WHERE code = ?");
        q.bind(1, txt(0));
        if (!tx.ok() || !q.row()) return one(none("dbCodeError"));
        std::vector<std::string> reward{std::to_string(q.i32(0)), std::to_string(q.i32(1))};
        // A code pays each client once.
        Stmt use(db_, "INSERT OR IGNORE INTO code_uses(code, client_id) VALUES(?, ?)");
        use.bind(1, txt(0)).bind(2, ctx.client);
        if (!use.exec()) return dbError();
        // 0 changes means that this client's use was already recorded. The code itself stays valid
        // for other clients.
        if (sqlite3_changes(db_) != 1) return one(none("dbCodeError"));
        // The reward is sent only once the use is stored for good.
        if (!tx.commit()) return dbError();
        return one(cells("dbGetHotenCodeComplete", std::move(reward)));
    }

    // ---- cloud save ----
    if (m == "createSaveData" || m == "updateSaveData") {
        if (!argsAre(a, {T, T, T, T}) || !idText(txt(1)) || txt(2).empty() ||
            txt(2).size() > kMaxPasswordBytes || !remoteFileName(txt(3)))
            return dbError();
        int64_t player = 0, cloudId = 0;
        if (m == "createSaveData") {
            player = ctx.ownPlayer(txt(0));
            if (!player) return ctx.unknownPlayer(txt(0));
        } else {
            // Here the first argument is the object id of the cloud record, while createSaveData
            // gets that of the player. A record of another client leaves player at 0.
            Stmt q(db_,
                   "SELECT c.id, c.player_id FROM cloud c JOIN access a ON a.player_id = c.player_id WHERE "
                   "c.obj_id = ? AND a.client_id = ?");
            q.bind(1, txt(0)).bind(2, ctx.client);
            if (q.row()) cloudId = q.i64(0), player = q.i64(1);
        }
        if (!player) return dbError();
        // The result contains its own random salt and parameters, so checking needs nothing else.
        // The hash is slow on purpose and is therefore computed only after the caller's right is
        // established.
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, txt(2).data(), txt(2).size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return dbError();
        if (m == "createSaveData") {
            std::string obj = randomId();
            Stmt ins(
                db_,
                "INSERT INTO cloud(obj_id, player_id, user_id, pw_hash, file_name) VALUES(?, ?, ?, ?, ?)");
            ins.bind(1, obj).bind(2, player).bind(3, txt(1)).bind(4, std::string(hash)).bind(5, txt(3));
            if (!ins.exec()) return dbError();  // the user id is taken
            return one(text("dbCreateSaveDataSuc", obj));
        }
        // Saving anew clears restored, which updateRestoreFlg had set.
        Stmt up(db_, "UPDATE cloud SET user_id = ?, pw_hash = ?, file_name = ?, restored = 0 WHERE id = ?");
        up.bind(1, txt(1)).bind(2, std::string(hash)).bind(3, txt(3)).bind(4, cloudId);
        return up.exec() ? one(none("dbUpdateSaveDataSuc")) : dbError();
    }
    if (m == "checkSaveData") {
        if (!argsAre(a, {T, T}) || txt(0).size() > kMaxIdBytes || txt(1).size() > kMaxPasswordBytes)
            return dbError();
        Stmt q(db_, "SELECT pw_hash, player_id, restored, file_name FROM cloud WHERE user_id = ?");
        q.bind(1, txt(0));
        bool found = q.row();
        // An unknown ID costs the same as a wrong password, and a locked ID the same again.
        static const std::string dummy = [] {
            char h[crypto_pwhash_STRBYTES];
            if (crypto_pwhash_str(h, "x", 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
                return std::string();
            return std::string(h);
        }();
        const bool locked = passwordLocked(txt(0), caller.now);
        std::string stored = found && !locked ? q.str(0) : dummy;
        // Verified before the lock and the missing record are looked at, so the time taken does
        // not tell these cases apart.
        bool match =
            !stored.empty() && crypto_pwhash_str_verify(stored.c_str(), txt(1).data(), txt(1).size()) == 0;
        if (locked) {
            eng::log("LocalBackend: a cloud ID is locked after five wrong passwords; not checked");
            return one(none("dbCheckSaveDataErr"));
        }
        // Failures are counted for unknown IDs too, so they become locked just as existing ones
        // do.
        if (!found || !match) {
            passwordFailed(txt(0), caller.now);
            return one(none("dbCheckSaveDataErr"));
        }
        // A correct password wipes the count, so earlier slips do not add up with later ones.
        Stmt(db_, "DELETE FROM pw_guard WHERE user_id = ?").bind(1, txt(0)).exec();
        ctx.grant(q.i64(1));  // the right ID and password hand the game over
        // q is still on its row, as the statements in between were separate ones. The answer holds
        // the restored flag and the file name.
        return one(cells("dbCheckSaveDataSuc", {std::to_string(q.i32(2)), q.str(3)}));
    }
    if (m == "updateRestoreFlg") {
        if (!argsAre(a, {T})) return dbError();
        // The record must belong to a player of the caller; otherwise no row changes and the
        // answer is dbError.
        Stmt up(db_,
                "UPDATE cloud SET restored = 1 WHERE obj_id = ? AND player_id IN (SELECT player_id FROM "
                "access WHERE client_id = ?)");
        up.bind(1, txt(0)).bind(2, ctx.client);
        return up.exec() && sqlite3_changes(db_) == 1 ? one(none("dbUpdateRestoreFlgSuc")) : dbError();
    }
    if (m == "sendFile") {
        if (!argsAre(a, {T, T, T}) || !localPathIn(txt(0), caller.writableDir) || !remoteFileName(txt(1)) ||
            (!txt(2).empty() && !remoteFileName(txt(2))))
            return dbError();
        // The name must be the one a cloud record of the caller registered.
        Stmt q(db_,
               "SELECT c.player_id FROM cloud c JOIN access a ON a.player_id = c.player_id"
               " WHERE c.file_name || '.plist' = ? AND a.client_id = ?");
        q.bind(1, txt(1)).bind(2, ctx.client);
        if (!q.row()) return dbError();
        int64_t player = q.i64(0);
        std::vector<uint8_t> data;
        if (!readLocalFile(txt(0), data)) return dbError();
        // INSERT OR REPLACE would take over a file of the same name from another player, so its
        // owner is compared first.
        Stmt owner(db_, "SELECT player_id FROM files WHERE name = ?");
        owner.bind(1, txt(1));
        if (owner.row() && owner.i64(0) != player) return dbError();
        Stmt put(db_, "INSERT OR REPLACE INTO files(name, player_id, data) VALUES(?, ?, ?)");
        put.bind(1, txt(1)).bind(2, player).bindBlob(3, data.data(), data.size());
        if (!put.exec()) return dbError();
        // The third argument names an older file to drop. When it equals the new name, deleting it
        // would remove what was just stored.
        if (txt(2).empty() || txt(2) == txt(1)) return one(none("dbSendFileSuc"));
        Stmt del(db_, "DELETE FROM files WHERE name = ? AND player_id = ?");
        del.bind(1, txt(2)).bind(2, player);
        bool deleted = del.exec() && sqlite3_changes(db_) == 1;
        // The upload itself succeeded in both cases; the second reply only says that the old file
        // was not there to delete.
        return one(none(deleted ? "dbSendFileSuc" : "dbSendFileSucDeleteErr"));
    }
    if (m == "getFile") {
        if (!argsAre(a, {T, T}) || !localPathIn(txt(0), caller.writableDir) || !remoteFileName(txt(1)))
            return dbError();
        // The file is found through the player it belongs to, so after checkSaveData has granted
        // access a new device can fetch it.
        Stmt q(db_,
               "SELECT f.data FROM files f JOIN access a ON a.player_id = f.player_id WHERE f.name = ? AND "
               "a.client_id = ?");
        q.bind(1, txt(1)).bind(2, ctx.client);
        if (!q.row()) return dbError();
        std::vector<uint8_t> data = q.blob(0);
        if (!writeLocalFile(txt(0), data)) return dbError();
        return one(none("dbGetFileSuc"));
    }

    eng::log("LocalBackend: unknown request %s", m.c_str());
    return dbError();
}

// --- password guessing ---

bool LocalBackend::passwordLocked(const std::string& userId, int64_t now) {
    Stmt q(db_, "SELECT locked_until FROM pw_guard WHERE user_id = ?");
    q.bind(1, userId);
    // The second in locked_until is already free: an ID locked at 1000 until 1060 is refused at
    // 1059 and checked again at 1060.
    return q.row() && q.i64(0) > now;
}

void LocalBackend::passwordFailed(const std::string& userId, int64_t now) {
    // Five wrong passwords within a minute lock the ID for the next minute.
    Tx tx(db_);
    // Both CASE expressions see the row as it was before the update. Failures at seconds 0, 10,
    // 20, 30 and 40 bring fails to 5, and first_at stays 0. A failure at 60 is no longer inside
    // the window and starts again at 1.
    Stmt up(
        db_,
        "INSERT INTO pw_guard(user_id, fails, first_at) VALUES(?1, 1, ?2) ON CONFLICT(user_id) DO UPDATE SET"
        " fails = CASE WHEN first_at > ?2 - ?3 THEN fails + 1 ELSE 1 END,"
        " first_at = CASE WHEN first_at > ?2 - ?3 THEN first_at ELSE ?2 END");
    up.bind(1, userId).bind(2, now).bind(3, kGuessWindow);
    // Runs after the count and acts only when it has reached five. Resetting fails to 0 gives the
    // ID five fresh tries once the lock ends.
    Stmt lock(db_,
              "UPDATE pw_guard SET locked_until = ?2 + ?3, fails = 0, first_at = ?2 WHERE user_id = ?1 AND "
              "fails >= ?4");
    lock.bind(1, userId).bind(2, now).bind(3, kGuessWindow).bind(4, kGuessesAllowed);
    if (!tx.ok() || !up.exec() || !lock.exec()) return;
    // The count belongs to the lock statement, the last one run, so 1 means that the ID was locked
    // just now.
    if (sqlite3_changes(db_) == 1)
        eng::log("LocalBackend: five wrong passwords for one cloud ID within a minute; locked for a minute");
    tx.commit();
}

// --- administration ---

bool LocalBackend::addCode(const std::string& code, int kind, int count, std::string& err) {
    // The reward kinds and the most a player can hold of each (millions for 101-106).
    static const std::map<int, int> caps = {
        {100, 999999999}, {101, 999999}, {102, 999999},    {103, 999999},    {104, 999999},
        {105, 999999},    {106, 999999}, {107, 999999999}, {108, 999999999}, {201, 999999999}};
    // The comma assigns the message and returns false in one statement; the other checks here do
    // the same.
    if (!db_) return err = error_, false;
    // The game's code box takes 1 to 10 letters, digits, '-' or '_'; a longer code could never be typed.
    const bool typeable =
        !code.empty() && code.size() <= 10 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '-' || c == '_';
        });
    if (!typeable) return err = "a code is 1 to 10 letters, digits, '-' or '_'", false;
    // Kind 101 with 999999 is accepted, with 1000000 refused, and the message names the limit.
    auto cap = caps.find(kind);
    if (cap == caps.end()) return err = "unknown reward kind (100-108, 201)", false;
    // An amount no player could ever receive is refused.
    if (count <= 0 || count > cap->second)
        return err = "the amount must be 1 to " + std::to_string(cap->second) + " for this kind", false;
    // Adding an existing code again changes its reward, but the recorded uses remain: a client
    // that has already used it cannot use it a second time.
    Stmt ins(db_, "INSERT OR REPLACE INTO codes(code, item_kbn, cnt) VALUES(?, ?, ?)");
    ins.bind(1, code).bind(2, kind).bind(3, count);
    return ins.exec() || (err = sqlite3_errmsg(db_), false);
}

bool LocalBackend::setVersion(const std::string& version, std::string& err) {
    if (!db_) return err = error_, false;
    if (version.empty() || !plainText(version, kMaxIdBytes)) return err = "bad version text", false;
    // One row under a fixed key, so a new version replaces the old one; checkRecentVersion reads
    // it at every request.
    Stmt up(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES('current_version', ?)");
    up.bind(1, version);
    return up.exec() || (err = sqlite3_errmsg(db_), false);
}

bool LocalBackend::setDispKbn(const std::string& objId, int kbn, std::string& err) {
    if (!db_) return err = error_, false;
    // Any number is stored as given. getBattleRival offers only players with 0, while ranking rows
    // carry the value in cell 23 for the game to act on.
    Stmt up(db_, "UPDATE players SET disp_kbn = ? WHERE obj_id = ?");
    up.bind(1, kbn).bind(2, objId);
    if (!up.exec()) return err = sqlite3_errmsg(db_), false;
    if (sqlite3_changes(db_) != 1) return err = "no such player", false;
    return true;
}

int LocalBackend::playerCount() {
    if (!db_) return 0;
    // Counts all players, including those who have not uploaded anything and so appear in no list.
    Stmt q(db_, "SELECT COUNT(*) FROM players");
    return q.row() ? q.i32(0) : 0;
}

int LocalBackend::addOfflinePlayers(int n, uint32_t seed, std::string& err) {
    if (!db_) return err = error_, 0;
    // The seed drives the numbers of the records. Object and battle ids come from randomId
    // instead, so a second run with the same seed does not collide with the first.
    std::mt19937 rng(seed);
    // One transaction for all rows: much faster than a commit for each, and a failed commit leaves
    // none of them.
    Tx tx(db_);
    if (!tx.ok()) return err = "the database is busy", 0;
    int added = 0;
    for (int i = 0; i < n; ++i) {
        HostArgs up(kUploadValues);
        std::string obj = randomId();
        up[0] = HostValue(obj);
        int floor = 1 + int(rng() % 3000);
        int64_t souls = int64_t(rng() % 40000) * int64_t(1 + rng() % 500);
        // The total is split at a million: 12345678 souls become 12 and 345678.
        int soulMega = int(souls / 1000000), soulLow = int(souls % 1000000);
        int rate = 800 + int(rng() % 900);
        // The leading 0 is a filler so that index p here is upload position p.
        int vals[11] = {0,
                        soulLow,
                        1 + int(rng() % 400),
                        int(rng() % 90000),
                        int(rng() % 900),
                        2 + int(rng() % 40),
                        int(rng() % 600),
                        floor,
                        floor,
                        int(rng() % 500),
                        int(rng() % 81)};
        for (int p = 1; p <= 10; ++p) up[size_t(p)] = HostValue(vals[p]);
        char name[64];
        std::snprintf(name, sizeof name, "冒険者%04d", i + 1);
        up[11] = HostValue(std::string(name));
        up[12] = HostValue(std::string("よろしくお願いします。"));
        std::vector<int32_t> party{int32_t(rng() % 35), int32_t(rng() % 35), int32_t(rng() % 35)};
        up[13] = HostValue(party);
        up[14] =
            HostValue(std::vector<int32_t>{int32_t(rng() % 10), int32_t(rng() % 10), int32_t(rng() % 10)});
        up[15] = HostValue(
            std::vector<int32_t>{int32_t(1 + rng() % 99), int32_t(1 + rng() % 99), int32_t(1 + rng() % 99)});
        for (int m = 16; m <= 18; ++m) {
            // A full array of 14 with one entry in use and -1 in the rest, the length
            // cellsFromUpload reads.
            std::vector<int32_t> orders(14, -1);
            orders[0] = 10000000 + 100000 + 100 + 1;  // one plain order
            up[size_t(m)] = HostValue(orders);
        }
        up[19] = HostValue(int(rng() % 2000));
        std::string battle = "bot" + randomId(7);
        up[20] = HostValue(battle);
        // Fills the tail with zeros first; the lines after it overwrite single positions and so
        // must stay below.
        for (int p = 21; p < kUploadValues; ++p) up[size_t(p)] = HostValue(0);
        up[21] = HostValue(int(rng() % 200));
        up[22] = HostValue(int(rng() % 200));
        up[23] = HostValue(int(rng() % 20));
        up[24] = HostValue(rate);
        for (int p : {42, 43, 44, 45, 57}) up[size_t(p)] = HostValue(-1);
        up[46] = HostValue(1);
        up[56] = HostValue(soulMega);
        up[61] = HostValue(int(std::min<int64_t>(souls, 2000000000)));
        up[62] = HostValue(int(rng() % 3));
        // No user id and no access row are written, so no client can act for these players. The
        // battle id and a floor of at least 1 make them eligible as versus rivals.
        Stmt ins(
            db_,
            "INSERT INTO players(obj_id, name, cells, max_floor, total_soul, league, pvp_rate, battle_id)"
            " VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        ins.bind(1, obj)
            .bind(2, std::string(name))
            .bind(3, joinCells(cellsFromUpload(up)))
            .bind(4, floor)
            .bind(5, up[61].asInt())
            .bind(6, up[61].asInt() > kLeagueTop ? 1 : 0)
            .bind(7, rate)
            .bind(8, battle);
        // A row that fails, for instance on a repeated id, is left out without ending the run, so
        // the result can be less than n.
        if (ins.exec()) ++added;
    }
    if (!tx.commit()) return err = "the write failed", 0;
    // Many new rows make the statistics taken at opening useless for choosing an index.
    execSql(db_, "ANALYZE");
    return added;
}

// --- the worker ---

BackendService::BackendService(const std::string& file) : worker_([this, file] { run(file); }) {}

BackendService::~BackendService() {
    {
        // Set under the lock, so the worker cannot test it and then go to sleep just before the
        // notification. Jobs still queued are answered before join returns.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackendService::post(std::string method, HostArgs args, BackendCaller caller) {
    {
        // Only queues the job, so the caller does not wait for the database. Jobs are answered in
        // the order they were posted.
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Job{std::move(method), std::move(args), std::move(caller)});
    }
    cv_.notify_all();
}

void BackendService::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the worker takes a job out before it works on it, and busy_
    // covers that time.
    cv_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void BackendService::run(const std::string& file) {
    std::unique_ptr<LocalBackend> backend;  // opened at the first request
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so the queue is drained first.
            if (queue_.empty()) return;  // stopping, nothing left
            job = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the removal, leaving no moment in which waitIdle could
            // see the job neither queued nor in progress.
            busy_ = true;
        }
        if (!backend) {
            backend = std::make_unique<LocalBackend>(file);
            if (!backend->ok()) {
                std::string line = "LocalBackend: cannot open " + file + ": " + backend->error();
                // Logging is handed to the main thread; the text is captured by value because it
                // outlives this block.
                eng::Director::get()->getScheduler()->performInMainThread(
                    [line] { eng::log("%s", line.c_str()); });
            }
        }
        // Also called when opening failed; handle then answers dbError, and the request is not
        // left without a reply.
        std::vector<BackendReply> replies = backend->handle(job.method, job.args, job.caller);
        if (!backend->ok()) backend.reset();  // tried again at the next request
        for (const BackendReply& r : replies)
            eng::HostRegistry::get()->callNative(kActivityClass, r.native, r.signature, r.args);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Cleared only after the replies were passed on, so whoever waits in waitIdle knows
            // that they have been handed over.
            busy_ = false;
        }
        // The worker and the threads in waitIdle sleep on the same condition variable, so all are
        // woken and each tests its own condition.
        cv_.notify_all();
    }
}

}  // namespace host
