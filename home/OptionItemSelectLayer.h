// OptionItemSelectLayer: the picker of one forbidden key. It lists the grades the shop sells; an
// owned grade is handed back to the main layer (afterOptionItemSelectLayer with the grade), a grade
// not owned offers to go to the shop for it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/ExLayer.h"
#include "home/ReinRules.h"

class OptionItemSelectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OptionItemSelectLayer)

    enum Tag { kTagClose = 2, kTagMenu = 3, kTagList = 11, kTagRow0 = 101 };
    static constexpr float kRowHeight = 177;
    static constexpr float kViewW = 507, kViewH = 478, kViewX = 65, kViewY = 314;

    bool init() override;
    // kind: 11 inheritance, 12 transfer, 13 soul keys.
    void createItemList(int kind);
    void pushScrollItem(eng::Ref* sender);
    void pushBtn(eng::Ref* sender);
    void pushCloseBtn();

    eng::Size visibleSize;
    std::array<rein::ShopRow, rein::kShopRows> shopItem{};
    std::vector<rein::ShopRow> listItem;
    int32_t listKbn = 0;
};
