// The cloud save: the key table, the checks of a save and a restore press, a save and a restore
// through the scripted host with every travelling key and file compared, downloaded files that are
// refused whole, the password kept out of the store, files and log, and a restore killed midway.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/ItemBox.h"
#include "core/OrderSet.h"
#include "core/SaveFiles.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "online/EventLayer.h"
#include "online/settings/CloudSave.h"
#include "online/settings/DataInheritedLayer.h"
#include "settings_support.h"
#include "support/KillMidway.h"

using namespace settings_test;

namespace {

// Both inputs have to pass the length checks for the popups to go on: the ID has 8 characters (5
// to 24 allowed), the password 13 (8 to 24 allowed).
constexpr const char* kId = "player01";
// The spelling is distinctive on purpose of the search in ThePasswordIsNeverStoredFiledOrLogged: a
// hit in a file or a log line can only come from this password.
constexpr const char* kPassword = "Secret-Pass-9";
// The message box text shared by a refused download and a time-out; tests compare it with the last
// recorded box.
constexpr const char* kCommError = "データ通信中にエラーが発生しました。再度実行をお願いします。";

// A file that can't be opened reads as an empty string, with no error. gameNow therefore shows a
// missing file as "", which still differs from a file with content.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. The stream closes on return, so the bytes are there for whoever reads
// the path next.
void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Plays both sides of the exchange: the popups are tapped as a player would, and the scripted host
// answers in place of the backend. backendFile_ carries the bytes from a save to a later restore,
// even when the test changes the data directory in between.
class CloudSaveTest : public SettingsTest {
protected:
    std::string writable() const { return eng::Files::get()->getWritablePath(); }

    // A game with progress in every travelling key family and every structured file.
    void makeProgress(int salt) {
        // The salt shifts most values, so two calls give two games that can be told apart: salt 1
        // gives 141 for key_cr_clear_stage, salt 5 gives 145. The flags depend only on whether the
        // salt is even.
        eng::Store* st = store();
        st->setString("key_ranking_objid", "RANK" + std::to_string(salt));
        st->setInt("key_cr_clear_stage", 140 + salt);
        st->setInt("key_st_money", 123457 + salt);
        st->setInt("key_st_money_mega", 3 + salt);
        st->setInt("key_st_gem_2", 77 + salt);
        st->setInt("key_chara_lv_pre_4", 31 + salt);
        st->setInt("key_member_st_key_pre_4", 11);
        st->setInt("key_chara_mslv_div_pre_42", 9 + salt);
        st->setString("key_chara_weapon_info_4", "000000000000000000000000" + std::to_string(1000 + salt));
        st->setString("key_tactics_name_pre_3", "攻め" + std::to_string(salt));
        st->setBool("key_se_flg", salt % 2 == 0);
        st->setInt("key_tutorial_3_no", 2 + salt);
        st->setInt("key_drill_paid_start_5", 1706000000 + salt);  // last keys of their families
        st->setInt("key_ensei_collected_start_10", 1706100000 + salt);

        OrderSets sets = OrderSetStore::loadDefaultSets();
        sets[1][0].action = 3 + salt % 2;
        std::array<std::string, kTacticsCount> names;
        // The name holds the slot number plus the salt: slot 1 is "set2" for salt 1 and "set6" for
        // salt 5.
        for (int n = 0; n < kTacticsCount; ++n) names[n] = "set" + std::to_string(n + salt);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on. That is
        // why tests check a result of their own after calling one.
        ASSERT_TRUE(OrderSetStore::saveSets(sets, names));
        GetItemInfo piece;
        piece.itemKbn = 0;
        piece.itemNo = 4;
        piece.itemRank = 12 + salt;
        piece.targetCharaNo = 0;
        piece.soldCoin = 240;
        piece.itemGetDate = 20240131;
        piece.itemGetTime = 120000;
        // Two equal pieces, so that the count and not only the content of the box has to travel.
        ASSERT_TRUE(ItemBox::save({piece, piece}));
        const eng::ValueMap orderAble{
            {"orderAbleList",
             eng::Value(eng::ValueMap{{"0", eng::Value(eng::ValueMap{{"tacticsno", eng::Value(salt)}})}})}};
        ASSERT_TRUE(eng::Files::get()->writePlist(orderAble, writable() + "orderAbleInfo.plist"));
        st->setBool("key_exist_order_able", true);
        for (const char* f : {"drillMonsterData.plist", "enseiData.plist"}) {
            // Each of the two files keeps its data under a root key of its own.
            const std::string root =
                std::string(f) == "enseiData.plist" ? "enseiListMap" : "drillMonsterListMap";
            ASSERT_TRUE(eng::Files::get()->writePlist(
                eng::ValueMap{{root, eng::Value(eng::ValueMap{
                                         {"0", eng::Value(eng::ValueMap{{"lv", eng::Value(salt)}})}})}},
                writable() + f));
        }
        // The existence flags go with the files written above: a file and its flag are set as a
        // pair, as for key_exist_order_able.
        st->setBool("key_drill_monster_data_exist", true);
        st->setBool("key_ensei_data_exist_flg", true);
        st->flush();
    }

    // Every travelling key as the file would carry it, and the five files' bytes.
    std::map<std::string, std::string> gameNow() {
        // Keys and file names share one map, so a single comparison covers the whole game. A key
        // is read with its row's type and initial value and kept as text; a file is kept as raw
        // bytes, so even a rewrite with the same meaning but other bytes counts as a difference.
        std::map<std::string, std::string> g;
        for (const auto& row : CloudSave::readKeyTable())
            for (const auto& key : CloudSave::expandRow(row))
                g[key] = CloudSave::readKey(*store(), key, row.type, row.initValueString);
        for (const auto& f : SaveFiles::all()) g[f.name] = readAll(writable() + f.name);
        return g;
    }

