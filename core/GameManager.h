// GameManager: the one global state object. It carries what one screen hands to the next and the
// few switches that live for the whole run. Nothing of it is saved; the launch loads what it needs
// from the store. Plain class, one instance, created on first use and never destroyed.
#pragma once

#include <cstdint>

#include "core/PlayerRecords.h"

class GameManager {
public:
    // The instance (never null). The call that creates it sets the hand-off fields to their start
    // values: pvpBattleFlg 0, koryujoOpenFlg 0, openShopItemNo -1, firstLoginBonusFlg 0,
    // autoSortieRestartFlg 0.
    static GameManager* sharedGameManager();
    // Null until the first sharedGameManager().
    static GameManager* m_mySingleton;

    // Progress of the seven tutorials, entry k for tutorial k+1: 0 main, 1 training, 2 treasures,
    // 3 skills, 4 expeditions, 5 reincarnation, 6 master level ("key_tutorial_<k+1>_no").
    int32_t tutorialNo[7] = {};
    // Set when the last main-tutorial step is acknowledged; the next home hub shows the first
    // login bonus and clears it.
    uint8_t firstLoginBonusFlg = 0;
    uint8_t bgmFlg = 0;                  // background music on
    uint8_t seFlg = 0;                   // sound effects on
    int32_t bgmId = 0;                   // audio id of the playing background music, -1 none (launch sets -1)
    uint8_t nofFlg = 0;                  // notifications switch
    int32_t archiveKbn = 0;              // achievements tab: 0 daily, 1 cumulative
    int32_t dailyRankingFlg = 0;         // ranking screen: 0 normal, 1 daily
    int32_t rankingKbn = 0;              // ranking tab
    int32_t prologueKbn = 0;             // PrologueScene tells 0 the opening, 1 the ending
    int32_t editTacticsNo = 0;           // order set (0-5) the tactics editor opens
    uint8_t reOpenTacticsSelectFlg = 0;  // member screen reopens the order-set picker once
    int32_t sortieKbn = 0;               // kind of the current sortie (always 0)
    int32_t pvpBattleResult = 0;         // last versus battle: 0 none, 1 win, 2 loss, 3 draw
    int32_t pvpBattleEndKbn = 0;         // 1 a party wiped out, 2 time up, 3 escaped; 0 with a draw
    int64_t pvpGiveDamage = 0;           // damage dealt by the player's party (64 bits: 60 s of capped hits)
    int64_t pvpRivalDamage = 0;          // damage dealt by the rival
    int32_t pvpBattleTime = 0;           // seconds the versus battle took
    int32_t hihouDispKbn = 0;            // treasure screen list: 0 treasures, 999 story treasures
    int32_t pvpBattleFlg = 0;            // non-zero: the next battle is a versus battle against rivalInfo
    playerSt rivalInfo;                  // the chosen versus rival
    int32_t officeSearchKbn = 0;         // guild search by 0 name, 1 guild code
    int32_t officeRankingKbn = 0;        // guild ranking opened 0 from the join screen, 1 from the own guild
    int32_t koryujoOpenFlg = 0;          // the exchange hub is open; the home hub reopens it
    uint8_t firstHomeFlg = 0;            // 1 until the first home hub after launch did its start checks
    int32_t openShopItemNo = 0;          // shop row the next home hub opens, -1 none
    int32_t timeCheckAllOkFlg = 0;       // non-zero: every device-clock check passes
    int32_t autoSortieRestartFlg = 0;    // the restarted battle reuses lastTimeCheckResult
    uint8_t lastTimeCheckResult = 0;     // the battle's last clock verdict (1 passed)
    // The roster's next build (FormationScene): 0 formation, 1 member choice for an expedition,
    // with the characters the expedition already holds (-1 = empty slot) shown as chosen.
    int32_t formationDispMode = 0;
    int32_t enseiSelectedMember[3] = {-1, -1, -1};

private:
    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
};
