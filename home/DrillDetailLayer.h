// DrillDetailLayer: a growing training monster on its circle, with the time left; halves the growth
// with a reward movie or finishes it at once for cubes. It asks and tells the hub through the
// handlers it is given.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ExLayer.h"

class DrillDetailLayer : public ExLayer {
public:
    EX_CREATE_FUNC(DrillDetailLayer)

    enum Tag { kBtnClose = 2, kTimeLabel = 3, kPriceLabel = 4, kBtnMovie = 10, kBtnCube = 11, kMenu = 21 };

    struct Hub {
        std::function<int()> secondsLeft;  // of the selected circle
        std::function<void()> halve;       // the movie's halving
        std::function<void()> finish;      // the cube finish (the price is written, not flushed)
    };

    bool init() override;
    void setHub(Hub hub) { hub_ = std::move(hub); }
    void createMonster(int enemyNo, int needTime, int secondsLeft, int tanshukuKbn);

    void update(float dt) override;
    void movieRewardGetReward() override { movie_.onReward(); }
    void movieRewardCloseAd() override { movie_.onClosed(); }
    void pushBtn(eng::Ref* sender);

    int32_t needCube = 0;
    int32_t updateFrameCnt = 0;

private:
    void grant();
    void close();

    RewardMovie movie_;
    Hub hub_;
    bool closed_ = false;
};