    // Saves through the popup; the file the game sends is kept as the backend's copy.
    void save(SettingScene* s) {
        // The file is read inside the call because the game deletes its upload once the save is
        // over. The arguments are the path, the name of the new file and the name of the one it
        // replaces.
        host_->onCall("sendFile", [this](const eng::HostArgs& a) {
            backendFile_ = readAll(a[0].asText());
            sentNames_ = {a[1].asText(), a[2].asText()};
        });
        // Answers for both ways are prepared: the first save asks for createSaveData, a later one,
        // with the record's id in the store, for updateSaveData.
        host_->answerOnce("createSaveData", {ScriptedHost::text("dbCreateSaveDataSuc", "CLOUD1")});
        host_->answerOnce("updateSaveData", {ScriptedHost::none("dbUpdateSaveDataSuc")});
        host_->answerOnce("sendFile", {ScriptedHost::none("dbSendFileSuc")});
        tap(findButton(s, SettingScene::kTagHikitsugi));
        step();
        // If the popup is not there, this leaves save() with backendFile_ as it was, so tests
        // check that it is not empty after a save.
        auto* l = dynamic_cast<DataInheritedLayer*>(s->getChildByTag(popupTag));
        ASSERT_NE(l, nullptr);
        l->idBox()->setText(kId);
        l->passwordBox()->setText(kPassword);
        tap(findButton(l, DataInheritedLayer::kTagSave));
        // A few frames for the chain of requests, each of which is answered before the next one is
        // sent.
        step(6);
    }

    // Restores the backend's copy (or the bytes given) through the popups.
    void restore(SettingScene* s, const std::string& bytes) {
        // The first cell tells whether the save was restored before ("0" no, "1" yes), the second
        // is the name of the file to fetch.
        host_->answerOnce("checkSaveData",
                          {ScriptedHost::cells("dbCheckSaveDataSuc", {"0", "20240131120000RANK1"})});
        // The hook stands in for the download by writing the bytes to the path the game passes. It
        // holds its own copy of them because it stays with the host after this method has
        // returned.
        host_->onCall("getFile", [bytes](const eng::HostArgs& a) { writeAll(a[0].asText(), bytes); });
        // The hook above only writes the file; this answer tells the game that the download is
        // done.
        host_->answerOnce("getFile", {ScriptedHost::none("dbGetFileSuc")});
        host_->answerOnce("updateRestoreFlg", {ScriptedHost::none("dbUpdateRestoreFlgSuc")});
        pressRestore(s);
        step(8);
    }

    // Opens the hand-over popup, then the restore popup, types the ID and password and starts.
    void pressRestore(SettingScene* s) {
        // Stops at the tap on start without stepping on, so the caller sets up the answers
        // beforehand and decides how many frames follow.
        tap(findButton(s, SettingScene::kTagHikitsugi));
        step();
        auto* l = dynamic_cast<DataInheritedLayer*>(s->getChildByTag(popupTag));
        ASSERT_NE(l, nullptr);
        tap(findButton(l, DataInheritedLayer::kTagRestore));
        step();
        // The restore popup is a child of the hand-over popup, not of the scene, though both use
        // the same tag. Searching the scene for it would give the hand-over popup, and the cast
        // would yield null.
        auto* r = dynamic_cast<RestoreKeyInputLayer*>(l->getChildByTag(popupTag));
        ASSERT_NE(r, nullptr);
        r->idBox()->setText(kId);
        r->passwordBox()->setText(kPassword);
        tap(findButton(r, RestoreKeyInputLayer::kTagStart));
    }

    // The file the game sent, as read back.
    eng::ValueMap sentFile() {
        // The plist reader takes a path, so the bytes go through a scratch file. Its name starts
        // with a letter, so transferFiles does not count it as a leftover.
        const std::string path = writable() + "sent.plist";
        writeAll(path, backendFile_);
        return eng::Files::get()->readPlistMap(path);
    }

