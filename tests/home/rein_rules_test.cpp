// The numbers of a reincarnation: souls and spheres with keys, shop bonus, movie and sand study;
// the soul rank at its boundaries; the restart floor; the day's soul total.
#include <gtest/gtest.h>

#include "home/ReinRules.h"

namespace {

// The thresholds of the package's "soulRank.csv": 30 r^2 + 100 r.
rein::RankTable packageTable() {
    rein::RankTable t{};
    // Rank 1 needs 130, rank 180 needs 990,000 and rank 999 needs 30,039,930, which fits an int.
    for (int r = 0; r < rein::kRankCount; ++r) t[size_t(r)] = 30 * r * r + 100 * r;
    return t;
}

// Inputs first, then expected results. The movie and sand values are fractions, so 0.05f is 5 %.
struct GainCase {
    const char* what;
    int floor, rank, soulKey, incense;
    float movie, sand;
    int64_t base, bonus, spheres;
};

TEST(ReinRules, SoulsAndSpheres) {
    // getSoulForStage: 20 -> 104, 25 -> 131, 10000 -> 1,050,000.
    const GainCase cases[] = {
        {"floor 20, nothing", 20, 0, 0, 0, 0, 0, 104, 0, 52},
        {"soul key grade 1", 20, 0, 1, 0, 0, 0, 104, 26, 65},
        {"incense counts at most 10", 20, 0, 0, 12, 0, 0, 104, 52, 78},
        {"key 2, incense 3, movie, rank 37, study 50", 20, 37, 2, 3, 0.05f, 0.5f, 104, 72, 229},
        {"each part truncated on its own", 25, 2, 1, 3, 0.05f, 0, 131, 32 + 19 + 6, 97},
        {"spheres grow with the rank", 25, 100, 0, 0, 0, 0, 131, 0, 196},
        {"a million and more", 10000, 999, 2, 0, 0, 0, 1050000, 525000, 16521750},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.what);
        const rein::Gains g = rein::computeGains(c.floor, c.rank, c.soulKey, c.incense, c.movie, c.sand);
        EXPECT_EQ(g.base, c.base);
        EXPECT_EQ(g.bonus, c.bonus);
        EXPECT_EQ(g.spheres, c.spheres);
        // toMValue splits an amount into millions and the rest: 1,575,000 becomes {1, 575000}.
        EXPECT_EQ(g.baseSoul, rein::toMValue(c.base));
        EXPECT_EQ(g.totalSoul, rein::toMValue(c.base + c.bonus));
        EXPECT_EQ(g.hasBonus(), c.bonus % 1000000 > 0);
    }
    const rein::Gains big = rein::computeGains(10000, 999, 2, 0, 0, 0);
    EXPECT_EQ(big.totalSoul, (MValue{1, 575000}));
    EXPECT_EQ(big.sphere, (MValue{16, 521750}));
}

TEST(ReinRules, SoulRankAtItsBoundaries) {
    const rein::RankTable t = packageTable();
    struct Case {
        int mega, low, rank;
    };
    // Souls are given as millions and rest. Amounts far above the last threshold stay at rank 999.
    const Case cases[] = {
        {0, 0, 0},           {0, 129, 0},    {0, 130, 1},  // a threshold met gives its rank
        {0, 319, 1},         {1, 82, 180},                 // 1,000,082: between 990,000 and 1,000,930
        {29, 979920, 998},                                 // exactly rank 998
        {30, 39929, 998},                                  // one below rank 999
        {30, 39930, 999},                                  // rank 999 follows the same rule
        {1799, 999999, 999}, {1800, 0, 999}, {999999, 999999, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mega) + "M + " + std::to_string(c.low));
        EXPECT_EQ(rein::soulRankForSoul(t, c.mega, c.low), c.rank);
    }
    // A table whose first rank needs souls never gives -1.
    rein::RankTable shifted = t;
    shifted[0] = 50;
    EXPECT_EQ(rein::soulRankForSoul(shifted, 0, 10), 0);

    // Rank 181 needs 1,000,930, and 1,000,930 - 1,000,082 = 848.
    EXPECT_EQ(rein::soulToNextRank(t, 180, 1, 82), 848);
    EXPECT_EQ(rein::soulToNextRank(t, 1, 0, 200), 120);
    EXPECT_EQ(rein::soulToNextRank(t, 998, 29, 979920), 60010);
    // The last rank has no next one, so the distance is 0.
    EXPECT_EQ(rein::soulToNextRank(t, 999, 1800, 0), 0);
}

TEST(ReinRules, RestartFloorAndKeyRows) {
    struct Case {
        int floor, grade, next;
    };
    // Grade 0 restarts at floor 1, grade 1 at 30 % and grade 2 at 60 %, cut to a whole floor and
    // never below 1: 21 x 0.6 = 12.6 gives 12, and 3 x 0.3 = 0.9 gives 1.
    const Case cases[] = {{25, 0, 1}, {25, 1, 7}, {25, 2, 15}, {21, 2, 12}, {20, 1, 6}, {3, 1, 1}, {1, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(rein::restartFloor(c.floor, c.grade), c.next) << c.floor << " " << c.grade;

    // The row is 2 x kind + grade + 6, so kind 3 grade 2 gives 14.
    EXPECT_EQ(rein::keyShopRow(1, 1), 9);
    EXPECT_EQ(rein::keyShopRow(1, 2), 10);
    EXPECT_EQ(rein::keyShopRow(2, 1), 11);
    EXPECT_EQ(rein::keyShopRow(2, 2), 12);
    EXPECT_EQ(rein::keyShopRow(3, 1), 13);
    EXPECT_EQ(rein::keyShopRow(3, 2), 14);
    EXPECT_EQ(rein::keyKindOfOption(11), 2);
    EXPECT_EQ(rein::keyKindOfOption(3), 4);
    // -1 marks an option that stands for no key kind.
    EXPECT_EQ(rein::keyKindOfOption(14), -1);
}

TEST(ReinRules, DaySoulIsCappedWithoutWrapping) {
    struct Case {
        int32_t stored;
        int mega, low;
        int32_t total;
    };
    // The cap of 2,000,000,000 lies below the int32 limit of 2,147,483,647. In the last case 5 +
    // 1,000,001 = 1,000,006 shows that the millions are added in full.
    const Case cases[] = {
        {100, 0, 250, 350},
        {0, 999999, 999999, 2000000000},  // would wrap in 32 bits
        {1999999990, 0, 20, 2000000000},
        {2000000000, 0, 1, 2000000000},
        {5, 1, 1, 1000006},
    };
    for (const Case& c : cases) EXPECT_EQ(rein::addDaySoul(c.stored, c.mega, c.low), c.total) << c.stored;
}

}  // namespace
