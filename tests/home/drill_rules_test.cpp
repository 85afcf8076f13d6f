// The training rules: growth and opacity, cube prices, the monster choice per class-level band, the
// damage of a timed attack and the experience a fight pays.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "home/DrillRules.h"

namespace {

// Checks the pure training rules from `drill` against numbers worked out by hand, without scene,
// store or clock: the tests pass times, attack sums and levels in as arguments. `growing` builds
// the half-filled circle record the growth test starts from. The tests of the monster draw hand
// `drawCandidates` a lookup callback in place of the real monster table, mostly through
// `FakeTable`, whose recorded calls show which levels were tried for a monster.
mahojinRecord growing(int start, int needTime) {
    mahojinRecord m;
    m.mahojinStatus = drill::kGrowing;
    m.enemyNo = 3;
    m.createStartTime = start;
    m.needTime = needTime;
    m.initNeedTime = needTime;
    return m;
}

TEST(DrillRules, GrowthAndOpacity) {
    const int t = 1000000;
    struct Case {
        const char* name;
        mahojinRecord m;
        int64_t now;
        int64_t left;
        int opacity;
    };
    // Remaining time is start + needTime - now. A quarter grown is 25.0 percent, and 25 x 255 /
    // 100 = 63.75 is cut to 63; half gives 127.5, cut to 127.
    const std::vector<Case> cases = {
        {"just chosen", growing(t, 3600), t, 3600, 0},
        {"a quarter: int(float(25.0) x 255 / 100)", growing(t, 3600), t + 900, 2700, 63},
        {"half", growing(t, 3600), t + 1800, 1800, 127},
        {"over", growing(t, 3600), t + 3600, 0, 255},
        {"ready a second later", growing(t, 3600), t + 3601, -1, 255},
        {"finished with cubes: no time to divide by", growing(t, 0), t, 0, 255},
        {"clock moved back: not shown beyond the start", growing(t, 3600), t - 100, 3700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drill::remaining(c.m, c.now), c.left);
        // Takes the expected remaining time, not the result of `remaining`, so an error in one
        // rule does not show up as a failure of the other.
        EXPECT_EQ(drill::opacity(c.m.needTime, c.left), c.opacity);
    }
    mahojinRecord m = growing(t, 3600);
    m.tanshukuKbn = 1;
    drill::reset(m);
    EXPECT_EQ(m.mahojinStatus, 0);
    EXPECT_EQ(m.enemyNo, -1);
    EXPECT_EQ(m.enemyLv, -1);
    EXPECT_EQ(m.needTime, -1);
    EXPECT_EQ(m.createStartTime, -1);
    // The reward is read after the reset and rests on this field: 6 x 3600 = 21600, while needTime
    // is already -1.
    EXPECT_EQ(m.initNeedTime, 3600);  // kept
    EXPECT_EQ(m.tanshukuKbn, 1);
    EXPECT_EQ(drill::sandReward(m), 21600);
}

TEST(DrillRules, Prices) {
    // One cube per 50 seconds, cut down, but at least 1: 7200 / 50 = 144, 3599 / 50 gives 71, and
    // 30 / 50 would be 0 and becomes 1.
    for (const auto& [time, cubes] :
         std::vector<std::pair<int, int>>{{7200, 144}, {30, 1}, {0, 1}, {3599, 71}})
        EXPECT_EQ(drill::needCube(time), cubes) << time;
    // Indexed by circle number, so circle 0 costs nothing.
    EXPECT_EQ(std::vector<int>(std::begin(drill::kReleasePrice), std::end(drill::kReleasePrice)),
              (std::vector<int>{0, 30, 100, 300, 800, 1500}));
}

TEST(DrillRules, FightNumbers) {
    EXPECT_EQ(drill::damage(1000, 50), 500);
    EXPECT_EQ(drill::damage(1000, 0), 0);
    // 999 x 33.4 / 100 = 333.67; the fraction is dropped, not rounded.
    EXPECT_EQ(drill::damage(999, 33.4), 333);
    EXPECT_EQ(drill::damage(77, 100), 77);
    EXPECT_EQ(drill::hpBar(1, 3), 33);
    EXPECT_EQ(drill::hpBar(0, 3), 0);
    // A maximum of 0 must give an empty bar instead of a division by zero.
    EXPECT_EQ(drill::hpBar(5, 0), 0);
    // The last argument is a bonus in percent: 1000 + 25 percent = 1250. A lost fight pays 0
    // whatever the bonus.
    EXPECT_EQ(drill::fightExp(true, 1000, 25), 1250);
    EXPECT_EQ(drill::fightExp(true, 1001, 0), 1001);
    EXPECT_EQ(drill::fightExp(false, 1000, 25), 0);
}

// A monster table for the draw: ranks given, HP = level x hpPerLv, names "m<no>"; every call is
// recorded, so the levels a chosen monster went through can be read back.
struct FakeTable {
    std::vector<int> ranks;
    int hpPerLv = 10;
    std::map<int, std::vector<int>> calls;  // monster -> levels asked for after the rank scan
    bool scanning = true;
    // `no` indexes `ranks` unchecked, so it must lie in 0..ranks.size()-1.
    charaStatusInfo at(int no, int lv) {
        if (!scanning) calls[no].push_back(lv);
        charaStatusInfo c;
        c.name = "m" + std::to_string(no);
        c.rank = ranks[size_t(no)];
        c.hp = lv * hpPerLv;
        return c;
    }
    // Counts on the draw asking for every monster once before it tries levels. With 154 ranks,
    // calls 1 to 154 are the scan and call 155 is the first one recorded.
    std::vector<drill::Candidate> draw(uint32_t seed, int classSum, int atkSum) {
        scanning = true;
        calls.clear();
        int first = 0;
        return drill::drawCandidates(seed, classSum, atkSum, int(ranks.size()),
                                     [this, &first](int no, int lv) {
                                         if (++first > int(ranks.size())) scanning = false;
                                         return at(no, lv);
                                     });
    }
};

TEST(DrillRules, SixDifferentMonstersOfTheBand) {
    FakeTable table;
    // 154 = 8 x 18 + 10, so even the thinnest two-rank band has 16 monsters to draw six from.
    for (int k = 0; k < 154; ++k) table.ranks.push_back(k % 18);  // ranks 0..17, 8 or 9 monsters each
    struct Case {
        int classSum, band;
    };
    // The band is classSum / 20, capped at 15: 299 gives 14, 300 gives 15 and 4000 still 15.
    for (const Case& c :
         {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{150, 7}, Case{299, 14}, Case{300, 15}, Case{4000, 15}}) {
        SCOPED_TRACE(c.classSum);
        EXPECT_EQ(drill::band(c.classSum), c.band);
        for (uint32_t seed : {1u, 99u, 12345u}) {
            // The huge attack sum keeps the level lowering out of this test, as the highest HP
            // here is 9990.
            const auto got = table.draw(seed, c.classSum, 1 << 30);
            ASSERT_EQ(got.size(), 6u);
            std::set<int> nos;
            for (const drill::Candidate& cand : got) {
                nos.insert(cand.no);
                const int r = table.ranks[size_t(cand.no)];
                EXPECT_TRUE(r >= c.band && r < c.band + 2) << "rank " << r;
                EXPECT_GE(cand.lv, 1);
                EXPECT_LE(cand.lv, 999);
                EXPECT_EQ(cand.name, "m" + std::to_string(cand.no));
            }
            EXPECT_EQ(nos.size(), 6u);
        }
    }
}

TEST(DrillRules, AWeakPartyMeetsLowerLevels) {
    FakeTable table;
    for (int k = 0; k < 154; ++k) table.ranks.push_back(k % 4);
    const int atkSum = 600;  // HP = 10 x level: a level of 60 or less is fought as drawn
    const auto got = table.draw(7, 0, atkSum);
    ASSERT_EQ(got.size(), 6u);
    for (const drill::Candidate& c : got) {
        SCOPED_TRACE(c.no);
        // operator[] adds an empty list for a monster that was never recorded, which the next
        // assertion then catches.
        const std::vector<int>& lv = table.calls[c.no];
        ASSERT_FALSE(lv.empty());
        // The drawn level, then 100 lower each step (not below 1) while the HP is above the attack.
        for (size_t i = 1; i < lv.size(); ++i) {
            EXPECT_EQ(lv[i], std::max(1, lv[i - 1] - 100));
            EXPECT_GT(lv[i - 1] * 10, atkSum);
        }
        EXPECT_EQ(c.lv, lv.back());
        // A drawn 260 goes 260, 160, 60 and stops at HP 600; a drawn 95 (HP 950) drops straight to
        // 1.
        EXPECT_TRUE(c.lv == 1 || c.lv * 10 <= atkSum);
        const int hp = c.lv * 10;
        // Multiplied before the integer division: level 60 at rank 1 gives 600 x 1 / 8 = 75, and
        // rank 0 gives 0.
        EXPECT_EQ(c.makeTime, hp * table.ranks[size_t(c.no)] / 8);
        EXPECT_EQ(c.difficulty, std::clamp(hp / 250, 1, 20));
    }
}

TEST(DrillRules, MonsterOfHp4800AndRank3) {
    // A class sum of 60 is band 3, so the constant rank 3 makes the whole table eligible.
    const auto got = drill::drawCandidates(5, 60, 1 << 30, 154, [](int no, int lv) {
        charaStatusInfo c;
        c.rank = 3;
        c.hp = 4800;
        (void)no;
        (void)lv;
        return c;
    });
    ASSERT_EQ(got.size(), 6u);
    // 4800 x 3 / 8 = 1800 seconds, and 4800 / 250 = 19.2 is cut to 19.
    EXPECT_EQ(got[0].makeTime, 1800);
    EXPECT_EQ(got[0].difficulty, 19);
    EXPECT_EQ(int64_t{6} * got[0].makeTime, 10800);
}

TEST(DrillRules, AThinBandStillGivesSixAndTheDrawEnds) {
    FakeTable table;
    // Ranks 15 and 16 hold one monster each (as the package's boss ranks do).
    for (int k = 0; k < 154; ++k) table.ranks.push_back(k < 140 ? k % 15 : 15 + (k - 140));
    // Band 15 covers ranks 15 and 16, two monsters in all. Ranks 14 (nine monsters) and 17 (one)
    // have to be added to reach six.
    const auto got = table.draw(3, 300, 1 << 30);
    ASSERT_EQ(got.size(), 6u);
    std::set<int> nos;
    for (const auto& c : got) {
        nos.insert(c.no);
        const int r = table.ranks[size_t(c.no)];
        EXPECT_TRUE(r >= 14 && r <= 17) << "rank " << r;  // the nearest ranks were taken in
    }
    EXPECT_EQ(nos.size(), 6u);

    // A table of four monsters gives four.
    FakeTable tiny;
    tiny.ranks = {0, 5, 9, 30};
    EXPECT_EQ(tiny.draw(3, 0, 1 << 30).size(), 4u);
    FakeTable none;
    EXPECT_TRUE(none.draw(3, 0, 1).empty());
}

}  // namespace