    // The last file sent, empty until the first save. A later save replaces it.
    std::string backendFile_;
    // The new file's name, then the old file's name; the second is empty on a first save, when
    // there is nothing to replace.
    std::vector<std::string> sentNames_;
};

TEST(CloudSaveRules, RowsExpandToTheirKeys) {
    using CloudSave::KeyRow;
    // The text bound is a count and the number after it the first index: 35 characters from 0 give
    // the indices 0 to 34. "-1" as the second bound means that there is no second index.
    const auto chara =
        CloudSave::expandRow(KeyRow{"key_chara_lv_pre_", 0, "1", "MY_CHARA_MAX", 0, "-1", 0, ""});
    ASSERT_EQ(chara.size(), 35u);
    EXPECT_EQ(chara.front(), "key_chara_lv_pre_0");
    EXPECT_EQ(chara.back(), "key_chara_lv_pre_34");
    // Keys made up for the expansion alone.
    const std::string x = "key_x_", single = "key_single", none = "key_none_";  // made-up key
    // Two values from 1 for the first index (1, 2) and three from 0 for the second (0, 1, 2),
    // joined by "_", make six keys. The second index runs fastest.
    EXPECT_EQ(CloudSave::expandRow(KeyRow{x, 0, "0", "2", 1, "3", 0, "_"}),
              (std::vector<std::string>{x + "1_0", x + "1_1", x + "1_2", x + "2_0", x + "2_1", x + "2_2"}));
    // With "-1" in both places the name is itself the key, with no index added.
    EXPECT_EQ(CloudSave::expandRow(KeyRow{single, 0, "0", "-1", 0, "-1", 0, ""}),
              std::vector<std::string>{single});
    // An empty count is worth 0, as the list below checks, so the row yields no key at all; that
    // is different from "-1", which yields one.
    EXPECT_TRUE(CloudSave::expandRow(KeyRow{none, 0, "0", "", 0, "-1", 0, ""}).empty());
    // A bound may be a name known to the code or a plain number; both go through the same
    // function.
    for (auto [name, v] : {std::pair{"DAILY_ARCHIEVE_CNT", 3},
                           {"HIHOU_CNT", 80},
                           {"SKILL_MAX", 46},
                           {"SHOP_ITEM_MAX", 20},
                           {"STORY_HIHOU_CNT", 4},
                           {"12", 12},
                           {"", 0}})
        EXPECT_EQ(CloudSave::getIntForString(name), v) << name;
    // The time 90501 is 9:05:01 and is padded to six digits. Without the leading zero the date and
    // time part would not have its fixed length of 14.
    EXPECT_EQ(CloudSave::makeFileName(20240131, 90501, "abc"), "20240131090501abc");
    // A backend's file name must be a bare name: empty names, both kinds of slash and ".." are
    // refused, so that it can't lead out of a directory.
    for (const char* bad : {"", "../x", "a/b", "a\\b", ".."})
        EXPECT_FALSE(CloudSave::isPlainName(bad)) << bad;
    EXPECT_TRUE(CloudSave::isPlainName("20240131090501abc"));
}

TEST(CloudSaveRules, SaveAndRestoreChecksInTheirOrder) {
    const int today = 20240131;
    // One row per rule, with the inputs just at its limit; an empty want means that the save may
    // go ahead.
    struct Case {
        const char* rank;
        const char* id;
        const char* pw;
        int restoreCnt, restoreDate;
        const char* want;
    };
    // The order shows in the second row: with everything empty, the missing ranking entry is
    // reported and not the missing ID. The lower limits are tried one short (4 and 7 characters)
    // and just met (5 and 8). The last three rows need both a count above 5 and today's date to
    // refuse: 6 today is refused, while 5 today and 6 yesterday pass.
    for (const Case& c : std::vector<Case>{
             {"", "abcde", "12345678", 0, 0, "ユーザー登録ができるのはランキング登録後です。"},
             {"", "", "", 0, 0, "ユーザー登録ができるのはランキング登録後です。"},
             {"R", "", "12345678", 0, 0, "ID、パスワードを入力してください。"},
             {"R", "abcd", "12345678", 0, 0, "IDは5~24文字で設定してください。"},
             {"R", "abcde", "1234567", 0, 0, "パスワードは8~24文字で設定してください。"},
             {"R", "abcde", "12345678", 6, today, "復元と同一日に保存はできません。"},
             {"R", "abcde", "12345678", 5, today, ""},
             {"R", "abcde", "12345678", 6, today - 1, ""},
         }) {
        EXPECT_EQ(CloudSave::checkSaveInput(c.rank, c.id, c.pw, c.restoreCnt, c.restoreDate, today), c.want)
            << c.id << "/" << c.pw;
    }
    // A restore has no ranking or same-day rule, and its length messages ask to enter the ID and
    // password where those of a save ask to set them.
    EXPECT_EQ(CloudSave::checkRestoreInput("abcde", ""), "ID、パスワードを入力してください。");
    EXPECT_EQ(CloudSave::checkRestoreInput("abcd", "12345678"), "IDは5~24文字で入力してください。");
    EXPECT_EQ(CloudSave::checkRestoreInput("abcde", "1234567"), "パスワードは8~24文字で入力してください。");
    EXPECT_EQ(CloudSave::checkRestoreInput("abcde", "12345678"), "");
}

TEST_F(CloudSaveTest, ASavedGameRestoresWholeOverAnotherGame) {
    makeProgress(1);
    const auto saved = gameNow();
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    save(s);
    ASSERT_FALSE(backendFile_.empty());
    // The flag is up while an exchange with the backend runs, so false here means that the save
    // has come to its end.
    EXPECT_FALSE(s->dbConnectFlg);
    EXPECT_EQ(store()->getString("key_cloudsave_obj_id", ""), "CLOUD1");
    EXPECT_EQ(store()->getString("key_cloudsave_user_id", ""), kId);
    const std::string first = store()->getString("key_cloudsave_save_file", "");
    // The date, the time to the second and the ranking id make up the name: 20240131, 120000 and
    // RANK1.
    EXPECT_EQ(first, "20240131120000RANK1");
    // The stored name has no extension; the name sent to the backend has one. The old name is
    // empty because there is no earlier save.
    EXPECT_EQ(sentNames_, (std::vector<std::string>{first + ".plist", ""}));
    auto* alert = s->getChildByTag(popupTag);
    ASSERT_NE(alert, nullptr);
    const auto texts = labelsOf(alert);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "保存が完了しました。"), texts.end());
    ASSERT_EQ(host_->count("createSaveData"), 1);
    EXPECT_EQ(host_->last("createSaveData")->text(0), "RANK1");

    // A second save updates the record and names the first file as the old one.
    s->removeChildByTag(popupTag);
    // File names are exact to the second. Moving the clock gives the second save a name of its
    // own, so the old and the new file can be told apart.
    eng::Clock::advance(61);
    save(s);
    EXPECT_EQ(host_->count("updateSaveData"), 1);
    EXPECT_EQ(host_->last("updateSaveData")->text(0), "CLOUD1");
    EXPECT_EQ(sentNames_[1], first + ".plist");
    const auto savedAgain = gameNow();

    // The device goes on with a game of its own, then restores the save.
    makeProgress(5);
    // The device's own restore count starts at 2, so the 3 expected below shows that the restore
    // adds to it instead of starting over.
    store()->setInt("key_restore_cnt", 2);
    store()->flush();
    // If the two games were equal, the comparison after the restore would pass without anything
    // having been restored.
    ASSERT_NE(gameNow(), savedAgain);
    s->removeChildByTag(popupTag);
    restore(s, backendFile_);
    EXPECT_FALSE(s->dbConnectFlg);
    // The result codes seen in these tests are 1 for a finished save, 2 for a finished restore, 3
    // for a failed check, 5 for a save already restored and 99 for a failed exchange.
    EXPECT_EQ(s->resultKbn, 2);
    auto now = gameNow();
    for (auto& [k, v] : savedAgain) {
        if (k == "key_cloudsave_save_file") continue;  // written after the file was packed: the newer name
        EXPECT_EQ(now[k], v) << k;
    }
    EXPECT_EQ(store()->getInt("key_restore_cnt", 0), 3);
    EXPECT_EQ(store()->getInt("key_restore_exe_date", 0), kToday);
    // The running game has to take over the restored values, not just the store: key_tutorial_3_no
    // was saved as 2 + 1 = 3 and belongs to index 2. The sound flag is false because the saved
    // salt is odd.
    EXPECT_EQ(gm()->tutorialNo[2], 3);
    EXPECT_EQ(bool(gm()->seFlg), false);
    ASSERT_EQ(host_->count("updateRestoreFlg"), 1);
    EXPECT_EQ(host_->last("updateRestoreFlg")->text(0), "CLOUD1");
    const auto alertTexts = labelsOf(s->getChildByTag(popupTag));
    EXPECT_NE(std::find(alertTexts.begin(), alertTexts.end(), "復元が完了しました。"), alertTexts.end());
    // The restored game reads: the item box and the order sets through their own readers.
    int32_t id = 0;
    // The stored count is handed to the reader, with -1 in case the key is missing; the lambda
    // numbers the pieces from 0.
    EXPECT_EQ(ItemBox::restore(store()->getInt("key_drop_item_data_cnt", -1), [&id] { return id++; }).size(),
              2u);
    // Slot 1 of the game with salt 1; the device's own game would give "set6".
    EXPECT_EQ(OrderSetStore::loadSetName(1), "set2");
    (void)saved;
}

