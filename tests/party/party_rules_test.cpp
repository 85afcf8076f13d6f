// The rules of the member screen, the roster and the skill picker.
#include <gtest/gtest.h>

#include "party/PartyRules.h"

namespace {

using namespace PartyRules;

// Fills the whole list with kLocked first, then overwrites single entries, so the order of these
// lines matters. Characters 0, 1 and 2 end up as the one holder of each party row.
MemberStList firstRun() {
    MemberStList st;
    st.fill(kLocked);
    st[0] = kMain;
    st[1] = kSub1;
    st[2] = kSub2;
    for (int n = 29; n < 35; ++n) st[n] = kHidden;
    return st;
}

TEST(PartyRulesTest, RowChoicesKeepThreeMembers) {
    struct Case {
        const char* what;
        int s, code;
        std::vector<std::pair<int, int>> expect;  // (character, value) that differ from the start
    };
    MemberStList start = firstRun();
    start[7] = kFree;
    start[8] = kAway;
    const Case cases[] = {
        {"sub 1 into main swaps the two", 1, kMain, {{1, kMain}, {0, kSub1}}},
        {"sub 2 into sub 1 swaps the two", 2, kSub1, {{2, kSub1}, {1, kSub2}}},
        {"a free character into main frees the old main", 7, kMain, {{7, kMain}, {0, kFree}}},
        {"the same row again changes nothing", 0, kMain, {}},
        {"an away character into sub 2 frees the old sub 2", 8, kSub2, {{8, kSub2}, {2, kFree}}},
        {"a code that is no row changes nothing", 7, kAway, {}},
        {"a character out of range changes nothing", 35, kMain, {}},
    };
    for (const Case& c : cases) {
        const MemberStList got = chooseRow(start, c.s, c.code);
        // Starts from a copy of the input, so a change to a character the case doesn't list fails
        // too.
        MemberStList want = start;
        for (auto [n, v] : c.expect) want[n] = v;
        EXPECT_EQ(got, want) << c.what;
        // partyRows falls back to character 0 for a row nobody holds. Reading the code back at
        // each returned index therefore shows a lost row, since character 0 would carry another
        // code.
        const auto rows = partyRows(got);
        EXPECT_EQ(got[rows[0]], kMain) << c.what;
        EXPECT_EQ(got[rows[1]], kSub1) << c.what;
        EXPECT_EQ(got[rows[2]], kSub2) << c.what;
    }
}

TEST(PartyRulesTest, PartyRowsTakeTheLastHolderOrCharacterZero) {
    MemberStList st;
    st.fill(kFree);
    st[4] = kMain;
    st[9] = kMain;
    st[20] = kSub2;
    EXPECT_EQ(partyRows(st), (std::array<int32_t, 3>{9, 0, 20}));
}

TEST(PartyRulesTest, ReleasesBorrowFromTheMillionsAndRefuseWhatCannotBePaid) {
    struct Case {
        MValue balance;
        int cost;
        bool paid;
        MValue after;
    };
    // The first part of a balance counts millions: {1, 100} is 1000100, and less 130 that is
    // 999970, or {0, 999970}. The sixth case is one short of its cost.
    const Case cases[] = {
        {{1, 100}, 130, true, {0, 999970}},
        {{3, 0}, 1, true, {2, 999999}},
        {{2, 500000}, 1125000, true, {1, 375000}},
        {{0, 130}, 130, true, {0, 0}},
        {{0, 129}, 130, false, {7, 7}},
        {{1, 0}, 1000001, false, {7, 7}},
        {{5, 5}, -1, false, {7, 7}},
    };
    for (const Case& c : cases) {
        // Preset to a value no paid case yields, so a refused payment must leave the output as it
        // was.
        MValue after{7, 7};
        EXPECT_EQ(payRelease(c.balance, c.cost, after), c.paid) << c.cost;
        EXPECT_EQ(after, c.after) << c.cost;
    }
}

TEST(PartyRulesTest, SkillsSortByOrderKeepingTiesInNumberOrder) {
    std::vector<skillInfo> skills(6);
    const int orders[6] = {30, 10, 30, 0, 10, 5};
    for (int i = 0; i < 6; ++i) {
        skills[i].no = i;
        skills[i].order = orders[i];
    }
    sortSkills(skills);
    std::vector<int> nos;
    for (const skillInfo& s : skills) nos.push_back(s.no);
    // Order 10 belongs to numbers 1 and 4, order 30 to 0 and 2; each pair keeps its sequence.
    EXPECT_EQ(nos, (std::vector<int>{3, 5, 1, 4, 0, 2}));
}

TEST(PartyRulesTest, SpeedAndStars) {
    EXPECT_EQ(speedText(3.0f), "素早さ:7.0");
    // The text shows 10 minus the speed. Here that is 7.25, a tie at one decimal, and 7.2 is
    // expected, so rounding halves up would fail.
    EXPECT_EQ(speedText(2.75f), "素早さ:7.2");
    EXPECT_EQ(speedText(0.4f), "素早さ:9.6");
    EXPECT_EQ(starCount(0, 0), 0);
    EXPECT_EQ(starCount(0, 2), 0) << "no stars below class level 1";
    EXPECT_EQ(starCount(19, 0), 0);
    EXPECT_EQ(starCount(20, 0), 1);
    EXPECT_EQ(starCount(99, 0), 4);
    // With a second argument of 1 the count starts over: 100 gives one star, where 99 with 0 gave
    // four.
    EXPECT_EQ(starCount(100, 1), 1);
    EXPECT_EQ(starCount(145, 1), 2);
}

}  // namespace
