// Records built from the backend's answers: an online player, a guild, the reward of a gift code.
// Plain structures copied member-wise; a default-made record has every text empty and every
// integer 0.
#pragma once

#include <cstdint>
#include <string>

// The number of records every list answer is delivered as.
constexpr int kDbListRecords = 70;
// Orders per party member in the backend's record.
constexpr int kDbPartyOrders = 14;

// One online player: a ranking row, a versus rival, a guild member, the player's own record.
struct playerSt {
    std::string objId;  // the row's object id on the backend (daily rows: the daily row's id)
    std::string playerName;
    int32_t crClearStage = 0;  // current floor
    int32_t maxFloor = 0;      // highest floor reached; -1 marks an empty record
    int32_t soul = 0;          // souls, remainder below a million
    int32_t soulMega = 0;      // souls in millions
    std::string hitokoto;      // one-line comment
    int32_t partyCharaNo[3] = {};
    int32_t partyClassLv[3] = {};
    int32_t partyLv[3] = {};
    int32_t hihouCnt = 0;
    int32_t killCnt = 0;
    int32_t killBossCnt = 0;
    int32_t reinCnt = 0;
    int32_t enseiCnt = 0;
    int32_t playDayCnt = 0;
    int32_t drillCnt = 0;
    int32_t dispKbn = 0;                         // list display state
    int32_t partyOrder[3][kDbPartyOrders] = {};  // orderDbCode per member, -1 unset
    int32_t orderOpenSetting = 0;                // 0 everyone, 1 nobody, 2 guild members
    int32_t pvpRate = 0;
    int32_t pvpWinCnt = 0;
    int32_t pvpLoseCnt = 0;
    int32_t pvpNodealCnt = 0;
    int32_t kihuGold = 0;           // guild donations (millions)
    int32_t officeStopFlg = 0;      // 1 = guild features blocked for this player
    int32_t getSoulForDay = 0;      // daily ranking: souls gained that day, remainder
    int32_t newGetSoulMForDay = 0;  // daily ranking: souls gained that day, millions
    int32_t newGetSoulForDay = 0;   // daily ranking: the row's last cell as sent
    int32_t maxFloorForDay = 0;     // daily ranking: floor reached that day
    std::string rankingObjId;       // daily ranking: the player's id in the normal ranking
};

// One guild.
struct officeInfo {
    std::string objId;
    std::string officeName;
    int32_t officeRank = 0;  // computed by the screens; -1 in list records
    std::string createDate;  // founding date as sent ("yyyy/mm/dd")
    int32_t stockGold = 0;   // gold stock in millions; -1 marks an empty record
    int32_t stockGem1 = 0;
    int32_t stockGem2 = 0;
    int32_t stockGem3 = 0;
    int32_t stockMagicsand = 0;
    std::string comment;
    std::string officeCd;    // guild code
    int32_t extraValue = 0;  // list visibility: 0 everybody, 1 own members only, other: hidden
};

// The reward of a gift code.
struct CodoInputResultInfo {
    int32_t itemKbn = 0;  // reward kind
    int32_t cnt = 0;      // amount
};
