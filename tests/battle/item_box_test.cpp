// The dropped-item box: order, the 61st piece, sell and sort rules, and its file read as outside
// input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "battle/VictoryRules.h"
#include "core/ItemBox.h"
#include "engine/Files.h"
#include "engine/Store.h"
#include "support/TempDir.h"

namespace {

using test_support::LogCapture;
using test_support::TempDir;

GetItemInfo piece(int id, int owner, int kind, int rank, int date = 20240101, int time = 120000) {
    GetItemInfo g;
    g.dropItemNo = id;
    g.targetCharaNo = owner;
    g.itemKbn = kind;
    g.itemRank = rank;
    g.itemNo = owner;
    g.soldCoin = 25 * rank;
    g.itemGetDate = date;
    g.itemGetTime = time;
    return g;
}

std::vector<int> ids(const std::vector<GetItemInfo>& box) {
    std::vector<int> v;
    for (const auto& g : box) v.push_back(g.dropItemNo);
    return v;
}

TEST(ItemBoxTest, NewestFirstAndThe61stPiece) {
    std::vector<GetItemInfo> box;
    for (int i = 1; i <= 60; ++i) EXPECT_FALSE(ItemBox::pushFront(box, piece(i, 0, 0, i)));
    ASSERT_EQ(box.size(), 60u);
    EXPECT_EQ(box.front().dropItemNo, 60);
    EXPECT_EQ(box.back().dropItemNo, 1);
    // The 61st pushes out the last by position.
    EXPECT_TRUE(ItemBox::pushFront(box, piece(61, 0, 0, 5)));
    ASSERT_EQ(box.size(), 60u);
    EXPECT_EQ(box.front().dropItemNo, 61);
    EXPECT_EQ(box.back().dropItemNo, 2);
    // A piece removed is gone; the box then has room for one more.
    EXPECT_TRUE(ItemBox::remove(box, 30));
    EXPECT_FALSE(ItemBox::remove(box, 30));
    EXPECT_EQ(box.size(), 59u);
    EXPECT_FALSE(ItemBox::pushFront(box, piece(62, 0, 0, 5)));
    EXPECT_EQ(box.back().dropItemNo, 2);
}

TEST(ItemBoxTest, SortRules) {
    const std::vector<GetItemInfo> base = {
        piece(1, 2, 1, 10, 20240101, 100000), piece(2, 0, 1, 30, 20240102, 90000),
        piece(3, 0, 0, 10, 20240102, 90000),  piece(4, 2, 0, 30, 20231231, 235959),
        piece(5, 0, 0, 50, 20240102, 110000), piece(6, 0, 0, 10, 20240101, 100000),
    };
    struct Case {
        int rule;
        std::vector<int> order;
    };
    const Case cases[] = {
        {0, {5, 3, 6, 2, 4, 1}},  // owner, weapons first, rank descending (3 before 6: stable)
        {1, {5, 2, 4, 3, 6, 1}},  // rank descending, owner, kind
        {2, {5, 2, 3, 1, 6, 4}},  // newest first; 2 and 3 share a second and keep their order
        {7, {5, 2, 3, 1, 6, 4}},  // any other rule sorts as 2
        {-1, {5, 2, 3, 1, 6, 4}},
    };
    for (const Case& c : cases) {
        auto box = base;
        ItemBox::sort(box, c.rule);
        EXPECT_EQ(ids(box), c.order) << "rule " << c.rule;
    }
}

TEST(ItemBoxTest, SellRules) {
    struct Case {
        int rank, equipped, rule;
        bool sold;
    };
    const Case cases[] = {
        {50, 0, 0, true},    {1000, 1000, 0, true},                      // 0: everything
        {50, 50, 1, true},   {49, 50, 1, true},     {51, 50, 1, false},  // 1: not above the worn rank
        {70, 100, 2, false}, {69, 100, 2, true},    {100, 100, 2, false}, {200, 100, 2, false},  // 2
        {69, 100, 5, true},  {70, 100, -1, false},  // other values read as 2
    };
    for (const Case& c : cases) {
        GetItemInfo g = piece(1, 0, 0, c.rank);
        EXPECT_EQ(ItemBox::isSoldTarget(g, c.equipped, c.rule), c.sold)
            << c.rank << " vs " << c.equipped << " rule " << c.rule;
    }
    // Selling from the box removes exactly the selected pieces and reports each.
    std::vector<GetItemInfo> box = {piece(1, 0, 0, 10), piece(2, 0, 0, 90), piece(3, 0, 0, 40)};
    int gold = 0;
    const int n = ItemBox::removeIf(
        box, [](const GetItemInfo& g) { return ItemBox::isSoldTarget(g, 50, 1); },
        [&](const GetItemInfo& g) { gold += g.soldCoin; });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(gold, 25 * 50);
    EXPECT_EQ(ids(box), std::vector<int>{2});
}

class ItemBoxFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        eng::Files::get()->setWritablePath(dir.path);
        ASSERT_TRUE(eng::Store::get()->open(dir.path + "store.db"));
    }
    void TearDown() override { eng::Store::get()->close(); }
    std::function<int32_t()> counter() {
        return [this] { return ++lastId; };
    }
    static eng::ValueMap entry(int kind, int no, int rank, int owner) {
        eng::ValueMap e;
        e["itemKbn"] = eng::Value(kind);
        e["itemNo"] = eng::Value(no);
        e["itemRank"] = eng::Value(rank);
        e["targetCharaNo"] = eng::Value(owner);
        e["targetPartyNo"] = eng::Value(1);
        e["soldCoin"] = eng::Value(25 * rank);
        e["itemGetDate"] = eng::Value(20240501);
        e["itemGetTime"] = eng::Value(101010);
        return e;
    }
    static eng::ValueMap root(const eng::ValueMap& list) {
        eng::ValueMap r;
        r[ItemBox::kRootKey] = eng::Value(list);
        return r;
    }
    TempDir dir;
    int lastId = 100;
};

