// Vertical scroll view without bounce.
//
// The container is a child whose origin sits at the content offset; the offset's y stays within
// [view height - content height, 0] (the top of a short content stays at the top of the view) and
// its x within [view width - content width, 0]. A touch that begins inside the view is claimed
// (and swallowed, so nothing below the view sees it); moving it drags the content by the finger's
// vertical movement, clamped at both ends. Releasing stops the content where it is (no inertia).
// Drawing is clipped to the view rectangle.
#include <algorithm>

#include "Widgets.h"

namespace eng {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return makeRef<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    setAnchorPoint(Vec2(0, 0));
    viewSize_ = viewSize;
    Node::setContentSize(viewSize);
    setContainer(container);

    auto* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    l->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    l->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    l->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    listener_.reset(l);
    addTouchListener(l);
    return true;
}

void ScrollView::setContainer(Node* c) {
    if (!c) c = Node::create();
    if (c == container_) return;
    if (container_) removeChild(container_, true);
    container_ = c;
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(Vec2(0, 0));
    addChild(container_);
    setContentOffset(Vec2(0, 0));
}

void ScrollView::setViewSize(const Size& s) {
    viewSize_ = s;
    Node::setContentSize(s);
    setContentOffset(getContentOffset());
}

void ScrollView::setContentSize(const Size& s) {
    if (!container_) return;  // still being made
    container_->setContentSize(s);
    setContentOffset(getContentOffset());
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : contentSize_;
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2(0, 0);
    const Size& cs = container_->getContentSize();
    return Vec2(std::min(0.0f, viewSize_.width - cs.width * container_->getScaleX()),
                viewSize_.height - cs.height * container_->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, 0);
}

void ScrollView::setContentOffset(const Vec2& offset) {
    if (!container_) return;
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 o(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
    if (o == container_->getPosition()) return;
    container_->setPosition(o);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2(0, 0);
}

bool ScrollView::onTouchBegan(Touch* t) {
    if (!touchEnabled_ || !container_) return false;
    Vec2 p = convertToNodeSpace(t->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p)) return false;
    dragging_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* t) {
    if (!touchEnabled_ || !container_) return;
    float dy = convertToNodeSpace(t->getLocation()).y - convertToNodeSpace(t->getPreviousLocation()).y;
    if (dy == 0) return;
    dragging_ = true;
    Vec2 o = getContentOffset();
    setContentOffset(Vec2(o.x, o.y + dy));
}

void ScrollView::onTouchEnded(Touch*) {
    dragging_ = false;
}

void ScrollView::onTouchCancelled(Touch*) {
    dragging_ = false;
}

void ScrollView::visit(Renderer& r, const DrawState& parentState) {
    if (!visible_) return;
    Affine world = parentState.world * getNodeToParentTransform();
    r.pushClip(applyToRect(world, Rect(0, 0, viewSize_.width, viewSize_.height)));
    Node::visit(r, parentState);
    r.popClip();
}

void ScrollView::onEnter() {
    Node::onEnter();
    // A cleanup (removal with cleanup, a scene change) drops touch listeners: bring ours back.
    if (listener_ &&
        std::find(touchListeners_.begin(), touchListeners_.end(), listener_.get()) == touchListeners_.end())
        addTouchListener(listener_.get());
    setContentOffset(getContentOffset());
}

}  // namespace eng
