/*
 * Edits a private copy of one order and hands it out only on register. A row tap stores the row's
 * tag and opens the picker; the picked code comes back to afterOrderElementsLayer, which has
 * TacticsRules work out the new order and then redraws the rows. orderNo tells a new order (-1)
 * from one loaded with setOrder. setOrder switches a button of the menu built in init, so it has
 * to come after init. Close drops the edits without calling the opener.
 */
#include "party/OrderEditLayer.h"

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "party/OrderElementsLayer.h"

using eng::Vec2;

namespace {

constexpr const char* kRowImage = "cmFrame_more_thin.png";
const char* const kHeadings[3] = {"ターゲット", "条件", "アクション"};

}  // namespace

bool OrderEditLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    return true;
}

void OrderEditLayer::initSetup() {
    // Has to be -1, not the field's initial 0: pushDeleteBtn takes 0 and up as the place of an
    // existing order.
    orderNo = -1;
    makeModal(this);
    visibleSize = eng::Director::get()->getVisibleSize();
    TacticsRules::clearOrder(editOrder);
    for (int i = 0; i < kOrderActionKinds; ++i) orderActionList[i] = CommonUtils::getOrderActionInfo(i);
}

void OrderEditLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    for (int r = 0; r < 3; ++r) {
        eng::Label* heading = popup::makeLabel(kHeadings[r], 40);
        heading->setPosition(w / 2, 893 - 210.0f * r);
        addChild(heading, 2);
        // kTagTarget + r needs the three row tags to be consecutive and in the order of kHeadings;
        // the range test in pushBtn and the list kind in pushElementsBtn rest on the same order.
        eng::MenuItemSprite* row =
            popup::makeButton(kRowImage, kTagTarget + r, Vec2(w / 2, 790 - 210.0f * r), onPush);
        const eng::Size bs = row->getContentSize();
        eng::Label* text = popup::makeLabel("", 30);
        // The action text sits 18 above the middle to leave room for its detail line, 20 below the
        // middle.
        text->setPosition(bs.width / 2, r == 2 ? bs.height / 2 + 18 : bs.height / 2 - 7);
        row->addChild(text, 1, kTagRowLabel);
        if (r == 2) {
            eng::Label* detail = popup::makeLabel("", 20);
            detail->setPosition(bs.width / 2, bs.height / 2 - 20);
            row->addChild(detail, 1, kTagRowDetail);
        }
        items.push_back(row);
    }
    items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush));
    items.push_back(popup::makeButton("registerBtn.png", kTagRegister, Vec2(w / 2 + 130, 200), onPush));
    eng::MenuItemSprite* del = popup::makeButton("deleteBtn.png", kTagDelete, Vec2(w / 2 - 130, 200), onPush);
    popup::setButtonEnabled(del, false);
    items.push_back(del);
    popup::addMenu(this, items, 2, kTagMenu);
}

void OrderEditLayer::setOrder(const orderInfo& order, int position) {
    editOrder = order;
    orderNo = position;
    if (eng::Node* menu = getChildByTag(kTagMenu))
        popup::setButtonEnabled(menu->getChildByTag<eng::MenuItem>(kTagDelete), true);
    updateDispOrder();
}

void OrderEditLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    if (tag >= kTagTarget && tag <= kTagAction) {
        pushElementsBtn(tag);
    } else if (tag == kTagClose) {
        removeFromParent();
    } else if (tag == kTagDelete) {
        pushDeleteBtn();
    } else if (tag == kTagRegister) {
        pushCompBtn();
    }
}

TacticsRules::ActionSides OrderEditLayer::actionSides() const {
    TacticsRules::ActionSides sides{};
    for (int i = 0; i < kOrderActionKinds; ++i) sides[i] = orderActionList[i].target;
    return sides;
}

void OrderEditLayer::pushElementsBtn(int tag) {
    // The picker returns a bare code, so the row it belongs to is remembered before the picker
    // opens.
    selectElementsTag = tag;
    OrderElementsLayer* picker = OrderElementsLayer::create();
    if (!picker) return;
    picker->setOnPick([this](int code) { afterOrderElementsLayer(code); });
    picker->createElements(tag - kTagTarget, TacticsRules::listSide(tag, editOrder));
    addChild(picker, 3);
}

void OrderEditLayer::afterOrderElementsLayer(int code) {
    // applyPick returns a whole order, not one field, so all the rows are redrawn afterwards and
    // not just the picked one.
    editOrder = TacticsRules::applyPick(editOrder, selectElementsTag, code, actionSides());
    updateDispOrder();
}

void OrderEditLayer::pushCompBtn() {
    // An empty text means the order is complete. Otherwise the text is shown and the popup stays
    // open with the edits kept.
    const std::string missing = TacticsRules::registerCheck(editOrder);
    if (!missing.empty()) {
        eng::MessageBox::show(missing, "");
        return;
    }
    // The callback runs before the layer is removed, and no member is used after the removal.
    if (onRegister_) onRegister_(editOrder, orderNo);
    removeFromParent();
}

void OrderEditLayer::pushDeleteBtn() {
    if (orderNo < 0) return;  // a new order has nothing to delete
    if (onDelete_) onDelete_();
    removeFromParent();
}

void OrderEditLayer::updateDispOrder() {
    eng::Node* menu = getChildByTag(kTagMenu);
    if (!menu) return;
    auto setRow = [menu](int tag, const std::string& text) {
        eng::Node* row = menu->getChildByTag(tag);
        if (auto* l = row ? row->getChildByTag<eng::Label>(kTagRowLabel) : nullptr) l->setString(text);
    };
    setRow(kTagTarget, CommonUtils::getOrderTargetName(editOrder.target));
    setRow(kTagCondition, CommonUtils::getOrderConditionName(editOrder.condKbn, editOrder.condDetail));
    setRow(kTagAction, CommonUtils::getOrderActionName(editOrder.action));
    eng::Node* row = menu->getChildByTag(kTagAction);
    if (auto* d = row ? row->getChildByTag<eng::Label>(kTagRowDetail) : nullptr) {
        d->setString(CommonUtils::getOrderActionDetail(editOrder.action));
        // Fitted again after each new text, because the scale left from the previous action
        // belongs to another width.
        OrderElementsLayer::fitWidth(d, kDetailMaxW);
    }
}
