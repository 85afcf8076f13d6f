// EnseiResultLayer: the result popup of an expedition and of a training fight. It shows the outcome,
// the rewards and one animated experience bar per member, and offers a reward movie (doubling the
// rewards, or after a lost training fight, a restart).
//
// The outcome is fixed and written when the popup is set up: setTargetEnseiInfo / setDrillInfo
// write the rewards and the members' new levels into the store without flushing, and the opener
// ends its run (expedition row reset, circle counted) in the same flush. So a popup that is killed
// open has paid exactly once; the animation only shows what is already saved, and closing pays
// nothing more. A doubling movie pays the extra half in its own flush.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ExLayer.h"
#include "home/EnseiRules.h"

class EnseiResultLayer : public ExLayer {
public:
    EX_CREATE_FUNC(EnseiResultLayer)

    enum Tag {
        kBtnClose = 2,
        kBtnDouble = 11,
        kBtnRestart = 12,
        kMovieMenu = 13,
        kTagBar0 = 51,      // 51-53
        kTagLv0 = 61,       // 61-63
        kTagReward0 = 201,  // 201-206: gold, ruby, emerald, sapphire, magic sand, magic stone
    };
    enum Kind { kGold = 0, kRuby, kEmerald, kSapphire, kMagicSand, kMagicStone, kKinds };

    bool init() override;

    // An expedition's result: draws success against the row's rate, shows it and writes the
    // rewards and the members' levels (not flushed: the expedition screen flushes with the reset).
    void setTargetEnseiInfo(const enseiInfo& row);
    // A training fight's result: the party takes exp, the magic sand is paid (not flushed).
    void setDrillInfo(bool failFlg, int exp, int magicSand);
    // The hub's answers for a training result: closed, and restart asked (the hub removes the popup).
    void setDrillCallbacks(std::function<void()> finish, std::function<void()> restart);

    void update(float dt) override;
    void movieRewardGetReward() override { movie_.onReward(); }
    void movieRewardCloseAd() override { movie_.onClosed(); }
    void pushBtn(eng::Ref* sender);

    // --- state (read by tests) ---
    enseiInfo row;
    int32_t resultKbn = 0;  // 0 expedition, 1 training
    uint8_t successFlg = 0;
    int32_t expPool = 0;  // shown pool still to hand out
    int32_t rewardAmount[kKinds] = {-1, -1, -1, -1, -1, -1};
    ensei::ExpMember shown[3];  // what the bars show
    ensei::ExpMember saved[3];  // what the store holds
    float study2 = 0, study3 = 0;
    uint8_t masterFlg = 0;
    int32_t updateFrameCnt = 0;
    int32_t stepInterval = 2;
    uint8_t animEndFlg = 0, closeReqFlg = 0, restartReqFlg = 0, restartMovieFlg = 0;
    uint8_t closedFlg = 0;

private:
    void readMembers(const int32_t charaNo[3]);
    void writeMembers();
    void createHoshuItem(int k, int n, const char* picture, int amount, int tag);
    void createCharaInfo(float y);
    void createBonusMovieBtn(bool restart);
    void showMember(int i, bool levelled);
    void updateExp();
    void pushMovie(bool restart);
    void addMovieBonus();
    void closeThisLayer();
    void drillRestartProc();

    eng::Size visibleSize_;
    RewardMovie movie_;
    std::function<void()> onFinish_, onRestart_;
};
