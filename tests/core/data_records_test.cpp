// The global state object, the records and the store conventions.
#include <gtest/gtest.h>

#include <type_traits>

#include "core/GameManager.h"
#include "core/Records.h"
#include "core/StoreKeys.h"
#include "startup_support.h"

namespace {

// The guard reads the static pointer directly because sharedGameManager creates the object on
// demand, so calling it first would hide whether an earlier test had already made one.
TEST(GameManagerTest, TheFirstCallCreatesItWithTheHandOffValues) {
    // Each test runs in its own process; run together with others the object may exist already.
    if (GameManager::m_mySingleton) GTEST_SKIP() << "GameManager was created by an earlier test";
    GameManager* gm = GameManager::sharedGameManager();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(GameManager::m_mySingleton, gm);
    // This number starts at -1 while the other number fields checked here start at 0, so 0 stays
    // distinct from the starting state.
    EXPECT_EQ(gm->openShopItemNo, -1);
    EXPECT_EQ(gm->pvpBattleFlg, 0);
    EXPECT_EQ(gm->koryujoOpenFlg, 0);
    EXPECT_EQ(gm->firstLoginBonusFlg, 0);
    EXPECT_EQ(gm->autoSortieRestartFlg, 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(gm->tutorialNo[k], 0);
    EXPECT_EQ(gm->archiveKbn, 0);
    EXPECT_EQ(gm->dailyRankingFlg, 0);
    EXPECT_EQ(gm->rankingKbn, 0);
    EXPECT_EQ(gm->prologueKbn, 0);
    EXPECT_EQ(gm->editTacticsNo, 0);
    EXPECT_EQ(gm->reOpenTacticsSelectFlg, 0);
    EXPECT_EQ(gm->sortieKbn, 0);
    EXPECT_EQ(gm->pvpBattleResult, 0);
    EXPECT_EQ(gm->pvpBattleEndKbn, 0);
    EXPECT_EQ(gm->pvpGiveDamage, 0);
    EXPECT_EQ(gm->pvpRivalDamage, 0);
    EXPECT_EQ(gm->pvpBattleTime, 0);
    EXPECT_EQ(gm->hihouDispKbn, 0);
    EXPECT_EQ(gm->rivalInfo.objId, "");
    EXPECT_EQ(gm->rivalInfo.playerName, "");
    EXPECT_EQ(gm->rivalInfo.maxFloor, 0);
    EXPECT_EQ(gm->officeSearchKbn, 0);
    EXPECT_EQ(gm->officeRankingKbn, 0);
    EXPECT_EQ(gm->timeCheckAllOkFlg, 0);
    EXPECT_EQ(gm->lastTimeCheckResult, 0);

    // Later calls return the same object unchanged.
    gm->openShopItemNo = 12;
    // Both fields now differ from their starting values, so a second call that built a new object
    // or reset this one would show -1 and 0 again.
    gm->pvpBattleFlg = 1;
    EXPECT_EQ(GameManager::sharedGameManager(), gm);
    EXPECT_EQ(gm->openShopItemNo, 12);
    EXPECT_EQ(gm->pvpBattleFlg, 1);
}

TEST(GameManagerTest, IsAPlainClass) {
    EXPECT_FALSE(std::is_polymorphic_v<GameManager>);
    // A standard-layout class cannot have virtual functions, so the whole condition holds exactly
    // when charaStatusInfo is not polymorphic.
    EXPECT_TRUE(std::is_standard_layout_v<charaStatusInfo> || !std::is_polymorphic_v<charaStatusInfo>);
    EXPECT_FALSE(std::is_polymorphic_v<hihouInfo>);
    EXPECT_FALSE(std::is_polymorphic_v<skillInfo>);
    EXPECT_FALSE(std::is_polymorphic_v<orderActionInfo>);
    EXPECT_TRUE(std::is_trivially_copyable_v<GetItemInfo>);
    // Nine 32-bit values make 36 bytes. An added field, a wider type or padding changes the size
    // and fails here.
    EXPECT_EQ(sizeof(GetItemInfo), 9 * sizeof(int32_t));
}

TEST(StoreKeysTest, Naming) {
    EXPECT_EQ(StoreKeys::indexed("key_member_st_key_pre_", 12), "key_member_st_key_pre_12");
    EXPECT_EQ(StoreKeys::indexed("key_chara_lv_pre_", 0), "key_chara_lv_pre_0");
    // No separator is inserted between prefix and number, so a prefix that lacks the trailing
    // underscore yields a key without one.
    EXPECT_EQ(StoreKeys::indexed("key_day_archive_type_pre", 2), "key_day_archive_type_pre2");
    // Both numbers are appended with nothing between them: 3 and 1 give 31, and 34 and 2 give 342.
    // The pair can be read back only while the second number has one digit.
    EXPECT_EQ(StoreKeys::indexed2("key_chara_mslv_div_pre_", 3, 1), "key_chara_mslv_div_pre_31");
    EXPECT_EQ(StoreKeys::indexed2("key_chara_mslv_div_pre_", 34, 2), "key_chara_mslv_div_pre_342");
    EXPECT_EQ(StoreKeys::tutorialKey(1), "key_tutorial_1_no");
    EXPECT_EQ(StoreKeys::tutorialKey(7), "key_tutorial_7_no");
    // Kinds 1 to 4 each add their own suffix to the base key, while 0 and 5 both fall back to the
    // bare base key and so share one entry.
    const std::pair<int, const char*> kinds[] = {{0, "key_my_office_invest"},
                                                 {1, "key_my_office_invest_gem1"},
                                                 {2, "key_my_office_invest_gem2"},
                                                 {3, "key_my_office_invest_gem3"},
                                                 {4, "key_my_office_invest_magic_sand"},
                                                 {5, "key_my_office_invest"}};
    for (const auto& [kind, key] : kinds)
        EXPECT_EQ(StoreKeys::donationKey("key_my_office_invest", kind), key);
}

TEST(StoreKeysTest, Caps) {
    EXPECT_EQ(StoreKeys::capped(5, StoreKeys::kCounterCap), 5);
    // The input is one above the cap of 99999999, so this pins the upper edge.
    EXPECT_EQ(StoreKeys::capped(100000000, StoreKeys::kCounterCap), 99999999);
    EXPECT_EQ(StoreKeys::capped(-3, StoreKeys::kCurrencyCap), 0);
    // The value does not fit in 32 bits, so the limit has to be applied to the 64-bit number
    // before it is narrowed.
    EXPECT_EQ(StoreKeys::capped(int64_t{3000000000}, StoreKeys::kBigCounterCap), 2000000000);
    EXPECT_EQ(StoreKeys::kCurrencyCap, 999999999);
    EXPECT_EQ(StoreKeys::kRenshoCap, 999999);
    EXPECT_EQ(StoreKeys::kMegaCap, 999999);
    EXPECT_EQ(StoreKeys::kShopItemCap, 99);
    EXPECT_EQ(StoreKeys::kShopItemCapKind20, 10);
}

class StoreKeysStoreTest : public startup_test::LaunchFixture {};

TEST_F(StoreKeysStoreTest, AddCappedReadsAddsAndLimits) {
    EXPECT_EQ(StoreKeys::addCapped("key_rein_cnt", 1, StoreKeys::kCounterCap), 1);
    // The second call returns 1 + 2 = 3, which shows that the first call wrote its result back to
    // the store.
    EXPECT_EQ(StoreKeys::addCapped("key_rein_cnt", 2, StoreKeys::kCounterCap), 3);
    store()->setInt("key_st_crystal", 999999990);
    // 999999990 + 2000000000 is 2999999990, beyond the 32-bit signed range, so the sum must be
    // formed in a wider type. Otherwise it could wrap to a negative number and end at 0 instead of
    // the cap.
    EXPECT_EQ(StoreKeys::addCapped("key_st_crystal", 2000000000, StoreKeys::kCurrencyCap), 999999999);
    EXPECT_EQ(store()->getInt("key_st_crystal", 0), 999999999);
    // Adding -5 gives a negative sum whether it starts from 0 or from the 3 passed last, so the
    // lower limit of 0 applies.
    EXPECT_EQ(StoreKeys::addCapped("key_st_event_pt", -5, StoreKeys::kCurrencyCap, 3), 0);
}

}  // namespace
