// AchievementScene: the achievements screen. A daily tab (three achievements the hub resets every
// day) and a cumulative tab (eight kinds of up to 99 levels each); every achievement reached pays 10
// cubes, claimed one at a time or all at once (both tabs together). Each claim pays and marks in one flush.
// Opened by the hub's achievements button.
#pragma once

#include <cstdint>

#include "core/ExLayer.h"
#include "home/AchievementRules.h"

class AchievementScene : public ExLayer {
public:
    EX_CREATE_FUNC(AchievementScene)
    EX_CREATE_SCENE_FUNC(AchievementScene)

    enum Tag {
        kTagBack = 2,
        kTagDailyTab = 4,
        kTagNormalTab = 5,
        kTagBulk = 6,
        kTagMenu = 10,
        kTagList = 3,
        kTagRow0 = 101,
        kTagRowText = 1,
        kTagRowCount = 2,
        kTagRowBar = 3,
    };

    bool init() override;
    void initSetup();
    void createBackGround();
    void createScrollView();
    void pushBtn(eng::Ref* sender);
    void pushScrollItem(eng::Ref* sender);
    void pushBulkGetBtn();
    void updateBulkGetBtn();
    void updateArvhiveFrame(int type);
    // Row i's goal and value on the tab shown.
    int32_t rowGoal(int i) const;
    int64_t rowValue(int i) const;
    bool rowClaimable(int i) const;
    // Claimable on either board (the daily one only while it is today's).
    bool dailyClaimable(int i) const;
    bool cumulativeClaimable(int type) const;
    int rowCount() const { return archiveKbn == 0 ? achieve::kDailyTypes : achieve::kTypes; }
    // The claim button and the frame of row i (null when missing).
    eng::MenuItem* claimButton(int i) const;
    eng::Node* rowFrame(int i) const;

    eng::Size visibleSize;
    int32_t archiveKbn = 0;
    uint8_t dailyDispFlg = 0;
    int32_t dayType[3] = {};
    int32_t dayTarget[3] = {};
    int32_t dayGet[3] = {};
    achieve::GoalTable archiveGoal{};
    int32_t getLv[achieve::kTypes] = {};
    int64_t dayValue[3] = {};
    int64_t crValue[achieve::kTypes] = {};
    int32_t lvupCnt = 0;

private:
    void drawRow(int i);
    void showReward(int cubes);
    bool leaving_ = false;
};
