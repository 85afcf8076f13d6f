// Key-value store: defaults, types, flush and reopen, damaged files.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Store;
using eng_test::LogCapture;
using eng_test::TempDir;

namespace {

// Runs the key-value store on real SQLite files in temporary directories. Values set go into
// memory, flush() writes the changed ones to the kv table, and open() reads the table back, so
// most tests write, flush, open again and compare. Files that cannot be used are forged either
// byte by byte or through a separate sqlite3 connection. The helpers then look in the directory
// for the copy that the store moved aside, and captured log lines tell which path it took.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    // A directory that cannot be opened gives the same empty list as an empty one.
    if (DIR* d = ::opendir(dir.c_str())) {
        // Names that begin with a dot are left out, which also drops the "." and ".." entries.
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        ::closedir(d);
    }
    return out;
}

// Gives the path of a store file that was set aside, or an empty string when there is none. The
// name is appended without a separator, so dir must end with a slash, as TempDir's path does.
// Names with "-wal" are skipped so that a log moved along with the store is not taken for the
// store itself.
std::string findAside(const std::string& dir) {
    for (const auto& n : listDir(dir))
        if (n.rfind("store.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos) return dir + n;
    return "";
}

}  // namespace

TEST(Store, MissingKeysReadTheirDefaults) {
    TempDir dir;
    Store s;
    ASSERT_TRUE(s.open(dir / "store.db"));
    // Each type is asked with two defaults where one could match by chance, so a fixed answer such
    // as 0 or false fails.
    EXPECT_EQ(s.getInt("key_none", 7), 7);
    EXPECT_EQ(s.getInt("key_none", -1), -1);
    EXPECT_TRUE(s.getBool("key_none", true));
    EXPECT_FALSE(s.getBool("key_none", false));
    EXPECT_EQ(s.getString("key_none", "dflt"), "dflt");
    // Reading with a default must not create the key.
    EXPECT_FALSE(s.has("key_none"));
}

TEST(Store, ValuesOfEachTypeSurviveFlushAndReopen) {
    TempDir dir;
    // Quotes, a semicolon and non-ASCII text would break or change a statement pasted together
    // from strings, so this must come back byte for byte.
    const std::string text = "ギルド名 \"x\" ' ; DROP TABLE kv; --";
    {
        Store s;
        ASSERT_TRUE(s.open(dir / "store.db"));
        // Both ends of the 32-bit range are stored, where a narrower type or a lost sign would
        // show.
        s.setInt("key_min", INT32_MIN);
        s.setInt("key_max", INT32_MAX);
        s.setInt("key_zero", 0);
        s.setBool("key_t", true);
        s.setBool("key_f", false);
        s.setString("key_s", text);
        s.setString("key_empty", "");
        EXPECT_EQ(s.getInt("key_max", 0), INT32_MAX);  // readable before the flush
        ASSERT_TRUE(s.flush());
        s.close();
    }
    Store s;
    ASSERT_TRUE(s.open(dir / "store.db"));
    // From here each default differs from the stored value, so a lost key cannot pass as a kept
    // one.
    EXPECT_EQ(s.getInt("key_min", 1), INT32_MIN);
    EXPECT_EQ(s.getInt("key_max", 1), INT32_MAX);
    EXPECT_EQ(s.getInt("key_zero", 1), 0);
    EXPECT_TRUE(s.getBool("key_t", false));
    EXPECT_FALSE(s.getBool("key_f", true));
    EXPECT_EQ(s.getString("key_s", ""), text);
    // An empty string is a value of its own: it must not read as missing, and has() must agree.
    EXPECT_EQ(s.getString("key_empty", "x"), "");
    EXPECT_TRUE(s.has("key_empty"));
}

TEST(Store, ReadAsAnotherTypeGivesTheDefault) {
    TempDir dir;
    Store s;
    ASSERT_TRUE(s.open(dir / "store.db"));
    s.setInt("key_i", 5);
    s.setBool("key_b", true);
    s.setString("key_s", "12");
    ASSERT_TRUE(s.flush());
    // The open() at the end of the first pass replaces the values in memory with those from the
    // file, so the same checks cover both sources.
    for (int pass = 0; pass < 2; ++pass) {  // in memory, then from the file
        EXPECT_FALSE(s.getBool("key_i", false));
        EXPECT_EQ(s.getString("key_i", "d"), "d");
        EXPECT_EQ(s.getInt("key_b", -3), -3);
        EXPECT_EQ(s.getString("key_b", "d"), "d");
        // The text "12" is not parsed: the type given at the write decides, so an int read gives
        // its default.
        EXPECT_EQ(s.getInt("key_s", -3), -3);
        EXPECT_TRUE(s.getBool("key_s", true));
        ASSERT_TRUE(s.open(dir / "store.db"));
    }
    // A write of another type replaces the value and its type.
    s.setString("key_i", "now text");
    ASSERT_TRUE(s.flush());
    ASSERT_TRUE(s.open(dir / "store.db"));
    // The old int must be gone too. If only the value had changed, or a second row had been added,
    // one of these two reads would fail.
    EXPECT_EQ(s.getInt("key_i", -1), -1);
    EXPECT_EQ(s.getString("key_i", ""), "now text");
}

TEST(Store, UnflushedWritesAreLostOnCloseAndReopen) {
    TempDir dir;
    Store s;
    ASSERT_TRUE(s.open(dir / "store.db"));
    s.setInt("key_kept", 1);
    ASSERT_TRUE(s.flush());
    // One pending change overwrites a flushed key and two add new ones, so the reopen must bring
    // back the old value 1 as well as drop the new keys.
    s.setInt("key_kept", 2);
    s.setInt("key_lost", 3);
    s.setString("key_lost_s", "x");
    s.close();
    EXPECT_FALSE(s.has("key_kept"));  // a closed store holds nothing
    ASSERT_TRUE(s.open(dir / "store.db"));
    EXPECT_EQ(s.getInt("key_kept", 0), 1);
    EXPECT_FALSE(s.has("key_lost"));
    EXPECT_FALSE(s.has("key_lost_s"));

    // Reopening without close drops pending writes too.
    s.setInt("key_kept", 9);
    ASSERT_TRUE(s.open(dir / "store.db"));
    EXPECT_EQ(s.getInt("key_kept", 0), 1);
}

TEST(Store, FlushWritesOnlyTheChangedKeys) {
    TempDir dir;
    const std::string path = dir / "store.db";
    Store s;
    ASSERT_TRUE(s.open(path));
    s.setInt("key_a", 1);
    s.setInt("key_b", 1);
    ASSERT_TRUE(s.flush());
    // Change key_a behind the store's back: a flush that rewrote every key would undo it.
    sqlite3* db = nullptr;
    // A second connection edits the row while the store stays open. The store answers from memory
    // and still holds 1 for this key.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE kv SET value = 42 WHERE key = 'key_a'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The comparison is with the value in memory, not with the file, so this set marks nothing as
    // changed.
    s.setInt("key_a", 1);  // same value as in memory: nothing to write
    s.setInt("key_b", 2);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(s.flush());  // nothing pending
    ASSERT_TRUE(s.open(path));
    // 42 shows that the flush left this row alone, while key_b from the same flush did arrive.
    EXPECT_EQ(s.getInt("key_a", 0), 42);
    EXPECT_EQ(s.getInt("key_b", 0), 2);
}

TEST(Store, GetOpensStoreDbInTheWritableDirectory) {
    TempDir dir;
    // The directory is given without a trailing slash, and the path expected below has one added.
    eng::Files::get()->setWritablePath(dir / "data");
    Store* s = Store::get();
    EXPECT_EQ(s->path(), dir.path + "data/store.db");
    s->setBool("key_exist", true);
    ASSERT_TRUE(s->flush());
    // Repeated calls share one store, so a pointer from an earlier call stays usable, also across
    // the close and reopen below.
    EXPECT_EQ(Store::get(), s);
    EXPECT_TRUE(eng_test::exists(dir / "data/store.db"));
    s->close();
    EXPECT_TRUE(Store::get()->getBool("key_exist", false));  // get() reopens after a close
    // The shared store outlives this test. It is closed and the writable path reset so that later
    // tests in the same program do not use this temporary directory.
    Store::get()->close();
    eng::Files::get()->setWritablePath("");
}

TEST(Store, UnopenablePathKeepsWorkingInMemoryAndFlushFails) {
    TempDir dir;
    LogCapture logs;
    Store s;
    // The parent directories do not exist, and open() does not make them, so it reports failure
    // and leaves a store that works in memory only.
    EXPECT_FALSE(s.open(dir / "no/such/dir/store.db"));
    EXPECT_TRUE(logs.contains("cannot open"));
    s.setInt("key_x", 4);
    EXPECT_EQ(s.getInt("key_x", 0), 4);
    // Nothing can reach a file, so the caller is told, and the failed flush must not throw the
    // value away.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("key_x", 0), 4);
}

// One way to ruin a store file. The function rewrites the closed file in place, and being a plain
// function pointer it takes only lambdas without captures.
struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
};

