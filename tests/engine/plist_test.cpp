// Property lists: round trips, files from another writer, damaged files, strict accessors.
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "engine/Services.h"
#include "files_tempdir.h"

using eng::Files;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;
using eng_test::LogCapture;
using eng_test::TempDir;

namespace {

// The shape of the game's save files: dict of dicts/arrays of dicts of scalars.
ValueMap sample() {
    ValueVector orders;
    for (int i = 0; i < 14; ++i)
        orders.push_back(ValueMap{{"target", i}, {"condKbn", -i}, {"enable", i % 2 == 0}});
    // The integers reach both ends of the 64-bit range, where a detour through a double would lose
    // digits, and 0.1 + 0.2 needs 17 significant digits as text (0.30000000000000004). The empty
    // string, map and vector must come back as themselves, not vanish.
    return ValueMap{
        {"tacticsList", ValueMap{{"0", orders}, {"5", ValueVector{}}}},
        {"ints", ValueVector{0, 1, -1, INT_MAX, INT_MIN, int64_t(1) << 40, -(int64_t(1) << 53), INT64_MAX,
                             INT64_MIN}},
        {"reals", ValueVector{0.0, -0.5, 3.141592653589793, 1e-300, 1e300, 0.1 + 0.2}},
        {"bools", ValueVector{true, false}},
        {"text", "魔法陣の訓練 <&> \"引き継ぎ\" 'ok'"},
        {"empty", ""},
        {"emptyMap", ValueMap{}},
        {"日本語のキー", ValueMap{{"deep", ValueVector{ValueMap{{"x", ValueVector{ValueMap{{"y", 1}}}}}}}}},
    };
}

// The shell's status is 0 only if it finds the tool; its output is thrown away to keep the test
// log quiet.
bool havePlistutil() {
    return std::system("command -v plistutil >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(Plist, MapRoundTripKeepsEveryTypeAndNesting) {
    TempDir dir;
    Files f;
    const ValueMap m = sample();
    ASSERT_TRUE(f.writePlist(m, dir / "a.plist"));
    // A successful write leaves no ".tmp" neighbour behind.
    EXPECT_FALSE(eng_test::exists(dir / "a.plist.tmp"));
    ValueMap back = f.readPlistMap(dir / "a.plist");
    EXPECT_TRUE(back == m);
    // Spot checks through the accessors the game uses.
    const ValueVector* ints = back["ints"].vectorValue();
    // Null would mean that the entry came back as another type; it is checked first because the
    // next lines dereference it.
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ((*ints)[2].intValue(), -1);
    EXPECT_EQ((*ints)[7].intValue(), INT64_MAX);
    EXPECT_EQ((*ints)[8].intValue(), INT64_MIN);
    EXPECT_EQ(back["text"].asString(), "魔法陣の訓練 <&> \"引き継ぎ\" 'ok'");
    EXPECT_EQ((*back["reals"].vectorValue())[5].realValue(), 0.1 + 0.2);
}

TEST(Plist, VectorRoundTrip) {
    TempDir dir;
    Files f;
    ValueVector v{1, "二", 3.5, false, ValueMap{{"k", ValueVector{-7}}}};
    ASSERT_TRUE(f.writePlist(v, dir / "v.plist"));
    EXPECT_TRUE(f.readPlistVector(dir / "v.plist") == v);
    // The other root kind reads as empty, with a log line.
    LogCapture logs;
    EXPECT_TRUE(f.readPlistMap(dir / "v.plist").empty());
    EXPECT_TRUE(logs.contains("not a dictionary"));
}

TEST(Plist, HandWrittenXmlReads) {
    TempDir dir;
    // The text has whitespace between its tags and an escaped ampersand, which must come out as a
    // plain one.
    eng_test::writeFile(dir / "hand.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>enseiListMap</key>
	<dict>
		<key>0</key>
		<dict>
			<key>startTime</key><integer>1700000000</integer>
			<key>startCharaNo0</key><integer>-1</integer>
			<key>rate</key><real>0.25</real>
			<key>done</key><true/>
			<key>name</key><string>遠征 &amp; 訓練</string>
		</dict>
	</dict>
	<key>list</key>
	<array><integer>1</integer><false/><string>x</string></array>
</dict>
</plist>
)");
    Files f;
    ValueMap m = f.readPlistMap(dir / "hand.plist");
    const ValueMap* row = m["enseiListMap"].mapValue()->at("0").mapValue();
    ASSERT_NE(row, nullptr);
    // A strict accessor gives an absent result for a wrong type, and that equals no value, so each
    // comparison checks type and value at once.
    EXPECT_EQ(row->at("startTime").intValue(), 1700000000);
    EXPECT_EQ(row->at("startCharaNo0").intValue(), -1);
    EXPECT_EQ(row->at("rate").realValue(), 0.25);
    EXPECT_EQ(row->at("done").boolValue(), true);
    EXPECT_EQ(*row->at("name").stringValue(), "遠征 & 訓練");
    EXPECT_TRUE(m["list"] == Value(ValueVector{1, false, "x"}));
}

TEST(Plist, FilesFromPlistutilReadInBothForms) {
    if (!havePlistutil()) GTEST_SKIP() << "plistutil not installed";
    TempDir dir;
    Files f;
    const ValueMap m = sample();
    ASSERT_TRUE(f.writePlist(m, dir / "ours.plist"));
    // Binary and XML as libplist's own tool writes them.
    std::string cmd = "plistutil -i '" + (dir / "ours.plist") + "' -o '" + (dir / "bin.plist") +
                      "' -f bin && " + "plistutil -i '" + (dir / "bin.plist") + "' -o '" +
                      (dir / "xml.plist") + "' -f xml";
    // The binary file is made from ours and the XML from the binary; with "&&" a failure of either
    // step shows in the status.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The reader takes both forms, so if the tool had written XML here the next check would pass
    // without touching the binary path.
    ASSERT_EQ(eng_test::readFile(dir / "bin.plist").substr(0, 6), "bplist");
    EXPECT_TRUE(f.readPlistMap(dir / "bin.plist") == m);
    EXPECT_TRUE(f.readPlistMap(dir / "xml.plist") == m);
}

TEST(Plist, MissingTruncatedAndMalformedFilesReadAsEmptyWithALogLine) {
    TempDir dir;
    Files f;
    ASSERT_TRUE(f.writePlist(sample(), dir / "good.plist"));
    // Two cases are cut from this real file. "half" stops in the middle; "cut-before-end" loses
    // just the root's closing tag and what follows it, so its entries are whole and the file must
    // still read as empty, not as a partial save.
    const std::string good = eng_test::readFile(dir / "good.plist");
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"half", good.substr(0, good.size() / 2)},
        {"cut-before-end", good.substr(0, good.rfind("</dict>"))},
        {"garbage", "this is not a property list"},
        {"bad-binary", "bplist00\x01\x02\x03garbage"},
        {"zeros", std::string(300, '\0')},
        {"bad-tag", "<plist version=\"1.0\"><dict><key>a</key><integer>1</intger></dict></plist>"},
    };
    for (const auto& c : cases) {
        eng_test::writeFile(dir / c.name, c.data);
        // A fresh capture for each case keeps a line logged for one from vouching for the next.
        LogCapture logs;
        EXPECT_TRUE(f.readPlistMap(dir / c.name).empty()) << c.name;
        EXPECT_TRUE(f.readPlistVector(dir / c.name).empty()) << c.name;
        EXPECT_FALSE(logs.lines.empty()) << c.name;
    }
    LogCapture logs;
    EXPECT_TRUE(f.readPlistMap(dir / "none.plist").empty());
    EXPECT_TRUE(logs.contains("not found"));
}

