// The ranking rules: the 68-value snapshot, leagues and bounds, shown rows, texts, rewards.
#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "engine/Services.h"
#include "online/RankingRules.h"
#include "support/TempDir.h"

namespace SK = StoreKeys;
using namespace RankingRules;

namespace {

// Each test gets its own store in a temporary directory. When the open fails, the ASSERT in SetUp
// makes the framework skip the test body, so no test runs on a closed store.
class RankingRulesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store_.open(tmp_ / "store.db")); }
    // Declared before store_, so it is destroyed after it and the directory outlives the store.
    test_support::TempDir tmp_{"tervolk-ranking"};
    eng::Store store_;
};

playerSt row(const std::string& id, int dispKbn = 0) {
    playerSt p;
    p.objId = id;
    p.maxFloor = 10;
    p.dispKbn = dispKbn;
    return p;
}

}  // namespace

TEST_F(RankingRulesTest, SnapshotKeepsTheFixedPositionsAndCapsItsSums) {
    // An empty store: the read defaults and the fixed positions.
    OrderSets none = OrderSetStore::makeUnsetSets();
    RankingUpload r = snapshot(&store_, none);
    EXPECT_EQ(r.objId, "no_objId");
    EXPECT_EQ(r.getInt(2), 1);  // play days
    EXPECT_EQ(r.getInt(7), 1);  // current floor
    EXPECT_EQ(r.getInt(8), 1);  // max floor
    EXPECT_EQ(r.playerName, "名もなき冒険者");
    EXPECT_EQ(r.hitokoto, "よろしくお願いします。");
    EXPECT_EQ(r.battleId, "empty");
    EXPECT_EQ(r.getInt(24), -1);  // no versus rate yet
    for (int p : {42, 43, 44, 45, 57}) EXPECT_EQ(r.getInt(p), -1) << p;
    EXPECT_EQ(r.getInt(46), 1);
    EXPECT_EQ(r.getInt(62), 1);
    EXPECT_EQ(r.getInt(67), 0);
    EXPECT_EQ(r.getInt(58), -1);  // master level default

    // Total souls: capped above 2000 mega, exact at 2000.
    store_.setInt(SK::kStSoulMega, 2000);
    store_.setInt(SK::kStSoul, 5);
    // 2000 × 1,000,000 + 5. The sum is already above 2,000,000,000 and still exact, because the
    // cap goes by the mega count; 2001 mega then gives the flat 2,000,000,000.
    EXPECT_EQ(snapshot(&store_, none).getInt(61), 2000000005);
    store_.setInt(SK::kStSoulMega, 2001);
    EXPECT_EQ(snapshot(&store_, none).getInt(61), 2000000000);

    // Kills and treasure sums in 64 bits, capped instead of wrapped.
    store_.setInt(SK::kKillZako, 2147483000);
    // 2147483000 + 1000 is 2147484000, which is 353 more than a 32-bit int holds.
    store_.setInt(SK::kKillBoss, 1000);
    store_.setInt(SK::indexed(SK::kHihouKeyPre, 3), 2147483000);
    store_.setInt(SK::indexed(SK::kHihouKeyPre, 7), 5000);
    store_.setInt(SK::indexed(SK::kHihouKeyPre, 9), 0);  // not owned
    store_.setInt(SK::indexed(SK::kHihouKakuseiPre, 7), 2);
    // Index 9 has level 0, so it adds nothing: position 10 counts two entries (3 and 7) and
    // position 26 stays at the 2 of index 7 instead of 52.
    store_.setInt(SK::indexed(SK::kHihouKakuseiPre, 9), 50);
    r = snapshot(&store_, none);
    EXPECT_EQ(r.getInt(3), 2147483647);
    EXPECT_EQ(r.getInt(10), 2);
    EXPECT_EQ(r.hihouLvSum, 2147483647);
    EXPECT_EQ(r.getInt(26), 2);
}

