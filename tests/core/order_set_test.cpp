// Order sets: the integer code, the display texts, the package defaults and "tacticsData.plist".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "core/OrderSet.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

using namespace OrderSetStore;

// Tests the order sets from the single integer code up to the saved plist. An order has four
// parts, with -1 in all of them meaning unset, and the helpers here build and compare orders by
// those parts. The OrderCode tests need no files, while the fixture loads the real package assets,
// opens a store in a temporary directory and collects log lines, since many bad inputs are
// reported only there. The file tests write or damage a plist or CSV, read it back and check that
// a bad entry leaves just its own place unset.
orderInfo make(int t, int c, int d, int a) {
    orderInfo o;
    o.target = t;
    o.condKbn = c;
    o.condDetail = d;
    o.action = a;
    return o;
}

// Leaves out enable on purpose: neither the integer code nor the plist carries it, so it would
// differ after a round trip.
bool sameParts(const orderInfo& a, const orderInfo& b) {
    return a.target == b.target && a.condKbn == b.condKbn && a.condDetail == b.condDetail &&
           a.action == b.action;
}

// All four parts must be -1. An order with only some of them unset is a different case, which the
// CSV reader refuses.
bool isUnset(const orderInfo& o) {
    return sameParts(o, make(-1, -1, -1, -1));
}