TEST(Plist, UnknownEntryTypesAreSkipped) {
    TempDir dir;
    eng_test::writeFile(dir / "mixed.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>a</key><integer>1</integer>
<key>blob</key><data>AAEC</data>
<key>when</key><date>2020-01-01T00:00:00Z</date>
</dict></plist>)");
    Files f;
    LogCapture logs;
    ValueMap m = f.readPlistMap(dir / "mixed.plist");
    // The data and the date are dropped and counted in the log, without costing the dictionary its
    // readable entry.
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m["a"].intValue(), 1);
    EXPECT_TRUE(logs.contains("skipped 2"));
}

TEST(Plist, StrictAccessorsReturnAbsentForWrongTypes) {
    // A restored save may carry anything: the strict accessors never reinterpret.
    const Value text("12"), num(int64_t(12)), real(2.5), flag(true), none;
    // Text that looks like a number is still text: "12" is not parsed.
    EXPECT_FALSE(text.intValue());
    EXPECT_FALSE(text.realValue());
    EXPECT_FALSE(text.boolValue());
    EXPECT_EQ(num.stringValue(), nullptr);
    EXPECT_EQ(num.mapValue(), nullptr);
    EXPECT_EQ(num.vectorValue(), nullptr);
    EXPECT_FALSE(num.boolValue());
    EXPECT_EQ(num.realValue(), 12.0);  // ints count as reals
    // Widening goes one way: the integer 12 reads as a real, but 2.5 does not read as an integer,
    // nor does a flag.
    EXPECT_FALSE(real.intValue());
    EXPECT_FALSE(flag.intValue());
    EXPECT_FALSE(none.intValue());
    EXPECT_TRUE(none.isNull());
    // The lenient forms fall back to their default where no number is meant.
    EXPECT_EQ(text.asInt(-1), -1);
    // Values out of range are clamped. Cutting 2^40 down to its low 32 bits would give 0 instead.
    EXPECT_EQ(Value(int64_t(1) << 40).asInt(), INT_MAX);
    EXPECT_EQ(Value(-(int64_t(1) << 40)).asInt(), INT_MIN);
    // The fraction is cut towards zero: 2.5 gives 2 and -2.9 gives -2, where rounding down would
    // give -3.
    EXPECT_EQ(real.asInt(), 2);
    EXPECT_EQ(Value(-2.9).asInt(), -2);
    EXPECT_EQ(flag.asInt(), 1);
    EXPECT_EQ(none.asString("d"), "d");
    EXPECT_EQ(num.asString(), "12");
    EXPECT_FALSE(Value(ValueMap{}).asBool(false));
    // Equality compares the type too, so the round trips in these tests also fail if an integer
    // comes back as a real.
    EXPECT_FALSE(Value(1) == Value(1.0));
}