// The files of the writable directory that are not the game's own: a save's upload or a restore's
// download.
std::vector<std::string> transferFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // An upload starts with 14 digits of date and time, so a name that is longer than that and
        // starts with a digit counts as one. The cast matters because isdigit is undefined for
        // negative char values, which the bytes of a non-ASCII name can be.
        if (name == "DBGetFile.plist" ||
            (name.size() > 14 && std::isdigit(static_cast<unsigned char>(name[0]))))
            out.push_back(name);
    }
    return out;
}

TEST_F(CloudSaveTest, NoUploadOrDownloadIsLeftBehind) {
    makeProgress(1);
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    // The first round creates the backend's record and the later ones update it, so both ways are
    // checked for leftovers.
    for (int n = 0; n < 3; ++n) {
        s->removeChildByTag(popupTag);
        eng::Clock::advance(61);
        save(s);
        ASSERT_FALSE(backendFile_.empty());
        EXPECT_EQ(s->resultKbn, 1);
        // Comparing with an empty list, rather than asking for a size of 0, makes a failure print
        // the names of the stray files.
        EXPECT_EQ(transferFiles(writable()), std::vector<std::string>{}) << n;
    }
    s->removeChildByTag(popupTag);
    restore(s, backendFile_);
    EXPECT_EQ(s->resultKbn, 2);
    EXPECT_EQ(transferFiles(writable()), std::vector<std::string>{});
    // A refused download goes too.
    s->removeChildByTag(popupTag);
    restore(s, "not a property list");
    EXPECT_EQ(transferFiles(writable()), std::vector<std::string>{});

    // What a kill between the write and the answer left goes at the next launch; the game's own
    // files stay.
    writeAll(writable() + "20240131120000RANK1.plist", backendFile_);
    writeAll(writable() + "DBGetFile.plist", backendFile_);
    const auto owned = eng::Files::get()->readPlistMap(writable() + "tacticsData.plist");
    // Two empty maps would be equal, so without this check a missing tactics file would pass the
    // comparison at the end.
    ASSERT_FALSE(owned.empty());
    // The clean-up is part of this start-up call; no scene has to be opened for it.
    registerAllScenes();
    EXPECT_EQ(transferFiles(writable()), std::vector<std::string>{});
    EXPECT_TRUE(eng::Files::get()->readPlistMap(writable() + "tacticsData.plist") == owned);
}

