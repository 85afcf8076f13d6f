// The victory's pure rules: experience sharing, levels, floor skips, drops and ranks, restart
// floors.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "battle/VictoryRules.h"

namespace {

using namespace VictoryRules;

// A draw source that hands out the listed 32-bit values in order (then 0).
struct Script {
    std::vector<uint32_t> values;
    size_t next = 0;
    Draw draw() {
        return [this] { return next < values.size() ? values[next++] : 0u; };
    }
};

// The draw whose drawFloat is u (exact for multiples of 2^-24).
uint32_t floatDraw(double u) {
    return static_cast<uint32_t>(u * 16777216.0) << 8;
}

TEST(VictoryRulesTest, ExperienceSharing) {
    // Three enemies of 100 exp, no bonus.
    const int32_t G = floorExp(300, ExpBonus{});
    EXPECT_EQ(G, 300);
    EXPECT_EQ(memberExp(G, 2), 450);
    EXPECT_EQ(memberExp(G, 0), 150);
    EXPECT_EQ(memberExp(G, 1), 300);
    EXPECT_EQ(memberExp(G, 3), 600);
    // An odd total: the halves are real halves (101 x 0.5 = 50.5), added before the cut.
    struct Share {
        int32_t G, kills, exp;
    };
    const Share shares[] = {{101, 0, 50}, {101, 1, 101}, {101, 2, 151}, {101, 3, 202}, {7, 5, 21}, {1, 1, 1}};
    for (const Share& c : shares) EXPECT_EQ(memberExp(c.G, c.kills), c.exp) << c.G << " x " << c.kills;

    struct Case {
        int32_t in[3];
        int32_t out[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {3, 0, 0}},  // no kills at all: member 0 counts 3
        {{0, 2, 0}, {1, 2, 0}}, {{1, 0, 1}, {2, 0, 1}}, {{0, 0, 1}, {2, 0, 1}},
        {{1, 1, 1}, {1, 1, 1}}, {{0, 0, 3}, {0, 0, 3}}, {{0, 5, 0}, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        int32_t k[3] = {c.in[0], c.in[1], c.in[2]};
        fillKills(k);
        EXPECT_EQ(k[0], c.out[0]) << c.in[0] << c.in[1] << c.in[2];
        EXPECT_EQ(k[1], c.out[1]);
        EXPECT_EQ(k[2], c.out[2]);
    }
}

TEST(VictoryRulesTest, ExperienceBonuses) {
    struct Case {
        ExpBonus b;
        int32_t G;
    };
    ExpBonus treasure;
    treasure.treasure = 0.5f;
    ExpBonus skill;
    skill.skillPer = 50;
    ExpBonus skillZero;  // a percent below 1 adds nothing
    skillZero.skillPer = 0;
    ExpBonus sand;
    sand.sand = 0.25f;
    ExpBonus rein;
    rein.reinBonus = true;
    ExpBonus guild;
    guild.guild = 0.1f;
    ExpBonus doubled;
    doubled.doubled = true;
    ExpBonus all;
    all.treasure = 0.5f;
    all.skillPer = 50;
    all.sand = 0.25f;
    all.reinBonus = true;
    all.guild = 0.1f;
    all.doubled = true;
    const Case cases[] = {
        {treasure, 450}, {skill, 450}, {skillZero, 300}, {sand, 375},
        {rein, 600},     {guild, 330}, {doubled, 600},   {all, 2 * (300 + 150 + 150 + 75 + 300 + 30)}};
    for (const Case& c : cases) EXPECT_EQ(floorExp(300, c.b), c.G);
    // A huge floor does not overflow.
    EXPECT_EQ(floorExp(int64_t{3} * 2000000000, all), INT32_MAX);
    EXPECT_EQ(memberExp(INT32_MAX, 3), INT32_MAX);
}

TEST(VictoryRulesTest, LevelUpsOverSeveralLevels) {
    const NeedFn need100 = [](int32_t) { return 100; };
    const NeedFn needLv = [](int32_t L) { return L * 10; };
    const NeedFn ms = [](int32_t m) { return 1000 * m; };
    struct Case {
        int32_t lv, need, gain;
        const NeedFn* fn;
        int32_t lvAfter, needAfter, levels;
    };
    const Case cases[] = {
        {1, 100, 99, &need100, 1, 1, 0},     // not yet
        {1, 100, 100, &need100, 2, 100, 1},  // exactly: one level, the next need in full
        {1, 100, 350, &need100, 4, 50, 3},   // three levels in one victory
        {5, 10, 200, &needLv, 8, 20, 3},     // 10 - 200 = -190; +60 -130; +70 -60; +80 = 20 at level 8
    };
    for (const Case& c : cases) {
        const Growth g = grow(c.lv, 0, c.need, c.gain, false, *c.fn, ms);
        EXPECT_EQ(g.lv, c.lvAfter) << c.lv << " " << c.gain;
        EXPECT_EQ(g.need, c.needAfter);
        EXPECT_EQ(g.levels, c.levels);
        EXPECT_EQ(g.levelled, c.levels > 0);
    }
}

TEST(VictoryRulesTest, LevelLimit999) {
    const NeedFn need100 = [](int32_t) { return 100; };
    const NeedFn ms = [](int32_t m) { return 1000 * m; };
    EXPECT_TRUE(canGrow(998, 0, false));
    EXPECT_FALSE(canGrow(999, 0, false));
    EXPECT_FALSE(canGrow(1200, 0, false));
    // A huge gain at 998 stops at the cap with the need still at or below 0.
    Growth g = grow(998, 0, 100, 1000000, false, need100, ms);
    EXPECT_EQ(g.lv, 999);
    EXPECT_LE(g.need, 0);
    EXPECT_EQ(g.levels, 1);
    g = grow(990, 0, 100, 1000000, false, need100, ms);
    EXPECT_EQ(g.lv, 999);
    EXPECT_EQ(g.levels, 9);

    // With story treasure 3 the cap is 9999, then master levels up to 999.
    EXPECT_TRUE(canGrow(999, 0, true));
    EXPECT_TRUE(canGrow(9998, -1, true));
    EXPECT_TRUE(canGrow(9999, 0, true));
    EXPECT_TRUE(canGrow(9999, 998, true));
    EXPECT_FALSE(canGrow(9999, 999, true));
    EXPECT_FALSE(canGrow(9999, -1, true));
    g = grow(9998, 0, 100, 1000000, true, need100, ms);
    EXPECT_EQ(g.lv, 9999);
    EXPECT_EQ(g.need, 1000);  // reaching 9999 starts the master level's need
    g = grow(9999, 5, 10, 30, true, need100, ms);
    EXPECT_EQ(g.lv, 9999);
    EXPECT_EQ(g.msLv, 6);
    EXPECT_TRUE(g.msLevelled);
    EXPECT_FALSE(g.levelled);
    EXPECT_EQ(g.need, -20 + 7000);
}

TEST(VictoryRulesTest, FloorSkips) {
    // u = 0 always passes a chance of 1; the second float decides a skip by 3.
    auto next = [](int32_t floor, int32_t story, float c1, float c2, std::vector<uint32_t> draws) {
        Script s{std::move(draws)};
        return nextFloor(floor, story, c1, c2, s.draw());
    };
    EXPECT_EQ(next(19, -1, 1, 1, {0, 0}), 20);  // 20 is a boss floor: never skipped
    EXPECT_EQ(next(18, -1, 1, 1, {0, 0}), 20);  // skip by 2 reaches the boss, never 21
    EXPECT_EQ(next(18, -1, 1, 0, {0}), 20);
    EXPECT_EQ(next(17, -1, 1, 1, {0, 0}), 20);                  // by 3 when 19 is no boss
    EXPECT_EQ(next(17, -1, 1, 0.5f, {0, floatDraw(0.5)}), 19);  // second float not below chance 2
    EXPECT_EQ(next(5, -1, 0.5f, 0, {floatDraw(0.5)}), 7);       // u <= J skips
    EXPECT_EQ(next(5, -1, 0.5f, 0, {floatDraw(0.75)}), 6);
    EXPECT_EQ(next(5, -1, 0, 0, {floatDraw(0.25)}), 6);
    EXPECT_EQ(next(9, 10, 1, 1, {0, 0}), 10);  // the story floor is never skipped
    EXPECT_EQ(next(8, 10, 1, 1, {0, 0}), 10);  // nor jumped over
    EXPECT_EQ(next(199998, -1, 1, 1, {0, 0}), 200000);
    EXPECT_EQ(next(199999, -1, 1, 1, {0, 0}), 200000);

    // Whatever the draws: from 18 and 19 never past 20.
    std::mt19937 gen(7);
    for (int i = 0; i < 2000; ++i) {
        Draw d = [&gen] { return static_cast<uint32_t>(gen()); };
        EXPECT_EQ(nextFloor(19, -1, 1.0f, 1.0f, d), 20);
        const int32_t f = nextFloor(18, -1, 0.6f, 0.6f, d);
        EXPECT_TRUE(f == 19 || f == 20) << f;
    }
}

TEST(VictoryRulesTest, RestartFloorsAfterAWipe) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 1},        {21, 1}, {25, 21}, {40, 21}, {41, 21},
                                                 {2, 1},        {19, 1}, {20, 1},  {60, 41}, {61, 41},
                                                 {10001, 9981}, {0, 1},  {-5, 1}};
    for (auto [f, r] : cases) EXPECT_EQ(restartFloor(f), r) << f;
}