class OrderSetTest : public ::testing::Test {
protected:
    // The action table comes from the package, so the assets root and search paths must be set
    // before it is loaded. The log sink is added last, which keeps messages from the set-up out of
    // log_.
    void SetUp() override {
        tmp_ = std::make_unique<test_support::TempDir>("tervolk-orderset");
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->dir();
        eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
        eng::Files::get()->setSearchPaths(AppDelegate::searchPaths());
        eng::Files::get()->setWritablePath(dir_ + "/");
        ASSERT_TRUE(eng::Store::get()->open(dir_ + "/store.db"));
        CommonUtils::initSetupOrderActionData();
        sink_ = eng::addLogSink([this](const std::string& l) { log_.push_back(l); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must go before the fixture does.
        eng::removeLogSink(sink_);
        eng::Store::get()->close();
        std::filesystem::remove_all(dir_);
    }
    // Searches every line since the last log_.clear(), so a test that clears first sees only what
    // its own call logged.
    bool logged(const std::string& part) const {
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void writeText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
    std::vector<std::string> log_;
    // Stays -1 when an ASSERT ends SetUp early; googletest still runs TearDown then, which passes
    // this value on.
    int sink_ = -1;
};

// The code is target x 10000000 + kind x 100000 + detail x 100 + action, so 2, 4, 5, 13 become
// 20400513. The detail needs three digits because it goes up to 100, as in 70410013. All zeros is
// a real order with code 0, which is why unset has to be -1.
TEST(OrderCode, EncodesToMinusOneWhenAnyPartIsUnset) {
    const struct {
        int t, c, d, a, code;
    } cases[] = {
        {-1, 4, 5, 13, -1}, {2, -1, 5, 13, -1},        {2, 4, -1, 13, -1},
        {2, 4, 5, -1, -1},  {-1, -1, -1, -1, -1},      {2, 4, 5, 13, 20400513},
        {0, 0, 0, 0, 0},    {7, 4, 100, 13, 70410013}, {1, 2, 8, 9, 10200809},
    };
    // Both overloads, the one with four numbers and the one with an orderInfo, must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(getOrderForDB(c.t, c.c, c.d, c.a), c.code) << c.t << " " << c.c << " " << c.d << " " << c.a;
        EXPECT_EQ(getOrderForDB(make(c.t, c.c, c.d, c.a)), c.code);
    }
}

TEST(OrderCode, DecodesPartsAndNegativeCodes) {
    const struct {
        int code, t, c, d, a;
    } cases[] = {
        {20400513, 2, 4, 5, 13},     {0, 0, 0, 0, 0},           {-1, -1, -1, -1, -1}, {-5, -1, -1, -1, -1},
        {INT32_MIN, -1, -1, -1, -1}, {70410013, 7, 4, 100, 13},
    };
    // Any negative code decodes to fully unset, not just -1. Splitting INT32_MIN by division would
    // otherwise yield odd negative parts.
    for (const auto& c : cases) {
        const orderInfo o = getOrderInfoForDB(c.code);
        EXPECT_TRUE(sameParts(o, make(c.t, c.c, c.d, c.a))) << c.code;
        EXPECT_FALSE(o.enable);
    }
    // Every order the editor can make comes back whole.
    for (int t = 0; t < kOrderTargetCount; ++t)
        for (int c = 0; c < kOrderCondCount; ++c)
            for (int d : {0, 1, 8, 50, 100})
                for (int a = 0; a < kOrderActionKinds; ++a)
                    ASSERT_TRUE(sameParts(getOrderInfoForDB(getOrderForDB(t, c, d, a)), make(t, c, d, a)));
}

// The picker code is kind x 100000 + detail, without target or action. For kind 0 it equals the
// detail itself, so 100 means kind 0 with detail 100.
TEST(OrderCode, ConditionPickerCodeCarriesKindAndDetail) {
    EXPECT_EQ(condPickerCode(4, 50), 400050);
    EXPECT_EQ(condKbnOfPickerCode(400050), 4);
    EXPECT_EQ(condDetailOfPickerCode(400050), 50);
    EXPECT_EQ(condPickerCode(0, 100), 100);
    EXPECT_EQ(condKbnOfPickerCode(100), 0);
    EXPECT_EQ(condDetailOfPickerCode(100), 100);
    EXPECT_EQ(condPickerCode(2, 8), 200008);
}

// The limit of the detail depends on the kind: 0 to 100 for kinds 0 and 4, 0 to 1 for kinds 1 and
// 3, 0 to 8 for kind 2. The targets run from 0 to 7 and the actions from 0 to 13. A fully unset
// order passes, since an empty place is allowed.
TEST(OrderCode, ChecksEveryPartAgainstItsEnumeration) {
    const struct {
        orderInfo o;
        bool ok;
    } cases[] = {
        {make(2, 4, 5, 13), true},   {make(-1, -1, -1, -1), true}, {make(8, 0, 50, 0), false},
        {make(-2, 0, 50, 0), false}, {make(0, 5, 0, 0), false},    {make(0, 0, 50, 14), false},
        {make(0, 0, 101, 0), false}, {make(0, 1, 2, 0), false},    {make(0, 2, 9, 0), false},
        {make(0, 3, 1, 0), true},    {make(0, 2, 8, 0), true},     {make(7, 4, 100, 13), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidOrder(c.o), c.ok)
            << c.o.target << " " << c.o.condKbn << " " << c.o.condDetail << " " << c.o.action;
    // Side 0 is the member itself, 1 its own party and 2 the enemy. Targets 3 to 5 are named party
    // members, and 6 and 7 are the boss and everyone but the boss.
    const int sides[] = {0, 1, 2, 1, 1, 1, 2, 2};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(orderSideOfTarget(t), sides[t]);
    EXPECT_EQ(orderSideOfTarget(8), -1);
    EXPECT_EQ(orderSideOfTarget(-1), -1);
}

// Values outside an enumeration must give an empty text and never read past a table. For kind 0 a
// detail of 100 has its own wording, "HP at maximum", because "100 percent or less" would match
// everyone.
TEST_F(OrderSetTest, DisplayTexts) {
    const struct {
        int kind, detail;
        const char* text;
    } conditions[] = {
        {0, 100, "HPが最大の"},
        {0, 30, "HPが30％以下の"},
        {1, 0, "HPのMAXが一番多い"},
        {1, 1, "HPのMAXが一番少ない"},
        {1, 2, ""},
        {2, 0, "タメ中の"},
        {2, 8, "毒を受けている"},
        {2, 9, ""},
        {3, 0, "自分のレベル以上の"},
        {3, 1, "自分よりレベルが下の"},
        {3, 5, ""},
        {4, 50, "HPが50％以上の"},
        {5, 0, ""},
        {-1, -1, ""},
    };
    for (const auto& c : conditions)
        EXPECT_EQ(getOrderConditionName(c.kind, c.detail), c.text) << c.kind << " " << c.detail;
    const char* targets[] = {"自分", "味方", "敵", "メイン", "サブ1", "サブ2", "ボス", "ボス以外"};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(getOrderTargetName(t), targets[t]);
    EXPECT_EQ(getOrderTargetName(8), "");
    EXPECT_EQ(getOrderTargetName(-1), "");
    EXPECT_EQ(getStatusName(5), "退避中の");
    EXPECT_EQ(getStatusName(-1), "");
    // The action texts come from the table that SetUp loaded, so they are compared with that table
    // and not with fixed strings.
    EXPECT_EQ(getOrderActionName(0), CommonUtils::getOrderActionInfo(0).name);
    EXPECT_FALSE(getOrderActionName(13).empty());
    EXPECT_EQ(getOrderActionName(14), "");
    EXPECT_EQ(getOrderActionName(-1), "");
    EXPECT_EQ(getOrderActionDetail(-1), "");
    EXPECT_EQ(getOrderActionDetail(4), CommonUtils::getOrderActionInfo(4).discript);
}

TEST_F(OrderSetTest, PackageDefaultsGiveEverySetValidOrders) {
    // Drops earlier lines, so the "row skipped" check at the end covers this load alone.
    log_.clear();
    const OrderSets sets = loadDefaultSets();
    for (int n = 0; n < kTacticsCount; ++n) {
        int used = 0;
        for (int k = 0; k < kOrderCount; ++k) {
            EXPECT_TRUE(isValidOrder(sets[n][k])) << n << " " << k;
            // Unset places are valid too, so validity alone would let an empty set through; the
            // count makes sure there are real orders.
            if (!isUnset(sets[n][k])) ++used;
        }
        EXPECT_GE(used, 3) << "set " << n;
        // Every set ends in a plain attack on a fighting enemy, so a member never stands idle.
        bool attacks = false;
        for (const orderInfo& o : sets[n]) attacks |= sameParts(o, make(2, 2, 6, 0));
        EXPECT_TRUE(attacks) << "set " << n;
    }
    EXPECT_FALSE(logged("row skipped")) << "the package CSV breaks a rule";
    // Rows name places 1-based.
    EXPECT_TRUE(sameParts(sets[0][0], make(0, 0, 20, 6)));
    EXPECT_TRUE(isUnset(sets[0][13]));
}

TEST_F(OrderSetTest, DefaultCsvRowsOutsideTheSetsAreSkippedAndLogged) {
    OrderSets sets = makeUnsetSets();
    applyDefaultCsv(sets,
                    "tacticsNo,orderNo,target,condKbn,condDetail,action\n"
                    "6,14,2,4,5,13\n"  // the last place of the last set
                    "0,1,2,2,6,0\n"    // no set 0
                    "7,1,2,2,6,0\n"
                    "1,15,2,2,6,0\n"
                    "1,0,2,2,6,0\n"
                    "2,1,9,2,6,0\n"   // target out of range
                    "2,2,2,2,6,-1\n"  // partly unset
                    "-2147483648,1,2,2,6,0\n"
                    "1,-99999999999,2,2,6,0\n",
                    "test.csv");
    EXPECT_TRUE(sameParts(sets[5][13], make(2, 4, 5, 13)));
    // Looks at every other place as well, since a wrongly computed index could write a skipped row
    // into a neighbouring set.
    for (int n = 0; n < kTacticsCount; ++n) {
        for (int k = 0; k < kOrderCount; ++k) {
            if (n != 5 || k != 13) {
                EXPECT_TRUE(isUnset(sets[n][k])) << n << " " << k;
            }
        }
    }
    EXPECT_TRUE(logged("test.csv line 3"));
    EXPECT_TRUE(logged("out of range"));
    EXPECT_TRUE(logged("partly unset"));
    EXPECT_TRUE(logged("test.csv line 9: set -2147483648 place 1 outside"));
    EXPECT_TRUE(logged("test.csv line 10: set 1 place -2147483648 outside"));
}

TEST_F(OrderSetTest, SetsRoundTripThroughThePlistWithAllPlacesWritten) {
    OrderSets sets = makeUnsetSets();
    sets[0][0] = make(2, 4, 5, 13);
    // Set so that the count of four entries below proves it is left out of the file.
    sets[0][0].enable = true;
    sets[3][7] = make(1, 0, 100, 4);
    sets[5][13] = make(0, 2, 5, 6);
    ASSERT_TRUE(writePlist(plistPath(), sets));

    // The file itself: six sets, 14 places each, four integer entries each, -1 where unset.
    const eng::ValueMap root = eng::Files::get()->readPlistMap(plistPath());
    ASSERT_TRUE(root.count("tacticsList"));
    const eng::ValueMap* list = root.at("tacticsList").mapValue();
    // The keys are text numbers counted from 0, unlike the CSV, which counts from 1.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 6u);
    int places = 0;
    for (int n = 0; n < 6; ++n) {
        const eng::ValueMap* set = list->at(std::to_string(n)).mapValue();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->size(), 14u);
        for (int k = 0; k < 14; ++k) {
            const eng::ValueMap* place = set->at(std::to_string(k)).mapValue();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->size(), 4u) << "enable is never written";
            const orderInfo expect = sets[n][k];
            EXPECT_EQ(place->at("target").intValue(), expect.target);
            EXPECT_EQ(place->at("condKbn").intValue(), expect.condKbn);
            EXPECT_EQ(place->at("condDetail").intValue(), expect.condDetail);
            EXPECT_EQ(place->at("action").intValue(), expect.action);
            ++places;
        }
    }
    // 6 x 14 = 84, so the loop really reached each place and unset ones were written too.
    EXPECT_EQ(places, 84);

    OrderSets back = makeUnsetSets();
    ASSERT_TRUE(readPlist(plistPath(), back));
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 14; ++k) EXPECT_TRUE(sameParts(back[n][k], sets[n][k])) << n << " " << k;
}

