// The guild rules: donation checks in their order, the guild code, the donor index, the lists.
#include <gtest/gtest.h>

#include "core/bridge/NativeCallbacks.h"
#include "online/OfficeRules.h"

namespace {

using office::DonationCheck;

// One row of the donation table. The two flags, the text and the two amounts go in; the check and
// its message are expected out. `what` is only printed when a row fails.
struct DonationCase {
    const char* what;
    bool timeOk;
    bool able;
    const char* text;
    int32_t ownTotal;
    int32_t having;
    DonationCheck expected;
    const char* message;
};

TEST(OfficeRules, DonationChecksComeInTheirOrderWithTheirMessages) {
    const char* kClock =
        "ネットワーク接続が確認できないか、時間設定がずれている可能性があります。ご確認ください。";
    // Rows that break several rules at once pin the order: the clock row also has a failing hour
    // and a bad text, yet only ClockNg comes back. The cap on the total is 2000000000: 1999999000
    // + 1000 passes and + 1001 does not. 2147000000 + 999999 is past the int32 maximum of
    // 2147483647, so a 32-bit sum could turn negative and slip under the cap.
    const DonationCase cases[] = {
        {"clock before everything", false, false, "x", 0, 0, DonationCheck::ClockNg, kClock},
        {"an hour not passed before the text", true, false, "12a", 0, 0, DonationCheck::TooSoon,
         "しばらく経ってから寄付を行ってください。"},
        {"empty: nothing", true, true, "", 0, 0, DonationCheck::Empty, ""},
        {"letter", true, true, "12a", 0, 100, DonationCheck::NotNumber, "数値を入力してください。"},
        {"minus sign", true, true, "-5", 0, 100, DonationCheck::NotNumber, "数値を入力してください。"},
        {"blank", true, true, " 5", 0, 100, DonationCheck::NotNumber, "数値を入力してください。"},
        {"zero", true, true, "000", 0, 100, DonationCheck::NotPositive, "1以上の数値を入力してください。"},
        {"largest", true, true, "999999", 0, 999999, DonationCheck::Ok, ""},
        {"a million", true, true, "1000000", 0, 999999, DonationCheck::TooLarge, "無効な値です。"},
        {"huge text does not wrap", true, true, "99999999999999999999", 0, 999999, DonationCheck::TooLarge,
         "無効な値です。"},
        {"total reaches the cap", true, true, "1000", 1999999000, 5000, DonationCheck::Ok, ""},
        {"total one over the cap", true, true, "1001", 1999999000, 5000, DonationCheck::TotalOver,
         "これ以上寄付できません。"},
        {"total near int32 max in 64 bits", true, true, "999999", 2147000000, 999999,
         DonationCheck::TotalOver, "これ以上寄付できません。"},
        {"total checked before the material", true, true, "1001", 1999999000, 0, DonationCheck::TotalOver,
         "これ以上寄付できません。"},
        {"one short", true, true, "13", 0, 12, DonationCheck::NotEnough, "素材が足りません。"},
        {"exactly held, leading zeros", true, true, "0012", 0, 12, DonationCheck::Ok, ""},
    };
    for (const auto& c : cases) {
        // Filled by position: the two flags, and likewise the two amounts, share a type, so
        // swapping a pair would still compile.
        office::DonationInput in{c.timeOk, c.able, c.text, c.ownTotal, c.having};
        const auto v = office::checkDonation(in);
        EXPECT_EQ(v.check, c.expected) << c.what;
        // Ok and Empty both have an empty message, so the text alone cannot tell them apart; the
        // check above does.
        EXPECT_STREQ(office::donationMessage(v.check), c.message) << c.what;
        if (c.expected == DonationCheck::Ok) {
            // Only accepted texts reach stoll, which throws on "" and on the twenty-digit row. It
            // also drops leading zeros, so "0012" is compared as 12.
            EXPECT_EQ(std::to_string(v.value), std::to_string(std::stoll(c.text)));
        }
    }
}

TEST(OfficeRules, GuildCodeIsTenCharactersOfTheGeneratorsOutputModulo36) {
    // Two generators with one seed give the same sequence, so `copy` can replay the draws behind
    // the code.
    std::mt19937 g(42), copy(42);
    const std::string cd = office::makeOfficeCd(g);
    ASSERT_EQ(cd.size(), 10u);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : cd) {
        EXPECT_NE(alphabet.find(c), std::string::npos);
        // One draw per character, in order: remainders 0 to 25 are letters and 26 to 35 digits, so
        // 26 gives '0'. An extra draw or another alphabet order would break the match.
        EXPECT_EQ(c, alphabet[copy() % 36]);
    }
}

