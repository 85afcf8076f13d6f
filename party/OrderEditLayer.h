// OrderEditLayer: the order editor popup of the tactics editor. Three rows (target, condition,
// action) show the current choice; a tap opens OrderElementsLayer for that row. Register checks
// that every part is chosen and hands the order to its opener; delete (only for an order loaded
// with setOrder) asks the opener to delete it. The opener's answers are handed in as callbacks.
#pragma once

#include <functional>

#include "core/ExLayer.h"
#include "core/Records.h"
#include "party/TacticsRules.h"

class OrderEditLayer : public ExLayer, public eng::EditBoxDelegate {
public:
    EX_CREATE_FUNC(OrderEditLayer)

    enum Tag {
        kTagClose = 2,
        kTagDelete = 3,
        kTagRegister = 4,
        kTagMenu = 5,
        kTagRowLabel = 21,
        kTagRowDetail = 22,
        kTagTarget = TacticsRules::kRowTarget,
        kTagCondition = TacticsRules::kRowCondition,
        kTagAction = TacticsRules::kRowAction,
    };
    // The description of the action row is shrunk to this width.
    static constexpr float kDetailMaxW = 490;

    bool init() override;
    void initSetup();
    void createBackground();
    // Loads a filled order of the set at its place; the delete button becomes usable.
    void setOrder(const orderInfo& order, int position);
    // The opener's answers: register (the order and its place, -1 for a new one) and delete.
    void setOnRegister(std::function<void(const orderInfo&, int)> f) { onRegister_ = std::move(f); }
    void setOnDelete(std::function<void()> f) { onDelete_ = std::move(f); }

    void pushBtn(eng::Ref* sender);
    void pushElementsBtn(int tag);
    void pushCompBtn();
    void pushDeleteBtn();
    // The element picker's code for the row last opened.
    void afterOrderElementsLayer(int code);
    void updateDispOrder();

    eng::Size visibleSize;
    orderInfo editOrder;
    int32_t selectElementsTag = 0;
    int32_t orderNo = 0;
    orderActionInfo orderActionList[kOrderActionKinds];

private:
    TacticsRules::ActionSides actionSides() const;
    std::function<void(const orderInfo&, int)> onRegister_;
    std::function<void()> onDelete_;
};