TEST(VictoryRulesTest, EnemyDropChances) {
    struct Case {
        int32_t floor;
        std::vector<uint32_t> draws;
        int32_t gem;
        bool equipment;
    };
    // gemBase 300: 300 / 150 + 1 = 3 per gem drop.
    const Case cases[] = {
        {5, {0}, 0, false},       {5, {4}, 1, false},        {5, {5}, -1, false},
        {5, {101 + 2}, 2, false}, {20, {50, 0}, -1, false},  // no equipment up to floor 20
        {21, {50, 9}, -1, true},  {21, {50, 10}, -1, false}, {21, {3, 101 + 9}, 0, true},
    };
    for (const Case& c : cases) {
        Script s{c.draws};
        const EnemyDrop d = enemyDrop(c.floor, 300, s.draw());
        EXPECT_EQ(d.gem, c.gem) << c.floor << " " << c.draws[0];
        EXPECT_EQ(d.gemAmount, c.gem >= 0 ? 3 : 0);
        EXPECT_EQ(d.equipment, c.equipment);
    }
}

TEST(VictoryRulesTest, DropRanks) {
    struct Case {
        int32_t floor;
        uint32_t d1, d2;
        int32_t rank;
    };
    const Case cases[] = {{1, 0, 1, 2},     {99, 19, 1, 21},     {100, 0, 1, 2},    {1000, 19, 0, 50},
                          {5000, 5, 7, 56}, {48000, 19, 0, 500}, {60000, 0, 1, 500}};
    for (const Case& c : cases) EXPECT_EQ(buguRank(c.floor, c.d1, c.d2), c.rank) << c.floor;

    // Special boss: row bands, never 0, never above 1000.
    float first[11] = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float last[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100};
    float split[11] = {10, 30, 35, 20, 5, 0, 0, 0, 0, 0, 0};
    float none[11] = {};
    struct SpCase {
        const float* row;
        double u;
        uint32_t d;
        int32_t rank;
    };
    const SpCase sp[] = {
        {first, 0.5, 0, 1},  // band 0 with draw 0 would be rank 0: clamped to 1
        {first, 0.5, 57, 57},  {last, 0.1, 99, 1000}, {split, 0.05, 3, 3},    {split, 0.2, 3, 103},
        {split, 0.39, 3, 103}, {split, 0.45, 3, 203}, {split, 0.99, 42, 442}, {none, 0.5, 0, 1},
    };
    for (const SpCase& c : sp) {
        Script s{{floatDraw(c.u), c.d}};
        EXPECT_EQ(spBossRank(c.row, s.draw()), c.rank) << c.u << " " << c.d;
    }
    EXPECT_EQ(spBossDropRow(10000), 1);
    EXPECT_EQ(spBossDropRow(19980), 1);
    EXPECT_EQ(spBossDropRow(90000), 9);
    EXPECT_EQ(spBossDropRow(200000), 9);

    struct HCase {
        int32_t floor, clear;
        double u;
        int32_t rank;
    };
    const HCase h[] = {{20, 20, 0.1, 0},     {20, 20, 0.5, 1},     {20, 20, 0.8, 2},     {1000, 1000, 0.1, 0},
                       {1020, 1020, 0.1, 1}, {1020, 2000, 0.1, 0}, {5000, 5000, 0.9, 3}, {5020, 5020, 0.9, 4},
                       {6000, 6000, 0.9, 4}, {6000, 9000, 0.9, 3}};
    for (const HCase& c : h) EXPECT_EQ(hihouRankFromCrStage(c.floor, c.clear, float(c.u)), c.rank) << c.floor;
}