TEST_F(ItemBoxFileTest, RoundTripAndCountKey) {
    std::vector<GetItemInfo> box = {piece(7, 3, 1, 120, 20240301, 93000), piece(8, 0, 0, 5, 20240302, 1)};
    box[0].targetPartyNo = 2;
    ASSERT_TRUE(ItemBox::save(box));
    EXPECT_EQ(eng::Store::get()->getInt(ItemBox::kCountKey, -1), 2);
    // The file has exactly the stored fields, under the root key, by position.
    const eng::ValueMap file = eng::Files::get()->readPlistMap(ItemBox::plistPath());
    const eng::ValueMap* list = file.at(ItemBox::kRootKey).mapValue();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at("0").mapValue()->size(), 8u);
    EXPECT_EQ(list->at("0").mapValue()->at("itemRank").asInt(), 120);

    const auto back = ItemBox::restore(2, counter());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].dropItemNo, 101);  // new running ids
    EXPECT_EQ(back[1].dropItemNo, 102);
    EXPECT_EQ(back[0].itemKbn, 1);
    EXPECT_EQ(back[0].itemNo, 3);
    EXPECT_EQ(back[0].itemRank, 120);
    EXPECT_EQ(back[0].targetCharaNo, 3);
    EXPECT_EQ(back[0].targetPartyNo, 2);
    EXPECT_EQ(back[0].soldCoin, 3000);
    EXPECT_EQ(back[0].itemGetDate, 20240301);
    EXPECT_EQ(back[0].itemGetTime, 93000);
    EXPECT_EQ(back[1].itemRank, 5);

    // An empty box writes 0, which restores nothing.
    ASSERT_TRUE(ItemBox::save({}));
    EXPECT_EQ(eng::Store::get()->getInt(ItemBox::kCountKey, -1), 0);
    EXPECT_TRUE(ItemBox::restore(0, counter()).empty());
}

TEST_F(ItemBoxFileTest, FailedWriteKeepsTheCount) {
    ASSERT_TRUE(ItemBox::save({piece(1, 0, 0, 5)}));
    // The file's places (its own and the one it is written to first) are taken by directories:
    // the write fails.
    eng::Files::get()->setWritablePath(dir.path + "gone/");
    ::rmdir((dir.path + "gone").c_str());
    ASSERT_EQ(::mkdir((dir.path + "gone").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir.path + "gone/" + ItemBox::kPlistName).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir.path + "gone/" + ItemBox::kPlistName + ".restoring").c_str(), 0755), 0);
    LogCapture log;
    EXPECT_FALSE(ItemBox::save({piece(1, 0, 0, 5), piece(2, 0, 0, 6)}));
    EXPECT_EQ(log.count("saveItemBox error!"), 1);
    EXPECT_EQ(eng::Store::get()->getInt(ItemBox::kCountKey, -1), 1);
}