TEST_F(OrderSetTest, WithNoSavedFileTheDefaultsAreUsed) {
    // The flag in the store, not the presence of the file, decides between the defaults and the
    // saved sets.
    EXPECT_FALSE(eng::Store::get()->getBool("key_exist_tactics", false));
    const OrderSets sets = loadSets();
    const OrderSets defaults = loadDefaultSets();
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 14; ++k) EXPECT_TRUE(sameParts(sets[n][k], defaults[n][k]));
}

TEST_F(OrderSetTest, OnceSavedThePlistIsUsedEvenWhenEmpty) {
    std::array<std::string, kTacticsCount> names = {"ボス戦", "", "c", "d", "e", "f"};
    // Saving fully unset sets is a legal choice by the player, and loading must not bring the
    // defaults back in their place.
    ASSERT_TRUE(saveSets(makeUnsetSets(), names));
    EXPECT_TRUE(eng::Store::get()->getBool("key_exist_tactics", false));
    EXPECT_EQ(loadSetName(0), "ボス戦");
    EXPECT_EQ(loadSetName(1), "");
    const OrderSets sets = loadSets();
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 14; ++k) EXPECT_TRUE(isUnset(sets[n][k]));
}

TEST_F(OrderSetTest, NamesDefaultToTheSetNames) {
    EXPECT_EQ(loadSetName(0), "攻撃重視");
    // The number in the default name is the 0-based index, so the last set is called 5.
    EXPECT_EQ(loadSetName(5), "命令セット5");
}

