// CaravanLayer: the exchange hub's shop for red crystals: magic stones (x10, x100, x1000) and party
// skills bought once. Its opener hands it what to call when the red crystals changed and on close.
#pragma once

#include <array>
#include <functional>

#include "core/ExLayer.h"
#include "core/Records.h"
#include "online/EventRules.h"

class CaravanLayer : public ExLayer {
public:
    EX_CREATE_FUNC(CaravanLayer)

    enum Tag { kTagClose = 2, kTagCount = 3, kTagList = 10, kFirstBtn = 101, kFirstFrame = 1001 };

    bool init() override;
    void initSetup();
    void initSetupShopItemInfo();
    void createBackground();
    void createScrollView();
    void pushBtn(eng::Ref* sender);
    void pushScrollItem(eng::Ref* sender);
    void pushCloseBtn();
    void openTargetItem(int place);
    void setItemCntTimes(int times) override;
    void itemDetailBuy() override;
    eng::MenuItem* buyButton(int place) const;

    void setOnCoinsChanged(std::function<void()> fn) { onCoins_ = std::move(fn); }
    void setOnClose(std::function<void()> fn) { onClose_ = std::move(fn); }

    eng::Size visibleSize;
    int32_t haveKoryuCoin;
    std::array<shopItemInfo, CaravanRules::kPlaces> shopItemList;
    skillInfo skillList[kSkillCount];
    int32_t selectNo;
    int32_t itemCntTimes;

private:
    void updateCount();
    bool owned(const shopItemInfo& o) const;
    std::function<void()> onCoins_, onClose_;
};