// What a player owns, listed by hand (not taken from the key table the save reads): saved, then
// restored on a fresh data directory, every piece of it is back.
TEST_F(CloudSaveTest, WhatAPlayerOwnsComesBackOnAFreshDataDirectory) {
    namespace SK = StoreKeys;
    // Used as the index of every key below that belongs to the character.
    const int c = 4;  // the character that was grown
    const std::vector<std::pair<std::string, int>> ints = {
        // the character: level, class level, awakening, master level and points, party place, gear
        {SK::indexed(SK::kCharaLvPre, c), 9999},
        {SK::indexed(SK::kCharaClassLvPre, c), 163},
        {SK::indexed(SK::kCharaKakuLvPre, c), 1},
        {SK::indexed(SK::kCharaMsLvPre, c), 17},
        {SK::indexed2(SK::kCharaMsLvDivPre, c, 0), 5},
        {SK::indexed2(SK::kCharaMsLvDivPre, c, 1), 7},
        {SK::indexed2(SK::kCharaMsLvDivPre, c, 2), 3},
        {SK::indexed(SK::kMemberStPre, c), 11},
        {SK::indexed(SK::kCharaWeaponLvPre, c), 37},
        {SK::indexed(SK::kCharaWeaponKakuLvPre, c), 2},
        {SK::indexed(SK::kCharaArmorLvPre, c), 29},
        {SK::indexed(SK::kCharaArmorKakuLvPre, c), 1},
        // a character away on the expedition
        {SK::indexed(SK::kMemberStPre, 7), 51},
        // treasures and skills
        {SK::indexed(SK::kHihouKeyPre, 12), 233},
        {SK::indexed(SK::kHihouKakuseiPre, 12), 1},
        {SK::indexed(SK::kSkillKeyPre, 3), 1},
        // the six sand studies
        {SK::indexed(SK::kSandItemPre, 0), 11},
        {SK::indexed(SK::kSandItemPre, 1), 23},
        {SK::indexed(SK::kSandItemPre, 2), 37},
        {SK::indexed(SK::kSandItemPre, 3), 41},
        {SK::indexed(SK::kSandItemPre, 4), 53},
        {SK::indexed(SK::kSandItemPre, 5), 199},
        // currencies and materials
        {SK::kStMoney, 654321},
        {SK::kStMoneyMega, 12},
        {SK::indexed(SK::kStGemPre, 0), 111},
        {SK::indexed(SK::kStGemMegaPre, 0), 1},
        {SK::indexed(SK::kStGemPre, 1), 222},
        {SK::indexed(SK::kStGemPre, 2), 333},
        {SK::kStSoul, 10673},
        {SK::kStSoulMega, 2},
        {SK::kSoulRank, 105},
        {SK::kStSphere, 777777},
        {SK::kStSphereMega, 4},
        {SK::kStMagicSand, 4321},
        {SK::kStCrystal, 98765},
        {SK::kStKoryujoTuka, 4567},
        {SK::kStMagicStone, 321},
        // progress
        {SK::kMaxFloor, 1234},
        {SK::kCrClearStage, 1233},
        {SK::kReinCnt, 9},
        {SK::kReleaseMahojin, 2},
    };
    const std::vector<std::pair<std::string, std::string>> texts = {
        {SK::indexed(SK::kCharaWeaponInfoPre, c), "0000000000000000000000001203"},
        {SK::indexed(SK::kCharaArmorInfoPre, c), "0000000000000000000000002107"},
    };
    for (const auto& [k, v] : ints) store()->setInt(k, v);
    for (const auto& [k, v] : texts) store()->setString(k, v);

    // Tactics, the item box, an expedition away and a circle growing.
    OrderSets sets = OrderSetStore::loadDefaultSets();
    // One order is changed from the defaults, so that finding it again shows that the sets were
    // restored and not just created anew.
    sets[2][1].action = 5;
    std::array<std::string, kTacticsCount> names;
    for (int n = 0; n < kTacticsCount; ++n) names[n] = "作戦" + std::to_string(n);
    ASSERT_TRUE(OrderSetStore::saveSets(sets, names));
    GetItemInfo piece;
    piece.itemKbn = 1;
    piece.itemNo = 6;
    piece.itemRank = 17;
    piece.targetCharaNo = 0;
    piece.soldCoin = 425;
    piece.itemGetDate = 20240130;
    piece.itemGetTime = 101112;
    ASSERT_TRUE(ItemBox::save({piece, piece, piece}));
    // The expedition began 600 before now and takes 3600, so it is still under way when the game
    // is saved. Character 7 in the first place is the one marked as away in the list above.
    const eng::ValueMap ensei{
        {"enseiListMap", eng::Value(eng::ValueMap{{"1", eng::Value(eng::ValueMap{
                                                            {"startTime", eng::Value(int(kNow) - 600)},
                                                            {"time", eng::Value(3600)},
                                                            {"enseiStatus", eng::Value(1)},
                                                            {"tanshukuKbn", eng::Value(0)},
                                                            {"sucPro", eng::Value(87)},
                                                            {"startCharaNo0", eng::Value(7)},
                                                            {"startCharaNo1", eng::Value(-1)},
                                                            {"startCharaNo2", eng::Value(-1)},
                                                        })}})}};
    // The circle is under way as well, 60 into its 1800. Start times are absolute, so they have to
    // come back unchanged.
    const eng::ValueMap circles{
        {"drillMonsterListMap",
         eng::Value(eng::ValueMap{{"0", eng::Value(eng::ValueMap{
                                            {"mahojinStatus", eng::Value(1)},
                                            {"enemyNo", eng::Value(3)},
                                            {"enemyRank", eng::Value(5)},
                                            {"enemyLv", eng::Value(5)},
                                            {"createStartTime", eng::Value(int(kNow) - 60)},
                                            {"needTime", eng::Value(1800)},
                                            {"initNeedTime", eng::Value(1800)},
                                            {"tanshukuKbn", eng::Value(0)},
                                        })}})}};
    ASSERT_TRUE(eng::Files::get()->writePlist(ensei, writable() + "enseiData.plist"));
    ASSERT_TRUE(eng::Files::get()->writePlist(circles, writable() + "drillMonsterData.plist"));
    store()->setBool(SK::kEnseiDataExistFlg, true);
    store()->setBool(SK::kDrillMonsterDataExist, true);
    // Without a ranking id the save is refused before any request is sent, and there would be no
    // file to restore.
    store()->setString(SK::kRankingObjId, "RANK1");
    store()->flush();

    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    save(s);
    ASSERT_FALSE(backendFile_.empty());

    // A new device: a fresh data directory through the first start, then the restore.
    eng::Director::get()->reset();
    const std::string fresh = dir_ + "/fresh/";
    std::filesystem::create_directories(fresh);
    playAs(fresh);
    launchFirstRun();
    gm()->tutorialNo[0] = 99;
    // Makes sure that the fresh directory really starts without the saved game; otherwise the
    // values checked below could have been there all along.
    ASSERT_NE(store()->getInt(SK::indexed(SK::kCharaLvPre, c), 1), 9999);
    s = openSettings();
    ASSERT_NE(s, nullptr);
    restore(s, backendFile_);
    ASSERT_EQ(s->resultKbn, 2);

    reopenStore();
    // The fallback values appear nowhere in the lists above, so a key that did not arrive fails
    // instead of matching by chance.
    for (const auto& [k, v] : ints) EXPECT_EQ(store()->getInt(k, -12345), v) << k;
    for (const auto& [k, v] : texts) EXPECT_EQ(store()->getString(k, "<none>"), v) << k;
    EXPECT_EQ(OrderSetStore::loadSets()[2][1].action, 5);
    EXPECT_EQ(OrderSetStore::loadSetName(5), "作戦5");
    int32_t id = 0;
    const std::vector<GetItemInfo> box =
        ItemBox::restore(store()->getInt(SK::kDropItemDataCnt, -1), [&id] { return id++; });
    // The size is asserted because box[2] below would otherwise read past the end of a shorter
    // box.
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[2].itemRank, 17);
    EXPECT_EQ(box[2].itemNo, 6);
    EXPECT_TRUE(store()->getBool(SK::kEnseiDataExistFlg, false));
    EXPECT_TRUE(store()->getBool(SK::kDrillMonsterDataExist, false));
    // The files are compared by content as parsed maps, including the start times of the
    // expedition and the circle.
    EXPECT_TRUE(eng::Files::get()->readPlistMap(fresh + "enseiData.plist") == ensei);
    EXPECT_TRUE(eng::Files::get()->readPlistMap(fresh + "drillMonsterData.plist") == circles);
}

