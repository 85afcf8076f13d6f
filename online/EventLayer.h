// EventLayer: the exchange hub's event popup: the period, the event picture, the player's event
// souls, the rules, and the way to the event shop. EventShopLayer exchanges event souls for a
// character, red crystals or magic stones.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "online/EventRules.h"

class EventLayer : public ExLayer {
public:
    EX_CREATE_FUNC(EventLayer)

    enum Tag { kTagClose = 2, kTagShop = 3, kTagDetail = 4, kTagCount = 5 };

    bool init() override;
    void initSetup();
    // The reset of an event period that has ended, done once: its event souls go (flushed). Done
    // before any grant of event souls outside a period, so that the souls granted stay.
    static void resetEndedPeriodSouls();
    void createBackground();
    void pushBtn(eng::Ref* sender);
    void pushEventShopBtn();
    void pushEventDetailBtn();
    void afterEventShopLayer();
    // Handed on to the shop: called when its exchange changed the red crystals.
    void setOnCrystalsChanged(std::function<void()> fn) { onCrystals_ = std::move(fn); }

    eng::Size visibleSize;
    int32_t eventPt;
    bool inPeriod;
    int32_t startDateDisp;
    int32_t endDate;

private:
    std::function<void()> onCrystals_;
};

class EventShopLayer : public ExLayer {
public:
    EX_CREATE_FUNC(EventShopLayer)
    using eventItemInfo = EventRules::eventItemInfo;

    enum Tag { kTagList = 2, kTagClose = 10, kFirstBtn = 1001, kFirstFrame = 2001 };

    bool init() override;
    void initSetup();
    void createBackground();
    void createScroll();
    void pushBtn(eng::Ref* sender);
    void pushScrollItemBtn(eng::Ref* sender);
    void generalItemDetailBuy() override;
    eng::MenuItem* offerButton(int place) const;

    void setOnClose(std::function<void()> fn) { onClose_ = std::move(fn); }
    void setOnCrystalsChanged(std::function<void()> fn) { onCrystals_ = std::move(fn); }

    struct PassiveSkill {
        std::string name;
        std::string discript;
    };

    eng::Size visibleSize;
    int32_t eventPt;
    std::vector<eventItemInfo> items;
    int32_t selectNo;
    std::map<int, PassiveSkill> passives;  // by character

private:
    std::function<void()> onClose_, onCrystals_;
};