// GoogleTest finds this by the argument's type and prints the case name, where it would otherwise
// print the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class StoreDamaged : public ::testing::TestWithParam<Damage> {};

// Fills and closes a store, damages its file, then checks three things: the bad file is kept
// unchanged under another name, the store opens empty, and the new file takes writes.
TEST_P(StoreDamaged, IsSetAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string path = dir / "store.db";
    {
        Store s;
        ASSERT_TRUE(s.open(path));
        // 2000 texts of 40 characters are 80,000 bytes before any overhead, so the file has many
        // pages for the page and truncation cases to hit.
        for (int i = 0; i < 2000; ++i)
            s.setString("key_fill_" + std::to_string(i), std::string(40, 'a' + i % 26));
        ASSERT_TRUE(s.flush());
        s.close();
    }
    // With no WAL left, the main file holds all the data. A remaining log could otherwise supply
    // pages again and hide the damage.
    ASSERT_FALSE(eng_test::exists(path + "-wal"));  // checkpointed on close
    GetParam().apply(path);
    // Taken after the damage and before the open, so it is what the file set aside must match.
    const std::string damaged = eng_test::readFile(path);

    LogCapture logs;
    Store s;
    // Damage is not a failure to open: the caller gets a working, empty store and learns of the
    // loss through the log and setAsidePath().
    EXPECT_TRUE(s.open(path));
    EXPECT_TRUE(logs.contains("damaged")) << GetParam().name;
    EXPECT_FALSE(s.has("key_fill_0"));
    const std::string aside = findAside(dir.path);
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(eng_test::readFile(aside), damaged);  // kept as it was
    EXPECT_EQ(s.setAsidePath(), aside);
    // Once the new file is in place the store reports no lasting problem.
    EXPECT_EQ(s.problem(), Store::Problem::None);

    s.setInt("key_new", 1);
    ASSERT_TRUE(s.flush());
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getInt("key_new", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamaged,
                         ::testing::Values(Damage{"garbage",
                                                  [](const std::string& p) {
                                                      // No SQLite header at all: 5000 equal bytes.
                                                      eng_test::writeFile(p, std::string(5000, 'x'));
                                                  }},
                                           Damage{"header",
                                                  [](const std::string& p) {
                                                      std::string d = eng_test::readFile(p);
                                                      // The SQLite header is the first 100 bytes. The rows
                                                      // behind it stay intact, but nothing can be read
                                                      // without it.
                                                      for (int i = 0; i < 100; ++i) d[i] = char(0xff);
                                                      eng_test::writeFile(p, d);
                                                  }},
                                           Damage{"pages",
                                                  [](const std::string& p) {
                                                      std::string d = eng_test::readFile(p);
                                                      // Starts past the first 4096 bytes, so the header
                                                      // stays valid and the file still looks like a
                                                      // database. The damage shows only when later pages
                                                      // are read or checked.
                                                      for (size_t i = 4096 + 16; i < d.size(); i += 3)
                                                          d[i] = char(0x5a);
                                                      eng_test::writeFile(p, d);
                                                  }},
                                           Damage{"truncated",
                                                  [](const std::string& p) {
                                                      std::string d = eng_test::readFile(p);
                                                      // Keeps the first third and 100 bytes more, so the
                                                      // header is whole but describes more pages than the
                                                      // file has.
                                                      eng_test::writeFile(p, d.substr(0, d.size() / 3 + 100));
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Store, ForeignTableIsSetAside) {
    TempDir dir;
    const std::string path = dir / "store.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The table has the expected name but other columns, so the name alone must not be enough to
    // accept a file.
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE kv(k, v); INSERT INTO kv VALUES('a', 1)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    LogCapture logs;
    Store s;
    EXPECT_TRUE(s.open(path));
    EXPECT_TRUE(logs.contains("damaged"));
    EXPECT_FALSE(findAside(dir.path).empty());
    // The new table must have the store's own columns, or this flush would fail.
    s.setInt("key_a", 1);
    EXPECT_TRUE(s.flush());
}

TEST(Store, MalformedRowsAreSkippedWithALogLine) {
    TempDir dir;
    const std::string path = dir / "store.db";
    {
        Store s;
        ASSERT_TRUE(s.open(path));
        s.setInt("key_good", 3);
        ASSERT_TRUE(s.flush());
        s.close();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Three rows that fit the table but not the store: an integer beyond 32 bits, a text under the
    // type used for ints, and an unknown type 9. Each is skipped alone, and the good row stays.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('key_big', 0, 4294967296);"
                           "INSERT INTO kv VALUES('key_wrong', 0, 'text');"
                           "INSERT INTO kv VALUES('key_kind', 9, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture logs;
    Store s;
    ASSERT_TRUE(s.open(path));
    EXPECT_TRUE(logs.contains("skipped 3"));
    EXPECT_EQ(s.getInt("key_good", 0), 3);
    // 4294967296 is 2 to the power of 32, and its low 32 bits are 0, so a cut-off value would read
    // as 0 and not as the default -1.
    EXPECT_EQ(s.getInt("key_big", -1), -1);
    EXPECT_EQ(s.getString("key_wrong", "d"), "d");
}

namespace {

// Stores another program (or an older layout) left: each case is a table that has the right
// columns but not the layout flushes rely on, or no table at all.
struct ForeignCase {
    const char* name;
    const char* sql;     // run on a new file; null: a zero-byte file
    // False for files that hold nothing of the store's: they are used in place and only reported.
    bool setAside;       // moved aside like a damaged file
    const char* logged;  // the log line that says what happened
};

class StoreForeign : public ::testing::TestWithParam<ForeignCase> {};

// Prepares a file, opens it, then writes one key twice. The row count at the end is what matters
// most: a table that lacks a unique key would take the second flush as another row.
TEST_P(StoreForeign, IsSetAsideOrLogged) {
    const ForeignCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "store.db";
    if (c.sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        eng_test::writeFile(path, "");
    }
    // Capturing starts after the file is made, so the lines come from the store alone.
    LogCapture logs;
    {
        Store s;
        ASSERT_TRUE(s.open(path));
        EXPECT_EQ(s.getInt("key_st_money", -1), -1);  // the old rows are not read
        EXPECT_TRUE(logs.contains(c.logged)) << c.name;
        // Compares two yes-or-no answers, so a needless move fails as much as a missing one.
        EXPECT_EQ(!findAside(dir.path).empty(), c.setAside) << c.name;
        // Two flushes of one key, then a reopen: the newest value, one row.
        s.setInt("key_st_money", 10420);
        ASSERT_TRUE(s.flush());
        s.setInt("key_st_money", 10421);
        ASSERT_TRUE(s.flush());
    }
    Store again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("key_st_money", 0), 10421) << c.name;
    // Counts through SQLite itself, because the store shows one value for a key however many rows
    // the file has.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE key = 'key_st_money'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << c.name;
    // The statement must go first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StoreForeign,
    ::testing::Values(ForeignCase{"no primary key",
                                  "CREATE TABLE kv(key TEXT NOT NULL, type INTEGER NOT NULL, value);"
                                  "INSERT INTO kv VALUES('key_st_money', 0, 5)",
                                  true, "foreign layout"},
                      ForeignCase{
                          "an extra column",
                          "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, at);"
                          "INSERT INTO kv VALUES('key_st_money', 0, 5, 0)",
                          true, "foreign layout"},
                      ForeignCase{"no kv table", "CREATE TABLE other(a); INSERT INTO other VALUES(1)", false,
                                  "holds no kv table"},
                      ForeignCase{"zero bytes", nullptr, false, "is an empty file"}),
    [](const ::testing::TestParamInfo<ForeignCase>& i) {
        // Everything but letters and digits becomes an underscore, as test names need: "no primary
        // key" gives "no_primary_key". The cast matters because isalnum is undefined for negative
        // char values.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Store, ANewFileIsNotLogged) {
    TempDir dir;
    LogCapture logs;
    Store s;
    ASSERT_TRUE(s.open(dir / "store.db"));
    // A missing file is the normal first start and stays silent, unlike the zero-byte file above.
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

}  // namespace

namespace {

// The promise of a flush (the batch survives a power cut, not only a kill) rests on the WAL being
// synced at every commit: journal WAL with synchronous FULL, on the first open, on a reopen and on
// a store that was set aside and made anew.
TEST(Store, EveryOpenSyncsTheLogAtEachCommit) {
    TempDir dir;
    const std::string path = dir / "store.db";
    // Asks the store's own connection, since synchronous is a setting of each connection and is
    // not kept in the file. Another connection would report its own value.
    auto check = [&](Store& s, const char* when) {
        EXPECT_EQ(s.pragma("journal_mode"), "wal") << when;
        EXPECT_EQ(s.pragma("synchronous"), "2") << when;  // 2 = FULL (1 NORMAL, 0 OFF)
    };
    {
        Store s;
        ASSERT_TRUE(s.open(path));
        check(s, "new");
        s.setInt("key_a", 1);
        ASSERT_TRUE(s.flush());
    }
    {
        Store s;
        ASSERT_TRUE(s.open(path));
        check(s, "reopened");
    }
    // Replaces the database with plain text, and the line below removes any WAL left beside it, so
    // the next open has only the damaged file to go by.
    eng_test::writeFile(path, "not a database at all, just text that is long enough to be read");
    ::unlink((path + "-wal").c_str());
    Store s;
    ASSERT_TRUE(s.open(path));
    check(s, "after setting a damaged file aside");
    EXPECT_EQ(s.pragma("synchronous; DROP TABLE kv"), "");
    // A store that was never opened has no connection to ask, and answers with an empty string
    // too.
    EXPECT_EQ(Store().pragma("synchronous"), "");
}

}  // namespace