// The period whose event souls were last reset travels with the souls: a restored game does not
// reset them once more for the same period.
TEST_F(CloudSaveTest, TheEventResetTravelsSoTheSoulsAreNotResetAgain) {
    makeProgress(1);
    store()->setInt("key_event_start_date", 20240110);
    // The end date is one day before the test's today, 20240131, so the event is over and its
    // reset is due.
    store()->setInt("key_event_end_date", 20240130);  // ended yesterday
    store()->setInt("key_st_event_pt", 500);
    store()->flush();
    // Creating the layer carries out the reset: the 500 become 0 and the end date of the period is
    // noted as done.
    eng::RefPtr<EventLayer> first(EventLayer::create());
    ASSERT_EQ(store()->getInt("key_st_event_pt", -1), 0);
    ASSERT_EQ(store()->getInt("key_event_pt_reset_end_date", -1), 20240130);
    store()->setInt("key_st_event_pt", 41);  // gained after the reset
    store()->flush();
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    save(s);
    ASSERT_FALSE(backendFile_.empty());
    // The device's own game never reset that period.
    store()->setInt("key_event_pt_reset_end_date", 0);
    store()->setInt("key_st_event_pt", 7);
    store()->flush();
    s->removeChildByTag(popupTag);
    restore(s, backendFile_);
    ASSERT_EQ(s->resultKbn, 2);
    EXPECT_EQ(store()->getInt("key_event_pt_reset_end_date", -1), 20240130);
    // The noted date equals the event's end date again, so creating the layer leaves the 41 alone,
    // both in its own field and in the store.
    eng::RefPtr<EventLayer> after(EventLayer::create());
    EXPECT_EQ(after->eventPt, 41);
    EXPECT_EQ(store()->getInt("key_st_event_pt", -1), 41);
}

// A save made before the later rows of the key table restores: their keys take their initial
// values, and everything else arrives as saved.
TEST_F(CloudSaveTest, AnOlderSaveWithoutTheLaterKeysRestores) {
    makeProgress(1);
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    save(s);
    // The older file is made from a current one by taking out the later rows, so apart from those
    // keys it is exactly what the game writes.
    eng::ValueMap older = sentFile();
    ASSERT_FALSE(older.empty());
    std::map<std::string, std::string> initial;
    for (const auto& row : CloudSave::readKeyTable())
        if (row.no >= CloudSave::kFirstLaterRow)
            for (const auto& key : CloudSave::expandRow(row)) {
                // erase returns how many entries went. A 0 would mean that the save had not
                // written the key in the first place.
                ASSERT_EQ(older.erase(key), 1u) << key;
                initial[key] = row.initValueString;
            }
    // One single key and two families of 11 and 6 make 18. A further row from kFirstLaterRow on
    // changes this total, so the number has to be brought up to date with the table.
    ASSERT_EQ(initial.size(), 1u + 11u + 6u);
    const std::string path = writable() + "older.plist";
    ASSERT_TRUE(eng::Files::get()->writePlist(older, path));
    const std::string bytes = readAll(path);

    makeProgress(5);
    // The device holds a date of its own here, so a restore that merely skipped the absent key
    // would leave 20240130 behind and be noticed.
    store()->setInt("key_event_pt_reset_end_date", 20240130);
    store()->flush();
    s->removeChildByTag(popupTag);
    restore(s, bytes);
    ASSERT_EQ(s->resultKbn, 2);
    // 140 + 1 and 123457 + 1 are from the saved game; the device's own game had 145 and 123462.
    EXPECT_EQ(store()->getInt("key_cr_clear_stage", 0), 141);
    EXPECT_EQ(store()->getInt("key_st_money", 0), 123458);
    // The fallback 12345 tells an absent key from one set to its initial value. The numbers are
    // turned into text because the key table holds initial values as text.
    for (const auto& [key, value] : initial)
        EXPECT_EQ(std::to_string(store()->getInt(key, 12345)), value) << key;
}

