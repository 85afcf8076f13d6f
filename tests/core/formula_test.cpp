// Stat and reward formulas, the interstitial-ad reward and the time windows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "core/CommonUtils.h"
#include "core/Purse.h"
#include "engine/Services.h"
#include "support/TempDir.h"

namespace {

// Checks the stat, reward and time formulas of CommonUtils, and the saving and carrying of Purse
// amounts, against numbers that can be worked out by hand. The fixture gives every test a
// temporary directory holding small master CSVs and a store, with the time zone at UTC and the
// clock at kNow. A test prepares its state by writing store keys, moving the clock or scripting a
// random seed, then calls static functions and compares the results. Tables, store, clock and
// random source are global, so SetUp fills them in a fixed order and TearDown clears or resets
// them.
class FormulaTest : public ::testing::Test {
protected:
    // The order matters: the CSVs have to lie in the data directory, and that directory has to be
    // on the search path, before the init calls read them. The tables are cleared first so that
    // only the rows written here count.
    void SetUp() override {
        tmp_ = std::make_unique<test_support::TempDir>("tervolk-formula");
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->dir();
        eng::Files::get()->setWritablePath(dir_ + "/");
        ASSERT_TRUE(eng::Store::get()->open(dir_ + "/store.db"));
        std::filesystem::create_directory(dir_ + "/data");
        write(
            "charaData.csv",
            "no,name,hp,mp,attack,deffence,attackSpeed,weaponType,weaponNo,armorNo,releaseCost,releaseRank\n"
            "1,テスト,100,100,200,300,1.5,2,7,8,300,5\n");
        write("monsterData.csv",
              "no,name,file,rank,hp,mp,attack,deffence,attackSpeed,exp\n"
              "3,スライム,slime.png,4,100,40,200,300,2.5,50\n");
        std::string rank = "officerank,needStock\n";
        // Rank k needs a stock of 100 x k. A stock of 250 therefore reaches rank 2, and anything
        // from 9900 up stays at rank 99, the last row.
        for (int k = 1; k <= 99; ++k) rank += std::to_string(k) + "," + std::to_string(100 * k) + "\n";
        write("officeRank.csv", rank);
        eng::Files::get()->setSearchPaths({dir_ + "/data"});
        CommonUtils::clearMasterTables();
        CommonUtils::initSetupCharaMst();
        CommonUtils::initSetupMonsterMst();
        CommonUtils::initOfficeRankArray();
        // The event test compares calendar dates. In a zone ten hours behind UTC, kNow would still
        // fall on 4 April and the one-day event would not match.
        setenv("TZ", "UTC0", 1);
        tzset();
        eng::Clock::set(kNow);
    }
    // A scripted seed or a moved clock would otherwise carry over into the next test. The store is
    // closed before its directory is deleted.
    void TearDown() override {
        eng::Clock::useReal();
        eng::Random::useDevice();
        CommonUtils::clearMasterTables();
        eng::Store::get()->close();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/data/" + name) << text;
    }
    // The odd fallback makes an absent key differ from a stored 0, so a test can tell "never
    // written" from "written as zero".
    static int key(const char* k) { return eng::Store::get()->getInt(k, -12345); }

