// OfficeMainScene: the guild main screen of a player who belongs to a guild. It loads the guild,
// its members and the player's own record in a chain, stores the guild's rank, stocks and the
// player's donor index (the guild bonuses read them), shows the guild and opens its popups:
// donations and assets, members, comment, leaving, the guild ranking and the rank-up celebration.
// Opened by the exchange hub's guild button for a player in a guild, and after joining or founding one.
#pragma once

#include <cstdint>
#include <string>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "core/PlayerRecords.h"

class OfficeMainScene : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeMainScene)
    EX_CREATE_SCENE_FUNC(OfficeMainScene)
    EX_FORWARD_TO(innerPopupTag, ExCb::dbGetOfficeComplete, ExCb::dbOfficeLogComplete,
                  ExCb::dbUpdateOfficeStockComplete, ExCb::updateInvestError, ExCb::updateInvestComplete,
                  ExCb::dbUpdateOfficeCommentComplete, ExCb::dbOfficeExitComplete,
                  ExCb::dbOfficeCloseComplete, ExCb::getDataFromDB, ExCb::dbError)
    enum Tag {
        kTagBack = 2,
        kTagAdd = 4,
        kTagExit = 5,
        kTagMember = 6,
        kTagRanking = 7,
        kTagComment = 8,
        kTagReload = 9,
        kTagTweet = 12,
        kTagInfoMenu = 20,
        kTagInfoLabel0 = 30,  // + line (0-6); the own gold donation is line 7
        kTagOverlay = 1001,
    };
    static constexpr int kTimeoutAction = 10;

    bool init() override;
    void initSetup();
    void createBackGround();
    void timeCheckResult(NtpResult result);
    void enterForground() override;
    void pushBtn(eng::Ref* sender);
    void pushAddBtn();
    void pushCommentUpdateBtn();
    void pushTweet();
    void pushOfficeInfoUpdateBtn();
    void dispOfficeInfo();
    void officeRankUpEffect();
    int getMyRanking() const;
    // The load chain failed or timed out: message, then the home hub (nothing once built).
    void failLoading();

    void dbGetOfficeInfoComplete(officeInfo* office) override;
    void getDataFromDB(playerSt* rows) override;
    void dbError() override;
    void dbUnknownOffice() override;
    void update(float dt) override;

    // The donation result's confirm button and the comment popup: reload the screen.
    void afterOfficeStockAddLayer() override;
    void afterOfficeCommentLayer();

    eng::Size visibleSize;
    bool errorFlg = false;
    int32_t infoState = 0;  // 0 waiting, 1 guild record stored, 2 screen built
    int32_t ownRecordFlg = 0;
    officeInfo info;
    int32_t invest[5] = {};  // own donation totals, by donation kind
    std::string myOfficeObjId;
    int32_t investmentRank = -1;
    bool rankUpFlg = false;
    playerSt ownRecord;
    bool timeCheckOk = false;
    int32_t memberFlg = 0;
    playerSt members[kDbListRecords];
    std::string officeComment;
};
