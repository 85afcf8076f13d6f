// File utilities: search paths, reading, the writable directory, atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Files;
using eng_test::TempDir;
using eng_test::writeFile;

namespace {

// An assets root with: csv/a.csv, image/a.csv, image/b.png, root.txt, image/fonts/x.ttf, fonts/x.ttf.
struct Assets {
    // The directory is declared before the Files object and so outlives it when the struct is
    // destroyed.
    TempDir dir;
    Files files;
    Assets() {
        // The order matters: mkdir makes no parents, so image must exist before image/fonts.
        for (const char* d : {"csv", "image", "image/fonts", "fonts"}) ::mkdir((dir / d).c_str(), 0755);
        // Files of the same name hold different text, so a read tells which directory answered.
        writeFile(dir / "csv/a.csv", "csv-a");
        writeFile(dir / "image/a.csv", "image-a");
        writeFile(dir / "image/b.png", "image-b");
        writeFile(dir / "root.txt", "root");
        writeFile(dir / "image/fonts/x.ttf", "image-font");
        writeFile(dir / "fonts/x.ttf", "root-font");
        files.setAssetsRoot(dir.path.substr(0, dir.path.size() - 1));  // without the slash
    }
};

}  // namespace

TEST(Files, NamesResolveThroughTheSearchPathsInOrderThenTheRoot) {
    Assets a;
    // Three ways to write an entry: relative without a slash, relative with one, and absolute.
    a.files.setSearchPaths({"csv", "image/", a.dir / "fonts"});
    struct Case {
        const char* name;
        std::string expect;  // relative to the root; "" = not found
    } cases[] = {
        {"a.csv", "csv/a.csv"},                // first directory that holds it
        {"b.png", "image/b.png"},              // later directory
        {"x.ttf", "fonts/x.ttf"},              // absolute search entry
        {"root.txt", "root.txt"},              // the root itself
        {"fonts/x.ttf", "image/fonts/x.ttf"},  // directory part under a search path first
        {"missing.png", ""},
        {"", ""},
        {"csv", ""},          // a directory is not a file
        {"../root.txt", ""},  // never climbs out
        {"image/../root.txt", ""},
    };
    // A name is tried under each search path in turn and then under the root. For fonts/x.ttf
    // there is nothing under csv, so image/fonts/x.ttf answers before the root's own fonts/x.ttf
    // is tried.
    for (const auto& c : cases) {
        std::string want = c.expect.empty() ? "" : a.dir / c.expect;
        EXPECT_EQ(a.files.fullPathForFilename(c.name), want) << c.name;
        // isFileExist must agree with the lookup: true exactly where a path is expected.
        EXPECT_EQ(a.files.isFileExist(c.name), !want.empty()) << c.name;
    }
    // Absolute names are taken as they are.
    EXPECT_EQ(a.files.fullPathForFilename(a.dir / "csv/a.csv"), a.dir / "csv/a.csv");
    // An absolute name that does not exist gives the empty string, like a relative one.
    EXPECT_EQ(a.files.fullPathForFilename(a.dir / "csv/none"), "");
}

TEST(Files, SetSearchPathsReplacesTheListWhole) {
    Assets a;
    a.files.setSearchPaths({"csv"});
    EXPECT_EQ(a.files.getStringFromFile("a.csv"), "csv-a");
    a.files.setSearchPaths({"image"});
    EXPECT_EQ(a.files.getSearchPaths(), std::vector<std::string>{"image"});
    EXPECT_EQ(a.files.getStringFromFile("a.csv"), "image-a");
    a.files.setSearchPaths({});
    // With no search paths only the root itself is left. It holds root.txt directly, but a.csv
    // lies only in its subdirectories.
    EXPECT_EQ(a.files.getStringFromFile("a.csv"), "");
    EXPECT_EQ(a.files.getStringFromFile("root.txt"), "root");
}

TEST(Files, ReadingGivesTheWholeFileOrEmpty) {
    Assets a;
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The five bytes are a, zero, b, 0xff and a newline.
    std::string bin("a\0b\xff\n", 5);
    writeFile(a.dir / "bin.dat", bin);
    EXPECT_EQ(a.files.getStringFromFile("bin.dat"), bin);
    EXPECT_EQ(a.files.getDataFromFile("bin.dat"), std::vector<uint8_t>(bin.begin(), bin.end()));
    EXPECT_EQ(a.files.getStringFromFile("none.dat"), "");
    EXPECT_TRUE(a.files.getDataFromFile("none.dat").empty());
    writeFile(a.dir / "empty.dat", "");
    // An empty file reads the same as a missing one, so only isFileExist can tell them apart.
    EXPECT_TRUE(a.files.isFileExist("empty.dat"));
    EXPECT_EQ(a.files.getStringFromFile("empty.dat"), "");
}

TEST(Files, WritableDirectoryEndsWithSlashAndIsCreated) {
    TempDir dir;
    Files f;
    // None of the three levels exists yet, so the call has to create the parents too.
    f.setWritablePath(dir / "a/b/c");
    EXPECT_EQ(f.getWritablePath(), dir.path + "a/b/c/");
    struct stat st;
    ASSERT_EQ(::stat((dir / "a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // A relative directory is taken from the working directory now, and stays absolute.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    f.setWritablePath("rel/./d");
    // Going back before the path is read shows that it was fixed when it was set. The single dot
    // in rel/./d is dropped on the way.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(f.getWritablePath(), dir.path + "rel/d/");

    // The default follows XDG_DATA_HOME.
    eng_test::EnvGuard xdg("XDG_DATA_HOME", dir / "xdg");
    // A new object is made after the variable is set, with no writable path given, so that it
    // takes the default.
    Files g;
    EXPECT_EQ(g.getWritablePath(), dir.path + "xdg/tervolk/");
    EXPECT_EQ(::stat((dir / "xdg/tervolk").c_str(), &st), 0);
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    Files f;
    const std::string p = dir / "save.bin";
    ASSERT_TRUE(f.writeFileAtomic(p, "first"));
    // Length 7 takes in the trailing zero byte, which must survive the write. The target exists by
    // now, so this also covers replacing a file.
    ASSERT_TRUE(f.writeFileAtomic(p, std::string("second\0", 7)));
    EXPECT_EQ(eng_test::readFile(p), std::string("second\0", 7));
    // The temporary file is named after the target with .tmp added, and a finished write must have
    // renamed it away.
    EXPECT_FALSE(eng_test::exists(p + ".tmp"));

    eng_test::LogCapture logs;
    // Unlike setWritablePath, an atomic write creates no missing directories: it logs the failure
    // and returns false.
    EXPECT_FALSE(f.writeFileAtomic(dir / "no/such/dir/x", "data"));
    EXPECT_TRUE(logs.contains("failed"));
    EXPECT_FALSE(f.writeFileAtomic(dir.path, "data"));  // a directory name
}

TEST(Files, AtomicWriteDoesNotFollowAPlantedTemporaryLink) {
    TempDir dir;
    Files f;
    writeFile(dir / "victim", "keep");
    // The link sits at the very name the write uses for its temporary file. Following it would put
    // the new data into the linked file.
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "save.plist.tmp").c_str()), 0);
    // The write gives up and returns false instead of replacing the link, and the linked file
    // keeps its text.
    EXPECT_FALSE(f.writeFileAtomic(dir / "save.plist", "new"));
    EXPECT_EQ(eng_test::readFile(dir / "victim"), "keep");
}
