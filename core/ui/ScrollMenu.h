// ScrollMenu: a menu of buttons inside a scroll view (ScrollMenuView). A button outside the view's
// visible window does not react, and a finger that drags the list does not press the button it
// started on. Its touches are not swallowed, so the scroll view under it still scrolls.
#pragma once

#include "engine/Engine.h"

class ScrollMenu : public eng::Menu {
public:
    // A menu as large as the screen at its centre, holding the items with z = their index.
    static ScrollMenu* createWithArray(const std::vector<eng::MenuItem*>& items);
    bool initWithArray(const std::vector<eng::MenuItem*>& items);

    // The visible window of the scroll view in world coordinates: lower-left corner and size.
    void setScrollViewPosition(const eng::Vec2& p) { windowPos_ = p; }
    const eng::Vec2& getScrollViewPosition() const { return windowPos_; }
    void setScrollViewContentSize(const eng::Size& s) { windowSize_ = s; }
    const eng::Size& getScrollViewContentSize() const { return windowSize_; }
    // The list is being dragged: the touch under way will not press anything.
    void setMenuInMoving() { moving_ = true; }
    bool isMenuInMoving() const { return moving_; }
    // Edges count as inside.
    bool isInWindow(const eng::Vec2& worldPt) const;

    void onExit() override;

protected:
    bool onTouchBegan(eng::Touch* t) override;
    void onTouchEnded(eng::Touch* t) override;

private:
    eng::Vec2 windowPos_;
    eng::Size windowSize_;
    bool moving_ = false;
};
