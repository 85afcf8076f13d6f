// A store that cannot be written: a full disk, a read-only directory, a directory in its place.
// The save on disk is kept, what memory holds is written by the first flush that can, and each run
// of failures is reported once.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Store;
using eng_test::TempDir;
using Problem = eng::Store::Problem;

namespace {

// A small tmpfs of its own (as root), so that its disk can be filled and made read-only.
struct SmallDisk {
    // Declared first and removed last: the destructor body below unmounts the tmpfs before this
    // member's own destructor runs on the directory.
    TempDir dir;
    bool mounted = false;
    SmallDisk() {
        // Without root the mount is not even tried. Either way a false result makes the tests skip
        // themselves, as filling the real disk is no alternative.
        mounted = ::geteuid() == 0 && ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=400k") == 0;
    }
    ~SmallDisk() {
        // A detaching unmount succeeds even if a file on the mount is still open, so a test that
        // ends early does not leave the mount in place.
        if (mounted) ::umount2(dir.path.c_str(), MNT_DETACH);
    }
    std::string store() const { return dir / "store.db"; }
    // Fills the disk to the last byte with one file.
    void fill() const {
        // Whole blocks go in until a write fails. What is left may be smaller than a block, so a
        // second file then takes it byte by byte.
        std::ofstream f(dir / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (f.write(block.data(), block.size())) {
        }
        f.close();
        std::ofstream last(dir / "fill2", std::ios::binary);
        while (last.put('x')) {
        }
    }
    void free() const {
        std::filesystem::remove(dir / "fill");
        std::filesystem::remove(dir / "fill2");
    }
    bool readOnly(bool on) const {
        // A remount changes the flags of the existing mount and keeps its files, so the save is
        // still there after each switch.
        return ::mount("tmpfs", dir.path.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), "size=400k") ==
               0;
    }
};

// A saved game of n keys, closed (its WAL checkpointed).
void saveGame(const std::string& path, int n) {
    // Values are i * 7 + 1, so key 0 holds 1 and key 39 holds 274. None equals -1, the default the
    // checks read with, so a lost key shows up as a mismatch.
    Store s;
    ASSERT_TRUE(s.open(path));
    for (int i = 0; i < n; ++i) s.setInt("key_saved_" + std::to_string(i), i * 7 + 1);
    ASSERT_TRUE(s.flush());
    s.close();
}

// The keys in more are checked on top of the n saved ones. A Store opened here can take its values
// only from disk, not from the memory of the one under test.
void expectGame(const std::string& path, int n, const std::map<std::string, int>& more = {}) {
    Store s;
    ASSERT_TRUE(s.open(path));
    for (int i = 0; i < n; ++i) EXPECT_EQ(s.getInt("key_saved_" + std::to_string(i), -1), i * 7 + 1) << i;
    for (const auto& [k, v] : more) EXPECT_EQ(s.getInt(k, -1), v) << k;
    s.close();
}

}  // namespace

TEST(StoreTrouble, AFullDiskKeepsTheSaveReadsItAndWritesEverythingOnceThereIsRoom) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "needs root to mount a small tmpfs";
    saveGame(disk.store(), 40);
    disk.fill();
    std::vector<Problem> told;
    Store s;
    // Set before open, because open itself is expected to fail here and its report has to be
    // caught.
    s.setOnFailure([&](Problem p) { told.push_back(p); });
    EXPECT_FALSE(s.open(disk.store()));
    EXPECT_EQ(s.problem(), Problem::Full);
    EXPECT_TRUE(s.setAsidePath().empty());  // not taken for damage
    EXPECT_FALSE(s.unread());
    EXPECT_EQ(s.getInt("key_saved_39", -1), 39 * 7 + 1);  // the save, read without writing
    EXPECT_EQ(told, std::vector<Problem>{Problem::Full});
    s.setInt("key_new", 5);
    // Replaces a saved value (3 * 7 + 1 = 22) while key_new adds one, so both an update and an
    // insert have to survive the failed flushes.
    s.setInt("key_saved_3", 1000);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(told.size(), 1u);  // told once
    disk.free();
    // The same object recovers without a second open: the flush has to reach the file that open
    // could not write to.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.problem(), Problem::None);
    s.close();
    Store check;
    ASSERT_TRUE(check.open(disk.store()));
    EXPECT_EQ(check.getInt("key_new", -1), 5);
    EXPECT_EQ(check.getInt("key_saved_3", -1), 1000);
    EXPECT_EQ(check.getInt("key_saved_39", -1), 39 * 7 + 1);
}

TEST(StoreTrouble, ADiskThatFillsDuringPlayIsToldOnceAndTheNextFlushWritesAll) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "needs root to mount a small tmpfs";
    std::vector<Problem> told;
    Store s;
    s.setOnFailure([&](Problem p) { told.push_back(p); });
    ASSERT_TRUE(s.open(disk.store()));
    s.setInt("key_first", 1);
    // This flush succeeds before the disk fills, so the failure below comes in a store that was
    // opened and working.
    ASSERT_TRUE(s.flush());
    disk.fill();
    // Enough to need new pages.
    for (int i = 0; i < 300; ++i)
        s.setString("key_text_" + std::to_string(i), std::string(200, 'a' + i % 26));
    // The loop has put 300 values of 200 characters, 60,000 bytes of text, into memory, and none
    // of it fits on the full disk.
    EXPECT_FALSE(s.flush());
    s.setInt("key_later", 2);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(told, std::vector<Problem>{Problem::Full});
    disk.free();
    // Success ends the run of failures, which is what allows the next failure to be reported as a
    // new one.
    EXPECT_TRUE(s.flush());
    // Full again: told again.
    disk.fill();
    // New keys rather than the old ones again, so that this flush needs more space too.
    for (int i = 0; i < 300; ++i) s.setString("key_more_" + std::to_string(i), std::string(200, 'b'));
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(told.size(), 2u);
    disk.free();
    ASSERT_TRUE(s.flush());
    s.close();
    Store check;
    ASSERT_TRUE(check.open(disk.store()));
    EXPECT_EQ(check.getInt("key_later", -1), 2);
    // 299 % 26 is 13, so the last text is 200 times the letter n.
    EXPECT_EQ(check.getString("key_text_299", ""), std::string(200, 'a' + 299 % 26));
    EXPECT_EQ(check.getString("key_more_0", ""), std::string(200, 'b'));
}