// The default floor makes the record a present one; passing -1 gives an empty record that still
// carries an id.
playerSt member(const std::string& id, int floor = 10) {
    playerSt p = dbconv::emptyPlayer();
    p.objId = id;
    p.maxFloor = floor;
    return p;
}

TEST(OfficeRules, DonorIndexIsTheLastPresentRecordOfThePlayerWithinFifty) {
    // Seventy rows, more than the fifty searched, so that the limit can show.
    std::vector<playerSt> rows(70, dbconv::emptyPlayer());
    // Empty records carry an empty id: a player without one is never found there.
    EXPECT_EQ(office::donorIndex(rows.data(), 70, ""), -1);
    rows[0] = member("A");
    rows[3] = member("ME");
    EXPECT_EQ(office::donorIndex(rows.data(), 70, "ME"), 3);
    rows[7] = member("ME");
    EXPECT_EQ(office::donorIndex(rows.data(), 70, "ME"), 7);
    // The search then falls back to the earlier match at 3 instead of giving up.
    rows[7].maxFloor = -1;  // an empty record with the id is not a row
    EXPECT_EQ(office::donorIndex(rows.data(), 70, "ME"), 3);
    std::vector<playerSt> late(70, member("X"));
    // Index 50 is the fifty-first row, the first one outside the search.
    late[50] = member("ME");
    EXPECT_EQ(office::donorIndex(late.data(), 70, "ME"), -1);
    // Only the rows received count.
    EXPECT_EQ(office::donorIndex(rows.data(), 3, "ME"), -1);
}

TEST(OfficeRules, MemberListsSkipEmptyRecordsAndStopAtTheLimit) {
    std::vector<playerSt> rows(70, dbconv::emptyPlayer());
    // Indexes 0, 13, 26, 39 and 52 become empty records, leaving 60 of the 65 present; the last
    // five rows stay untouched.
    for (int i = 0; i < 65; ++i) rows[size_t(i)] = member("P" + std::to_string(i), i % 13 == 0 ? -1 : 5);
    // The count is not cut at fifty, unlike the list below.
    EXPECT_EQ(office::presentMembers(rows.data(), 70), 60);
    const auto shown = office::shownMembers(rows.data(), 70, 50);
    ASSERT_EQ(shown.size(), 50u);
    // P0 and P13 are skipped and the order is kept, so P12 at place 11 is followed directly by
    // P14.
    EXPECT_EQ(shown[0].objId, "P1");
    EXPECT_EQ(shown[11].objId, "P12");
    EXPECT_EQ(shown[12].objId, "P14");
    EXPECT_TRUE(office::joinAllowed(49));
    EXPECT_FALSE(office::joinAllowed(50));
}

TEST(OfficeRules, RankUpOnlyOverASavedLowerRank) {
    // A saved -1 never announces a rise, while a saved 0 is a real rank that can be risen from.
    struct {
        int saved, fresh;
        bool shown;
    } cases[] = {{-1, 5, false}, {3, 5, true}, {5, 5, false}, {5, 3, false}, {0, 1, true}};
    for (auto c : cases) EXPECT_EQ(office::rankUp(c.saved, c.fresh), c.shown) << c.saved << "->" << c.fresh;
}

