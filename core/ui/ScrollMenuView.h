// ScrollMenuView: the scroll view that hosts a ScrollMenu. A finger that moves more than 5 points
// from where it touched down marks the menu as moving, so the drag presses nothing.
#pragma once

#include "core/ui/ScrollMenu.h"

class ScrollMenuView : public eng::ScrollView {
public:
    // Movement beyond this distance (points) makes a touch a drag.
    static constexpr float kDragDistance = 5;

    // A view whose container has the menu's size and holds the menu (z 1, name "menu"). The view's
    // size starts as the menu's; the screen sets its own.
    static ScrollMenuView* create(ScrollMenu* menu);
    // A list: the menu holds contentSize at the origin; the view of viewSize sits at pos (in its
    // parent, which lies at the world origin), shows the top of the list, and tells the menu its window.
    static ScrollMenuView* createList(ScrollMenu* menu, const eng::Size& contentSize,
                                      const eng::Size& viewSize, const eng::Vec2& pos);
    using eng::ScrollView::init;
    bool init(ScrollMenu* menu);
    ScrollMenu* getMenu() const;

    // A list: the buttons in a scrolling menu and the pictures in content (both contentSize, in
    // the same coordinates, the content under the menu with contentTag), shown through a window of
    // viewSize at pos (world), scrolled to the top.
    static ScrollMenuView* createList(const std::vector<eng::MenuItem*>& buttons, eng::Node* content,
                                      const eng::Size& contentSize, const eng::Size& viewSize,
                                      const eng::Vec2& pos, int contentTag);
    // The content of a list, and its button with the tag (null when absent).
    eng::Node* getContent(int contentTag) const;
    eng::MenuItem* getButton(int tag) const;

    bool onTouchBegan(eng::Touch* t) override;
    void onTouchMoved(eng::Touch* t) override;
    void onTouchEnded(eng::Touch* t) override;

private:
    eng::Vec2 touchStart_;  // in view coordinates
};
