// The seven loaders and the accessors on small packages made for each test, with broken rows.
#include <gtest/gtest.h>

#include <string>

#include "core/CommonUtils.h"
#include "startup_support.h"

namespace {

// Gives each test its own package directory and empty master tables. The tables are reached
// through static functions of CommonUtils and outlive a test, so rows left by one test would
// otherwise show up in the next.
class LoaderTest : public startup_test::LaunchFixture {
protected:
    // The base set-up runs first, before dir_ is used. The assets root and the search path
    // together make a loader's plain file name resolve to pkg/data, the place data() writes to.
    void SetUp() override {
        LaunchFixture::SetUp();
        CommonUtils::clearMasterTables();
        eng::Files::get()->setAssetsRoot(dir_ + "/pkg");
        eng::Files::get()->setSearchPaths({"data"});
    }
    // Clears the tables before the base class tears down, the reverse of the order in SetUp.
    void TearDown() override {
        CommonUtils::clearMasterTables();
        LaunchFixture::TearDown();
    }
    // Writes one table file into the test's package. It must be called before the loader, which
    // reads the file when it is called.
    void data(const std::string& name, const std::string& text) { writeFile("pkg/data/" + name, text); }
};

TEST_F(LoaderTest, CharactersFillTheirColumnsAndNothingElse) {
    data("charaData.csv",
         "no,name,hp,mp,attack,deffence,attackSpeed,weaponType,weaponNo,armorNo,releaseCost,releaseRank\n"
         "2,アルス,160,30,52,30,2.5,3,12,13,500,40\n");
    CommonUtils::initSetupCharaMst();
    // The lookup goes by the number in the no column and not by position: this is the first data
    // row, yet it is found under 2.
    const charaStatusInfo c = CommonUtils::getCharaMst(2);
    EXPECT_EQ(c.name, "アルス");
    EXPECT_EQ(c.hp, 160);
    EXPECT_EQ(c.mp, 30);
    EXPECT_EQ(c.attack, 52);
    EXPECT_EQ(c.deffence, 30);
    EXPECT_FLOAT_EQ(c.attackSpeed, 2.5f);
    EXPECT_EQ(c.weaponType, 3);
    EXPECT_EQ(c.weaponNo, 12);
    EXPECT_EQ(c.armorNo, 13);
    EXPECT_EQ(c.releaseCost, 500);
    EXPECT_EQ(c.releaseRank, 40);
    // The file has no columns for rank, file and lv, so these members of the shared record must
    // stay at zero or empty.
    EXPECT_EQ(c.rank, 0);
    EXPECT_EQ(c.file, "");
    EXPECT_EQ(c.lv, 0);
    EXPECT_EQ(CommonUtils::getCharaMst(0).name, "");  // no row: zero
}

TEST_F(LoaderTest, MonstersFillTheirColumns) {
    data("monsterData.csv",
         "no,name,file,rank,hp,mp,attack,deffence,attackSpeed,exp\n"
         "153,終焉の神,monster_153.png,60,6000,999,300,120,3.4,5000\n");
    CommonUtils::initSetupMonsterMst();
    // 153 is the last number the monster table accepts; 154 is rejected in the out-of-range test.
    const charaStatusInfo m = CommonUtils::getMonsterInfo(153);
    EXPECT_EQ(m.name, "終焉の神");
    EXPECT_EQ(m.file, "monster_153.png");
    EXPECT_EQ(m.rank, 60);
    EXPECT_EQ(m.hp, 6000);
    EXPECT_EQ(m.mp, 999);
    EXPECT_EQ(m.attack, 300);
    EXPECT_EQ(m.deffence, 120);
    EXPECT_FLOAT_EQ(m.attackSpeed, 3.4f);
    EXPECT_EQ(m.exp, 5000);
    // Monsters use the same record type as characters, but their file has no weapon column, so the
    // member stays 0.
    EXPECT_EQ(m.weaponNo, 0);
}

TEST_F(LoaderTest, TreasuresAndStoryTreasures) {
    data("hihouData.csv",
         "no,name,fileName,type,needKbn,discript,baseEffect,needCube,rank\n"
         "79,神器,hihou_79.png,15,2,説明,20,5000,4\n");
    data("storyHihouData.csv",
         "no,name,fileName,type,needKbn,discript,baseEffect,needCube,rank,noGetDiscript\n"
         "3,英雄の証,story_hihou_3.png,103,0,上限,0,0,0,まだ\n");
    // One call loads both treasure files; there is no separate loader for the story treasures.
    CommonUtils::initSetupHihouData();
    const hihouInfo h = CommonUtils::getHihouData(79);
    // No column supplies lv. The loader sets it to -1 for a row it has read, while a number
    // without a row keeps lv 0, as the last check of this test shows.
    EXPECT_EQ(h.lv, -1);
    EXPECT_EQ(h.name, "神器");
    EXPECT_EQ(h.fileName, "hihou_79.png");
    EXPECT_EQ(h.type, 15);
    EXPECT_EQ(h.needKbn, 2);
    EXPECT_EQ(h.discript, "説明");
    EXPECT_EQ(h.baseEffect, 20);
    EXPECT_EQ(h.needCube, 5000);
    EXPECT_EQ(h.rank, 4);
    // The column exists only in the story file, so an ordinary treasure has an empty text here.
    EXPECT_EQ(h.noGetDiscript, "");
    EXPECT_EQ(h.kakuseiLv, 0);
    const hihouInfo s = CommonUtils::getStoryHihouData(3);
    EXPECT_EQ(s.lv, -1);
    EXPECT_EQ(s.name, "英雄の証");
    EXPECT_EQ(s.noGetDiscript, "まだ");
    EXPECT_EQ(CommonUtils::getHihouData(0).lv, 0);  // no row: zero record
}

TEST_F(LoaderTest, SkillsAndOrderActions) {
    // In this file the name comes before the number, unlike in the other tables, and the record
    // must still be stored under 45.
    data("skillData.csv",
         "name,no,discription,time,type,fileName,effectPer,effectTime,needCube,needKoryuCoin,rank,effect,"
         "semusic,"
         "order\n"
         "ヒール,45,回復,60,1,skill_icon_45.png,30,0,300,100,2,13,kaihuku,17\n");
    data("orderActionData.csv", "no,name,discript,target\n13,反撃,構え,0\n4,回復,癒す,1\n");
    CommonUtils::initSetupSkillData();
    CommonUtils::initSetupOrderActionData();
    const skillInfo s = CommonUtils::getSkillData(45);
    EXPECT_EQ(s.no, 45);
    EXPECT_EQ(s.type, 1);
    EXPECT_EQ(s.name, "ヒール");
    EXPECT_EQ(s.fileName, "skill_icon_45.png");
    EXPECT_EQ(s.discription, "回復");
    EXPECT_EQ(s.effectPer, 30);
    EXPECT_EQ(s.time, 60);
    EXPECT_EQ(s.effectTime, 0);
    EXPECT_EQ(s.needCube, 300);
    EXPECT_EQ(s.needKoryuCoin, 100);
    // Neither flag has a column. A loaded skill gets -1 in both, whereas a number without a row
    // gives 0.
    EXPECT_EQ(s.haveFlg, -1);
    EXPECT_EQ(s.setFlg, -1);
    EXPECT_EQ(s.rank, 2);
    EXPECT_EQ(s.effect, 13);
    EXPECT_EQ(s.semusic, "kaihuku");
    EXPECT_EQ(s.order, 17);
    const orderActionInfo a = CommonUtils::getOrderActionInfo(13);
    EXPECT_EQ(a.no, 13);
    EXPECT_EQ(a.name, "反撃");
    EXPECT_EQ(a.discript, "構え");
    EXPECT_EQ(a.target, 0);
    EXPECT_EQ(CommonUtils::getOrderActionInfo(4).target, 1);
}

TEST_F(LoaderTest, ExperienceCurve) {
    // The rows sit at both ends of the table, levels 0 and 999, and leave a gap at level 2, which
    // then needs 0.
    data("lvData.csv", "lv,needexp\n0,55\n1,10\n998,7\n999,123456\n");
    CommonUtils::initSetupNeedExpData();
    EXPECT_EQ(CommonUtils::getNeedExpForLv(0), 55);  // a row for 0 overwrites the preset 0
    EXPECT_EQ(CommonUtils::getNeedExpForLv(1), 10);
    EXPECT_EQ(CommonUtils::getNeedExpForLv(2), 0);
    EXPECT_EQ(CommonUtils::getNeedExpForLv(999), 123456);
    // From level 1000 on the need is computed and not looked up, as 100 times the level: 1000
    // gives 100000 and 9999 gives 999900. Negative levels give 0.
    EXPECT_EQ(CommonUtils::getNeedExpForLv(1000), 100000);
    EXPECT_EQ(CommonUtils::getNeedExpForLv(9999), 999900);
    EXPECT_EQ(CommonUtils::getNeedExpForLv(-1), 0);
}

TEST_F(LoaderTest, GuildRanks) {
    std::string text = "officerank,needStock\n";
    // Rank r needs a stock of 10 * r, so the expected results below can be worked out by hand.
    for (int r = 1; r <= 100; ++r) text += std::to_string(r) + "," + std::to_string(r * 10) + "\n";
    data("officeRank.csv", text);
    CommonUtils::initOfficeRankArray();
    EXPECT_EQ(CommonUtils::getOfficeRankNeedStock(1), 10);
    EXPECT_EQ(CommonUtils::getOfficeRankNeedStock(100), 1000);
    // Ranks run from 1 to 100; the numbers on either side give 0 instead of reading past the
    // table.
    EXPECT_EQ(CommonUtils::getOfficeRankNeedStock(0), 0);
    EXPECT_EQ(CommonUtils::getOfficeRankNeedStock(101), 0);
    // The result is the highest rank whose need the stock reaches: 19 gives 1 and 20 gives 2. It
    // stops at 99, so a stock of 5000 still gives 99 although rank 100 needs only 1000. A stock
    // below the first need, or a negative one, gives 0.
    const std::pair<int, int> cases[] = {{0, 0},    {9, 0},    {10, 1},    {19, 1}, {20, 2},
                                         {989, 98}, {990, 99}, {5000, 99}, {-5, 0}};
    for (const auto& [stock, rank] : cases) EXPECT_EQ(CommonUtils::getOfficeRank(stock), rank) << stock;
}

TEST_F(LoaderTest, ALaterRowWithTheSameNumberWinsAndAnEmptyNumberIsZero) {
    // Three rows end up under number 0: two say so and the last has an empty number cell. They are
    // stored in file order, so the last one remains, and row 5 between them is untouched.
    data("orderActionData.csv", "no,name,discript,target\n0,一,a,2\n5,五,b,2\n0,二,c,1\n,空,d,0\n");
    CommonUtils::initSetupOrderActionData();
    EXPECT_EQ(CommonUtils::getOrderActionInfo(0).name, "空");
    EXPECT_EQ(CommonUtils::getOrderActionInfo(5).name, "五");
}

TEST_F(LoaderTest, ARowOutsideItsTableIsSkippedAndLogged) {
    // One loader with a file it must partly reject. The loaders share one signature, so a plain
    // function pointer is enough, and logPart is the message expected for the first bad row.
    struct Case {
        const char* file;
        std::string text;
        void (*load)();
        const char* logPart;
    };
    const Case cases[] = {
        {"charaData.csv", "no,name\n35,x\n-1,y\n34,ok\n", CommonUtils::initSetupCharaMst,
         "charaData.csv line 2"},
        {"monsterData.csv", "no,name\n154,x\n", CommonUtils::initSetupMonsterMst, "monsterData.csv line 2"},
        {"skillData.csv", "name,no\nx,46\n", CommonUtils::initSetupSkillData, "skillData.csv line 2"},
        {"orderActionData.csv", "no,name\n14,x\n", CommonUtils::initSetupOrderActionData,
         "orderActionData.csv line 2"},
        {"lvData.csv", "lv,needexp\n1000,5\n", CommonUtils::initSetupNeedExpData, "lvData.csv line 2"},
        {"officeRank.csv", "officerank,needStock\n0,5\n101,7\n", CommonUtils::initOfficeRankArray,
         "officeRank.csv line 2"},
    };
    for (const Case& c : cases) {
        data(c.file, c.text);
        // Clearing the log makes sure the message was written by this loader and not by an earlier
        // case.
        log_.clear();
        c.load();
        EXPECT_TRUE(logged(c.logPart)) << c.file;
    }
    // Row 34 follows two rejected rows and must still load, so a bad row does not end the reading.
    EXPECT_EQ(CommonUtils::getCharaMst(34).name, "ok");
    // The row numbered -1 must not land in the first slot, and likewise level 1000 must not be
    // stored as 999 below.
    EXPECT_EQ(CommonUtils::getCharaMst(0).name, "");
    EXPECT_EQ(CommonUtils::getNeedExpForLv(999), 0);
    for (int r = 1; r <= 100; ++r) EXPECT_EQ(CommonUtils::getOfficeRankNeedStock(r), 0);

    // The treasure files are tested apart from the list because one call loads both and has to
    // report a bad row in each.
    data("hihouData.csv", "no,name\n80,x\n");
    data("storyHihouData.csv", "no,name\n4,x\n1,ok\n");
    log_.clear();
    CommonUtils::initSetupHihouData();
    EXPECT_TRUE(logged("hihouData.csv line 2"));
    EXPECT_TRUE(logged("storyHihouData.csv line 2"));
    EXPECT_EQ(CommonUtils::getStoryHihouData(1).name, "ok");
}

TEST_F(LoaderTest, ARowWithMoreCellsThanTheHeaderIsSkipped) {
    // Row 3 has five cells under a header of four. The whole row is dropped rather than cut to
    // fit, and the next row still loads.
    data("orderActionData.csv", "no,name,discript,target\n3,援護,a,1,extra\n4,回復,b,1\n");
    CommonUtils::initSetupOrderActionData();
    EXPECT_TRUE(logged("orderActionData.csv line 2"));
    EXPECT_EQ(CommonUtils::getOrderActionInfo(3).name, "");
    EXPECT_EQ(CommonUtils::getOrderActionInfo(4).name, "回復");
}

TEST_F(LoaderTest, AShortRowLoadsWithZerosAndNamesTheMissingColumn) {
    // The row stops after two of four cells. Unlike a row that is too long it is kept, with an
    // empty text and a 0 for the missing cells, and the log names the numeric column that was
    // missing.
    data("orderActionData.csv", "no,name,discript,target\n6,退避\n");
    CommonUtils::initSetupOrderActionData();
    const orderActionInfo a = CommonUtils::getOrderActionInfo(6);
    EXPECT_EQ(a.name, "退避");
    EXPECT_EQ(a.discript, "");
    EXPECT_EQ(a.target, 0);
    EXPECT_TRUE(logged("orderActionData.csv line 2: no column \"target\""));
}

TEST_F(LoaderTest, AMissingFileLeavesItsTableZero) {
    // The table is filled first so that the second load has something to clear; without this row
    // the test could not tell a cleared table from one never loaded.
    data("orderActionData.csv", "no,name,discript,target\n1,必殺,a,2\n");
    CommonUtils::initSetupOrderActionData();
    ASSERT_EQ(CommonUtils::getOrderActionInfo(1).name, "必殺");
    std::filesystem::remove(dir_ + "/pkg/data/orderActionData.csv");
    CommonUtils::initSetupOrderActionData();  // loading again starts from zero
    EXPECT_EQ(CommonUtils::getOrderActionInfo(1).name, "");
    // None of these files exists in this test's package, so each loader has to return normally and
    // leave its table at zero.
    CommonUtils::initSetupCharaMst();
    CommonUtils::initSetupHihouData();
    CommonUtils::initSetupMonsterMst();
    CommonUtils::initSetupSkillData();
    CommonUtils::initSetupNeedExpData();
    CommonUtils::initOfficeRankArray();
    EXPECT_EQ(CommonUtils::getMonsterInfo(0).name, "");
    // A loaded skill would have -1 here; 0 shows that no row was stored.
    EXPECT_EQ(CommonUtils::getSkillData(0).haveFlg, 0);
    // A stock of 0 reaches a need of 0, so the search climbs through all the ranks to its upper
    // limit of 99.
    EXPECT_EQ(CommonUtils::getOfficeRank(0), 99);  // every need is 0
}

TEST_F(LoaderTest, AccessorsOutsideTheirTablesGiveZeroRecords) {
    // The first and last slots of each table are filled, so an accessor that clamped a bad number
    // to the nearest valid one would return "a" or "b" and be caught.
    data("charaData.csv", "no,name\n0,a\n34,b\n");
    data("monsterData.csv", "no,name\n0,a\n153,b\n");
    data("hihouData.csv", "no,name\n0,a\n79,b\n");
    data("storyHihouData.csv", "no,name\n0,a\n3,b\n");
    data("skillData.csv", "name,no\na,0\nb,45\n");
    data("orderActionData.csv", "no,name\n0,a\n13,b\n");
    CommonUtils::initSetupCharaMst();
    CommonUtils::initSetupHihouData();
    CommonUtils::initSetupMonsterMst();
    CommonUtils::initSetupSkillData();
    CommonUtils::initSetupOrderActionData();
    EXPECT_EQ(CommonUtils::getCharaMst(34).name, "b");
    for (int no : {-1, 35, 1000000}) EXPECT_EQ(CommonUtils::getCharaMst(no).name, "") << no;
    EXPECT_EQ(CommonUtils::getMonsterInfo(153).name, "b");
    for (int no : {-1, 154}) EXPECT_EQ(CommonUtils::getMonsterInfo(no).name, "") << no;
    EXPECT_EQ(CommonUtils::getHihouData(79).name, "b");
    for (int no : {-1, 80}) {
        EXPECT_EQ(CommonUtils::getHihouData(no).name, "") << no;
        // Checking lv as well tells a zero record from a loaded one, which has -1.
        EXPECT_EQ(CommonUtils::getHihouData(no).lv, 0) << no;
    }
    EXPECT_EQ(CommonUtils::getStoryHihouData(3).name, "b");
    EXPECT_EQ(CommonUtils::getStoryHihouData(4).name, "");
    EXPECT_EQ(CommonUtils::getSkillData(45).name, "b");
    EXPECT_EQ(CommonUtils::getSkillData(46).haveFlg, 0);
    EXPECT_EQ(CommonUtils::getOrderActionInfo(13).name, "b");
    EXPECT_EQ(CommonUtils::getOrderActionInfo(14).name, "");
    EXPECT_EQ(CommonUtils::getOrderActionInfo(-1).name, "");
}

TEST(ItemSt, WriterAndReader) {
    GetItemInfo item;
    // Every member gets a non-zero value to show that only the rank is written. The text is 24
    // zeros followed by the rank in four digits, here 0007, so the other members read back as 0.
    item.dropItemNo = 5;
    item.itemKbn = 1;
    item.itemNo = 3;
    item.itemRank = 7;
    item.targetCharaNo = 2;
    item.soldCoin = 175;
    const std::string st = CommonUtils::getItemStFromItemInfo(item);
    EXPECT_EQ(st, "0000000000000000000000000007");
    const GetItemInfo back = CommonUtils::getItemInfoForSt(st);
    EXPECT_EQ(back.itemRank, 7);
    EXPECT_EQ(back.dropItemNo, 0);
    EXPECT_EQ(back.itemKbn, 0);
    EXPECT_EQ(back.itemNo, 0);
    EXPECT_EQ(back.targetCharaNo, 0);
    EXPECT_EQ(back.soldCoin, 0);
    // The default text is the text of rank 0, so an item never written and an item of rank 0 read
    // the same.
    EXPECT_EQ(CommonUtils::getItemInfoForSt(kItemStDefault).itemRank, 0);
    EXPECT_EQ(kItemStDefault, std::string(28, '0'));
}

TEST(ItemSt, Ranks) {
    // Ranks are clamped to 0 through 9999 before writing. Without the upper limit 10000 would take
    // five digits and give 29 characters, a length the reader turns into rank 0.
    const std::pair<int, std::string> cases[] = {
        {0, "0000"},    {1, "0001"},    {500, "0500"},
        {1000, "1000"}, {9999, "9999"}, {10000, "9999"},  // kept to 28 digits
        {-3, "0000"},
    };
    for (const auto& [rank, tail] : cases) {
        GetItemInfo item;
        item.itemRank = rank;
        const std::string st = CommonUtils::getItemStFromItemInfo(item);
        EXPECT_EQ(st, std::string(24, '0') + tail) << rank;
        EXPECT_EQ(st.size(), 28u);
    }
    GetItemInfo item;
    item.itemRank = 1000;
    // Rank 1000 fills all four digits, so the round trip also covers the highest one.
    EXPECT_EQ(CommonUtils::getItemInfoForSt(CommonUtils::getItemStFromItemInfo(item)).itemRank, 1000);
}

TEST(ItemSt, AnUnreadableTextReadsAsRankZero) {
    // The reader wants exactly 28 characters, all of them digits. Anything else gives rank 0, even
    // when the last four characters would make a valid number, as in the case with a space before
    // 0007.
    const std::string cases[] = {
        "",
        "0007",
        std::string(27, '0') + "7" + "0",     // 29 characters
        std::string(24, '0') + "00a7",        // a letter
        std::string(24, '0') + "-007",        // a sign
        std::string(23, '0') + " " + "0007",  // a space in the leading part
    };
    for (const std::string& st : cases) EXPECT_EQ(CommonUtils::getItemInfoForSt(st).itemRank, 0) << st;
    // The leading part is not otherwise checked: any digits there still give the rank.
    EXPECT_EQ(CommonUtils::getItemInfoForSt(std::string(24, '1') + "0042").itemRank, 42);
}

TEST(TacticsNames, Defaults) {
    // The first three sets have names of their own, sets 3 to 5 get a general name ending in their
    // index, and any index outside 0 to 5 gives an empty text.
    const std::pair<int, std::string> cases[] = {
        {0, "攻撃重視"},    {1, "回復重視"},    {2, "援護重視"}, {3, "命令セット3"},
        {4, "命令セット4"}, {5, "命令セット5"}, {6, ""},         {-1, ""},
    };
    for (const auto& [k, name] : cases) EXPECT_EQ(CommonUtils::getInitTacticsName(k), name) << k;
}

}  // namespace