// The flag decides who sees the guild in the ranking: 0 is listed for everyone, 1 only for its own
// members, 2 for nobody.
officeInfo guild(const std::string& id, int gold, int flag) {
    officeInfo o = dbconv::emptyOffice();
    o.objId = id;
    o.officeName = id;
    o.stockGold = gold;
    o.extraValue = flag;
    return o;
}

TEST(OfficeRules, RankingListsByDisplayFlagAndFindsTheOwnPlace) {
    std::vector<officeInfo> rows(70, dbconv::emptyOffice());
    rows[0] = guild("HIDDEN", 900, 2);
    rows[1] = guild("A", 800, 0);
    rows[2] = guild("OWNONLY", 700, 1);
    rows[3] = guild("B", 56, 0);
    int place = 0;
    // HIDDEN drops out, which leaves A, OWNONLY and B; the own guild is second, and places count
    // from 1.
    auto shown = office::shownOffices(rows.data(), 70, true, "OWNONLY", &place);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].objId, "A");
    EXPECT_EQ(shown[1].objId, "OWNONLY");
    EXPECT_EQ(place, 2);
    // With another own id OWNONLY disappears too. The place left from the previous call is
    // overwritten with -1, not kept.
    shown = office::shownOffices(rows.data(), 70, true, "C", &place);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(place, -1);
    // The search does not consult the flag.
    EXPECT_EQ(office::shownOffices(rows.data(), 70, false, "").size(), 4u);
    std::vector<officeInfo> full(70, guild("G", 1, 0));
    EXPECT_EQ(office::shownOffices(full.data(), 70, true, "").size(), 50u);
}

TEST(OfficeRules, FoundingDateTakesTheDigitPositions) {
    // Year, month and day are cut by position, so the separators do not matter and a time after
    // the day is ignored.
    EXPECT_EQ(office::dateText("2026-01-02"), "2026/01/02");
    EXPECT_EQ(office::dateText("2026/01/02 10:00"), "2026/01/02");
    // Missing parts become empty while both slashes stay; a plain substr starting past the end
    // would throw here.
    EXPECT_EQ(office::dateText("2026"), "2026//");
    EXPECT_EQ(office::dateText(""), "//");
}

TEST(OfficeRules, KeysOfEachDonationKind) {
    // The four tables run in parallel by kind: money, three gems, sand. The names follow no common
    // pattern: material gems count from 0 but the others from 1, and the stock key writes
    // "magicsand" in one word.
    const char* material[] = {"key_st_money_mega", "key_st_gem_mega_0", "key_st_gem_mega_1",
                              "key_st_gem_mega_2", "key_st_magic_sand_mega"};
    const char* invest[] = {"key_my_office_invest", "key_my_office_invest_gem1", "key_my_office_invest_gem2",
                            "key_my_office_invest_gem3", "key_my_office_invest_magic_sand"};
    const char* last[] = {"key_my_office_last_kihu_time", "key_my_office_last_kihu_time_gem1",
                          "key_my_office_last_kihu_time_gem2", "key_my_office_last_kihu_time_gem3",
                          "key_my_office_last_kihu_time_magic_sand"};
    const char* stock[] = {"key_my_office_stock_gold", "key_my_office_stock_gem1", "key_my_office_stock_gem2",
                           "key_my_office_stock_gem3", "key_my_office_stock_magicsand"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(office::materialKey(k), material[k]);
        EXPECT_EQ(office::investKey(k), invest[k]);
        EXPECT_EQ(office::lastTimeKey(k), last[k]);
        EXPECT_EQ(office::stockKey(k), stock[k]);
    }
    // A kind outside 0 to 4, on either side, gives an empty key.
    EXPECT_EQ(office::materialKey(5), "");
    EXPECT_EQ(office::investKey(-1), "");
}

}  // namespace
