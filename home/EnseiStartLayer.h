// EnseiStartLayer: the dialog of one expedition row. As the start dialog (row idle) it fills three
// member slots, by hand through the roster's expedition choice or automatically (omakase), shows the
// success rate, may halve the duration with a reward movie, and starts the run. As the in-progress
// dialog (row away) it shows the time left and halves it with a movie or finishes it for cubes.
// It answers the expedition screen through the handlers it is given.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ExLayer.h"
#include "home/EnseiRules.h"

class EnseiStartLayer : public ExLayer {
public:
    EX_CREATE_FUNC(EnseiStartLayer)

    enum Tag {
        kBtnClose = 3,
        kBtnStart = 4,
        kSlotMenu = 5,
        kRateLabel = 6,
        kBtnMovie = 7,
        kBtnCube = 8,
        kRemainLabel = 9,
        kWhileMenu = 10,
        kStartMenu = 11,
        kDurationLabel = 12,
        kBtnOmakase = 21,
        kBtnSlot0 = 101,  // 101-103
        kSlotIcon = 10,   // the icon on a slot button
    };
    enum Mode { kStartMode = 0, kWhileMode = 1 };

    // What the dialog tells its screen: a run started (the row's copy with its members, rate,
    // start time and duration), or a run in progress shortened (0 halved, 1 finished with cubes).
    struct Answers {
        std::function<void(const enseiInfo&)> started;
        std::function<void(int kind)> shortened;
    };

    bool init() override;
    void setAnswers(Answers answers) { answers_ = std::move(answers); }
    void createEnseiStartInfo(const enseiInfo& row);
    void createEnseiWhileInfo(const enseiInfo& row);
    // The character the roster's expedition choice returned, into the slot being filled.
    void setSelectedMember(int charaNo);

    void update(float dt) override;
    void movieRewardGetReward() override { movie_.onReward(); }
    void movieRewardCloseAd() override { movie_.onClosed(); }
    void pushBtn(eng::Ref* sender);
    void pushOmakaseBtn();

    // --- state (read by tests) ---
    enseiInfo targetInfo;
    int32_t dispMode = 0;
    int32_t selectSlot = -1;
    int32_t sucPer = 0;
    int32_t needCube = 0;
    int32_t memberSt[ensei::kCharaCount] = {};
    int32_t charaLv[ensei::kCharaCount] = {};
    int32_t charaClassLv[ensei::kCharaCount] = {};
    int32_t updateFrameCnt = 0;

private:
    void createEnseiDetail();
    void openMemberPicker(int slot);
    void updateSlotIcons();
    void updateEnseiSuc();
    void pushEnseiStartBtn();
    void pushTimeHalfBtn();
    void pushTimeZeroBtn();
    void addMovieBonus();
    void enseiShorteningProc(int kind);
    void updateRemain();
    void close();

    eng::Size visibleSize_;
    RewardMovie movie_;
    Answers answers_;
    bool closed_ = false;
};
