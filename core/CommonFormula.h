// The shared numbers: statuses of characters and monsters, equipment bonuses, floor rewards,
// experience needs, guild bonuses, stars, prices, the interstitial-ad reward, and the time windows
// and throttles several screens test.
// Gathered by CommonUtils (see CommonUtils.h): call as CommonUtils::name.
#pragma once

#include <cstdint>

#include "core/Purse.h"
#include "core/Records.h"

// Kinds of floor material (getBaseSozaiForStage).
enum sozaiKbn : int32_t {
    sozaiKbnGold = 0,
    sozaiKbnGem = 1,
    sozaiKbnMagicSand = 2,
    sozaiKbnSphere = 3,
};

// Kinds of the interstitial-ad reward.
enum adBonusKbn : int32_t {
    adBonusKbnGold = 0,
    adBonusKbnGem = 1,
    adBonusKbnMagicSand = 2,
    adBonusKbnCube = 3,
    adBonusKbnSphere = 4,
};

// What getInterAdBonus granted.
struct InterAdBonus {
    int32_t kind = 0;    // adBonusKbn
    int32_t amount = 0;  // for gems: added to each of the three
};

class CommonFormula {
public:
    // Character no as a party member: master row scaled by level, class level, soul rank, master
    // points and (when useGuild) the guild's gem stocks.
    static charaStatusInfo getCharaInfo(int no, int classLv, int lv, int soulRank, int kakuLv, int msHp,
                                        int msAtk, int msDef, bool useGuild);
    // Monster no scaled for a floor.
    static charaStatusInfo getMonsterInfoForLv(int no, int lv, int floor, int plus);

    // Character no's stored equipment: the two levels, awakening levels and pieces (weaponAtk and
    // armorDef are left for the caller, who adds its own bonuses).
    static void loadEquipment(charaStatusInfo& c, int no);
    // The equipment of from (levels, awakening levels, pieces and their values) put on c.
    static void copyEquipment(charaStatusInfo& c, const charaStatusInfo& from);

    static int getWeaponCorrectValue(int base, int lv, int kakuLv);
    static int getArmorCorrectValue(int base, int lv, int kakuLv);
    // The awakening factor of stage kakuLv (0-8).
    static float getEquipmentKakuBonus(int kakuLv);

    // A treasure's effect in percent at level lv (base effect b per level), and the bonus in
    // percent its awakening stage adds; the battle applies both divided by 100.
    static float getHihouEffectValue(int b, int lv);
    static float getHihouKakuseiBonus(int b, int stage);

    static int getSoulForStage(int floor);
    // Base amount of a material kind (sozaiKbn) for a floor; cap -1 = none.
    static int getBaseSozaiForStage(int floor, int kind, int cap);
    static int getBaseSozaiForStage(int floor, int kind);
    static int getNeedExpForMsLv(int msLv);

    // Guild bonus in percent.
    static float getGuildBonusAtkDef(int guildRank, int investRank);
    static float getGuildBonusByAsset(int stock, int investRank);

    static int getStarCntForChara(int classLv, int kakuLv);
    static int getSoldMoneyForBugu(const GetItemInfo& item);
    static int getNeedCubeForShortTime(int seconds);

    // Draws the interstitial-ad reward for a floor and adds it to the purse.
    static InterAdBonus getInterAdBonus(Purse& purse, int floor);
    // The same on the store's amounts at key_max_floor, stored and flushed.
    static InterAdBonus getInterAdBonus();
    // Uniform in [0, 1).
    static float getRandomDecimal();

    static bool getAbleReviewRiminder();
    // One donation of each kind (kihuKbn 0-4) an hour.
    static bool checkAbleKihu(int kind);
    static bool checkAbleInterAd();
    static bool checkAbleMovieAd();
    static bool isEventPeriod();
    // Seconds left of the bonus window after a reincarnation (1800 s) / of the teleport-shoes
    // window (900 s); -1 when over.
    static int getZanTimeReinBonus();
    static int getZanTimeTenniKarigutu();
};