TEST_F(RankingRulesTest, SnapshotTakesThePartyAndItsOrderCodes) {
    store_.setInt(SK::indexed(SK::kMemberStPre, 4), 12);
    store_.setInt(SK::indexed(SK::kMemberStPre, 9), 11);
    // The stored values 11, 12 and 13 give the party order, not the character numbers: 9 (11)
    // comes first, then 4 (12), then 20 (13).
    store_.setInt(SK::indexed(SK::kMemberStPre, 20), 13);
    store_.setInt(SK::indexed(SK::kCharaLvPre, 9), 55);
    store_.setInt(SK::indexed(SK::kCharaClassLvPre, 20), 3);
    store_.setInt(SK::indexed(SK::kPartyMemberTacticsPre, 1), 2);
    // Party place 2 points at set 6, so all its orders must upload as -1. Place 0 has no stored
    // choice and falls back to set 0.
    store_.setInt(SK::indexed(SK::kPartyMemberTacticsPre, 2), 6);  // no such set
    OrderSets sets = OrderSetStore::makeUnsetSets();
    // The four numbers pack into one code: 2 × 10,000,000 + 0 × 100,000 + 50 × 100 + 7 = 20005007.
    // In the same way {0, 4, 100, 1} gives 400000 + 10000 + 1 = 410001.
    sets[2][0] = orderInfo{2, 0, 50, 7, true};
    sets[2][1] = orderInfo{1, 0, -1, 3, true};  // a missing part uploads as -1
    sets[0][0] = orderInfo{0, 4, 100, 1, true};
    RankingUpload r = snapshot(&store_, sets);
    EXPECT_EQ(r.partyCharaNo[0], 9);
    EXPECT_EQ(r.partyCharaNo[1], 4);
    EXPECT_EQ(r.partyCharaNo[2], 20);
    EXPECT_EQ(r.partyLv[0], 55);
    EXPECT_EQ(r.partyLv[1], 1);
    EXPECT_EQ(r.partyClassLv[2], 3);
    EXPECT_EQ(r.partyOrder[0][0], 410001);  // set 0
    EXPECT_EQ(r.partyOrder[1][0], 20005007);
    EXPECT_EQ(r.partyOrder[1][1], -1);
    for (int o = 0; o < kDbPartyOrders; ++o) EXPECT_EQ(r.partyOrder[2][o], -1);
}

// league takes the mega count and the rest apart, while the bounds are single totals. The split
// lies between 10671 and 10672, and one mega is enough for the upper league whatever the rest is.
TEST(RankingRules, LeaguesAndTheirBoundsCoverEverySoulAmount) {
    EXPECT_EQ(league(0, 10671), kLeagueLower);
    EXPECT_EQ(league(0, 10672), kLeagueUpper);
    EXPECT_EQ(league(1, 0), kLeagueUpper);
    // Every total lies in exactly one league's bounds, and in the league it is placed in.
    for (int total : {0, 10671, 10672, 10673, 2000000000}) {
        Bounds lo = leagueBounds(kLeagueLower), hi = leagueBounds(kLeagueUpper);
        const bool inLo = total >= lo.lower && total <= lo.upper,
                   inHi = total >= hi.lower && total <= hi.upper;
        // Two bools differ only when exactly one is true, so this fails on a gap between the
        // leagues as well as on an overlap.
        EXPECT_NE(inLo, inHi) << total;
        EXPECT_EQ(inHi, league(total / 1000000, total % 1000000) == kLeagueUpper) << total;
    }
    EXPECT_EQ(leagueBounds(kLeagueUpper).upper, 2000000001);
}

