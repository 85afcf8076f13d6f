// ReinLayer: the reincarnation popup of the hub. It shows the souls and spheres reincarnating now
// gives, lets the player apply up to three forbidden keys (through OptionItemSelectLayer), offers a
// reward movie for 5 % more souls, warns about keys left aside and about a daily-ranking entry the
// clock state would not update, and performs the reset. The opener hands it its hooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "home/ReinRules.h"

class ReinLayer : public ExLayer {
public:
    // What a reincarnation did (the hub's afterRein and the result popup take it).
    struct Result {
        MValue oldSoul, gainedSoul, oldSphere, gainedSphere;
        bool rankUp = false;
    };
    // What the opener provides; each may be empty.
    struct Hooks {
        std::function<bool()> timeCheck;               // the opener's clock state
        std::function<void()> tutorial;                // the reincarnation tutorial
        std::function<void(const Result&)> afterRein;  // after the reset (before its flush)
    };

    enum Tag {
        kTagClose = 2,
        kTagRein = 3,
        kTagMenu = 4,
        kTagSoulLabel = 5,
        kTagSphereLabel = 6,
        kTagBonusLabel = 7,
        kTagMovie = 10,
        kTagOption1 = 21,  // 21-23: the three keys
        kTagOptionPicture = 1,
        kTagFade = 30,
    };
    static constexpr float kSoulLabelY = 820;

    static ReinLayer* create(const Hooks& hooks = {});
    bool init() override;

    void getSoulAndSphereCalc();
    void updateSoulAndSphere();
    void pushBtn(eng::Ref* sender);
    void pushReinBtn();
    void reinProc();
    void addMovieBonus();
    void afterOptionItemSelectLayer(int grade) override;
    void afterReinConfirm() override;
    void movieRewardGetReward() override { movie_.onReward(); }
    void movieRewardCloseAd() override { movie_.onClosed(); }
    void update(float dt) override;
    int getSoulRankForSoul(int mega, int low) const {
        return rein::soulRankForSoul(needSoulForRank, mega, low);
    }
    // The keys owned but not chosen, in option order (1, 2, 3).
    std::vector<int> keysLeftAside() const;

    eng::Size visibleSize;
    int32_t floor = 0;
    int32_t soulRank = 0;
    MValue baseSoul, bonusSoul, totalSoul, getSphere;
    float soulLabelY = kSoulLabelY;
    float movieRate = 0;
    rein::RankTable needSoulForRank{};
    float sandRate = 0;
    int32_t selectOptionNo = -1;
    int32_t optionGrade[3] = {-1, -1, -1};
    std::array<rein::ShopRow, rein::kShopRows> shopItem{};
    uint8_t timeCheckFlg = 0;

private:
    void createPicture();
    void openWarning(const std::vector<int>& aside, bool rankingWarning);
    Hooks hooks_;
    RewardMovie movie_;
    bool reinDone_ = false;
};
