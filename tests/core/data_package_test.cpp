// The real package: every master table complete, and the shape the battle relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "startup_support.h"

namespace {

// In UTF-8 a character outside ASCII consists of bytes from 0x80 up, so any such character passes,
// not just Japanese ones. The cast matters where char is signed: byte 0xE3 would be -29 there and
// fail the comparison. An empty text gives false.
bool hasJapanese(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

class PackageTest : public startup_test::LaunchFixture {
protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        // The search paths must be in place before the tables load, since the files are found by
        // bare name through them. The base set-up runs first because it prepares the state that
        // both steps use.
        eng::Files::get()->setSearchPaths(AppDelegate::searchPaths());
        AppDelegate::loadMasterTables();
    }
    // The numbers in the index column of a package file, in file order.
    static std::vector<int> numbers(const std::string& file, const std::string& column) {
        std::vector<int> out;
        // A cell that is no number reads as 0, so it shows up as a stray 0 when the list is
        // compared with a range.
        for (const CsvRow& row : CommonUtils::getCsvData(file))
            out.push_back(CommonUtils::toInt(row.at(column)));
        return out;
    }
    // Both ends are included: range(0, 3) is 0, 1, 2, 3. A start above the end gives an empty
    // list.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int k = from; k <= to; ++k) v.push_back(k);
        return v;
    }
};

// Comparing the whole list with a range catches a gap, a repeat and a wrong order alike: 0, 2, 1
// fails just as 0, 2 does. Guild ranks are numbered from 1, the other tables from 0.
TEST_F(PackageTest, EveryTableIsCompleteAndLoadsWithoutComplaint) {
    EXPECT_EQ(numbers("charaData.csv", "no"), range(0, 34));
    EXPECT_EQ(numbers("monsterData.csv", "no"), range(0, 153));
    EXPECT_EQ(numbers("hihouData.csv", "no"), range(0, 79));
    EXPECT_EQ(numbers("storyHihouData.csv", "no"), range(0, 3));
    EXPECT_EQ(numbers("skillData.csv", "no"), range(0, 45));
    EXPECT_EQ(numbers("orderActionData.csv", "no"), range(0, 13));
    EXPECT_EQ(numbers("lvData.csv", "lv"), range(0, 999));
    EXPECT_EQ(numbers("officeRank.csv", "officerank"), range(1, 100));
    // Loading skips a bad row with a log line and goes on, so any line in the log is reported as a
    // failure of its own.
    for (const auto& line : log_) ADD_FAILURE() << "loading logged: " << line;
}

TEST_F(PackageTest, NamesAndTextsAreJapanese) {
    for (int no = 0; no < kCharaMstCount; ++no)
        EXPECT_TRUE(hasJapanese(CommonUtils::getCharaMst(no).name)) << no;
    // The set drops repeats, so two monsters sharing a name would leave it smaller than the table
    // and fail the size check after the loop.
    std::set<std::string> monsterNames;
    for (int no = 0; no < kMonsterMstCount; ++no) {
        const charaStatusInfo m = CommonUtils::getMonsterInfo(no);
        EXPECT_TRUE(hasJapanese(m.name)) << no;
        EXPECT_EQ(m.file, "monster_" + std::to_string(no) + ".png");
        monsterNames.insert(m.name);
    }
    EXPECT_EQ(monsterNames.size(), static_cast<size_t>(kMonsterMstCount));
    for (int no = 0; no < kHihouCount; ++no) {
        const hihouInfo h = CommonUtils::getHihouData(no);
        EXPECT_TRUE(hasJapanese(h.name) && hasJapanese(h.discript)) << no;
    }
    for (int no = 0; no < kStoryHihouCount; ++no) {
        const hihouInfo h = CommonUtils::getStoryHihouData(no);
        EXPECT_TRUE(hasJapanese(h.name) && hasJapanese(h.discript) && hasJapanese(h.noGetDiscript)) << no;
    }
    for (int no = 0; no < kSkillCount; ++no) {
        const skillInfo s = CommonUtils::getSkillData(no);
        EXPECT_TRUE(hasJapanese(s.name) && hasJapanese(s.discription)) << no;
    }
    for (int no = 0; no < kOrderActionCount; ++no) {
        const orderActionInfo a = CommonUtils::getOrderActionInfo(no);
        EXPECT_TRUE(hasJapanese(a.name) && hasJapanese(a.discript)) << no;
    }
}

