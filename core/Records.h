// The records of the master tables and of equipped items. Plain structures, copied member-wise;
// a default-made record has every text empty and every number 0.
#pragma once

#include <cstdint>
#include <string>

// Sizes of the master tables.
constexpr int kCharaMstCount = 35;
constexpr int kMonsterMstCount = 154;
constexpr int kHihouCount = 80;
constexpr int kStoryHihouCount = 4;
constexpr int kSkillCount = 46;
constexpr int kOrderActionCount = 14;
constexpr int kNeedExpCount = 1000;
constexpr int kOfficeRankCount = 100;

// One dropped or equipped weapon or armour piece (nine 32-bit integers).
struct GetItemInfo {
    int32_t dropItemNo = 0;     // running id within the screen; not saved
    int32_t itemKbn = 0;        // 0 weapon, 1 armour
    int32_t itemNo = 0;         // picture number: the owner's weaponNo or armorNo
    int32_t itemRank = 0;       // 1..1000
    int32_t targetCharaNo = 0;  // owning character
    int32_t targetPartyNo = 0;  // party slot of the owner when dropped
    int32_t soldCoin = 0;       // sell price
    int32_t itemGetDate = 0;    // yyyymmdd
    int32_t itemGetTime = 0;    // hhmmss
};

// The status of one character or monster: a master row, or a combatant's base or current record.
struct charaStatusInfo {
    std::string name;
    int32_t rank = 0;  // monster rank (<= 14 normal, >= 15 boss, 50 special); party: class level
    std::string file;  // monster image; empty for characters
    int32_t weaponNo = 0;
    int32_t armorNo = 0;
    int32_t releaseCost = 0;  // cost to release a locked character
    int32_t releaseRank = 0;  // class level a released character starts with
    int32_t hp = 0;           // maximum HP; in a current record, the HP left
    int32_t mp = 0;
    int32_t attack = 0;
    int32_t deffence = 0;
    int32_t weaponAtk = 0;   // attack added by the equipped weapon
    int32_t armorDef = 0;    // defence added by the equipped armour
    float attackSpeed = 0;   // seconds between two actions
    int32_t lv = 0;          // 0 marks an empty place in the battle party
    int32_t msLv = 0;        // master level, -1 locked
    int32_t tacticsNo = 0;   // order set (0-5)
    int32_t exp = 0;         // monster reward value
    int32_t msDiv0 = 0;      // master points in HP
    int32_t msDiv1 = 0;      // master points in attack
    int32_t msDiv2 = 0;      // master points in defence
    int32_t weaponType = 0;  // weapon kind 0-3
    int32_t weaponLv = 0;
    int32_t armorLv = 0;
    int32_t weaponKakuLv = 0;
    int32_t armorKakuLv = 0;
    GetItemInfo weaponInfo;
    GetItemInfo armorInfo;
    int32_t kakuLv = 0;  // the character's awakening level
    // Battle state.
    int32_t tameAtk = 0;
    int32_t tameTurn = 0;
    int32_t battleSt = 0;
    int32_t regenTurn = 0;
    int32_t hojoAtk = 0;
    int32_t hojoDef = 0;
    int32_t hojoTurn = 0;
    int32_t tyohatuAtk = 0;
    int32_t tyohatuDef = 0;
    int32_t tyohatuTarget = 0;
    int32_t tyohatuFrom = 0;
    int32_t norouAtk = 0;
    int32_t norouDef = 0;
    int32_t norouTurn = 0;
    int32_t dokuTurn = 0;
    int32_t defendDef = 0;
    int32_t counterFlg = 0;
    int32_t skillAtk = 0;
    int32_t skillAtkSec = 0;
    int32_t skillDef = 0;
    int32_t skillDefSec = 0;
    int32_t skillHp = 0;
    int32_t skillHpSec = 0;
    int32_t skillSpeed = 0;
    int32_t skillSpeedSec = 0;
    int32_t passiveAtk = 0;
    int32_t passiveDef = 0;
    int32_t passiveSpeed = 0;
    int32_t actAgainFlg = 0;
    int32_t brainWashFlg = 0;
};

// One treasure: master row and owned level.
struct hihouInfo {
    int32_t lv = 0;  // owned level, -1 not owned
    std::string name;
    std::string fileName;  // icon
    int32_t needKbn = 0;   // which gem a level-up costs (0-2)
    std::string discript;
    int32_t type = 0;           // effect kind
    int32_t baseEffect = 0;     // effect per level
    int32_t needCube = 0;       // price in cubes
    int32_t rank = 0;           // 0-4
    std::string noGetDiscript;  // shown while not obtained (story treasures)
    int32_t kakuseiLv = 0;      // awakening stage (set by the screens)
};

// One party skill: master row, owned and set flags.
struct skillInfo {
    int32_t no = 0;
    int32_t type = 0;
    std::string name;
    std::string fileName;
    std::string discription;
    int32_t effectPer = 0;   // percent
    int32_t time = 0;        // cool-down seconds
    int32_t effectTime = 0;  // seconds
    int32_t needCube = 0;
    int32_t needKoryuCoin = 0;  // price in red crystals
    int32_t haveFlg = 0;        // owned (-1 from the loader)
    int32_t setFlg = 0;         // equipped (-1 from the loader)
    int32_t rank = 0;           // 0-4
    int32_t effect = 0;
    std::string semusic;  // sound-effect name
    int32_t order = 0;    // display sort key
};

// One order action.
struct orderActionInfo {
    int32_t no = 0;  // 0-13
    std::string name;
    std::string discript;
    int32_t target = 0;  // 0 self only, 1 own side, 2 enemy side
};

// ItemSt: the stored text of an equipped item, 28 digits: 24 "0" then the rank as "%04d".
constexpr int kItemStLength = 28;
// What a character that never equipped an item reads (rank 0).
inline const std::string kItemStDefault(kItemStLength, '0');

// The ItemSt text of an item (only the rank is kept; a rank outside 0-9999 is clamped and logged).
std::string itemStFromItemInfo(const GetItemInfo& item);
// The item of an ItemSt text: the rank from positions 24-27, every other field 0. A text that is
// not 28 digits reads as rank 0 (logged).
GetItemInfo itemInfoFromItemSt(const std::string& st);
