// Binary property lists whose dictionary keys the parser cannot take: the file reads as empty with
// a log line instead of ending the process; well-formed binary keys (ASCII and UTF-16) still read.
#include <gtest/gtest.h>

#include "engine/Services.h"
#include "files_tempdir.h"

namespace {

// A one-entry dictionary {key: 1}; key is the key object's bytes (marker and text).
std::string oneEntryDict(const std::string& key) {
    std::string d = "bplist00";
    d += std::string("\xd1\x01\x02", 3);  // object 0 at 8: dictionary, key ref 1, value ref 2
    const size_t keyAt = d.size();
    d += key;
    const size_t valueAt = d.size();
    d += std::string("\x10\x01", 2);  // integer 1
    const size_t table = d.size();
    d += char(8);
    d += char(keyAt);
    d += char(valueAt);
    std::string trailer(32, '\0');
    trailer[6] = 1;   // offset width
    trailer[7] = 1;   // reference width
    trailer[15] = 3;  // objects
    trailer[31] = char(table);
    return d + trailer;
}

}  // namespace

TEST(PlistBinaryKeys, KeysWithANulCharacterAreRefusedAndWellFormedOnesRead) {
    struct Case {
        const char* what;
        std::string key;     // the key object
        const char* expect;  // the key read, or nullptr when the file must read as empty
    };
    const Case cases[] = {
        {"ascii",
         std::string("\x52"
                     "ab",
                     3),
         "ab"},
        {"utf-16", std::string("\x62\x54\x0d\x52\x4d", 5), "名前"},
        {"ascii with nul",
         std::string("\x53"
                     "a\0b",
                     4),
         nullptr},
        {"utf-16 with nul", std::string("\x62\x00\x61\x00\x00", 5), nullptr},
        {"integer as key", std::string("\x10\x05", 2), nullptr},
    };
    eng_test::TempDir dir;
    eng::Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "keys.plist";
        eng_test::writeFile(path, oneEntryDict(c.key));
        eng_test::LogCapture logs;
        const eng::ValueMap m = files.readPlistMap(path);
        if (c.expect) {
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(m.begin()->first, c.expect);
            EXPECT_EQ(m.begin()->second.asInt(), 1);
        } else {
            EXPECT_TRUE(m.empty());
            EXPECT_TRUE(logs.contains("keys.plist")) << "no log line names the file";
        }
    }
}