TEST_F(PackageTest, EveryFloorBandHasAtLeastSixCandidateMonsters) {
    // Floors 1 to 400 are tried one by one, then every 97th. The cap changes every 20 floors and
    // reaches 14 at floor 240 (240 / 20 + 2), so the wide steps pass over no change.
    for (int f = 1; f <= 200000; f += (f < 400 ? 1 : 97)) {
        const int cap = std::min(f / 20 + 2, 14);
        int eligible = 0;
        // The comparison adds 1 or 0. The loop runs over all monsters, but those of rank 15 and up
        // stay above the largest cap of 14 and are not counted.
        for (int no = 0; no < kMonsterMstCount; ++no) eligible += CommonUtils::getMonsterInfo(no).rank <= cap;
        ASSERT_GE(eligible, 6) << "floor " << f;
    }
    // Each band of 20 floors brings monsters of its own rank.
    for (int rank = 0; rank <= 14; ++rank) {
        int n = 0;
        for (int no = 0; no < 118; ++no) n += CommonUtils::getMonsterInfo(no).rank == rank;
        EXPECT_GE(n, 6) << "rank " << rank;
    }
}

// The numbers split into ordinary monsters (0-117, rank 0-14) and bosses above them. For 54, 55
// and 56 the bound 239 / 20 + 2 is 13, which together with the 0-14 check leaves rank 14 only.
TEST_F(PackageTest, MonsterNumbersFollowTheBossRules) {
    for (int no = 0; no < 118; ++no) {
        const int r = CommonUtils::getMonsterInfo(no).rank;
        EXPECT_TRUE(r >= 0 && r <= 14) << no;
    }
    // The tutorial's training monsters: no ordinary floor below 240 can draw them.
    for (int no : {54, 55, 56}) EXPECT_GT(CommonUtils::getMonsterInfo(no).rank, 239 / 20 + 2) << no;
    // Rank 15 and up keeps these out of the ordinary draw, whose cap is 14; not being 50 keeps
    // them out of the special list.
    for (int no = 118; no <= 132; ++no) {
        const int r = CommonUtils::getMonsterInfo(no).rank;
        EXPECT_TRUE(r >= 15 && r != 50) << no;
    }
    // 133 and 153 lie on either side of the special block. Were 133 of rank 50, the list would
    // start there and position 0 of the pick would give 133 instead of 134.
    EXPECT_GE(CommonUtils::getMonsterInfo(133).rank, 15);
    EXPECT_NE(CommonUtils::getMonsterInfo(133).rank, 50);
    EXPECT_GE(CommonUtils::getMonsterInfo(153).rank, 15);
    EXPECT_NE(CommonUtils::getMonsterInfo(153).rank, 50);
    // The special bosses: exactly 19 of rank 50, numbers 134-152, so position h of the pick is 134 + h.
    std::vector<int> special;
    // The numbers are gathered in rising order, so comparing with the range also shows that the
    // block has no gap.
    for (int no = 0; no < kMonsterMstCount; ++no) {
        if (CommonUtils::getMonsterInfo(no).rank == 50) special.push_back(no);
    }
    EXPECT_EQ(special, range(134, 152));
    for (int no = 0; no < kMonsterMstCount; ++no) {
        const charaStatusInfo m = CommonUtils::getMonsterInfo(no);
        EXPECT_GT(m.hp, 0) << no;
        EXPECT_GT(m.attack, 0) << no;
        EXPECT_GT(m.attackSpeed, 0.5f) << no;
        EXPECT_GT(m.exp, 0) << no;
    }
}

