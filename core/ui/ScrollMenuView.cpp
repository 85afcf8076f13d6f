/*
 * Puts a ScrollMenu and, for illustrated lists, a content node into one scrolling container, so
 * buttons and pictures move together. The view measures how far a touch travels and flags the menu
 * once it has become a drag; the menu reads that flag when the finger lifts.
 */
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

ScrollMenuView* ScrollMenuView::createList(ScrollMenu* menu, const eng::Size& contentSize,
                                           const eng::Size& viewSize, const eng::Vec2& pos) {
    if (!menu) return nullptr;
    // The size has to be set before create, because init takes the view's content size from the
    // menu.
    menu->setContentSize(contentSize);
    menu->setAnchorPoint(eng::Vec2(0, 0));
    menu->setPosition(0, 0);
    ScrollMenuView* view = create(menu);
    if (!view) return nullptr;
    view->setViewSize(viewSize);
    view->setPosition(pos);
    // This lines up the two top edges: content 1770 high in a view of 817 gives 817 - 1770 = -953.
    // Content shorter than the view gets a positive offset.
    view->setContentOffset(eng::Vec2(0, viewSize.height - contentSize.height));
    menu->setScrollViewPosition(pos);
    menu->setScrollViewContentSize(viewSize);
    return view;
}

bool ScrollMenuView::init(ScrollMenu* menu) {
    if (!menu) return false;
    if (!eng::ScrollView::init(menu->getContentSize(), nullptr)) return false;
    setContentSize(menu->getContentSize());
    // getMenu finds the menu again by this name.
    getContainer()->addChild(menu, 1, "menu");
    return true;
}

ScrollMenu* ScrollMenuView::getMenu() const {
    return getContainer() ? dynamic_cast<ScrollMenu*>(getContainer()->getChildByName("menu")) : nullptr;
}

ScrollMenuView* ScrollMenuView::createList(const std::vector<eng::MenuItem*>& buttons, eng::Node* content,
                                           const eng::Size& contentSize, const eng::Size& viewSize,
                                           const eng::Vec2& pos, int contentTag) {
    ScrollMenuView* view = createList(ScrollMenu::createWithArray(buttons), contentSize, viewSize, pos);
    if (!view) return nullptr;
    content->setContentSize(contentSize);
    view->getContainer()->addChild(content, 0, contentTag);
    return view;
}

eng::Node* ScrollMenuView::getContent(int contentTag) const {
    return getContainer() ? getContainer()->getChildByTag(contentTag) : nullptr;
}

eng::MenuItem* ScrollMenuView::getButton(int tag) const {
    ScrollMenu* menu = getMenu();
    return menu ? menu->getChildByTag<eng::MenuItem>(tag) : nullptr;
}

bool ScrollMenuView::onTouchBegan(eng::Touch* t) {
    touchStart_ = convertToNodeSpace(t->getLocation());
    return eng::ScrollView::onTouchBegan(t);
}

void ScrollMenuView::onTouchMoved(eng::Touch* t) {
    // A move of 3 by 4 is exactly 5 and still a press; 4 by 4 is about 5.7 and a drag. Moving back
    // does not clear the flag, which the menu resets when it next accepts a touch.
    if (touchStart_.distance(convertToNodeSpace(t->getLocation())) > kDragDistance)
        if (ScrollMenu* menu = getMenu()) menu->setMenuInMoving();
    eng::ScrollView::onTouchMoved(t);
}

void ScrollMenuView::onTouchEnded(eng::Touch* t) {
    eng::ScrollView::onTouchEnded(t);
}
