// OrderElementsLayer: the list the order editor opens for one of its rows: the eight targets, the
// 22 conditions of "orderCondition.csv", or the actions (only those of the target's side when a
// target is chosen). A tapped row hands its code to the callback the editor gave and closes.
#pragma once

#include <functional>

#include "core/ExLayer.h"
#include "core/Records.h"
#include "party/TacticsRules.h"

class OrderElementsLayer : public ExLayer {
public:
    EX_CREATE_FUNC(OrderElementsLayer)

    enum Tag { kTagClose = 3, kTagList = 10, kTagRow0 = 101 };
    static constexpr const char* kCondFile = "orderCondition.csv";
    // The list window: 507 wide, at most 817 high, its top edge at y 958.
    static constexpr float kListX = 65, kListBottom = 141, kListW = 507, kListMaxH = 817;

    bool init() override;
    void initSetup();
    void createBackground();
    // Builds the list of kind (0 targets, 1 conditions, 2 actions) for the side (-1 any).
    void createElements(int kind, int side);
    void createScrollView(int kind, int side);
    // Where the picked code goes (the order editor's afterOrderElementsLayer).
    void setOnPick(std::function<void(int)> onPick) { onPick_ = std::move(onPick); }

    // Scale 1, or shrunk to maxW when the label is wider (the rows' texts).
    static void fitWidth(eng::Node* label, float maxW);

    void pushBtn(eng::Ref* sender);
    void pushElementsBtn(int row);
    void pushCloseBtn();

    eng::Size visibleSize;
    TacticsRules::CondList condList{};
    int32_t elementsKbn = 0;
    orderActionInfo orderActionList[kOrderActionKinds];

private:
    std::string rowText(int row) const;
    std::function<void(int)> onPick_;
};
