// Name lookups are remembered, but never hide a file that appears or leaves later.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Services.h"
#include "files_tempdir.h"

namespace {

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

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
    // A remembered file that is gone is looked up again.
    ::remove((root / "a/x.txt").c_str());
    EXPECT_EQ(f.fullPathForFilename("x.txt"), root / "b/x.txt");
    EXPECT_EQ(f.fullPathForFilename("missing.txt"), "");

    // A search directory outside the package: a file written there later is found.
    f.setSearchPaths({"a", outside.path});
    EXPECT_EQ(f.fullPathForFilename("late.txt"), "");
    writeText(outside / "late.txt", "late");
    EXPECT_EQ(f.fullPathForFilename("late.txt"), outside / "late.txt");
}

}  // namespace