TEST(VictoryRulesTest, TreasureAndSkillPicks) {
    hihouInfo t[6];
    const int ranks[6] = {0, 1, 0, 2, 0, 1};
    for (int i = 0; i < 6; ++i) t[i].rank = ranks[i];
    EXPECT_EQ(hihouPick(t, 6, 0, 0), 0);
    EXPECT_EQ(hihouPick(t, 6, 0, 2), 4);
    EXPECT_EQ(hihouPick(t, 6, 0, 16 + 1), 2);  // d & 15
    EXPECT_EQ(hihouPick(t, 6, 0, 3), -1);      // the rank has fewer
    EXPECT_EQ(hihouPick(t, 6, 4, 0), -1);
    EXPECT_EQ(hihouCapGems(0), 100);
    EXPECT_EQ(hihouCapGems(4), 500);

    skillInfo s[4];
    s[0].rank = 1;
    s[1].rank = 0;
    s[1].haveFlg = 1;
    s[2].rank = 0;
    s[3].rank = 0;
    s[3].haveFlg = -1;
    EXPECT_EQ(skillPick(s, 4), 2);
    s[2].haveFlg = 1;
    EXPECT_EQ(skillPick(s, 4), 3);
    s[3].haveFlg = 1;
    EXPECT_EQ(skillPick(s, 4), 0);
    s[0].haveFlg = 1;
    EXPECT_EQ(skillPick(s, 4), -1);
}

