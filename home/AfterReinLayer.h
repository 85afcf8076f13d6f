// AfterReinLayer: the result of a reincarnation: souls and spheres before and after, the soul-rank
// banner when the rank rose, the rank now and the souls still needed for the next one, with a
// burst of light balls. Its close button calls the handed onClose, then removes the popup.
#pragma once

#include <functional>

#include "core/ExLayer.h"
#include "home/ReinLayer.h"
#include "home/ReinRules.h"

class AfterReinLayer : public ExLayer {
public:
    EX_CREATE_FUNC(AfterReinLayer)

    enum Tag { kTagClose = 2, kTagRankUp = 10, kTagRank = 11, kTagToNext = 12, kTagLightBall = 20 };

    bool init() override;
    void setGetSoul(int oldSoulMega, int oldSoul, int getSoulMega, int getSoul, int oldSphereMega,
                    int oldSphere, int getSphereMega, int getSphere, bool rankUp);
    void setGetSoul(const ReinLayer::Result& r);
    void setOnClose(std::function<void()> fn) { onClose_ = std::move(fn); }
    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();

    eng::Size visibleSize;
    rein::RankTable needSoulForRank{};

private:
    void createMaterialFrame(const std::string& icon, const MValue& amount, const eng::Vec2& pos,
                             bool squeeze);
    std::function<void()> onClose_;
    bool closed_ = false;
};