TEST_F(CloudSaveTest, TheFileAndTheBackendsNameAreRefusedWhole) {
    makeProgress(1);
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    save(s);
    ASSERT_FALSE(backendFile_.empty());
    const eng::ValueMap good = sentFile();
    ASSERT_FALSE(good.empty());
    // Each variant starts from a fresh copy of the good file, so it differs in exactly one point
    // and a refusal can be put down to that point.
    auto variant = [&](const std::function<void(eng::ValueMap&)>& change) {
        eng::ValueMap m = good;
        change(m);
        const std::string path = writable() + "variant.plist";
        EXPECT_TRUE(eng::Files::get()->writePlist(m, path));
        return readAll(path);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The values travel as text, even numbers, which is why a real number is refused. 99999999999
    // is above 2147483647, the largest 32-bit value. Missing and extra keys are both refused: the
    // set of keys has to match, apart from the later rows that an older save may lack.
    const std::vector<Case> cases = {
        {"truncated", backendFile_.substr(0, backendFile_.size() / 2)},
        {"empty", ""},
        {"a number where text belongs", variant([](eng::ValueMap& m) { m["key_st_money"] = eng::Value(5); })},
        {"not a 32-bit number",
         variant([](eng::ValueMap& m) { m["key_st_money"] = eng::Value("99999999999"); })},
        {"a boolean that is neither", variant([](eng::ValueMap& m) { m["key_se_flg"] = eng::Value("yes"); })},
        {"a missing key", variant([](eng::ValueMap& m) { m.erase("key_chara_lv_pre_4"); })},
        {"an extra key", variant([](eng::ValueMap& m) { m["key_st_crystal_extra"] = eng::Value("1"); })},
        {"a file that is no dictionary",
         variant([](eng::ValueMap& m) { m["tacticsList"] = eng::Value("x"); })},
        {"orders that do not read", variant([](eng::ValueMap& m) {
             auto at = m.find("tacticsList");
             const eng::ValueMap* tactics = at == m.end() ? nullptr : at->second.mapValue();
             if (!tactics) {
                 ADD_FAILURE() << "the saved file holds no tactics";
                 return;
             }
             // The map is reached through a pointer to const, so the change is made on a copy that
             // then replaces the entry.
             eng::ValueMap t = *tactics;
             // The file stays a proper dictionary with text keys, so only a check that reads the
             // orders themselves can refuse it.
             t["1"] = eng::Value(eng::ValueMap{{"0", eng::Value(eng::ValueMap{{"target", eng::Value(99)}})}});
             m["tacticsList"] = eng::Value(t);
         })},
        {"an item box that does not read", variant([](eng::ValueMap& m) {
             m["dropItemListMap"] = eng::Value(eng::ValueMap{{"0", eng::Value("piece")}});
         })},
    };
    // The device now holds another game than the file, so a restore that wrote even a few values
    // before refusing would show in the comparison.
    makeProgress(5);
    store()->flush();
    const auto before = gameNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->removeChildByTag(popupTag);
        // Cleared for each case, so that the message found below can't be one left by the case
        // before.
        eng::MessageBox::clearRecorded();
        restore(s, c.bytes);
        EXPECT_FALSE(s->dbConnectFlg);
        EXPECT_EQ(s->resultKbn, 99);
        ASSERT_FALSE(eng::MessageBox::recorded().empty());
        EXPECT_EQ(eng::MessageBox::recorded().back(), kCommError);
        EXPECT_EQ(gameNow(), before);
        // A refused file does not use up a restore: the count stays at 0.
        EXPECT_EQ(store()->getInt("key_restore_cnt", 0), 0);
    }
    // A file name from the backend that is a path is never asked for.
    s->removeChildByTag(popupTag);
    // The earlier cases did download files; their calls are cleared so that the count of getFile
    // below starts at 0.
    host_->clearCalls();
    host_->answerOnce("checkSaveData",
                      {ScriptedHost::cells("dbCheckSaveDataSuc", {"0", "../../etc/passwd"})});
    // pressRestore is used rather than restore, which would replace the answer just queued with a
    // proper file name.
    pressRestore(s);
    step(4);
    EXPECT_EQ(host_->count("getFile"), 0);
    EXPECT_EQ(s->resultKbn, 99);
}

TEST_F(CloudSaveTest, RestoreRefusalsAndTheirAlerts) {
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* name;
        ScriptedHost::Reply answer;
        int result;
        const char* text;
    };
    // The "1" in the first cell marks a save that was restored before; a wrong ID or password
    // comes back as an error without any cells.
    for (const Case& c : {Case{"already restored", ScriptedHost::cells("dbCheckSaveDataSuc", {"1", "f"}), 5,
                               "対象データはすでに復元済みです。"},
                          Case{"wrong id or password", ScriptedHost::none("dbCheckSaveDataErr"), 3,
                               "復元中にエラーが発生しました。"}}) {
        SCOPED_TRACE(c.name);
        s->removeChildByTag(popupTag);
        host_->answerOnce("checkSaveData", {c.answer});
        // Starts the restore directly with the ID and password, past the two popups and their
        // input checks.
        s->afterRestoreKeyInputLayer(kId, kPassword);
        step(4);
        EXPECT_EQ(s->resultKbn, c.result);
        // The download may only be asked for after the check has passed.
        EXPECT_EQ(host_->count("getFile"), 0);
        const auto texts = labelsOf(s->getChildByTag(popupTag));
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end());
    }
    // No answer: the time-out after 60 s, and back works again.
    s->removeChildByTag(popupTag);
    host_->silence("checkSaveData");
    s->afterRestoreKeyInputLayer(kId, kPassword);
    // The game runs 60 frames a second, so this is 59 s: one second short of the limit, with the
    // loading display still up. The further 120 frames bring it to 61 s, past the limit.
    step(60 * 59);
    EXPECT_TRUE(s->dbConnectFlg);
    EXPECT_NE(s->getChildByTag(SettingScene::kLoadingTag), nullptr);
    step(60 * 2);
    EXPECT_FALSE(s->dbConnectFlg);
    EXPECT_EQ(s->getChildByTag(SettingScene::kLoadingTag), nullptr);
    EXPECT_EQ(eng::MessageBox::recorded().back(), kCommError);
}