TEST_F(PackageTest, TreasuresHoldEveryEffectKindOnceInEachRank) {
    for (int rank = 0; rank <= 4; ++rank) {
        std::vector<int> kinds;
        for (int no = 0; no < kHihouCount; ++no) {
            const hihouInfo h = CommonUtils::getHihouData(no);
            if (h.rank == rank) kinds.push_back(h.type);
        }
        // Sorted, the kinds of a rank must read exactly 0 to 15, so a missing kind and a doubled
        // one both fail. Five ranks of 16 kinds make 80, the full table of 0-79, which leaves no
        // treasure with a rank outside 0-4.
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, range(0, 15)) << "rank " << rank;
    }
    for (int no = 0; no < kHihouCount; ++no) {
        const hihouInfo h = CommonUtils::getHihouData(no);
        EXPECT_TRUE(h.needKbn >= 0 && h.needKbn <= 2) << no;
        EXPECT_GT(h.baseEffect, 0) << no;
        EXPECT_GT(h.needCube, 0) << no;
        EXPECT_EQ(h.fileName, "hihou_" + std::to_string(no) + ".png");
    }
    for (int no = 0; no < kStoryHihouCount; ++no) {
        EXPECT_EQ(CommonUtils::getStoryHihouData(no).fileName, "story_hihou_" + std::to_string(no) + ".png");
        // Story treasures are no effect kind of the battle's sums.
        EXPECT_FALSE(CommonUtils::getStoryHihouData(no).type >= 0 &&
                     CommonUtils::getStoryHihouData(no).type <= 15);
    }
}

TEST_F(PackageTest, SkillsCoverEveryTypeAndRank) {
    std::set<int> types, ranks;
    std::set<std::string> effects;
    // The set holds the file names with their extension, while a skill names its sound without
    // one; that is why ".mp3" is added before the lookup below.
    for (const CsvRow& row : CommonUtils::getCsvData("music_se_file.csv")) effects.emplace(row.at("file"));
    for (int no = 0; no < kSkillCount; ++no) {
        const skillInfo s = CommonUtils::getSkillData(no);
        types.insert(s.type);
        ranks.insert(s.rank);
        EXPECT_GT(s.time, 0) << no;
        EXPECT_GT(s.effectPer, 0) << no;
        // The two conditions must agree in both directions: a skill of type 0 or 1 with a duration
        // fails, and so does one of type 2 or more without.
        EXPECT_EQ(s.effectTime > 0, s.type >= 2) << no;  // types 2-7 last a while
        EXPECT_TRUE(s.effect >= 0 && s.effect <= 58) << no;
        EXPECT_EQ(effects.count(s.semusic + ".mp3"), 1u) << no << " " << s.semusic;
        EXPECT_EQ(s.fileName, "skill_icon_" + std::to_string(no) + ".png");
    }
    // Equal sets mean that each value occurs and that no other does, so a skill of type 8 would
    // fail here too.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ranks, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(PackageTest, OrderActionsHaveTheirSides) {
    // 0 self only, 1 own side, 2 enemy side.
    const int sides[kOrderActionCount] = {2, 2, 0, 1, 1, 2, 0, 2, 2, 1, 2, 1, 0, 0};
    for (int no = 0; no < kOrderActionCount; ++no) {
        EXPECT_EQ(CommonUtils::getOrderActionInfo(no).target, sides[no]) << no;
    }
}

TEST_F(PackageTest, ExperienceCurveAndGuildRanksRise) {
    EXPECT_EQ(CommonUtils::getNeedExpForLv(0), 0);
    for (int lv = 1; lv <= 999; ++lv) {
        EXPECT_GT(CommonUtils::getNeedExpForLv(lv), 0) << lv;
        // Neighbouring levels may need the same experience, so only a drop fails. Level 1 is left
        // out because it is already known to be above level 0, which needs 0.
        if (lv > 1) {
            EXPECT_GE(CommonUtils::getNeedExpForLv(lv), CommonUtils::getNeedExpForLv(lv - 1)) << lv;
        }
    }
    // The level table ends at 999, yet asking for level 1000 must still give a larger need.
    EXPECT_LT(CommonUtils::getNeedExpForLv(999), CommonUtils::getNeedExpForLv(1000));
    EXPECT_GT(CommonUtils::getOfficeRankNeedStock(1), 0);
    for (int r = 2; r <= 100; ++r) {
        // Guild ranks must rise strictly. With two equal thresholds a stock would fit two ranks,
        // and the way back from stock to rank below would not be unique.
        EXPECT_GT(CommonUtils::getOfficeRankNeedStock(r), CommonUtils::getOfficeRankNeedStock(r - 1)) << r;
    }
    EXPECT_EQ(CommonUtils::getOfficeRank(0), 0);
    // Having exactly the needed stock already counts as the rank. A stock of 0 is rank 0, below
    // the table's first entry.
    EXPECT_EQ(CommonUtils::getOfficeRank(CommonUtils::getOfficeRankNeedStock(50)), 50);
    EXPECT_EQ(CommonUtils::getOfficeRank(CommonUtils::getOfficeRankNeedStock(99)), 99);
}

