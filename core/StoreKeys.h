// Conventions of the save store: key naming and the caps the writers apply.
//
// Every key is "key_" + lower snake case. Values are 32-bit integers, booleans or texts. Every read
// names its own default; a screen writes a batch of keys and then flushes once; no key is removed.
// Indexed families append the decimal index to a fixed prefix with nothing in between
// ("key_chara_lv_pre_" + 0); a family with two indices appends both numbers with no separator.
#pragma once

#include <cstdint>
#include <string>

namespace StoreKeys {

// prefix + n ("key_member_st_key_pre_" + 12 -> "key_member_st_key_pre_12").
std::string indexed(const std::string& prefix, int n);
// prefix + a + b, no separator ("key_chara_mslv_div_pre_" + 3 + 1 -> "key_chara_mslv_div_pre_31").
std::string indexed2(const std::string& prefix, int a, int b);
// "key_tutorial_" + k + "_no", k = 1 .. 7.
std::string tutorialKey(int k);
// Guild-donation keys: base + the kind suffix ("", "_gem1", "_gem2", "_gem3", "_magic_sand" for
// kinds 0-4); other kinds give the base alone.
std::string donationKey(const std::string& base, int kind);

// Caps applied by the writers.
constexpr int32_t kCounterCap = 99999999;       // key_movie_ad, key_rein_cnt, key_drill_cnt, ...
constexpr int32_t kCurrencyCap = 999999999;     // key_st_crystal, key_st_koryujo_tuka, ...
constexpr int32_t kBigCounterCap = 2000000000;  // key_getsoul_for_day, key_ruikei_event_pt
constexpr int32_t kRenshoCap = 999999;          // key_pvp_battle_rensho_cnt
constexpr int32_t kMegaCap = 999999;            // the high word of an amount
constexpr int32_t kShopItemCap = 99;            // key_shop_item_cnt_ + row
constexpr int32_t kShopItemCapKind20 = 10;      // ... for rows of shop kind 20

// v limited to [0, cap] (CommonAmount::addCapped; computed in 64 bits, so a sum that would
// overflow is capped too).
int32_t capped(int64_t v, int32_t cap);
// Reads key (default def), adds delta, writes the result limited to [0, cap], returns it.
// Does not flush.
int32_t addCapped(const std::string& key, int64_t delta, int32_t cap, int32_t def = 0);

// Keys the launch reads and writes.
inline constexpr const char* kBgmFlg = "key_bgm_flg";
inline constexpr const char* kSeFlg = "key_se_flg";
inline constexpr const char* kNofFlg = "key_nof_flg";
inline constexpr const char* kLastDispInterad = "key_last_disp_interad";
inline constexpr const char* kEventStartDate = "key_event_start_date";
inline constexpr const char* kEventStartDateDisp = "key_event_start_date_disp";
inline constexpr const char* kEventEndDate = "key_event_end_date";
inline constexpr const char* kSavedataExist = "key_savedata_exist";
inline constexpr const char* kLastLoginBonusDate = "key_last_login_bonus_date";
inline constexpr const char* kLocalVersion = "key_local_version";
inline constexpr const char* kLastPlayBgm = "key_last_play_bgm";
inline constexpr const char* kMemberStPre = "key_member_st_key_pre_";
inline constexpr const char* kPartyMemberTacticsPre = "key_party_member_tactics_key_pre_";
inline constexpr const char* kTacticsNamePre = "key_tactics_name_pre_";

// Keys that several parts of the game read and write (the player's amounts, characters,
// floors, settings).
inline constexpr const char* kAutoSortieFlg = "key_auto_sortie_flg";
inline constexpr const char* kCharaLvPre = "key_chara_lv_pre_";
inline constexpr const char* kCharaNeedExpPre = "key_chara_need_exp_";
inline constexpr const char* kCrClearStage = "key_cr_clear_stage";
inline constexpr const char* kDayKillBoss = "key_day_kill_boss";
inline constexpr const char* kDayKillZako = "key_day_kill_zako";
inline constexpr const char* kDayRein = "key_day_rein";
inline constexpr const char* kExistTactics = "key_exist_tactics";
inline constexpr const char* kLastChacheClearFloor = "key_last_chache_clear_floor";
inline constexpr const char* kMaxFloor = "key_max_floor";
inline constexpr const char* kMyOfficeInvestmentRank = "key_my_office_investment_rank";
inline constexpr const char* kReinCnt = "key_rein_cnt";
inline constexpr const char* kSelectSortieStage = "key_select_sortie_stage";
inline constexpr const char* kStCrystal = "key_st_crystal";
inline constexpr const char* kStGemMegaPre = "key_st_gem_mega_";
inline constexpr const char* kStGemPre = "key_st_gem_";
inline constexpr const char* kStSphere = "key_st_sphere";
inline constexpr const char* kStSphereMega = "key_st_sphere_mega";
inline constexpr const char* kTenniKarigutuStartTime = "key_tenni_karigutu_start_time";

// Keys of the shared code (formulas, popups, start-up).
inline constexpr const char* kAdDispInterst = "key_ad_disp_interst";
inline constexpr const char* kAdDispMovie = "key_ad_disp_movie";
inline constexpr const char* kAfterReinBonusStartTime = "key_after_rein_bonus_start_time";
// Last donation time of a kind: donationKey(kMyOfficeLastKihuTime, kind).
inline constexpr const char* kMyOfficeLastKihuTime = "key_my_office_last_kihu_time";
inline constexpr const char* kMyOfficeStockGem1 = "key_my_office_stock_gem1";
inline constexpr const char* kMyOfficeStockGem2 = "key_my_office_stock_gem2";
inline constexpr const char* kMyOfficeStockGem3 = "key_my_office_stock_gem3";
inline constexpr const char* kNewGetsoulForDay = "key_new_getsoul_for_day";
inline constexpr const char* kNewGetsoulmForDay = "key_new_getsoulm_for_day";
inline constexpr const char* kReviewLastDispTime = "key_review_last_disp_time";
inline constexpr const char* kReviewNeverDispFlg = "key_review_never_disp_flg";
inline constexpr const char* kStMagicStone = "key_st_magic_stone";
inline constexpr const char* kStPre = "key_st_";

// Keys of the battle (set-up, drops, victory, the end of a sortie).
inline constexpr const char* kBattleItemHojoTurnPre = "key_battle_item_hojo_turn_";
inline constexpr const char* kCharaArmorInfoPre = "key_chara_armor_info_";
inline constexpr const char* kCharaArmorLvPre = "key_chara_armor_lv_";
inline constexpr const char* kCharaWeaponInfoPre = "key_chara_weapon_info_";
inline constexpr const char* kCharaWeaponLvPre = "key_chara_weapon_lv_";
inline constexpr const char* kConbatSpeed = "key_conbat_speed";
inline constexpr const char* kDropItemAutoSold = "key_drop_item_auto_sold";
inline constexpr const char* kDropItemAutoSort = "key_drop_item_auto_sort";
inline constexpr const char* kDropItemDataCnt = "key_drop_item_data_cnt";
inline constexpr const char* kDropItemSoldSet = "key_drop_item_sold_set";
inline constexpr const char* kDropItemSortSet = "key_drop_item_sort_set";
inline constexpr const char* kEventKillEnemyCnt = "key_event_kill_enemy_cnt";
inline constexpr const char* kEventPtGetCheckPre = "key_event_pt_get_check_";
inline constexpr const char* kExistOrderAble = "key_exist_order_able";
inline constexpr const char* kHihouKakuseiPre = "key_hihou_kakusei_key_";
inline constexpr const char* kKillBoss = "key_kill_boss";
inline constexpr const char* kKillZako = "key_kill_zako";
inline constexpr const char* kLatestStoryFloor = "key_latest_story_floor";
inline constexpr const char* kLvupCnt = "key_lvup_cnt";
inline constexpr const char* kMovieAd = "key_movie_ad";
inline constexpr const char* kMyOfficeRank = "key_my_office_rank";
inline constexpr const char* kMyOfficeStockMagicsand = "key_my_office_stock_magicsand";
inline constexpr const char* kRuikeiEventPt = "key_ruikei_event_pt";
inline constexpr const char* kRuikeiKillenemyEventPt = "key_ruikei_killenemy_event_pt";
inline constexpr const char* kSetSkillPre = "key_set_skill_";
inline constexpr const char* kShopItemCntPre = "key_shop_item_cnt_";
inline constexpr const char* kSkillAuto = "key_skill_auto";
inline constexpr const char* kStEventPt = "key_st_event_pt";
inline constexpr const char* kStMagicSand = "key_st_magic_sand";
inline constexpr const char* kStMagicSandMega = "key_st_magic_sand_mega";
inline constexpr const char* kStMoney = "key_st_money";
inline constexpr const char* kStMoneyMega = "key_st_money_mega";
inline constexpr const char* kStSoul = "key_st_soul";
inline constexpr const char* kStSoulMega = "key_st_soul_mega";
inline constexpr const char* kSoulRank = "key_st_soulrank";

// Keys of the home hub and its floor picker (timers, daily tasks).
inline constexpr const char* kAdDispBanner = "key_ad_disp_banner";
inline constexpr const char* kDailyArchiveSetDate = "key_daily_archive_set_date";
inline constexpr const char* kDayArchiveCntPre = "key_day_archive_cnt_pre";
inline constexpr const char* kDayArchiveGetPre = "key_day_archive_get_pre";
inline constexpr const char* kDayArchiveTypePre = "key_day_archive_type_pre";
inline constexpr const char* kLoginBonusDateCnt = "key_login_bonus_date_cnt";
inline constexpr const char* kPlayDayCnt = "key_play_day_cnt";
inline constexpr const char* kReleaseMahojin = "key_release_mahojin";
inline constexpr const char* kSaveTime = "key_save_time";

// Settings screen, gift codes and the story replay list.
inline constexpr const char* kStKoryujoTuka = "key_st_koryujo_tuka";
inline constexpr const char* kCodeInputUseKeyPre = "key_code_input_use_key_";

// The tactics editor (its sets' names and rows use kTacticsNamePre and kPartyMemberTacticsPre).

// Reincarnation (ReinLayer, OptionItemSelectLayer, AfterReinLayer) and the hub's daily-ranking
// bookkeeping.
inline constexpr const char* kSandItemPre = "key_sand_item_";
inline constexpr const char* kRankingObjId = "key_ranking_objid";
inline constexpr const char* kDRankingObjId = "key_dranking_objid";
inline constexpr const char* kTodayDRankingDay = "key_today_dranking_day";
inline constexpr const char* kTodayDRankingMaxFloorAtJoin = "key_today_dranking_maxfloor_at_join";
inline constexpr const char* kGetSoulForDay = "key_getsoul_for_day";
inline constexpr const char* kMaxFloorForDay = "key_maxfloor_for_day";
inline constexpr const char* kLastDRankingObjId = "key_last_dranking_objid";
inline constexpr const char* kLastDRankingDay = "key_last_dranking_day";
inline constexpr const char* kLastDRankingMaxFloorAtJoin = "key_last_dranking_maxfloor_at_join";
inline constexpr const char* kLastDRankingResultKbn = "key_last_dranking_result_kbn";
inline constexpr const char* kPlayerName = "key_player_name";
inline constexpr const char* kNoObjId = "no_objId";

// The structured save files' guards and the cloud save.
inline constexpr const char* kDrillMonsterDataExist = "key_drill_monster_data_exist";
inline constexpr const char* kEnseiDataExistFlg = "key_ensei_data_exist_flg";
inline constexpr const char* kRestoreJournal = "key_restore_journal";  // files of a restore under way
// + a save file's name: the bytes its last commit wrote, once a commit of it went unsynced.
inline constexpr const char* kSaveFileCopyPre = "key_save_file_copy_";
inline constexpr const char* kCloudsaveObjId = "key_cloudsave_obj_id";
inline constexpr const char* kCloudsaveUserId = "key_cloudsave_user_id";
inline constexpr const char* kCloudsaveSaveFile = "key_cloudsave_save_file";
inline constexpr const char* kRestoreCnt = "key_restore_cnt";
inline constexpr const char* kRestoreExeDate = "key_restore_exe_date";

// Expeditions and their result popup (EnseiScene, EnseiStartLayer, EnseiResultLayer).
inline constexpr const char* kEnseiCnt = "key_ensei_cnt";
// + row: the start time of the row's last collected run (a save that still shows it is stale).
inline constexpr const char* kEnseiCollectedStartPre = "key_ensei_collected_start_";
inline constexpr const char* kCharaClassLvPre = "key_chara_classlv_pre_";
inline constexpr const char* kCharaMsLvPre = "key_chara_mslv_pre_";
inline constexpr const char* kStoryHihouKeyPre = "key_story_hihou_key_";

// The shop, the gacha and the cube screen.
inline constexpr const char* kShopBuyCntPre = "key_shop_buy_cnt_";
inline constexpr const char* kShopLastUpdate = "key_shop_last_update";
inline constexpr const char* kSkill1LastShop = "key_skill_1_last_shop";
inline constexpr const char* kSkill2LastShop = "key_skill_2_last_shop";
inline constexpr const char* kHihou1LastShop = "key_hihou_1_last_shop";
inline constexpr const char* kHihou2LastShop = "key_hihou_2_last_shop";
inline constexpr const char* kSkillKeyPre = "key_skill_key_";
inline constexpr const char* kHihouKeyPre = "key_hihou_key_";
inline constexpr const char* kFreeRoulettePlayDate = "key_free_roulette_play_date";
inline constexpr const char* kFreeRouletteByAdKbn = "key_free_roulette_by_ad_kbn";
inline constexpr const char* kLastTweetForTicket = "key_last_tweet_for_ticket";
inline constexpr const char* kMovieRewardLastTime = "key_movie_reward_last_time";
// Keys of the class-up and equipment level-up popups.
// Keys of the class-up and equipment level-up popups (also read by the member screen and roster).
inline constexpr const char* kCharaKakuLvPre = "key_chara_kakulv_pre_";
inline constexpr const char* kCharaMsLvDivPre = "key_chara_mslv_div_pre_";  // + chara + row (0-2)
inline constexpr const char* kCharaWeaponKakuLvPre = "key_chara_weapon_kakulv_";
inline constexpr const char* kCharaArmorKakuLvPre = "key_chara_armor_kakulv_";
inline constexpr const char* kUpgradeEqu = "key_upgrade_equ";

// Achievements (AchievementScene), the status page (StatusLayer), villagers and the review popup.
inline constexpr const char* kDrillCnt = "key_drill_cnt";
inline constexpr const char* kGetLvKillZako = "key_getlv_kill_zako";
inline constexpr const char* kGetLvKillBoss = "key_getlv_new_kill_boss";
inline constexpr const char* kGetLvDrillCnt = "key_getlv_drill_cnt";
inline constexpr const char* kGetLvReinCnt = "key_getlv_rein_cnt";
inline constexpr const char* kGetLvEnseiCnt = "key_getlv_ensei_cnt";
inline constexpr const char* kGetLvMaxFloor = "key_getlv_max_floor";
inline constexpr const char* kGetLvMovieAd = "key_getlv_movie_ad";
inline constexpr const char* kGetLvPlayDayCnt = "key_getlv_play_day_cnt";
inline constexpr const char* kMyOfficeObjId = "key_my_office_objid";
inline constexpr const char* kMyOfficeName = "key_my_office_name";
inline constexpr const char* kMyOfficeStockPre = "key_my_office_stock_";  // + gold, gem1..gem3, magicsand
inline constexpr const char* kNoOfficeObjId = "no_office_objId";
inline constexpr const char* kOrderOpenSetting = "key_order_open_setting";
inline constexpr const char* kStHitokoto = "key_st_hitokoto";

// The caravan and the event shop.
inline constexpr const char* kCaravanBuyCntPre = "key_caravan_buy_cnt_";
inline constexpr const char* kEventPtResetEndDate = "key_event_pt_reset_end_date";  // the period last reset
// Exchange hub (KoryujoLayer) and the ranking screens (RankingScene: snapshot, registration,
// daily mode).
inline constexpr const char* kRankingUserId = "key_ranking_userid";
inline constexpr const char* kNoUserId = "no_userId";
inline constexpr const char* kBattleId = "key_battle_id";
inline constexpr const char* kPvpWinCnt = "key_pvp_battle_win_cnt";
inline constexpr const char* kPvpLoseCnt = "key_pvp_battle_lose_cnt";
inline constexpr const char* kPvpNodealCnt = "key_pvp_battle_nodeal_cnt";
inline constexpr const char* kPvpRate = "key_pvp_battle_rate";
inline constexpr const char* kPvpRenshoCnt = "key_pvp_battle_rensho_cnt";

// Magic circles and the training (HomeScene's circles, DrillDetailLayer, DrillSelectLayer, DrillLayer).
// + circle: the growth start of the circle's last paid fight (a save that still shows it is stale).
inline constexpr const char* kDrillPaidStartPre = "key_drill_paid_start_";

// Versus lobby (PvPScene) and its daily present (PvPBonusLayer).
inline constexpr const char* kLastPvpBonusDate = "key_last_pvp_bonus_date";
// The outcome of the last versus battle, written by the battle before it leaves and cleared by the
// lobby in the same flush that settles it (result 0: nothing waits).
inline constexpr const char* kPvpPendingResult = "key_pvp_pending_result";
inline constexpr const char* kPvpPendingEndKbn = "key_pvp_pending_end_kbn";
inline constexpr const char* kPvpPendingGiveDamage = "key_pvp_pending_give_damage";  // decimal text, 64 bits
inline constexpr const char* kPvpPendingRivalDamage =
    "key_pvp_pending_rival_damage";  // decimal text, 64 bits
inline constexpr const char* kPvpPendingTime = "key_pvp_pending_time";
inline constexpr const char* kPvpPendingRivalRate = "key_pvp_pending_rival_rate";
inline constexpr const char* kPvpPendingRivalName = "key_pvp_pending_rival_name";

// Guild screens (entry, main screen, donations, members, leaving).
// A player's own donation total of a kind: donationKey(kMyOfficeInvest, kind).
inline constexpr const char* kMyOfficeInvest = "key_my_office_invest";

}  // namespace StoreKeys
