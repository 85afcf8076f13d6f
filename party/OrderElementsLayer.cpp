/*
 * Lists the possible values of one part of an order and returns the code of the tapped one. init
 * loads the conditions and the action data; the rows appear only once createElements is called
 * with a kind and a side. Each row's tag carries its number in the full list, not its place on
 * screen, so a tap still finds the right entry when the side filter leaves rows out. Picking and
 * closing both remove the layer, but only picking calls onPick_.
 */
#include "party/OrderElementsLayer.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"
#include "party/MemberCard.h"

using eng::Vec2;

namespace {

constexpr const char* kRowImage = "cmFrame_more_thin.png";

}  // namespace

void OrderElementsLayer::fitWidth(eng::Node* label, float maxW) {
    // Back to full size first, or a label reused for a shorter text would stay shrunk. A label 700
    // wide with maxW 490 gets scale 0.7.
    label->setScale(1.0f);
    const float w = label->getContentSize().width;
    if (w > maxW) label->setScale(maxW / w);
}

bool OrderElementsLayer::init() {
    if (!ExLayer::init()) return false;
    initSetup();
    createBackground();
    return true;
}

void OrderElementsLayer::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    makeModal(this);
    condList = TacticsRules::parseCondList(eng::Files::get()->getStringFromFile(kCondFile), kCondFile);
    for (int i = 0; i < kOrderActionKinds; ++i) orderActionList[i] = CommonUtils::getOrderActionInfo(i);
}

void OrderElementsLayer::createBackground() {
    MemberCard::addListPopupFrame(this, kTagClose, [this](eng::Ref* s) { pushBtn(s); });
}

void OrderElementsLayer::createElements(int kind, int side) {
    // Set before the list is built, because rowText chooses its names by elementsKbn and pickCode
    // later reads it too.
    elementsKbn = kind;
    createScrollView(kind, side);
}

std::string OrderElementsLayer::rowText(int row) const {
    switch (elementsKbn) {
        case TacticsRules::kListTargets:
            return CommonUtils::getOrderTargetName(row);
        case TacticsRules::kListConditions:
            return CommonUtils::getOrderConditionName(condList[row].first, condList[row].second);
        default:
            return CommonUtils::getOrderActionName(row);
    }
}

void OrderElementsLayer::createScrollView(int kind, int side) {
    removeChildByTag(kTagList);
    TacticsRules::ActionSides sides{};
    for (int i = 0; i < kOrderActionKinds; ++i) sides[i] = orderActionList[i].target;
    const std::vector<int> rows = TacticsRules::listRows(kind, side, sides);
    // 129 a row is the step used below (image height plus 20) for an image 109 high; another image
    // height needs another number here. Eight targets give H 1122, the first row at y 1032 and the
    // last at 129.
    const float H = 129.0f * static_cast<float>(rows.size()) + 90;

    std::vector<eng::MenuItem*> items;
    float y = H - 90;
    for (int row : rows) {
        eng::MenuItemSprite* item =
            CommonUtils::createPushBtn(kRowImage, kRowImage, [this](eng::Ref* s) { pushBtn(s); });
        item->setTag(kTagRow0 + row);
        item->setPosition(253.5f, y);
        const eng::Size bs = item->getContentSize();
        eng::Label* text = popup::makeLabel(rowText(row), 30);
        text->setPosition(bs.width / 2, bs.height / 2 - 7);
        fitWidth(text, bs.width * 0.95f);
        item->addChild(text, 1);
        if (kind == TacticsRules::kListActions) {
            text->setPositionY(bs.height / 2 + 18);
            eng::Label* detail = popup::makeLabel(CommonUtils::getOrderActionDetail(row), 20);
            detail->setPosition(bs.width / 2, bs.height / 2 - 20);
            fitWidth(detail, 490);
            item->addChild(detail, 1);
        }
        items.push_back(item);
        y -= bs.height + 20;
    }

    ScrollMenu* menu = ScrollMenu::createWithArray(items);
    const float viewH = std::min(H, kListMaxH);
    // A short list is moved up so that its top edge stays at 958: two rows give H 348 and a bottom
    // at 141 + 817 - 348 = 610.
    const Vec2 pos(kListX, H < kListMaxH ? kListBottom + kListMaxH - H : kListBottom);
    ScrollMenuView* view =
        ScrollMenuView::createList(menu, eng::Size(kListW, H), eng::Size(kListW, viewH), pos);
    addChild(view, 3, kTagList);
}

void OrderElementsLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    const int tag = popup::senderTag(sender);
    if (tag > 100) {
        pushElementsBtn(tag - kTagRow0);
    } else if (tag == kTagClose) {
        pushCloseBtn();
    }
}

void OrderElementsLayer::pushElementsBtn(int row) {
    const int code = TacticsRules::pickCode(elementsKbn, row, condList);
    if (onPick_) onPick_(code);
    removeFromParent();
}

void OrderElementsLayer::pushCloseBtn() {
    removeFromParent();
}