TEST(StoreTrouble, AReadOnlyDirectoryKeepsTheSaveAndAWritableOneGetsEverything) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "needs root to mount a small tmpfs";
    saveGame(disk.store(), 10);
    // saveGame has closed its store by now; the system refuses to make a mount read-only while a
    // file on it is open for writing.
    ASSERT_TRUE(disk.readOnly(true));
    Store s;
    EXPECT_FALSE(s.open(disk.store()));
    EXPECT_EQ(s.problem(), Problem::ReadOnly);
    EXPECT_EQ(s.getInt("key_saved_9", -1), 9 * 7 + 1);
    s.setInt("key_new", 3);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.problem(), Problem::ReadOnly);
    ASSERT_TRUE(disk.readOnly(false));
    EXPECT_TRUE(s.flush());
    s.close();
    expectGame(disk.store(), 10, {{"key_new", 3}});
}

TEST(StoreTrouble, ANewStoreInAReadOnlyDirectory) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
    // Root passes the permission check despite mode 0555, so the expected result of open depends
    // on who runs the test.
    const bool enforced = ::access(dir.path.c_str(), W_OK) != 0;  // root writes anyway
    Store s;
    EXPECT_EQ(s.open(dir / "store.db"), !enforced);
    s.setInt("key_new", 3);
    if (enforced) {
        EXPECT_EQ(s.problem(), Problem::ReadOnly);
        EXPECT_FALSE(s.flush());
    }
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    s.setInt("key_new", 3);
    EXPECT_TRUE(s.flush());
    s.close();
    Store check;
    ASSERT_TRUE(check.open(dir / "store.db"));
    EXPECT_EQ(check.getInt("key_new", -1), 3);
}

TEST(StoreTrouble, ADirectoryInPlaceOfTheStore) {
    TempDir dir;
    const std::string path = dir / "store.db";
    std::filesystem::create_directory(path);
    std::vector<Problem> told;
    Store s;
    s.setOnFailure([&](Problem p) { told.push_back(p); });
    EXPECT_FALSE(s.open(path));
    EXPECT_EQ(s.problem(), Problem::NotAFile);
    EXPECT_TRUE(std::filesystem::is_directory(path));  // left alone
    s.setInt("key_a", 1);
    EXPECT_FALSE(s.flush());
    // One entry for two failures: open and the flush after it belong to the same run.
    EXPECT_EQ(told, std::vector<Problem>{Problem::NotAFile});
    // This call throws on a directory that is not empty, so it also checks that the store put
    // nothing inside.
    std::filesystem::remove(path);
    s.setInt("key_b", 2);
    EXPECT_TRUE(s.flush());
    s.close();
    Store check;
    ASSERT_TRUE(check.open(path));
    EXPECT_EQ(check.getInt("key_a", -1), 1);
    EXPECT_EQ(check.getInt("key_b", -1), 2);
}

// A store that exists and cannot be read at all is never written over.
TEST(StoreTrouble, AStoreThatCannotBeReadIsNeverWrittenOver) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "needs root to mount a small tmpfs";
    saveGame(disk.store(), 10);
    {
        // Commits left in the WAL (as by a kill): they cannot be read without writing.
        Store s;
        ASSERT_TRUE(s.open(disk.store()));
        s.setInt("key_saved_0", 99);
        ASSERT_TRUE(s.flush());
        // The hard link gives the log a second name on the same tmpfs. When close removes the
        // first name, the file lives on and can be renamed back, as if the store had not been
        // closed.
        ASSERT_EQ(::link((disk.store() + "-wal").c_str(), (disk.dir / "wal.keep").c_str()), 0);
        s.close();
        std::filesystem::rename(disk.dir / "wal.keep", disk.store() + "-wal");
    }
    disk.fill();
    Store s;
    EXPECT_FALSE(s.open(disk.store()));
    // The counterpart of the full disk test above, where the save could be read and unread() was
    // false.
    EXPECT_TRUE(s.unread());
    EXPECT_FALSE(s.has("key_saved_1"));
    disk.free();
    s.setInt("key_saved_1", -5);
    // There is room again, yet the flush must refuse: memory holds only key_saved_1, and writing
    // it out would put that in place of a save that was not loaded.
    EXPECT_FALSE(s.flush());
    s.close();
    Store check;
    ASSERT_TRUE(check.open(disk.store()));
    // The 99 was only in the log that was put back, so this shows that the log survived as well.
    // Key 1 keeps its saved 1 * 7 + 1 = 8, not the refused -5.
    EXPECT_EQ(check.getInt("key_saved_0", -1), 99);
    EXPECT_EQ(check.getInt("key_saved_1", -1), 8);
}