TEST_F(CloudSaveTest, ThePasswordIsNeverStoredFiledOrLogged) {
    makeProgress(1);
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    save(s);
    s->removeChildByTag(popupTag);
    restore(s, backendFile_);
    EXPECT_EQ(s->resultKbn, 2);
    // The scene holds the password only for the exchange and empties it afterwards.
    EXPECT_TRUE(s->password.empty());
    for (const auto& line : log_) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    // Values still in memory would escape the search of the files, so they are written out first.
    store()->flush();
    // Walks the whole data directory with its subdirectories and searches raw bytes, whatever the
    // format of a file.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(readAll(e.path().string()).find(kPassword), std::string::npos) << e.path();
    }
    // Compares each argument as a whole, so this fails if the password is handed to the host as
    // typed, in any call of the save or the restore.
    for (const auto& call : host_->calls())
        for (size_t i = 0; i < call.args.size(); ++i) EXPECT_NE(call.text(i), kPassword) << call.name;
}

// A restore killed at random moments: after the next launch's recovery the device holds the old
// game or one restored game whole, keys and files alike, never a mix. The child commits numbered
// games one after the other, so that most kills land inside a commit.
TEST_F(CloudSaveTest, ARestoreKilledMidwayLeavesTheOldOrTheNewGame) {
    makeProgress(1);
    store()->flush();
    const auto oldGame = gameNow();
    const int oldMoney = store()->getInt("key_st_money", 0);
    const std::string storePath = store()->path();
    // Puts the same number into every integer key (4000 + n) and every file (n), so any single
    // value tells which game it came from and a mix of two games can be recognised.
    auto snapshot = [](int n) {
        SaveFiles::Snapshot snap;
        for (const auto& row : CloudSave::readKeyTable())
            for (const auto& key : CloudSave::expandRow(row))
                if (row.type == 0) snap.ints[key] = 4000 + n;
        for (const auto& f : SaveFiles::all())
            snap.files[f.name] = eng::ValueMap{{f.root, eng::Value(eng::ValueMap{{"game", eng::Value(n)}})}};
        return snap;
    };

    std::mt19937 rng(eng::Random::seed());
    // last is the highest game number found so far; the next child starts at last + 1, so numbers
    // only grow over the whole test.
    int oldSeen = 0, newSeen = 0, last = 0;
    for (int k = 0; k < 30; ++k) {
        // The random delay spreads the kills over different points of a commit; the callback makes
        // the child commit one game after another until it is killed.
        ASSERT_TRUE(test_support::killMidway(storePath, last + 1,
                                             std::uniform_int_distribution<int>(0, 200000)(rng),
                                             [&](int n) { SaveFiles::commit(snapshot(n)); }));
        // The child changed the store's file from another process. The parent has to open it
        // again, or it would go on with the values it had read before.
        store()->close();
        ASSERT_TRUE(store()->open(storePath));
        // Stands for the next launch. Afterwards the journal has to be empty, since a journal left
        // behind would mean a commit neither finished nor dropped.
        SaveFiles::recover();
        EXPECT_EQ(store()->getString("key_restore_journal", ""), "");
        const int money = store()->getInt("key_st_money", 0);
        // The money key decides which game is expected: 123458 is the old one, while a committed
        // game n has 4000 + n. Everything else is then held against that choice.
        if (money == oldMoney) {
            ++oldSeen;
            EXPECT_EQ(gameNow(), oldGame) << "kill " << k;
            continue;
        }
        ++newSeen;
        const int n = money - 4000;
        // n equals last when the child was killed before its first commit took hold. A smaller
        // number would mean that a game already replaced had returned.
        ASSERT_GE(n, last) << "kill " << k << ": an older game came back";
        EXPECT_EQ(store()->getInt("key_chara_lv_pre_34", 0), 4000 + n) << "kill " << k;
        for (const auto& f : SaveFiles::all()) {
            const auto m = eng::Files::get()->readPlistMap(writable() + f.name);
            ASSERT_TRUE(m.count(f.root)) << f.name;
            const eng::ValueMap* data = m.at(f.root).mapValue();
            // Both conditions are needed before at() is called: data is null if the root holds no
            // map, and at() throws if the entry is missing.
            ASSERT_TRUE(data && data->count("game")) << "kill " << k << ": " << f.name;
            EXPECT_EQ(data->at("game").asInt(), n) << "kill " << k << ": " << f.name << " of another game";
        }
        last = n;
    }
    // If every kill came before the first commit, the checks of a restored game would never have
    // run and the test would prove nothing about them.
    EXPECT_GT(newSeen, 0);
    eng::log("restore kill test: %d kills, %d left the old game, %d a whole restored one", 30, oldSeen,
             newSeen);
}

TEST_F(CloudSaveTest, Screenshots) {
    // Set before the scene opens, so that the scene is drawn into the view the pictures are taken
    // from.
    useOffscreenView();
    store()->setString("key_cloudsave_user_id", kId);
    SettingScene* s = openSettings();
    ASSERT_NE(s, nullptr);
    tap(findButton(s, SettingScene::kTagHikitsugi));
    step();
    auto* l = dynamic_cast<DataInheritedLayer*>(s->getChildByTag(popupTag));
    ASSERT_NE(l, nullptr);
    // The ID box is left alone, as the store already holds a user id; only the password is typed
    // in before the first picture.
    l->passwordBox()->setText(kPassword);
    step();
    screenshot("cloud_save.png");
    // The second picture is taken with the restore popup open over the hand-over popup. Neither
    // picture is compared with anything here.
    tap(findButton(l, DataInheritedLayer::kTagRestore));
    step();
    screenshot("cloud_restore.png");
}

}  // namespace