TEST_F(PackageTest, CharactersAreReadyForTheRoster) {
    for (int no = 0; no < kCharaMstCount; ++no) {
        const charaStatusInfo c = CommonUtils::getCharaMst(no);
        EXPECT_GT(c.hp, 0) << no;
        EXPECT_GT(c.attack, 0) << no;
        EXPECT_TRUE(c.attackSpeed > 0.5f && c.attackSpeed < 10) << no;
        EXPECT_TRUE(c.weaponType >= 0 && c.weaponType <= 3) << no;
        EXPECT_TRUE(c.weaponNo >= 0 && c.weaponNo < 208) << no;
        // The check works both ways: characters 0 to 2 must have no cost, and each later one must
        // have one.
        EXPECT_EQ(c.releaseCost > 0, no >= 3) << no;  // the first party is owned from the start
    }
}

// The first party (characters 0, 1 and 2 at level 1) against the first floors' monsters, with the
// game's own formulas: every hit lands, and no monster can fell a member in a few blows.
TEST_F(PackageTest, TheFirstPartyCanClearTheFirstFloors) {
    // Each division drops its fraction on its own: attack 100 against defence 40 gives 50 - 10 + 2
    // = 42. Attack 10 against defence 100 would come to -20 and is raised to 1, which also keeps
    // the divisions below from dividing by zero.
    auto damage = [](int atk, int def) { return std::max(1, atk / 2 - def / 4 + atk / 40); };
    for (int k = 0; k < 3; ++k) {
        const charaStatusInfo c = CommonUtils::getCharaInfo(k, 0, 1, 0, 0, 0, 0, 0, false);
        for (int no = 0; no < 118; ++no) {
            const charaStatusInfo raw = CommonUtils::getMonsterInfo(no);
            // Rank 2 is the cap on floors 1 to 19 (19 / 20 + 2), so higher ranks are not met
            // there.
            if (raw.rank > 2) continue;
            const charaStatusInfo m = CommonUtils::getMonsterInfoForLv(no, 5, 19, 0);
            // Rounds up to the number of blows needed: 100 hp at 42 damage is 141 / 42 = 3. Six
            // blows are the most allowed.
            EXPECT_LE((m.hp + damage(c.attack, m.deffence) - 1) / damage(c.attack, m.deffence), 6)
                << k << " " << no;
            // This one rounds down: 100 hp at 25 damage gives 4 and passes, though the fourth blow
            // then takes the last point. The member is sure to stand after three.
            EXPECT_GE(c.hp / damage(m.attack, c.deffence), 4) << k << " " << no;
        }
        // The tutorial's training monsters at level + 40 (41 at the least) are meant to wipe the
        // party: no member survives two blows, even from a cursed monster (attack - 20 %).
        for (int no : {54, 55, 56}) {
            const charaStatusInfo m = CommonUtils::getMonsterInfoForLv(no, 41, 1, 0);
            // The quotient must be 0 or 1: 100 hp at 51 damage gives 1, so the second blow fells.
            // The fifth is rounded down before it is taken off, so attack 99 becomes 99 - 19 = 80.
            EXPECT_LT(c.hp / damage(m.attack - m.attack / 5, c.deffence), 2) << k << " " << no;
        }
    }
}

TEST_F(PackageTest, SoundListsNameFilesInOneColumn) {
    for (const char* file : {"music_se_file.csv", "music_bgm_file.csv"}) {
        const auto rows = CommonUtils::getCsvData(file);
        // Asserted because rows[0] is read next. The columns come from the header, so looking at
        // one row is enough.
        ASSERT_FALSE(rows.empty()) << file;
        EXPECT_EQ(rows[0].columns(), (std::vector<std::string>{"file"}));
        for (const CsvRow& row : rows) EXPECT_FALSE(row.at("file").empty()) << file;
    }
    std::set<std::string> music;
    for (const CsvRow& row : CommonUtils::getCsvData("music_bgm_file.csv")) music.emplace(row.at("file"));
    // The names must match the file's spelling exactly, "opning.mp3" included.
    for (const char* name :
         {"home.mp3", "battle1.mp3", "battle4.mp3", "boss1.mp3", "boss3.mp3", "opning.mp3", "ending.mp3"}) {
        EXPECT_EQ(music.count(name), 1u) << name;
    }
}