// The file is written first, and the flag and names are stored only after that succeeds. With the
// flag set but no file, the next load would skip the defaults and find nothing to read.
TEST_F(OrderSetTest, AFailedWriteStoresNothing) {
    std::filesystem::create_directories(plistPath() + "/blocked");  // a directory where the file goes
    std::array<std::string, kTacticsCount> names = {"x", "x", "x", "x", "x", "x"};
    EXPECT_FALSE(saveSets(makeUnsetSets(), names));
    EXPECT_FALSE(eng::Store::get()->getBool("key_exist_tactics", false));
    EXPECT_FALSE(eng::Store::get()->has("key_tactics_name_pre_0"));
}

TEST_F(OrderSetTest, AMalformedFileReadsAsUnsetAndIsLogged) {
    // Set by hand, because without the flag the broken file would not be read at all.
    eng::Store::get()->setBool("key_exist_tactics", true);
    writeText(plistPath(), "<?xml version=\"1.0\"?><plist><dict><key>tacticsList</key><dict><key>0");
    log_.clear();
    const OrderSets sets = loadSets();
    // A broken file gives unset orders and not the package defaults, because the flag says that
    // the player has saved.
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 14; ++k) EXPECT_TRUE(isUnset(sets[n][k]));
    EXPECT_TRUE(logged("tacticsData.plist"));
}

