// Name lookups are remembered, but never hide a file that appears or leaves later.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Services.h"
#include "files_tempdir.h"

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(FilesLookup, AnsweredLookupsFollowTheDisk) {
    eng_test::TempDir root, outside;
    ::mkdir((root / "a").c_str(), 0755);
    ::mkdir((root / "b").c_str(), 0755);
    eng::Files f;
    f.setAssetsRoot(root.path);
    f.setSearchPaths({"a", "b"});

    // Inside the package: a name found in b, then also placed in a, keeps b until the paths change.
    writeText(root / "b/x.txt", "b");
    EXPECT_EQ(f.fullPathForFilename("x.txt"), root / "b/x.txt");
    writeText(root / "a/x.txt", "a");
    EXPECT_EQ(f.fullPathForFilename("x.txt"), root / "b/x.txt");
    f.setSearchPaths({"a", "b"});
    EXPECT_EQ(f.fullPathForFilename("x.txt"), root / "a/x.txt");
    // A remembered package file that is gone is looked up again when reading it fails.
    ::remove((root / "a/x.txt").c_str());
    EXPECT_EQ(f.getStringFromFile("x.txt"), "b");
    EXPECT_EQ(f.fullPathForFilename("x.txt"), root / "b/x.txt");
    EXPECT_EQ(f.fullPathForFilename("missing.txt"), "");

    // A search directory outside the package: a file written there later is found.
    f.setSearchPaths({"a", outside.path});
    EXPECT_EQ(f.fullPathForFilename("late.txt"), "");
    writeText(outside / "late.txt", "late");
    EXPECT_EQ(f.fullPathForFilename("late.txt"), outside / "late.txt");
}

// The writable directory as a search path ahead of the package: saves written, replaced and removed
// at run time are seen at once, including over a name the package also holds.
TEST(FilesLookup, WritableDirectoryChangesAreSeenAtOnce) {
    eng_test::TempDir root, data;
    ::mkdir((root / "a").c_str(), 0755);
    writeText(root / "a/shared.plist", "package");
    eng::Files f;
    f.setAssetsRoot(root.path);
    f.setWritablePath(data.path);
    f.setSearchPaths({f.getWritablePath(), "a"});

    EXPECT_EQ(f.fullPathForFilename("save.plist"), "");
    EXPECT_EQ(f.fullPathForFilename("shared.plist"), root / "a/shared.plist");
    ASSERT_TRUE(f.writeFileAtomic(data / "save.plist", "one"));
    writeText(data / "shared.plist", "mine");  // written behind the class's back
    EXPECT_EQ(f.fullPathForFilename("save.plist"), data / "save.plist");
    EXPECT_EQ(f.fullPathForFilename("shared.plist"), data / "shared.plist");
    EXPECT_EQ(f.getStringFromFile("shared.plist"), "mine");

    // Renamed over, then removed.
    writeText(data / "other.plist", "two");
    ASSERT_EQ(::rename((data / "other.plist").c_str(), (data / "save.plist").c_str()), 0);
    EXPECT_EQ(f.getStringFromFile("save.plist"), "two");
    ::remove((data / "save.plist").c_str());
    ::remove((data / "shared.plist").c_str());
    EXPECT_EQ(f.fullPathForFilename("save.plist"), "");
    EXPECT_FALSE(f.isFileExist("save.plist"));
    EXPECT_EQ(f.fullPathForFilename("shared.plist"), root / "a/shared.plist");
    EXPECT_EQ(f.getStringFromFile("shared.plist"), "package");
}

// A root that holds the writable directory is not taken as read-only.
TEST(FilesLookup, RootHoldingTheWritableDirectoryIsLookedAtAgain) {
    eng_test::TempDir root;
    ::mkdir((root / "data").c_str(), 0755);
    eng::Files f;
    f.setAssetsRoot(root.path);
    f.setWritablePath(root / "data");
    f.setSearchPaths({"data"});
    EXPECT_EQ(f.fullPathForFilename("late.txt"), "");
    writeText(root / "data/late.txt", "late");
    EXPECT_EQ(f.fullPathForFilename("late.txt"), root / "data/late.txt");
    ::remove((root / "data/late.txt").c_str());
    EXPECT_EQ(f.fullPathForFilename("late.txt"), "");
}

}  // namespace