TEST_F(PackageTest, EveryPictureTheTablesNameIsInThePackage) {
    // An empty path means that the name was not found in any search directory.
    auto found = [](const std::string& name) {
        return !eng::Files::get()->fullPathForFilename(name).empty();
    };
    for (int no = 0; no < kMonsterMstCount; ++no)
        EXPECT_TRUE(found(CommonUtils::getMonsterInfo(no).file)) << no;
    for (int no = 0; no < kHihouCount; ++no) EXPECT_TRUE(found(CommonUtils::getHihouData(no).fileName)) << no;
    for (int no = 0; no < kStoryHihouCount; ++no)
        EXPECT_TRUE(found(CommonUtils::getStoryHihouData(no).fileName));
    for (int no = 0; no < kSkillCount; ++no) EXPECT_TRUE(found(CommonUtils::getSkillData(no).fileName)) << no;
    for (int no = 0; no < kCharaMstCount; ++no) {
        const charaStatusInfo c = CommonUtils::getCharaMst(no);
        // Character pictures are named from the number alone, so no table column has to agree with
        // them.
        EXPECT_TRUE(found("chara_" + std::to_string(no) + ".png")) << no;
        EXPECT_TRUE(found(CommonUtils::getBuguName(0, c.weaponNo))) << no;
        EXPECT_TRUE(found(CommonUtils::getBuguName(1, c.armorNo))) << no;
    }
}

TEST_F(PackageTest, EveryTutorialPageHasItsText) {
    // The pages each tutorial shows, 1 to its last: main, training, treasures, skills,
    // expeditions, reincarnation, master level.
    const int lastPage[7] = {19, 9, 4, 3, 5, 5, 5};
    for (int type = 1; type <= 7; ++type) {
        for (int page = 1; page <= lastPage[type - 1]; ++page) {
            const std::string name =
                "tutorial_" + std::to_string(type) + "_" + std::to_string(page) + "_0.txt";
            const std::string text = eng::Files::get()->getStringFromFile(name);
            EXPECT_TRUE(hasJapanese(text)) << name;
            // Nine line feeds separate ten lines. A page with ten lines and a line feed after the
            // last one counts ten and fails.
            EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 9) << name << ": a page shows ten lines";
        }
    }
}

TEST_F(PackageTest, EverySearchDirectoryIsInThePackage) {
    // Looks at the package directory itself instead of going through the file lookup, so a
    // misspelt entry in the list is named directly.
    for (const std::string& d : AppDelegate::searchPaths()) {
        EXPECT_TRUE(std::filesystem::is_directory(std::string(TERVOLK_ASSETS_DIR) + "/" + d)) << d;
    }
}

}  // namespace

// The texts the package supplies (tutorial pages, help, hints, story, table names) call things by
// the names the game's own texts use, and agree with each other on where the party is going.
TEST(PackageTexts, NameThingsAsTheGameDoes) {
    // The first word of a pair must not occur in any text; the second is only used in the failure
    // message.
    const struct {
        const char* ours;
        const char* game;
    } kWords[] = {
        {"魔法の砂", "秘薬"},      // the game's name for magic sand
        {"ジェム", "宝石"},        // and for the three gems
        {"最上階", "より深い階"},  // the party goes down towards the ten-thousandth floor
        {"スフィアは装備", "スフィアはクラスアップや秘宝の覚醒"},  // equipment takes gold and stones
    };
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TERVOLK_ASSETS_DIR)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".txt" && ext != ".csv")) continue;
        ++files;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        // Without this a word split over two lines, such as "ジェ" and "ム", would be missed.
        // Removing the byte cannot damage a Japanese character, as all bytes of those are 0x80 or
        // above in UTF-8.
        all.erase(std::remove(all.begin(), all.end(), '\n'), all.end());  // pages break lines anywhere
        for (const auto& w : kWords)
            EXPECT_EQ(all.find(w.ours), std::string::npos)
                << e.path().string() << " says " << w.ours << " where the game says " << w.game;
    }
    // Guards against an empty pass: if the walk met few or no text files, the word checks above
    // would succeed without having looked at anything.
    EXPECT_GT(files, 80);
}