TEST_F(OrderSetTest, AMissingSetOrPlaceOrPartStaysUnset) {
    OrderSets sets = makeUnsetSets();
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 14; ++k) sets[n][k] = make(2, 2, 6, k % 14);
    ASSERT_TRUE(writePlist(plistPath(), sets));
    // Take set "3" out, one place of set 1, one part of set 2 place 4; put a bad action in set 4.
    eng::ValueMap root = eng::Files::get()->readPlistMap(plistPath());
    // These are copies of the nested maps. Every change has to be put back level by level, place
    // into set, set into list and list into root, or it would not reach the file.
    eng::ValueMap list = *root["tacticsList"].mapValue();
    list.erase("3");
    eng::ValueMap set1 = *list["1"].mapValue();
    set1.erase("5");
    list["1"] = eng::Value(set1);
    eng::ValueMap set2 = *list["2"].mapValue();
    eng::ValueMap place = *set2["4"].mapValue();
    place.erase("condDetail");
    set2["4"] = eng::Value(place);
    list["2"] = eng::Value(set2);
    eng::ValueMap set4 = *list["4"].mapValue();
    eng::ValueMap bad = *set4["0"].mapValue();
    // Actions end at 13, so the entry is present and a number but out of range.
    bad["action"] = eng::Value(77);
    set4["0"] = eng::Value(bad);
    list["4"] = eng::Value(set4);
    root["tacticsList"] = eng::Value(list);
    ASSERT_TRUE(eng::Files::get()->writePlist(root, plistPath()));

    OrderSets back = makeUnsetSets();
    // Tells a place that is missing from the file apart from one that was stored as unset, which
    // the orders alone cannot show.
    std::array<std::array<bool, kOrderCount>, kTacticsCount> found{};
    log_.clear();
    // Reading still succeeds: damage to single entries does not make the whole file count as
    // failed.
    ASSERT_TRUE(readPlist(plistPath(), back, &found));
    for (int k = 0; k < 14; ++k) {
        EXPECT_TRUE(isUnset(back[3][k]));
        EXPECT_FALSE(found[3][k]);
        // Set 0 was left alone and must come through whole next to the damaged ones.
        EXPECT_TRUE(sameParts(back[0][k], sets[0][k]));
    }
    EXPECT_TRUE(isUnset(back[1][5]));
    EXPECT_FALSE(found[1][5]);
    EXPECT_TRUE(sameParts(back[1][6], sets[1][6]));
    // One missing part unsets the whole place, because a half-filled order could not be carried
    // out or encoded.
    EXPECT_TRUE(isUnset(back[2][4]));
    EXPECT_TRUE(isUnset(back[4][0]));
    // The bad action costs only its own place; the next one in the same set is kept.
    EXPECT_TRUE(sameParts(back[4][1], sets[4][1]));
    // These messages use the plist's own 0-based keys, so set 1 place 5 is the entry erased above.
    EXPECT_TRUE(logged("set 1 place 5 missing"));
    EXPECT_TRUE(logged("set 2 place 4 lacks an entry"));
    EXPECT_TRUE(logged("out of range"));
}

}  // namespace
