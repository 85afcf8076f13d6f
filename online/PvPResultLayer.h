// PvPResultLayer: the outcome of a versus battle with the rate and streak before and after, and
// after a lost streak of five or more the offer to restore it for a reward movie.
// PvPBonusLayer: the once-a-day present of materials, whose size grows with the rate.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/ExLayer.h"

class PvPResultLayer : public ExLayer {
public:
    EX_CREATE_FUNC(PvPResultLayer)
    EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)
    enum Tag { kTagClose = 2, kTagOldRate = 21, kTagNewRate = 22, kTagOldStreak = 31, kTagNewStreak = 32 };

    bool init() override;
    // Builds the detail; may arm the streak offer (a draw in [0, 1) decides).
    void setBattleResult(int result, int oldRate, int newRate, int oldStreak, int newStreak, int bonus);
    void pushBtn(eng::Ref* sender);
    void adMovieBonusFromAlertLayer() override;
    // Called with the restored streak when the movie has paid out.
    std::function<void(int)> onStreakRestored;

    eng::Size visibleSize;
    int32_t result;
    int32_t oldRate;
    int32_t newRate;
    int32_t oldStreak;
    int32_t newStreak;
    int32_t bonus;

private:
    void createDetail();
    void createRateRensho(float y, int oldValue, int newValue, int oldTag, int newTag, const char* logo);
    void showStreakOffer();
};

class PvPBonusLayer : public ExLayer {
public:
    EX_CREATE_FUNC(PvPBonusLayer)
    enum Tag { kTagClose = 2, kTagFirst = 101 };
    static constexpr std::array<const char*, 4> kPictures = {"coinMoney.png", "gem_all.png", "magicSand.png",
                                                             "redCrystal.png"};

    bool init() override;
    void pushBtn(eng::Ref* sender);
    void pushMaterialBtn(int index);
    // Pays the chosen present, marks today and reports it.
    void afterConfirmYes() override;
    // Called with the picture and the amount text once paid.
    std::function<void(const std::string&, const std::string&)> onReceived;

    eng::Size visibleSize;
    std::array<int32_t, 4> amounts;
    int32_t chosen;
};
