// MagicSandUseLayer: the magic-sand study popup the hub opens. Six studies, each a permanent
// bonus in percent (0-200) of one kind of income, raised one level per tap for magic sand; the
// price and the level are written in one flush. Closing hands back to the hub's afterShopLayer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "home/HihouRules.h"

class MagicSandUseLayer : public ExLayer {
public:
    EX_CREATE_FUNC(MagicSandUseLayer)

    enum Tag {
        kBtnClose = 2,
        kTagSand = 3,
        kTagScrollView = 10,
        kBtnStudy0 = 101,  // 101-106
        // Inside a row's frame.
        kTagLevel = 10,
        kTagPrice = 11,
    };

    struct SandItem {
        int32_t no = 0;
        std::string discript;
        int32_t level = 0;
    };

    bool init() override;
    void initSetup();
    void createBackground();
    void createList();
    void pushBtn(eng::Ref* sender);
    void pushStudyBtn(int k);
    void pushCloseBtn();

    std::array<SandItem, SandRules::kStudyCount> sandItem{};
    SandRules::PriceTable sandLvTable{};
    MValue magicSand;

    eng::Node* rowFrame(int k) const;
    eng::MenuItem* studyButton(int k) const;

private:
    void rewriteSand();
    eng::Size visibleSize_;
    bool closed_ = false;
};
