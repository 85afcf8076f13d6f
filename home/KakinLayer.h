// KakinLayer: the hub's cube screen. A post to a social network once a day and a reward movie every
// 900 seconds each give 10 cubes. The hub hands it its clock verdict and what to call when the cube
// count changed.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ExLayer.h"

class KakinLayer : public ExLayer {
public:
    EX_CREATE_FUNC(KakinLayer)

    enum Tag { kTagList = 2, kTagCountdown = 3, kTagClose = 10, kTagTweet = 51, kTagMovie = 52 };
    static constexpr int kReward = 10;
    static constexpr int kMovieWait = 900;

    bool init() override;
    // The hub's clock verdict, asked again before a post.
    void setTimeCheck(std::function<bool()> fn);
    void setOnCubesChanged(std::function<void()> fn) { onCubes_ = std::move(fn); }
    void createBackground();
    void createScroll();
    void pushBtn(eng::Ref* sender);
    void pushTweetBtn();
    void shareEnd() override;
    void pushMovieBtn();
    void addMovieBonus();
    void updateMovieBtn(bool able);
    void movieRewardGetReward() override { movieRewardFlg = true; }
    void movieRewardCloseAd() override { movieCloseFlg = 1; }
    void update(float dt) override;
    eng::MenuItem* listButton(int tag) const;
    eng::Label* countdownLabel() const;

    bool timeCheckFlg;
    bool movieAbleFlg;
    int32_t movieLastTime;
    bool movieRewardFlg;
    int32_t movieCloseFlg;
    int32_t frameCnt;
    eng::Size visibleSize;

private:
    std::function<bool()> timeCheck_;
    std::function<void()> onCubes_;
    bool shared_ = false;
};
