// The guild ranking popup (up to 50 guilds, medals for the first three; from the join screen or
// from the player's own guild) and the guild card (one guild's details, its first ten members and,
// when offered, the join button).
#pragma once

#include <cstdint>
#include <functional>

#include "core/ExLayer.h"
#include "core/PlayerRecords.h"

// The scrolling list of guild rows: name, "ギルド資産", "%d M" of the gold stock, the position, and
// (with medals) "rankingMedal%d.png" on the first three. Tags tagBase + index.
eng::Node* officeRankingRows(const officeInfo* offices, int count, float viewHeight, int tagBase, bool medals,
                             const eng::MenuItem::Callback& onPress);

class OfficeRankingLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OfficeRankingLayer)
    EX_FORWARD_TO(innerPopupTag, ExCb::afterConfirmYes, ExCb::getDataFromDB, ExCb::dbAddOfficeComplete,
                  ExCb::dbError)
    enum Tag { kTagBack = 2, kTagList = 3, kTagRow0 = 100, kTagOwnPlace = 20, kTagOverlay = 1001 };
    static constexpr int kTimeoutAction = 10;

    bool init() override;
    void initSetup();
    void createBackGround();
    void dataGetProc();
    void dispRanking();
    void createScrollView();
    void pushBtn(eng::Ref* sender);
    void pushItem(eng::Ref* sender);
    void closeLayer();

    void dbGetOfficeComplete(officeInfo* rows) override;
    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    officeInfo shownOffices[50];
    int32_t shownCount = 0;
    int32_t loadError = 0;
    int32_t loadState = 0;  // 0 waiting, 1 answer stored, 2 shown
    officeInfo receivedOffices[kDbListRecords];
    int32_t ownPlace = -1;
};

class RankingOfficeInfoLayer : public ExLayer {
public:
    EX_CREATE_FUNC(RankingOfficeInfoLayer)
    enum Tag { kTagClose = 2, kTagScroll = 3, kTagKanyu = 4, kTagMenu = 5, kTagOverlay = 1001 };
    static constexpr int kTimeoutAction = 100;

    bool init() override;
    void setDispTargetOffice(const officeInfo& office);
    void setKanyuBtnDisp(bool disp) { kanyuBtnDisp = disp; }
    void createBackground();
    void createScrollMenu();
    void pushBtn(eng::Ref* sender);
    void pushKanyuBtn();
    void kanyuUpdate(float dt);

    void getDataFromDB(playerSt* rows) override;
    void afterConfirmYes() override;
    void dbAddOfficeComplete() override;
    void dbError() override;
    void update(float dt) override;

    eng::Size visibleSize;
    playerSt members[50];
    playerSt shownMembers[10];
    int32_t loadState = 0;  // 0 waiting, 1 members ready (or failed), 2 card built
    officeInfo targetOffice;
    int32_t memberCount = 0;
    int32_t shownMemberCount = 0;
    bool kanyuBtnDisp = false;
    int32_t joinState = 0;  // 0 waiting, 1 joined, 2 failed
    bool joining = false;
};
