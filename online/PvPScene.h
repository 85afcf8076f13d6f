// PvPScene: the versus lobby. On entry it makes sure the player has a battle id, shows the record,
// the rate and the win streak, and offers the daily present; on request it searches a rival and
// shows it on PvPRivalDispLayer, from which the battle starts. Coming back from a battle it settles
// the result first and shows PvPResultLayer.
// Opened by the exchange hub (KoryujoLayer) and again by the battle when a versus battle ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "core/PlayerRecords.h"
#include "online/OnlineIdentity.h"

class PvPScene : public ExLayer {
public:
    EX_CREATE_FUNC(PvPScene)
    EX_CREATE_SCENE_FUNC(PvPScene)
    EX_FORWARD_TO(popupTag, ExCb::afterConfirmYes, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)

    enum Tag {
        kTagBackground = 1,
        kTagBack = 2,
        kTagRecord = 3,
        kTagRate = 4,
        kTagId = 5,
        kTagPresent = 6,
        kTagStreak = 7,
        kTagSearch = 10,
        kTagTimeout = 100,
        kTagOverlay = 300,
    };
    enum Kind { kKindNone = 0, kKindEntry = 1, kKindSearch = 2 };
    enum State { kWaiting = 0, kIdReady = 1, kRivalFound = 2, kNoRival = 99, kOldVersion = 999 };
    static constexpr float kTimeoutSeconds = 15;
    static constexpr const char* kErrorText = "通信中にエラーが発生しました。再度お試しください。";
    static constexpr const char* kNoRivalText =
        "対戦相手が見つかりませんでした。時間をおいて再度お試しください。";
    static constexpr const char* kOldVersionText =
        "しばらくお待ちください。または最新バージョンの取得をお願いします。";

    bool init() override;
    void initSetup();
    void createBackGround();
    void update(float dt) override;

    void startDBConnect(int kind);
    void endDBConnect();
    std::string createBattleId();
    void pushBtn(eng::Ref* sender);
    void pushBackBtn();
    void pushBattleStartBtn();
    void pushDailyBonusBtn();
    void sendRivalRequest();
    void timeCheckResult(NtpResult result);
    void checkDailyBonus();
    void createDailyBonusBtn();
    void createRivalInfo();
    void onlineBattleResultProc(int result);
    void afterPvPBonusLayer(const std::string& picture, const std::string& amountText);
    int getRenshoCnt() const { return renshoCnt; }
    void setRenshoCnt(int n);

    void dbDataCheckVersionSuc() override;
    void dbDataCheckVersionFail() override;
    void dbDataCheckBattleIdComplete() override;
    void dbBattleIdUniqueError() override;
    void dbBattleIdUpdateComplete() override;
    void getDataFromDB(playerSt* rows) override;
    void dbError() override;
    void dbUnknownPlayer(bool lostIdentity) override;
    void dbDataCreateComplete() override;
    void dbDataCreateError() override;
    void dbDataCheckUserIdUniqueComplete(std::string objId) override;
    void movieRewardCloseAd() override;

    // --- state (every member starts at zero) ---
    eng::Size visibleSize;
    std::string rankingObjId;
    std::string battleId;
    std::string newBattleId;                        // made on the device, not yet stored by the backend
    OnlineIdentity::Reregistration reregistration;  // when the backend no longer knows the player
    int32_t winCnt;
    int32_t loseCnt;
    int32_t nodealCnt;
    int32_t rate;
    int32_t renshoCnt;
    int32_t partyCharaNo[3];
    bool backHomeFlg;
    int32_t connectKind;
    int32_t state;
    int32_t connectingFlg;
    int32_t searchSide;
    int32_t searchCnt;
    playerSt rival;

private:
    void refreshRecordLabels();
    void leaveHome();
};

class PvPRivalDispLayer : public ExLayer {
public:
    EX_CREATE_FUNC(PvPRivalDispLayer)
    enum Tag { kTagClose = 2, kTagBattle = 3, kTagFirstTactics = 101 };

    bool init() override;
    void setPlayerInfo(const playerSt& player);
    void pushBtn(eng::Ref* sender);
    void pushTacticsBtn(int member);
    void pushCloseBtn();
    void pushBattleStartBtn();
    void afterConfirmYes() override;

    // Handed by the lobby: its win streak, and resetting it.
    std::function<int()> streakOf;
    std::function<void()> resetStreak;

    eng::Size visibleSize;
    playerSt player;
};
