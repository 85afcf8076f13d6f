// ShopLayer: the hub's shop, everything paid in cubes. Material rows (x10, x100, x1000), the day's
// two skills and two treasures, and counted items other screens use. The hub hands it what to call
// when a purchase changed the amounts and when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "core/Records.h"
#include "home/ShopRules.h"

class ShopLayer : public ExLayer {
public:
    EX_CREATE_FUNC(ShopLayer)

    enum Tag { kTagClose = 2, kTagCubeLabel = 3, kTagList = 10, kFirstRowBtn = 101, kFirstRowFrame = 1001 };

    bool init() override;
    void initSetup();
    void initSetupShopItemInfo();
    void initSetupSkillInfo();
    void initSetupHihouInfo();
    void checkLastSaveItem(bool force);
    void itemSetSkillHihou();
    void createBackground();
    void createScrollView();

    void pushBtn(eng::Ref* sender);
    void pushScrollItem(eng::Ref* sender);
    void pushCloseBtn();
    void openTargetItem(int row);
    void setItemCntTimes(int times) override;
    void itemDetailBuy() override;
    bool checkMaterialBuyAble(int row) const;

    void setOnChanged(std::function<void()> fn) { onChanged_ = std::move(fn); }
    void setOnClose(std::function<void()> fn) { onClose_ = std::move(fn); }
    // The buy button of a listed row (null when the row is not listed).
    eng::MenuItem* rowBuyButton(int row) const;

    std::array<shopItemInfo, ShopRules::kRows> shopItemList;
    hihouInfo hihouList[kHihouCount];
    skillInfo skillList[kSkillCount];
    int32_t notHaveSkillCnt;
    int32_t notHaveHihouCnt;
    int32_t todaySkillNo[2];
    int32_t todayHihouNo[2];
    int32_t selectNo;
    int32_t itemCntTimes;
    int32_t haveCube;
    int32_t maxFloor;
    MValue haveMoney;
    MValue haveGem[3];
    MValue haveMagicSand;
    eng::Size visibleSize;

private:
    void buildDetail(int row);
    void updateCubeLabel();
    void greyDailyRow(int row);
    std::vector<bool> skillEligible() const;
    std::vector<bool> hihouEligible() const;
    std::function<void()> onChanged_, onClose_;
};
