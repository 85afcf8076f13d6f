// KoryujoLayer: the exchange hub, a panel over the home hub gathering the online features (guild,
// ranking, versus, daily ranking) and the two exchange shops (caravan, event) behind seven buttons.
// It checks each feature's entry conditions, refuses with an alert, and otherwise changes the scene
// or opens a popup over itself. Small characters walk across it.
#pragma once

#include <cstdint>

#include "core/ExLayer.h"
#include "core/HubLink.h"
#include "core/MValue.h"

class KoryujoLayer : public ExLayer, public HubPanel {
public:
    EX_CREATE_FUNC(KoryujoLayer)

    enum Tag {
        kTagBackground = 1,
        kTagClose = 2,
        kTagGuild = 3,
        kTagRanking = 4,
        kTagPvP = 5,
        kTagDRanking = 6,
        kTagCaravan = 7,
        kTagEvent = 8,
        kTagCoin = 101,
        kTagWalkers = 102,
    };
    // Souls needed for the guild and versus buttons ("soul rank 50").
    static constexpr int kNeedSouls = 10672;
    static constexpr int kWalkerFrames = 120;

    bool init() override;
    void initSetup();
    void createBackground();
    void initCreateWalker();
    void createWalker(int charaNo, const eng::Vec2& pos, int toRight);
    void update(float dt) override;

    void pushBtn(eng::Ref* sender);
    void closeLayer();
    void pushGuildBtn();
    void pushRankingBtn();
    void pushPvPBtn();
    void pushDRankingBtn();
    void pushCaravanBtn();
    void pushEventBtn();

    void afterCaravanLayer();
    void updateKoryujoDisp() override;
    void updateKoryujoCoin();

    // --- state (every member starts at zero) ---
    eng::Size visibleSize;
    MValue soul;
    int32_t reinCnt;
    int32_t koryujoTuka;
    int32_t walkerCnt;
    int32_t nextLane;

private:
    void refuse(const char* line1, const char* line2);
    bool registered() const;
};