TEST(RankingRules, ShownRowsSkipHiddenRowsAndStopAtFifty) {
    std::vector<playerSt> list(70);
    for (int i = 0; i < 70; ++i) list[size_t(i)] = row("p" + std::to_string(i), i < 20 ? 2 : 0);
    Shown s = shownRows(list.data(), 70, "p26");
    ASSERT_EQ(s.rows.size(), 50u);
    EXPECT_EQ(s.rows[0].objId, "p20");
    EXPECT_EQ(s.rows[49].objId, "p69");
    // Places count shown rows only: p26 is at index 26, 20 hidden rows stand before it, so its
    // place is 26 - 20 + 1 = 7.
    EXPECT_EQ(s.ownPlace, 7);
    // dispKbn 2 hides a row from its owner too, so p5 gets no place.
    EXPECT_EQ(shownRows(list.data(), 70, "p5").ownPlace, -1);

    // dispKbn 1 is shown, and placed, only to its owner; empty records are skipped.
    std::vector<playerSt> few{row("a"), row("me", 1), row("other", 1), playerSt{}, row("b")};
    few[3].maxFloor = -1;
    Shown mine = shownRows(few.data(), 5, "me");
    ASSERT_EQ(mine.rows.size(), 3u);
    EXPECT_EQ(mine.rows[1].objId, "me");
    EXPECT_EQ(mine.ownPlace, 2);
    EXPECT_EQ(shownRows(few.data(), 5, "x").rows.size(), 2u);
}

TEST(RankingRules, TextsOfTheListAndTheCard) {
    EXPECT_EQ(soulText(0, 1500000, " M"), "1 M");
    EXPECT_EQ(soulText(0, 1500000, "M"), "1M");
    EXPECT_EQ(soulText(0, 999999, " M"), "999999");
    // The short form starts above one million, not at it, and it cuts rather than rounds: 1500000
    // becomes 1.
    EXPECT_EQ(soulText(0, 1000000, " M"), "1000000");
    EXPECT_EQ(soulText(12, 999999, " M"), "12 M");
    playerSt p;
    p.maxFloor = 321;
    p.pvpRate = 1234;
    p.soul = 5;
    p.newGetSoulMForDay = 3;
    EXPECT_EQ(listValue(0, 0, p), "321 階");
    EXPECT_EQ(listValue(0, 1, p), "5");
    EXPECT_EQ(listValue(0, 2, p), "1234");
    // In mode 1 the value comes from the day's fields, so the total of 5 souls set above must not
    // appear.
    EXPECT_EQ(listValue(1, 1, p), "3 M");
    EXPECT_EQ(listTitle(0, 0), "到達階");
    EXPECT_EQ(listTitle(1, 0), "獲得ソウル");
    std::tm at{};
    at.tm_sec = 9;
    at.tm_min = 8;
    at.tm_hour = 7;
    at.tm_mday = 6;
    // std::tm counts months from 0 and years from 1900, so 4 and 126 must come out as 05 and 2026.
    // Only the last three digits of 12345 go into the suffix.
    at.tm_mon = 4;
    at.tm_year = 126;
    EXPECT_EQ(newDBObjectID(at, 12345), "20260506070809-345");
}

TEST(RankingRules, TacticsAreShownOnlyAsTheOwnerAllows) {
    playerSt p;
    for (auto& m : p.partyOrder)
        for (auto& o : m) o = -1;
    // Index 13 is the last of a member's 14 orders, so a search that stops early would miss it.
    p.partyOrder[1][13] = 0;  // one order set (code 0 is an order)
    // Setting 0 shows orders even to outsiders, 1 refuses even guild members, and 2 admits guild
    // members only. A member without orders is never visible, and member 3 lies past the three a
    // party has.
    struct Case {
        int setting, member;
        bool guild, visible;
    } cases[] = {{0, 1, false, true},  {0, 0, false, false}, {1, 1, true, false},
                 {2, 1, false, false}, {2, 1, true, true},   {0, 3, false, false}};
    for (const Case& c : cases) {
        p.orderOpenSetting = c.setting;
        EXPECT_EQ(tacticsVisible(p, c.member, c.guild), c.visible)
            << c.setting << " " << c.member << " " << c.guild;
    }
}

TEST(RankingRules, DailyRewardByPlace) {
    // Places 1 to 10 lose 10 each, so place 10 gets 150 - 9 × 10 = 60. After that each block of
    // ten shares one amount, and -1, not placed, still earns 30.
    const std::pair<int, int> cases[] = {{1, 150}, {2, 140}, {10, 60}, {11, 50}, {20, 50},
                                         {21, 45}, {31, 40}, {41, 35}, {50, 35}, {-1, 30}};
    for (auto [place, reward] : cases) EXPECT_EQ(dailyReward(place), reward) << place;
}
