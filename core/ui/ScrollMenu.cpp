#include "core/ui/ScrollMenu.h"

ScrollMenu* ScrollMenu::createWithArray(const std::vector<eng::MenuItem*>& items) {
    auto* m = new ScrollMenu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool ScrollMenu::initWithArray(const std::vector<eng::MenuItem*>& items) {
    if (!eng::Menu::initWithArray(items)) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The scroll view under the list must see the touch too.
    setSwallowTouches(false);
    return true;
}

void ScrollMenu::onExit() {
    moving_ = false;
    eng::Menu::onExit();
}

bool ScrollMenu::isInWindow(const eng::Vec2& p) const {
    return !(p.x < windowPos_.x || p.x > windowPos_.x + windowSize_.width || p.y < windowPos_.y ||
             p.y > windowPos_.y + windowSize_.height);
}

bool ScrollMenu::onTouchBegan(eng::Touch* t) {
    if (activeTouchId() != -1 || !isInWindow(t->getLocation())) return false;
    moving_ = false;
    return eng::Menu::onTouchBegan(t);
}

void ScrollMenu::onTouchEnded(eng::Touch* t) {
    // A drag of the list, or a finger lifted outside the window, presses nothing.
    if (t->id == activeTouchId() && (moving_ || !isInWindow(t->getLocation()))) {
        cancelTouch();
        return;
    }
    eng::Menu::onTouchEnded(t);
}