TEST(Plist, ParticleFileResolvesThroughTheSearchPaths) {
    TempDir dir;
    Files f;
    f.setAssetsRoot(dir.path);
    ::mkdir((dir / "effect").c_str(), 0755);
    // Written under its full path but read by its bare name: the search path "effect" is resolved
    // against the assets root set above.
    ASSERT_TRUE(f.writePlist(ValueMap{{"emissionRate", 10.0}}, dir / "effect/par_star.plist"));
    f.setSearchPaths({"effect"});
    EXPECT_EQ(f.readPlistMap("par_star.plist")["emissionRate"].realValue(), 10.0);
}

namespace {

// libplist's own tree of a value (integers as it stores ours: the bits of the signed value).
plist_t libplistTree(const Value& v) {
    // The caller owns the returned tree. Appending or setting an item hands it to its parent, so
    // freeing the root frees everything below it.
    switch (v.getType()) {
        case Value::Type::Int:
            // The cast keeps the bits: -1 goes in as 2^64 - 1.
            return plist_new_uint(uint64_t(*v.intValue()));
        case Value::Type::Double:
            return plist_new_real(*v.realValue());
        case Value::Type::Bool:
            return plist_new_bool(*v.boolValue() ? 1 : 0);
        case Value::Type::String:
            return plist_new_string(v.stringValue()->c_str());
        case Value::Type::Vector: {
            plist_t a = plist_new_array();
            for (const Value& item : *v.vectorValue()) plist_array_append_item(a, libplistTree(item));
            return a;
        }
        case Value::Type::Map: {
            plist_t d = plist_new_dict();
            for (const auto& [key, item] : *v.mapValue())
                plist_dict_set_item(d, key.c_str(), libplistTree(item));
            return d;
        }
        case Value::Type::None:
            // An empty value has no node of its own here and yields null; none of the cases below
            // contains one.
            break;
    }
    return nullptr;
}

std::string libplistXml(const Value& v) {
    plist_t p = libplistTree(v);
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(p, &xml, &len);
    plist_free(p);
    // The text is copied before libplist's buffer is freed. If no buffer came back, xml is still
    // null and len 0, which gives an empty string.
    std::string out(xml ? xml : "", len);
    plist_to_xml_free(xml);
    return out;
}

}  // namespace

// The writer writes the save files' shapes itself: byte for byte what libplist writes, which reads
// them back.
TEST(Plist, WrittenTextIsLibplistsOwn) {
    TempDir dir;
    Files f;
    std::string everyByte;
    // Starts at 1 because libplistTree passes C strings, which end at the first NUL. The run
    // includes control characters, and its bytes from 128 up are not valid UTF-8, so the writer
    // must match libplist on those too.
    for (int c = 1; c < 256; ++c) everyByte += char(c);
    ValueMap box;
    for (int i = 0; i < 12; ++i)
        box[std::to_string(i)] = ValueMap{{"itemKbn", i % 2}, {"itemNo", 100 + i}, {"itemGetDate", 20261230}};
    const std::vector<std::pair<const char*, Value>> cases = {
        {"save shape", ValueMap{{"dropItemListMap", box}}},
        {"integers",
         ValueMap{{"v", ValueVector{0, 7, -1, INT_MAX, INT_MIN, INT64_MAX, INT64_MIN, int64_t(1) << 40}}}},
        {"booleans", ValueVector{true, false, ValueVector{true}}},
        {"escapes", ValueMap{{"a<&>b", "x<&>\"' \t\n魔法陣"}, {"", ""}, {everyByte, everyByte}}},
        {"empty containers",
         ValueMap{{"a", ValueVector{}}, {"m", ValueMap{}}, {"n", ValueVector{ValueMap{}}}}},
        {"empty root", ValueMap{}},
        {"array root", ValueVector{1, "s", ValueVector{2, ValueVector{}}}},
        {"reals (through libplist)", ValueMap{{"r", ValueVector{0.1, -3.0, 1e20}}, {"i", 3}}},
        {"sample", sample()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir / "x.plist";
        // mapValue() is null for an array root, which picks the overload; a root that is neither
        // map nor vector would break the dereference in the other branch.
        if (value.mapValue())
            ASSERT_TRUE(f.writePlist(*value.mapValue(), path));
        else
            ASSERT_TRUE(f.writePlist(*value.vectorValue(), path));
        // Comparing bytes also pins indentation, entry order and escaping, which reading the file
        // back would not reveal.
        EXPECT_EQ(eng_test::readFile(path), libplistXml(value));
        if (value.mapValue()) {
            EXPECT_TRUE(f.readPlistMap(path) == *value.mapValue());
        }
    }
}
