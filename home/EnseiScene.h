// EnseiScene: the expedition screen. Lists the expeditions of "enseiData.csv" on two tabs, each
// row with its state (idle, away, finished), members, time left and bar; opens the start and
// in-progress dialogs (EnseiStartLayer) and collects finished runs through the result popup
// (EnseiResultLayer). Runs live on the wall clock and are kept in "enseiData.plist".
// Opened by the hub's expedition button.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "home/EnseiRules.h"

class EnseiScene : public ExLayer {
public:
    EX_CREATE_FUNC(EnseiScene)
    EX_CREATE_SCENE_FUNC(EnseiScene)
    EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)

    static constexpr const char* kCsvFile = "enseiData.csv";
    static constexpr const char* kPlistFile = "enseiData.plist";
    static constexpr int kRefreshLimit = 61;  // the refresh runs every 62nd frame

    enum Tag {
        kTagBackground = 1,
        kBtnBack = 2,
        kTagScrollView = 3,
        kTagMenu = 4,
        kBtnLowTab = 11,
        kBtnHighTab = 12,
        kTagContent = 1,  // in the scroll view
        kTagRow0 = 100,   // frames (content node) and buttons (menu): 100 + row
        kTagMemberBox0 = 101,
        kTagTime = 50,
        kTagBarFrame = 51,
        kTagBar = 52,
        kTagIcon = 1,  // in a member box
    };

    bool init() override;

    // --- the dialogs' answers ---
    void afterEnseiStartLayerEnseiStart(const enseiInfo& info);
    void enseiTimeShorteningProc(int kind);
    void afterFormationLayer(int charaNo) override;

    // --- ExLayer callbacks ---
    void movieRewardCloseAd() override;
    void enterBackground() override;
    void enterForground() override;
    void afterTutorialOk() override;

    void timeCheckResult(NtpResult result);
    void saveEnseiData();
    void restoreEnseiData();
    void update(float dt) override;
    void pushBtn(eng::Ref* sender);

    // --- state (read by tests) ---
    std::vector<enseiInfo> enseiList;
    int32_t lowLvCnt = 0;
    int32_t highLvCnt = 0;
    int32_t dispLvKbn = 1;
    int32_t selectNo = 0;
    int32_t soulRank = 0;
    int32_t updateFrameCnt = 0;

private:
    void initSetup();
    void createBackGround();
    void createScrollView();
    void setTabs();
    void addTimeAndProgresToDisplayBtn(int i, eng::Node* frame);
    void updateEnseiInfo();
    void updateEnseiBtn(int i);
    void pushEnseiRow(int i);
    void pushEnseiResultBtn(int i);
    void execTutorial();
    void showTutorial(int page);
    void leaveToHub();
    // Characters marked away that no run holds are free again (a save lost or dropped).
    void freeStrayMembers();
    eng::Node* rowFrame(int i) const;
    eng::MenuItemSprite* rowButton(int i) const;
    void setWalkAnime(eng::Sprite* icon, int charaNo);

    eng::Size visibleSize_;
    std::vector<bool> clockBehindLogged_;
    bool leaving_ = false;
};