    static constexpr int64_t kNow = 1586077503;   // 2020-04-05 09:05:03 UTC
    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
};

// Up to 999 each level adds 0.01 to the factor U, and from 1000 on each adds 0.02. Level 999 gives
// 1 + 9.99 = 10.99, and level 1000 gives 10.99 + 0.02 = 11.01.
TEST_F(FormulaTest, CharacterLevelCountsTwiceAbove999) {
    // The arguments are character number, class, level, soul rank, kakuLv, the points for HP,
    // attack and defence, and whether the guild bonus applies. Zeros leave their factors at 1, so
    // only the level acts here.
    charaStatusInfo a = CommonUtils::getCharaInfo(1, 0, 999, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(a.hp, 1099);  // U = 10.99
    EXPECT_EQ(a.mp, 1099);
    charaStatusInfo b = CommonUtils::getCharaInfo(1, 0, 1000, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(b.hp, 1101);  // U = 11.01
    EXPECT_EQ(b.attack, 2202);
}

TEST_F(FormulaTest, CharacterFactorsAndFields) {
    // No master level stored: locked.
    EXPECT_EQ(CommonUtils::getCharaInfo(1, 0, 1, 0, 0, 0, 0, 0, false).msLv, -1);
    // The key ends in the character number. The value is only read back as msLv and takes no part
    // in the stats below.
    eng::Store::get()->setInt("key_chara_mslv_pre_1", 12);
    // lv 1 (U 1.01), class 100 (V 2), soul rank 200 (T 2), HP points 50 (1.5).
    charaStatusInfo c = CommonUtils::getCharaInfo(1, 100, 1, 200, 2, 50, 0, 100, false);
    // 100 x 2 (class) x 1.01 (level) x 2 (soul rank) x 1.5 (points) = 606.
    EXPECT_EQ(c.hp, 606);
    EXPECT_EQ(c.attack, 808);     // 200 x 2 x 1.01 x 2
    // The first 2 comes from the 100 defence points, the others from class and soul rank. Attack
    // has 0 points and so lacks that factor.
    EXPECT_EQ(c.deffence, 2424);  // 300 x 2 x 2 x 1.01 x 2
    EXPECT_EQ(c.mp, 202);         // mp only takes level and class
    EXPECT_EQ(c.rank, 100);
    EXPECT_EQ(c.lv, 1);
    EXPECT_EQ(c.kakuLv, 2);
    EXPECT_EQ(c.msDiv0, 50);
    EXPECT_EQ(c.msDiv1, 0);
    EXPECT_EQ(c.msDiv2, 100);
    EXPECT_EQ(c.msLv, 12);
    EXPECT_EQ(c.weaponLv, 1);
    EXPECT_EQ(c.armorLv, 1);
    EXPECT_EQ(c.weaponAtk, 0);
    EXPECT_EQ(c.tyohatuTarget, -1);
    EXPECT_EQ(c.tyohatuFrom, -1);
    EXPECT_EQ(c.battleSt, 0);
    EXPECT_EQ(c.name, "テスト");
    EXPECT_FLOAT_EQ(c.attackSpeed, 1.5f);
    EXPECT_EQ(c.weaponType, 2);
    EXPECT_EQ(c.weaponNo, 7);
    EXPECT_EQ(c.armorNo, 8);
    EXPECT_EQ(c.releaseCost, 300);
    EXPECT_EQ(c.releaseRank, 5);
    // Huge factors saturate instead of overflowing.
    EXPECT_EQ(CommonUtils::getCharaInfo(1, INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX, 0, 0, false).hp, INT_MAX);
}

// The bonus needs both the flag in the last argument and a real guild id in the store. Level,
// class and ranks are 0, so the base values of the CSV row show through unchanged.
TEST_F(FormulaTest, GuildBonusNeedsAGuild) {
    eng::Store* s = eng::Store::get();
    // The stock of gem1 feeds the HP bonus alone; attack stays at 200 in the last check although
    // this stock is set.
    s->setInt("key_my_office_stock_gem1", 250);  // guild rank 2
    s->setInt("key_my_office_investment_rank", 0);
    EXPECT_EQ(CommonUtils::getCharaInfo(1, 0, 0, 0, 0, 0, 0, 0, true).hp, 100);  // no guild id stored
    // This stored text stands for "no guild" and must be treated like an absent key.
    s->setString("key_my_office_objid", "no_office_objId");
    EXPECT_EQ(CommonUtils::getCharaInfo(1, 0, 0, 0, 0, 0, 0, 0, true).hp, 100);
    s->setString("key_my_office_objid", "guild42");
    // Rank 2 at investment rank 0 gives 2 x 0.5 = 1 percent, and 100 x 1.01 = 101.
    EXPECT_EQ(CommonUtils::getCharaInfo(1, 0, 0, 0, 0, 0, 0, 0, true).hp, 101);  // +1 %
    EXPECT_EQ(CommonUtils::getCharaInfo(1, 0, 0, 0, 0, 0, 0, 0, false).hp, 100);
    EXPECT_EQ(CommonUtils::getCharaInfo(1, 0, 0, 0, 0, 0, 0, 0, true).attack, 200);  // gem2 stock 0: rank 0
}

TEST_F(FormulaTest, MonsterFloorBonus) {
    struct Case {
        int floor, bonus;
    };
    // The rows sit on both sides of the steps. Up to floor 10000 the bonus fits 30 for each whole
    // 300 floors: 299 holds none, and 10000 holds 33, which gives 990. Floor 10001 already belongs
    // to a steeper range.
    const Case cases[] = {{1, 0}, {299, 0}, {300, 30}, {10000, 990}, {10001, 1890}, {100000, 23090}};
    for (const auto& c : cases) {
        // An empty row: the status is the floor bonus alone.
        EXPECT_EQ(CommonUtils::getMonsterInfoForLv(0, 0, c.floor, 0).hp, c.bonus) << c.floor;
    }
    // The arguments are monster number, level, floor and plus. The floor bonus is added before the
    // factors are applied: (100 + 30) x 2 x 2 = 520, and likewise 230 x 4 = 920 for attack.
    charaStatusInfo m = CommonUtils::getMonsterInfoForLv(3, 100, 300, 30);  // L 2, D 2, B 30
    EXPECT_EQ(m.hp, 520);
    EXPECT_EQ(m.attack, 920);
    EXPECT_EQ(m.deffence, 1320);
    // Experience takes just one doubling and no floor bonus, 50 x 2; mp is not scaled at all.
    EXPECT_EQ(m.exp, 100);
    EXPECT_EQ(m.mp, 40);
    EXPECT_FLOAT_EQ(m.attackSpeed, 2.5f);
    EXPECT_EQ(m.lv, 100);
    EXPECT_EQ(m.tyohatuTarget, -1);
    EXPECT_EQ(m.file, "slime.png");
    EXPECT_EQ(CommonUtils::getMonsterInfoForLv(3, 0, 1, 0).hp, 100);  // plus below 1: D 1
}

TEST_F(FormulaTest, EquipmentBonus) {
    struct Case {
        int base, lv, kaku, value;
    };
    // The rows fit base x level / 5 x (1 + stage bonus), with a level below 1 counted as 1: 100 /
    // 5 x 1.2 = 24 at level 0, stage 2. For 1000 at level 10, stage 8, the exact product is 3600;
    // the expected 3599 is a float just below it cut to an int, so reordering that arithmetic can
    // change the result.
    const Case cases[] = {
        {100, 5, 0, 100},
        {100, 0, 2, 24},
        {100, -3, 0, 20},
        {1000, 10, 8, 3599},
        {1000, 10, 9, 3599},  // stage out of range: the last stage
        {INT_MAX, INT_MAX, 0, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtils::getWeaponCorrectValue(c.base, c.lv, c.kaku), c.value) << c.base << " " << c.lv;
        EXPECT_EQ(CommonUtils::getArmorCorrectValue(c.base, c.lv, c.kaku), c.value) << c.base << " " << c.lv;
    }
    // Each stage adds a tenth, and a negative stage counts as no bonus.
    EXPECT_FLOAT_EQ(CommonUtils::getEquipmentKakuBonus(0), 0.0f);
    EXPECT_FLOAT_EQ(CommonUtils::getEquipmentKakuBonus(5), 0.5f);
    EXPECT_FLOAT_EQ(CommonUtils::getEquipmentKakuBonus(8), 0.8f);
    EXPECT_FLOAT_EQ(CommonUtils::getEquipmentKakuBonus(-1), 0.0f);
}

TEST_F(FormulaTest, FloorRewards) {
    // The souls fit floor x (5 + floor / 100): 1 x 5, 100 x 6 and 1000 x 15. The product for
    // INT_MAX is held at INT_MAX instead of wrapping.
    EXPECT_EQ(CommonUtils::getSoulForStage(1), 5);
    EXPECT_EQ(CommonUtils::getSoulForStage(100), 600);
    EXPECT_EQ(CommonUtils::getSoulForStage(1000), 15000);
    EXPECT_EQ(CommonUtils::getSoulForStage(INT_MAX), INT_MAX);

    struct Case {
        int floor, kind, cap, amount;
    };
    // Kinds 0 and 2 fit 80 + 1.8 x floor cut to an int: 260 at floor 100, 81 at floor 1. Kind 1 is
    // 30 percent of that, taken after the cap, hence 30000 at floor 1000000. A cap of -1 means
    // none, and an unknown kind gives 0.
    const Case cases[] = {
        {100, 0, 100000, 260},       {100, 0, 200, 200},        {100, 0, -1, 260},
        {100, 1, 100000, 78},        {100, 2, 100000, 260},     {100, 3, 100000, 120},
        {100, 4, 100000, 0},         {1, 0, 100000, 81},        {1000000, 0, 100000, 100000},
        {1000000, 1, 100000, 30000}, {1000000, 0, -1, 1800080}, {100, 3, 10, 120},  // spheres ignore the cap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtils::getBaseSozaiForStage(c.floor, c.kind, c.cap), c.amount)
            << c.floor << " " << c.kind << " " << c.cap;
    }
    // Without a third argument the cap is 100000, not unlimited.
    EXPECT_EQ(CommonUtils::getBaseSozaiForStage(1000000, 0), 100000);
}

TEST_F(FormulaTest, SmallFormulas) {
    EXPECT_EQ(CommonUtils::getNeedExpForMsLv(0), 1000000);
    EXPECT_EQ(CommonUtils::getNeedExpForMsLv(10), 1010000);
    // A plain 1000 per level would fit the two lines above but give only 101,000,000 here. The
    // need grows faster than that and must saturate.
    EXPECT_EQ(CommonUtils::getNeedExpForMsLv(100000), INT_MAX);

    // The percentage per guild rank depends on the investment rank: 0.25 at -1, 0.5 at 0 and 0.4
    // at 20, so 99 x 0.4 = 39.6.
    EXPECT_FLOAT_EQ(CommonUtils::getGuildBonusAtkDef(10, -1), 2.5f);
    EXPECT_FLOAT_EQ(CommonUtils::getGuildBonusAtkDef(10, 0), 5.0f);
    EXPECT_FLOAT_EQ(CommonUtils::getGuildBonusAtkDef(99, 20), 39.6f);
    EXPECT_FLOAT_EQ(CommonUtils::getGuildBonusByAsset(250, 0), 1.0f);
    EXPECT_FLOAT_EQ(CommonUtils::getGuildBonusByAsset(1000000, 0), 49.5f);

    struct Stars {
        int classLv, kakuLv, stars;
    };
    // At kakuLv 0 a star for each full 20 classes fits: 10 gives none, 39 one, 100 five. Later
    // stages count anew from their own start and show at least one star, as 110 at stage 1 and 200
    // at stage 2 do; five is the most.
    for (const auto& c : {Stars{219, 1, 5}, Stars{110, 1, 1}, Stars{10, 0, 0}, Stars{100, 0, 5},
                          Stars{300, 2, 5}, Stars{200, 2, 1}, Stars{39, 0, 1}}) {
        EXPECT_EQ(CommonUtils::getStarCntForChara(c.classLv, c.kakuLv), c.stars)
            << c.classLv << " " << c.kakuLv;
    }

    GetItemInfo item;
    item.itemRank = 40;
    EXPECT_EQ(CommonUtils::getSoldMoneyForBugu(item), 1000);

    // One cube covers 50 units of time and the price never drops below 1: 3600 / 50 = 72, while 10
    // and 0 both cost 1.
    EXPECT_EQ(CommonUtils::getNeedCubeForShortTime(10), 1);
    EXPECT_EQ(CommonUtils::getNeedCubeForShortTime(0), 1);
    EXPECT_EQ(CommonUtils::getNeedCubeForShortTime(3600), 72);
    EXPECT_EQ(CommonUtils::getNeedCubeForShortTime(100000), 2000);
}

// Seeds whose first draw gives the remainder r (mt19937 output mod 100).
struct AdCase {
    uint32_t seed;
    // Used only in the failure messages. The code under test sees just the seed, so r has to be
    // worked out again when a seed is replaced.
    int r;
    int kind;
    int amount;
};

// The draws sit at the edges of the ranges: 0-29 gold, 30-59 gems, 60-89 sand, 90-94 cubes, 95-99
// spheres. Gold and sand pay 15 x 81 = 1215 and gems 5 x 24 = 120. The first number of the cube
// and sphere ranges pays triple.
TEST_F(FormulaTest, InterstitialAdRewardByDraw) {
    // key_max_floor unset: floor 1, base gold and sand 81, gems 24, spheres 1.
    const AdCase cases[] = {
        {111, 0, adBonusKbnGold, 1215},       {56, 29, adBonusKbnGold, 1215},
        {4, 30, adBonusKbnGem, 120},          {17, 59, adBonusKbnGem, 120},
        {226, 60, adBonusKbnMagicSand, 1215}, {22, 89, adBonusKbnMagicSand, 1215},
        {49, 90, adBonusKbnCube, 150},        {23, 91, adBonusKbnCube, 50},
        {124, 94, adBonusKbnCube, 50},        {103, 95, adBonusKbnSphere, 3},
        {139, 96, adBonusKbnSphere, 1},       {68, 99, adBonusKbnSphere, 1},
    };
    for (const auto& c : cases) {
        eng::Random::script({c.seed});
        InterAdBonus b = CommonUtils::getInterAdBonus();
        EXPECT_EQ(b.kind, c.kind) << "r " << c.r;
        EXPECT_EQ(b.amount, c.amount) << "r " << c.r;
    }
    // Totals: 2 gold, 2 gem, 2 sand, 3 cube and 3 sphere draws.
    EXPECT_EQ(key("key_st_money"), 2430);
    // One gem draw pays its amount to each of the three colours, so two draws leave 2 x 120 in
    // each.
    for (const char* k : {"key_st_gem_0", "key_st_gem_1", "key_st_gem_2"}) EXPECT_EQ(key(k), 240) << k;
    EXPECT_EQ(key("key_st_magic_sand"), 2430);
    // 150 + 50 + 50; the spheres below add up as 3 + 1 + 1.
    EXPECT_EQ(key("key_st_crystal"), 250);
    EXPECT_EQ(key("key_st_sphere"), 5);
    // A 0 rather than -12345 shows that the millions key is written even when nothing carries into
    // it.
    EXPECT_EQ(key("key_st_money_mega"), 0);

    // Flushed: the rewards survive a reopen of the store.
    const std::string path = eng::Store::get()->path();
    eng::Store::get()->close();
    ASSERT_TRUE(eng::Store::get()->open(path));
    EXPECT_EQ(key("key_st_sphere"), 5);
}

TEST_F(FormulaTest, InterstitialAdRewardAtTheCaps) {
    eng::Store* s = eng::Store::get();
    s->setInt("key_max_floor", 100000);
    s->setInt("key_st_money", 999999);
    s->setInt("key_st_money_mega", 999999);
    s->setInt("key_st_crystal", 999999950);
    eng::Random::script({111});
    InterAdBonus gold = CommonUtils::getInterAdBonus();
    // The base at this floor would be 180080 but is capped at 100000. The reported amount is the
    // full reward, although the purse is full and takes none of it.
    EXPECT_EQ(gold.amount, 15 * 100000);
    EXPECT_EQ(key("key_st_money_mega"), 999999);  // stays at the top
    EXPECT_EQ(key("key_st_money"), 999999);
    eng::Random::script({49});
    CommonUtils::getInterAdBonus();
    EXPECT_EQ(key("key_st_crystal"), 999999999);
    eng::Random::script({103});
    InterAdBonus sphere = CommonUtils::getInterAdBonus();
    EXPECT_EQ(sphere.amount, 3 * 4000000);  // at most 4,000,000 before tripling
    // 12,000,000 splits into 12 millions and a rest of 0.
    EXPECT_EQ(key("key_st_sphere_mega"), 12);
    EXPECT_EQ(key("key_st_sphere"), 0);
}

// The purse form grants into the purse it is handed and leaves the store alone: a battle's amounts
// are never saved and reloaded around it.
TEST_F(FormulaTest, InterstitialAdRewardGoesIntoTheGivenPurse) {
    Purse p;
    p.money = {3, 999000};
    eng::Random::script({111});
    const InterAdBonus gold = CommonUtils::getInterAdBonus(p, 1);
    EXPECT_EQ(gold.amount, 1215);
    // 999000 + 1215 = 1000215, so one million carries over and 215 remain.
    EXPECT_EQ(p.money, (MValue{4, 215}));
    p.crystal = 999999950;
    eng::Random::script({49});
    CommonUtils::getInterAdBonus(p, 1);
    EXPECT_EQ(p.crystal, 999999999);
    eng::Random::script({4});
    CommonUtils::getInterAdBonus(p, 1);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(p.gem[g], (MValue{0, 120})) << g;
    // The sentinel proves that these keys were not written at all, not even with a zero.
    for (const char* k : {"key_st_money", "key_st_money_mega", "key_st_crystal", "key_st_gem_0"})
        EXPECT_EQ(key(k), -12345) << k;
}

// Every amount of the purse goes to its own pair of keys and comes back.
TEST_F(FormulaTest, PurseSavesAndLoadsEveryAmount) {
    Purse p;
    p.money = {1, 2};
    for (int g = 0; g < 3; ++g) p.gem[g] = {10 + g, 20 + g};
    p.magicSand = {30, 31};
    p.sphere = {40, 41};
    p.crystal = 50;
    p.save();
    // Every amount differs, so two swapped keys or swapped halves would show up.
    const std::pair<const char*, int> keys[] = {
        {"key_st_money_mega", 1},  {"key_st_money", 2},        {"key_st_gem_mega_0", 10},
        {"key_st_gem_mega_1", 11}, {"key_st_gem_mega_2", 12},  {"key_st_gem_0", 20},
        {"key_st_gem_1", 21},      {"key_st_gem_2", 22},       {"key_st_magic_sand_mega", 30},
        {"key_st_magic_sand", 31}, {"key_st_sphere_mega", 40}, {"key_st_sphere", 41},
        {"key_st_crystal", 50},
    };
    for (const auto& [k, v] : keys) EXPECT_EQ(key(k), v) << k;
    const Purse back = Purse::load();
    EXPECT_EQ(back.money, p.money);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(back.gem[g], p.gem[g]) << g;
    EXPECT_EQ(back.magicSand, p.magicSand);
    EXPECT_EQ(back.sphere, p.sphere);
    EXPECT_EQ(back.crystal, 50);
    // A subtraction borrows from the millions.
    Purse::add(p.money, -3);
    // 1,000,002 - 3 = 999,999, which leaves no whole million.
    EXPECT_EQ(p.money, (MValue{0, 999999}));
}

// A float keeps 24 significant bits, so just below 2^32 its values lie 256 apart and 2^32 - 17
// rounds up to 2^32 itself. A result of 1.0 would break callers that scale it into an index.
TEST_F(FormulaTest, RandomDecimalStaysBelowOne) {
    // The first draw of this seed is 4294967279: as a float times 2^-32 it would round to 1.0.
    eng::Random::script({14784396});
    const float high = CommonUtils::getRandomDecimal();
    EXPECT_LT(high, 1.0f);
    EXPECT_GT(high, 0.999f);
    eng::Random::setDeterministic(1);
    for (int i = 0; i < 2000; ++i) {
        const float f = CommonUtils::getRandomDecimal();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST_F(FormulaTest, ReviewReminderAndDonationThrottles) {
    eng::Store* s = eng::Store::get();
    EXPECT_TRUE(CommonUtils::getAbleReviewRiminder());
    // The reminder waits 600 seconds: 599 is still too soon, 600 is enough. With no time stored it
    // may show at once.
    s->setInt("key_review_last_disp_time", int(kNow - 599));
    EXPECT_FALSE(CommonUtils::getAbleReviewRiminder());
    s->setInt("key_review_last_disp_time", int(kNow - 600));
    EXPECT_TRUE(CommonUtils::getAbleReviewRiminder());
    // The flag wins over the time, which by itself would allow the reminder here.
    s->setBool("key_review_never_disp_flg", true);
    EXPECT_FALSE(CommonUtils::getAbleReviewRiminder());

    for (int kind = 0; kind <= 4; ++kind) EXPECT_TRUE(CommonUtils::checkAbleKihu(kind)) << kind;
    // Each kind has its own one-hour wait under its own key. Kind 2 is one second short, kind 4
    // has just served it, and kind 0 is untouched by either.
    s->setInt("key_my_office_last_kihu_time_gem2", int(kNow - 3599));
    s->setInt("key_my_office_last_kihu_time_magic_sand", int(kNow - 3600));
    EXPECT_FALSE(CommonUtils::checkAbleKihu(2));
    EXPECT_TRUE(CommonUtils::checkAbleKihu(4));
    EXPECT_TRUE(CommonUtils::checkAbleKihu(0));
    EXPECT_FALSE(CommonUtils::checkAbleKihu(5));
    EXPECT_FALSE(CommonUtils::checkAbleKihu(-1));

    EXPECT_TRUE(CommonUtils::checkAbleInterAd());
    EXPECT_TRUE(CommonUtils::checkAbleMovieAd());
    // With no key stored both ads are allowed; only a stored false turns them off.
    s->setBool("key_ad_disp_interst", false);
    s->setBool("key_ad_disp_movie", false);
    EXPECT_FALSE(CommonUtils::checkAbleInterAd());
    EXPECT_FALSE(CommonUtils::checkAbleMovieAd());
}

TEST_F(FormulaTest, TimeWindows) {
    eng::Store* s = eng::Store::get();
    EXPECT_EQ(CommonUtils::getZanTimeReinBonus(), -1);
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), -1);
    // The windows last 1800 and 900 seconds, so 100 seconds after the start 1700 and 800 remain.
    s->setInt("key_after_rein_bonus_start_time", int(kNow - 100));
    s->setInt("key_tenni_karigutu_start_time", int(kNow - 100));
    EXPECT_EQ(CommonUtils::getZanTimeReinBonus(), 1700);
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), 800);
    eng::Clock::advance(799);
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), 1);
    // At exactly the full length the answer is -1, not 0, so callers can take any positive value
    // as "running".
    eng::Clock::advance(1);
    EXPECT_EQ(CommonUtils::getZanTimeTenniKarigutu(), -1);
    EXPECT_EQ(CommonUtils::getZanTimeReinBonus(), 900);
    eng::Clock::advance(900);
    EXPECT_EQ(CommonUtils::getZanTimeReinBonus(), -1);
}

TEST_F(FormulaTest, EventPeriod) {
    eng::Store* s = eng::Store::get();
    EXPECT_FALSE(CommonUtils::isEventPeriod());  // neither date stored
    s->setInt("key_event_start_date", 20200101);
    s->setInt("key_event_end_date", 20201231);
    EXPECT_TRUE(CommonUtils::isEventPeriod());
    // Dates are compared as yyyymmdd numbers and both ends count, so an event that starts and ends
    // today is on.
    s->setInt("key_event_start_date", 20200405);
    s->setInt("key_event_end_date", 20200405);
    EXPECT_TRUE(CommonUtils::isEventPeriod());
    s->setInt("key_event_end_date", 20200404);
    EXPECT_FALSE(CommonUtils::isEventPeriod());
}

}  // namespace
