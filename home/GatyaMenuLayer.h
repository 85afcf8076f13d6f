// GatyaMenuLayer: the hub's gacha. The item gacha (30 cubes a pull, one free pull a day and a movie
// bonus pull after it) and the equipment gacha (100 cubes, from soul rank 50), each once or eleven
// times for the price of ten. A pull draws the prizes and hands them, with the price and the
// marks a free pull leaves (its day, its movie bonus), to the callback the hub set; the hub takes
// the price, pays the prizes and writes the marks in one step.
#pragma once

#include <functional>
#include <vector>

#include "core/ExLayer.h"
#include "home/ShopRules.h"

using GatyaPulledCall = std::function<void(int count, const std::vector<gatyaItem>& prizes, int kind,
                                           int price, const StoreMarks& marks)>;

class GatyaMenuLayer : public ExLayer {
public:
    EX_CREATE_FUNC(GatyaMenuLayer)
    EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)

    enum Tag {
        kTagClose = 2,
        kTagItem1 = 3,
        kTagEquip1 = 4,
        kTagFree = 5,
        kTagItem11 = 6,
        kTagEquip11 = 7,
        kTagItemRate = 8,
        kTagEquipRate = 9,
        kTagAdBonus = 10,
        kTagMenu = 20,
        kTagFreeBadge = 21,
    };
    static constexpr int32_t kEqGatyaSoul = 10672;

    bool init() override;
    // The hub's clock verdict (read when the menu opens); set before adding.
    void setTimeCheck(bool ok);
    void setOnPulled(GatyaPulledCall fn) { onPulled_ = std::move(fn); }
    void initSetupGatya();
    void initSetupMaterial();
    void createBackground();
    void createRouletteFrame(int kind, int price, bool open);

    void pushBtn(eng::Ref* sender);
    void startGatya(int kind, int count, bool free, const StoreMarks& marks = {});
    void pushOneDayFreeBtn();
    void pushAdBonusFreeBtn();
    void adMovieBonusFromAlertLayer() override;
    void pushEmissionRateBtn(int tag);
    bool freePullOffered() const;

    std::vector<gatyaItem> gatyaList[2];
    int32_t gatyaCnt[2];
    bool eqGatyaFlg;
    bool timeCheckFlg;
    eng::Size visibleSize;

private:
    GatyaPulledCall onPulled_;
};

namespace GatyaDelivery {
// Takes the price, pays every prize and writes the marks in one step (with the item box when
// equipment is won): materials into their pairs, magic stones capped, shop items capped at 99,
// equipment at the front of the item box (the oldest leave past 60). False when the cubes do not
// cover the price (nothing changed) or the save failed.
bool payOut(const std::vector<gatyaItem>& prizes, int price, const StoreMarks& marks = {});
}  // namespace GatyaDelivery
