#include "core/ui/ScrollMenuView.h"

ScrollMenuView* ScrollMenuView::create(ScrollMenu* menu) {
    auto* v = new ScrollMenuView();
    if (!v->init(menu)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool ScrollMenuView::init(ScrollMenu* menu) {
    if (!menu) return false;
    if (!eng::ScrollView::init(menu->getContentSize(), nullptr)) return false;
    setContentSize(menu->getContentSize());
    getContainer()->addChild(menu, 1, "menu");
    return true;
}

ScrollMenu* ScrollMenuView::getMenu() const {
    return getContainer() ? dynamic_cast<ScrollMenu*>(getContainer()->getChildByName("menu")) : nullptr;
}

bool ScrollMenuView::onTouchBegan(eng::Touch* t) {
    touchStart_ = convertToNodeSpace(t->getLocation());
    return eng::ScrollView::onTouchBegan(t);
}

void ScrollMenuView::onTouchMoved(eng::Touch* t) {
    if (touchStart_.distance(convertToNodeSpace(t->getLocation())) > kDragDistance)
        if (ScrollMenu* menu = getMenu()) menu->setMenuInMoving();
    eng::ScrollView::onTouchMoved(t);
}

void ScrollMenuView::onTouchEnded(eng::Touch* t) {
    eng::ScrollView::onTouchEnded(t);
}