TEST_F(ItemBoxFileTest, MissingEntriesDatesAndTimes) {
    eng::ValueMap list;
    for (int i = 0; i < 5; ++i) list[std::to_string(i)] = eng::Value(entry(0, i, 10 + i, i));
    list.erase("3");
    eng::ValueMap noTime = entry(1, 9, 99, 9);
    noTime.erase("itemGetTime");
    list["1"] = eng::Value(noTime);
    eng::ValueMap noDate = entry(1, 8, 98, 8);
    noDate.erase("itemGetDate");
    list["2"] = eng::Value(noDate);
    const auto box = ItemBox::fromPlist(root(list), 5, counter());
    ASSERT_EQ(box.size(), 4u);  // entry "3" is missing: n - 1 pieces in order
    EXPECT_EQ(box[0].itemRank, 10);
    EXPECT_EQ(box[1].itemRank, 99);
    EXPECT_EQ(box[1].itemGetDate, 20240501);  // keeps its own date
    EXPECT_EQ(box[1].itemGetTime, ItemBox::kDefaultGetTime);
    EXPECT_EQ(box[2].itemGetDate, ItemBox::kDefaultGetDate);
    EXPECT_EQ(box[2].itemGetTime, 101010);
    EXPECT_EQ(box[3].itemRank, 14);
}

TEST_F(ItemBoxFileTest, OutsideInputIsReadSafely) {
    LogCapture log;
    // More than 60 entries: the first 60 by index are kept.
    eng::ValueMap big;
    for (int i = 0; i < 75; ++i) big[std::to_string(i)] = eng::Value(entry(0, 0, 1 + i, 0));
    auto box = ItemBox::fromPlist(root(big), 75, counter());
    ASSERT_EQ(box.size(), 60u);
    EXPECT_EQ(box.front().itemRank, 1);
    EXPECT_EQ(box.back().itemRank, 60);
    EXPECT_GE(log.count("more than 60"), 1);

    // Bad pieces are dropped, each logged; good ones keep their order.
    eng::ValueMap list;
    list["0"] = eng::Value(entry(0, 1, 10, 1));
    list["1"] = eng::Value(entry(2, 1, 10, 1));    // unknown kind
    list["2"] = eng::Value(entry(0, 1, 0, 1));     // rank 0
    list["3"] = eng::Value(entry(0, 1, 1001, 1));  // rank above 1000
    list["4"] = eng::Value(entry(0, 1, 10, 35));   // no such character
    list["5"] = eng::Value(entry(0, 1, 10, -1));
    eng::ValueMap wrongType = entry(0, 1, 10, 1);
    wrongType["itemRank"] = eng::Value("10");  // a text where an integer belongs
    list["6"] = eng::Value(wrongType);
    list["7"] = eng::Value(42);  // not a dictionary
    eng::ValueMap noOwner = entry(0, 1, 10, 1);
    noOwner.erase("targetCharaNo");
    list["8"] = eng::Value(noOwner);
    eng::ValueMap badSlot = entry(1, 2, 20, 2);
    badSlot["targetPartyNo"] = eng::Value(7);
    badSlot["soldCoin"] = eng::Value(-500);
    list["9"] = eng::Value(badSlot);
    list["x"] = eng::Value(entry(0, 1, 10, 1));   // not an index
    list["10"] = eng::Value(entry(0, 1, 77, 1));  // past the stored count
    const int before = static_cast<int>(log.lines.size());
    box = ItemBox::fromPlist(root(list), 10, counter());
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].itemRank, 10);
    EXPECT_EQ(box[1].itemRank, 20);
    EXPECT_EQ(box[1].targetPartyNo, 0);
    EXPECT_EQ(box[1].soldCoin, 500);
    EXPECT_GE(static_cast<int>(log.lines.size()) - before, 10);

    // A root of another type, or none: an empty box, logged.
    eng::ValueMap r;
    r[ItemBox::kRootKey] = eng::Value(eng::ValueVector{eng::Value(1)});
    EXPECT_TRUE(ItemBox::fromPlist(r, 3, counter()).empty());
    EXPECT_TRUE(ItemBox::fromPlist({}, 3, counter()).empty());
    // A stored count with no file.
    EXPECT_TRUE(ItemBox::restore(4, counter()).empty());
}

}  // namespace

namespace {

// A data directory named relative to the working directory (a relative --data-dir, or the
// fallback without HOME): the box written there is read back, not looked for in the package.
TEST(ItemBoxTest, ARelativeDataDirectoryKeepsTheBox) {
    TempDir dir;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    eng::Files* files = eng::Files::get();
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setSearchPaths({"object", "home", "data"});
    files->setWritablePath("tervolk-data");
    ASSERT_EQ(::chdir(cwd), 0);  // the game may change directory later; the box stays
    const std::vector<GetItemInfo> box = {piece(1, 3, 1, 77), piece(2, 4, 0, 12)};
    EXPECT_TRUE(ItemBox::save(box));
    const auto back = ItemBox::restore(2, [] { return 5; });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].itemRank, 77);
    EXPECT_EQ(back[1].targetCharaNo, 4);
    EXPECT_EQ(ItemBox::plistPath(), dir.path + "tervolk-data/dropItemListData.plist");
    eng::Store::get()->close();
    files->setWritablePath("");
    files->setSearchPaths(paths);
}

}  // namespace