TEST(VictoryRulesTest, GoldGemsAndBoxes) {
    EXPECT_EQ(moneyWithBonus(100, 0, 0, 0), 100);
    EXPECT_EQ(moneyWithBonus(100, 0.1f, 50, 0.2f), 180);
    EXPECT_EQ(moneyWithBonus(100, 0, 0, 0.5f), 150);
    EXPECT_EQ(moneyWithBonus(0, 1, 100, 1), 0);
    EXPECT_EQ(moneyWithBonus(INT32_MAX, 1, 0, 0), INT32_MAX);
    EXPECT_EQ(gemWithBonus(10, 0.5f), 15);
    EXPECT_EQ(gemWithBonus(10, 0), 10);
    EXPECT_EQ(nextDropItemNo(0), 1);
    EXPECT_EQ(nextDropItemNo(99999999), 100000000);
    EXPECT_EQ(nextDropItemNo(100000000), 0);
    EXPECT_TRUE(treasureBoxAppears(0.09f, false));
    EXPECT_FALSE(treasureBoxAppears(0.1f, false));
    EXPECT_TRUE(treasureBoxAppears(0.89f, true));
    EXPECT_FALSE(treasureBoxAppears(0.9f, true));
}

}  // namespace

namespace {

TEST(OrderAbleFileTest, RoundTripAndOutsideInput) {
    int32_t sets[3] = {0, 2, 5};
    orderInfo orders[3][kOrderCount] = {};
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < kOrderCount; ++j) orders[s][j] = orderInfo{2, 0, 50, j % 14, true};
    orders[0][3].enable = false;
    orders[1][13].enable = false;
    const eng::ValueMap root = OrderAbleFile::toPlist(sets, orders);

    // Loaded again, all enabled: the saved flags come back.
    orderInfo loaded[3][kOrderCount];
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < kOrderCount; ++j) loaded[s][j] = orderInfo{2, 0, 50, j % 14, true};
    // Slot 2 changed its set since: all its orders stay enabled. Slot 0 order 3 was edited.
    int32_t now[3] = {0, 2, 4};
    loaded[1][13].action = 12;
    EXPECT_EQ(OrderAbleFile::apply(root, now, loaded), 14 + 13);
    EXPECT_FALSE(loaded[0][3].enable);
    EXPECT_TRUE(loaded[0][4].enable);
    EXPECT_TRUE(loaded[1][13].enable);  // edited: keeps the flag it was loaded with
    for (int j = 0; j < kOrderCount; ++j) EXPECT_TRUE(loaded[2][j].enable);

    // Wrong types are left alone.
    eng::ValueMap bad = root;
    eng::ValueMap list = *bad.at(OrderAbleFile::kRootKey).mapValue();
    eng::ValueMap slot0 = *list.at("0").mapValue();
    slot0["3"] = eng::Value("off");
    list["0"] = eng::Value(slot0);
    eng::ValueMap slot1 = *list.at("1").mapValue();
    slot1["tacticsno"] = eng::Value(2.5);
    list["1"] = eng::Value(slot1);
    list["2"] = eng::Value(7);
    bad[OrderAbleFile::kRootKey] = eng::Value(list);
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < kOrderCount; ++j) loaded[s][j] = orderInfo{2, 0, 50, j % 14, true};
    int32_t same[3] = {0, 2, 5};
    EXPECT_EQ(OrderAbleFile::apply(bad, same, loaded), 13);
    EXPECT_TRUE(loaded[0][3].enable);
    EXPECT_TRUE(loaded[1][13].enable);
    eng::ValueMap notMap;
    notMap[OrderAbleFile::kRootKey] = eng::Value(3);
    EXPECT_EQ(OrderAbleFile::apply(notMap, same, loaded), 0);
}

}  // namespace
