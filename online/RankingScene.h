// RankingScene: the online rankings. Normal mode: the lists of the player's league (highest floor,
// souls, versus rate), the own place and a card for any listed player. Daily mode: the souls of a
// day (today or the last day), with the version check, the day's entry and the last day's reward.
// Every opening uploads the player's snapshot before it asks for a list, registering the player
// first when needed.
// Opened by the exchange hub (KoryujoLayer) and by the hub's daily-ranking step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "core/PlayerRecords.h"
#include "core/bridge/NativeLauncher.h"

class RankingScene : public ExLayer {
public:
    EX_CREATE_FUNC(RankingScene)
    EX_CREATE_SCENE_FUNC(RankingScene)

    enum Tag {
        kTagBackground = 1,
        kTagBack = 2,
        kTagSoulTab = 4,
        kTagFloorTab = 5,
        kTagRateTab = 6,
        kTagTimeout = 10,  // the time-out action
        kTagToday = 21,
        kTagResult = 22,
        kTagList = 30,
        kTagOwnPlace = 31,
        kTagDate = 32,
        kTagFirstRow = 100,
    };
    enum DataState { kWaiting = 0, kArrived = 1, kShown = 2, kOldVersion = 999 };
    static constexpr float kTimeoutSeconds = 15;
    static constexpr float kStepDelay = 0.3f;
    static constexpr float kRowPitch = 150;
    static constexpr float kListMaxHeight = 636;
    static constexpr const char* kErrorText = "データ取得中にエラーが発生しました。再度お試しください。";
    static constexpr const char* kOldVersionText =
        "しばらくお待ちください。または最新バージョンの取得をお願いします。";

    bool init() override;
    void initSetup();
    void initSetupMyCharaOrder();
    void createBackGround();
    void update(float dt) override;

    // Registration, upload and the list request.
    std::string getNewDBObjectID();
    void updateRankingDataProc();
    void dataGetProc();
    void dailyStep();

    void dispRanking();
    void createScrollView();
    void dRankingReward();

    void pushBtn(eng::Ref* sender);
    void pushRankingKbn(int tab);
    void pushBackBtn();
    void pushTodayBtn();
    void pushResultBtn();
    void pushItem(eng::Ref* sender);
    void updateCheckGetUserInfo(float dt);
    void enterForground() override;

    // Backend answers.
    void dbDataCreateComplete() override;
    void dbDataCreateError() override;
    void dbDataCheckUserIdUniqueComplete(std::string objId) override;
    void dbUpdateComplete() override;
    void getDataFromDB(playerSt* rows) override;
    void dbError() override;
    void dbUnknownPlayer(bool lostIdentity) override;
    void dbDataCheckVersionSuc() override;
    void dbDataCheckVersionFail() override;
    void dbDRankingDataCreateComplete(std::string objId) override;
    void dbDRankingDataUpdateComplete() override;

    // --- state (every member starts at zero) ---
    eng::Size visibleSize;
    RankingUpload upload;  // the snapshot as read when the screen was built
    int32_t mode;          // 0 normal, 1 daily
    int32_t tab;
    int32_t league;
    playerSt list[kDbListRecords];
    std::vector<playerSt> shown;
    int32_t ownPlace;
    int32_t selected;
    int32_t dataState;
    bool backHomeFlg;
    // Daily mode.
    std::string dRankingObjId;
    int32_t getSoulForDay;
    int32_t newGetSoulMForDay;
    int32_t newGetSoulForDay;
    int32_t maxFloorForDay;
    int32_t todayDRankingDay;
    std::string lastDRankingObjId;
    int32_t lastDRankingDay;
    int32_t lastDRankingResultKbn;
    bool cardAwaited;
    int32_t cardArrived;
    playerSt cardRecord;
    int32_t rewardPaid;         // the reward of this opening (0 when none was paid)
    bool reRegistered = false;  // the player was registered anew in this opening

private:
    void showWaiting();
    void leaveHome();
    std::string ownId() const;
};
