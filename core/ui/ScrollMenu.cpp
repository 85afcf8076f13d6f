#include "core/ui/ScrollMenu.h"

#include <algorithm>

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
    // The menu's own swallowing listener gives way to one that lets the scroll view see the touch.
    removeTouchListeners();
    auto* l = eng::TouchListener::create();
    l->setSwallowTouches(false);
    l->onTouchBegan = [this](eng::Touch* t) { return touchBegan(t); };
    l->onTouchMoved = [this](eng::Touch* t) { touchMoved(t); };
    l->onTouchEnded = [this](eng::Touch* t) { touchEnded(t); };
    l->onTouchCancelled = [this](eng::Touch* t) {
        if (t->id == activeTouch_) resetTouch();
    };
    listener_.reset(l);
    addTouchListener(l);
    return true;
}

void ScrollMenu::onEnter() {
    // Not Menu::onEnter: that would bring back the menu's own swallowing listener.
    eng::Layer::onEnter();
    // A cleanup drops touch listeners; a list that is shown again gets its own back.
    if (listener_ && !listener_->getNode()) addTouchListener(listener_.get());
}

void ScrollMenu::onExit() {
    resetTouch();
    eng::Menu::onExit();
}

bool ScrollMenu::isInWindow(const eng::Vec2& p) const {
    return !(p.x < windowPos_.x || p.x > windowPos_.x + windowSize_.width || p.y < windowPos_.y ||
             p.y > windowPos_.y + windowSize_.height);
}

bool ScrollMenu::hasItem(const eng::MenuItem* item) const {
    return item && std::find(children_.begin(), children_.end(), item) != children_.end();
}

bool ScrollMenu::hits(eng::MenuItem* item, const eng::Vec2& worldPt) {
    if (!item->isVisible() || !item->isEnabled()) return false;
    item->refreshSize();
    const eng::Size& s = item->getContentSize();
    return eng::Rect(0, 0, s.width, s.height).containsPoint(item->convertToNodeSpace(worldPt));
}

eng::MenuItem* ScrollMenu::itemAt(const eng::Vec2& worldPt) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<eng::MenuItem*>(*it);
        if (item && hits(item, worldPt)) return item;
    }
    return nullptr;
}

bool ScrollMenu::touchBegan(eng::Touch* t) {
    if (!isEnabled() || activeTouch_ != -1) return false;
    if (!isInWindow(t->getLocation())) return false;
    moving_ = false;
    eng::MenuItem* item = itemAt(t->getLocation());
    if (!item) return false;
    activeTouch_ = t->id;
    touchItem_ = selectedItem_ = item;
    item->selected();
    return true;
}

void ScrollMenu::touchMoved(eng::Touch* t) {
    if (t->id != activeTouch_) return;
    if (!hasItem(touchItem_)) {
        resetTouch();
        return;
    }
    bool inside = hits(touchItem_, t->getLocation());
    if (inside && !selectedItem_) {
        selectedItem_ = touchItem_;
        selectedItem_->selected();
    } else if (!inside && selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
}

void ScrollMenu::touchEnded(eng::Touch* t) {
    if (t->id != activeTouch_) return;
    eng::MenuItem* item = hasItem(touchItem_) ? touchItem_ : nullptr;
    const bool fire = !moving_ && isInWindow(t->getLocation());
    resetTouch();
    if (fire && item && hits(item, t->getLocation())) item->activate();
}

void ScrollMenu::resetTouch() {
    if (selectedItem_ && hasItem(selectedItem_)) selectedItem_->unselected();
    selectedItem_ = nullptr;
    touchItem_ = nullptr;
    activeTouch_ = -1;
}
