// The node tree: children in z order, geometry, cascading colour, lifetime and drawing order.
#include <algorithm>

#include "engine/Director.h"

namespace eng {

namespace {

// Order of arrival: among children of equal z, the one added (or reordered) later draws later.
unsigned g_arrival = 0;

// False for NaN as well as for infinities. The setters below test with this before storing,
// because one bad coordinate would spread through the transform of the node and its whole subtree.
bool finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Multiplies two channels as fractions of 255, rounding to the nearest step: 100 and 150 give
// (15000 + 127) / 255 = 59. 255 leaves the other value unchanged and 0 gives 0, so a chain of
// opaque white parents loses nothing.
uint8_t mul8(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * b + 127) / 255);
}

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

// Children may outlive this node through references held elsewhere, so each back pointer is
// cleared before the tree's reference is released. No onExit or cleanup runs on the children here.
Node::~Node() {
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    childTags_.clear();
    // A node dropped without cleanup must not stay in the frame's lists.
    Director* d = Director::get();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    if (!touchListeners_.empty()) d->getTouchDispatcher()->removeListenersForNode(this);
}

// --- tree ---

void Node::addChild(Node* child) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    // Keeps the z the child already has and goes through the virtual two-argument overload, so a
    // subclass that overrides that one sees this call too.
    addChild(child, child->localZ_);
}

void Node::addChild(Node* child, int localZ) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the node already has a parent; ignored");
        return;
    }
    // The walk starts at this node itself, so adding a node to itself is refused along with adding
    // an ancestor. A cycle would make every walk up parent_ endless.
    for (Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: a node cannot become its own descendant; ignored");
            return;
        }
    }
    // The tree owns one reference per child; detachChild and removeAllChildrenWithCleanup hand it
    // to the autorelease pool, and the destructor releases it.
    child->retain();
    child->parent_ = this;
    insertChild(child, localZ);
    // Runs last, so the child's onEnter already finds its parent and its place among the siblings.
    // Under a parent that is not running the child waits for Node::onEnter to reach it.
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(Node* child, int localZ, int tag) {
    addChild(child, localZ);
    // The add may have been refused, so the tag is set only if the child belongs here. A node that
    // was already a child of this one keeps its z but still takes the new tag.
    if (child && child->parent_ == this) child->setTag(tag);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    addChild(child, localZ);
    if (child && child->parent_ == this) child->name_ = name;
}

// Places the child behind all siblings of equal z: with z values -1, 0, 0, 5 a new 0 goes to index
// 3. This keeps children_ sorted at all times, which visitInOrder relies on. It takes no reference
// and sets no parent; callers see to that.
void Node::insertChild(Node* child, int z) {
    child->localZ_ = z;
    child->orderOfArrival_ = ++g_arrival;
    auto it = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Node* n) { return zz < n->localZ_; });
    // The tag goes in first because inserting into children_ invalidates the iterator from which
    // the index is computed. Both vectors must keep matching indices.
    childTags_.insert(childTags_.begin() + (it - children_.begin()), child->tag_);
    children_.insert(it, child);
}

void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZ_ != r->localZ_) return l->localZ_ < r->localZ_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    // The tags are rebuilt from the nodes, since the sort moved only the pointers.
    for (size_t i = 0; i < children_.size(); ++i) childTags_[i] = children_[i]->tag_;
    reorderDirty_ = false;
}

Node* Node::getChildByTag(int tag) const {
    // Untagged children all store kNoTag in childTags_, so without this test a search for it would
    // return an arbitrary untagged child.
    if (tag == kNoTag) return nullptr;
    auto it = std::find(childTags_.begin(), childTags_.end(), tag);
    return it == childTags_.end() ? nullptr : children_[size_t(it - childTags_.begin())];
}

void Node::setTag(int tag) {
    if (tag == tag_) return;
    tag_ = tag;
    if (!parent_) return;
    std::vector<Node*>& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // The parent holds a copy of the tag for its lookups, so it has to change too. The search can
    // miss while the node is being detached: it has then left the list but still has its parent_.
    if (it != siblings.end()) parent_->childTags_[size_t(it - siblings.begin())] = tag;
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes without a name hold an empty string and would otherwise match.
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root of a detached subtree need not be a Scene; the cast then gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Does the work for removeChild. The tree's reference keeps the child alive through its callbacks,
// and parent_ stays set until they have run, so onExit and cleanup can still reach the old parent.
// onExit comes before cleanup, so exit code still finds the node's actions, timers and listeners
// in place.
void Node::detachChild(size_t index, bool cleanupChild) {
    Node* c = children_[index];
    // Out of the list first, so that code run by onExit or cleanup sees the tree without it.
    children_.erase(children_.begin() + long(index));
    childTags_.erase(childTags_.begin() + long(index));
    if (c->running_) c->onExit();
    if (cleanupChild) c->cleanup();
    c->parent_ = nullptr;
    // The tree's reference goes to the pool: the node stays valid until the frame ends.
    c->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> kids;
    // Swapping empties the list before any callback runs. A child that removes itself or a sibling
    // from onExit is then not found and cannot be released twice, and children added by a callback
    // land in the fresh list and stay.
    kids.swap(children_);
    childTags_.clear();
    for (Node* c : kids) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->autorelease();
    }
}

// Moves the child without onExit, onEnter or a change of its reference count. Even with an
// unchanged z it gets a new arrival number and moves behind its equals, whereas setLocalZOrder
// returns early in that case.
void Node::reorderChild(Node* child, int localZ) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    childTags_.erase(childTags_.begin() + (it - children_.begin()));
    children_.erase(it);
    insertChild(child, localZ);
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZ_ = z;
}

// --- geometry ---

void Node::setPosition(const Vec2& p) {
    // One bad coordinate rejects the whole point, so x and y do not end up from different calls.
    if (!finite(p)) {
        logOnce("node-position-not-finite", "Node: position (%g, %g) is not a finite number; kept (%g, %g)",
                double(p.x), double(p.y), double(position_.x), double(position_.y));
        return;
    }
    position_ = p;
}

void Node::setAnchorPoint(const Vec2& a) {
    if (!finite(a)) {
        logOnce("node-anchor-not-finite", "Node: anchor point (%g, %g) is not a finite number; kept",
                double(a.x), double(a.y));
        return;
    }
    // The anchor is a fraction of the content size, not a point: (0.5, 0.5) is the centre. It is
    // not clamped, so values outside 0 to 1 place the pivot outside the node.
    anchor_ = a;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setContentSize(const Size& s) {
    if (!std::isfinite(s.width) || !std::isfinite(s.height)) {
        logOnce("node-size-not-finite", "Node: content size (%g, %g) is not a finite number; kept",
                double(s.width), double(s.height));
        return;
    }
    if (s.width < 0 || s.height < 0) {
        logOnce("node-size-negative", "Node: negative content size (%g, %g) clamped to 0", double(s.width),
                double(s.height));
    }
    // Each side is clamped on its own: (-20, 50) is stored as (0, 50).
    contentSize_ = Size(std::max(0.f, s.width), std::max(0.f, s.height));
}

void Node::setScale(float s) {
    if (!std::isfinite(s)) {
        logOnce("node-scale-not-finite", "Node: scale %g is not a finite number; kept", double(s));
        return;
    }
    // Writes both fields directly, so overrides of setScaleX and setScaleY are not called here.
    // The two-argument overload does go through them, and there one bad factor leaves the other to
    // be applied.
    scaleX_ = scaleY_ = s;
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float s) {
    if (!std::isfinite(s)) {
        logOnce("node-scale-not-finite", "Node: scale %g is not a finite number; kept", double(s));
        return;
    }
    scaleX_ = s;
}

void Node::setScaleY(float s) {
    if (!std::isfinite(s)) {
        logOnce("node-scale-not-finite", "Node: scale %g is not a finite number; kept", double(s));
        return;
    }
    scaleY_ = s;
}

void Node::setRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        logOnce("node-rotation-not-finite", "Node: rotation %g is not a finite number; kept",
                double(degrees));
        return;
    }
    rotation_ = degrees;
}

// --- colour and opacity ---

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
}

// The parent's flag decides, not the node's own, and the recursion ends at the first parent that
// does not cascade. Opacity 128 under a parent displayed at 128 gives 64. childState applies the
// same rule while drawing.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return mul8(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

void Node::setColor(const Color3B& c) {
    color_ = c;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return Color3B(mul8(color_.r, p.r), mul8(color_.g, p.g), mul8(color_.b, p.b));
    }
    return color_;
}

// --- transforms ---

Affine Node::getNodeToParentTransform() const {
    // Identity values for the common unrotated node, which skips the trigonometry.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        float rad = rotation_ * kPi / 180.f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // Rotation and scale pivot on the anchor; with ignore-anchor the origin sits at the position.
    Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // Adding the anchor offset puts the origin at position_ while scale is 1 and rotation 0;
    // otherwise the node still turns and grows about its anchor.
    Vec2 at = ignoreAnchor_ ? position_ + ap : position_;
    Affine t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;  // clockwise in a y-up space
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor lands on the target point. For size 100 x 50, anchor (0.5, 0.5),
    // position (200, 100) and scale 2, ap is (50, 25) and the translation is (200 - 100, 100 - 50)
    // = (100, 50), so (50, 25) maps to (200, 100).
    t.tx = at.x - (t.a * ap.x + t.c * ap.y);
    t.ty = at.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last. Nothing is cached: the cost grows with depth, but a moved ancestor needs no
    // invalidation.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
    return applyToRect(getNodeToParentTransform(), Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- lifetime ---

void Node::onEnter() {
    // Set before the children are visited, so a child added by an onEnter is entered by addChild
    // at once; the test on running_ below then keeps it from being entered twice.
    running_ = true;
    // A copy: onEnter of a child may add or remove siblings.
    std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    // A copy again, as in onEnter. Its raw pointers stay valid when a callback removes a sibling,
    // because removal only autoreleases the node.
    std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

// Leaves the tree and running_ untouched. Since the touch listeners go as well, a node that is
// added again after a cleanup has to attach its own anew, as MessageOverlay does in onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    removeTouchListeners();
    std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this) c->cleanup();
}

// --- updates and timers ---

void Node::scheduleUpdate() {
    Director::get()->getScheduler()->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    Director::get()->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::get()->getScheduler()->schedule(std::move(fn), this, interval, repeat, delay, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, kRepeatForever, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A repeat of 0 means one call in all, after the delay, so the interval has no part in it.
    schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::get()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::get()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::get()->getScheduler()->unscheduleAllForTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    Director::get()->getActionManager()->addAction(action, this, false);
    return action;
}

void Node::stopAllActions() {
    Director::get()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The target test keeps a node from stopping an action that runs on another node.
    if (action && action->getTarget() == this) Director::get()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::get()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::get()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::get()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::get()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- touch ---

void Node::addTouchListener(TouchListener* listener) {
    Director::get()->getTouchDispatcher()->addListener(listener, this);
}

void Node::removeTouchListeners() {
    if (!touchListeners_.empty()) Director::get()->getTouchDispatcher()->removeListenersForNode(this);
}

// --- drawing ---

DrawState Node::childState(const DrawState& parentState) const {
    DrawState s;
    s.world = parentState.world * getNodeToParentTransform();
    // A root has no parent flag to ask and takes in the state passed to it, so an opacity given to
    // the top visit fades the whole tree.
    bool casO = parent_ ? parent_->cascadeOpacity_ : true;
    bool casC = parent_ ? parent_->cascadeColor_ : true;
    s.opacity = casO ? mul8(opacity_, parentState.opacity) : opacity_;
    if (casC) {
        const Color3B& p = parentState.color;
        s.color = Color3B(mul8(color_.r, p.r), mul8(color_.g, p.g), mul8(color_.b, p.b));
    } else {
        s.color = color_;
    }
    return s;
}

// Relies on children_ being sorted by z. With z values -2, -1, 0, 3 the first two are drawn, then
// the node itself, then the rest from the same index on.
void Node::visitInOrder(Renderer& r, const DrawState& state) {
    size_t i = 0;
    for (; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->localZ_ >= 0) break;
        c->visit(r, state);
    }
    draw(r, state);
    for (; i < children_.size(); ++i) children_[i]->visit(r, state);
}

void Node::visit(Renderer& r, const DrawState& parentState) {
    // Hides the whole subtree, since the children are reached only through visitInOrder.
    if (!visible_) return;
    visitInOrder(r, childState(parentState));
}

// --- node kinds ---

bool Scene::init() {
    Size d = Director::get()->getWinSize();
    setContentSize(d);
    anchor_ = Vec2(0.5f, 0.5f);
    // With the anchor ignored for placing, the scene's origin sits at its position, while scaling
    // and rotation still pivot on its centre.
    ignoreAnchor_ = true;
    return true;
}

bool Layer::init() {
    Size d = Director::get()->getWinSize();
    setContentSize(d);
    anchor_ = Vec2(0.5f, 0.5f);
    ignoreAnchor_ = true;
    return true;
}

bool LayerColor::init(const Color4B& c) {
    if (!Layer::init()) return false;
    color_ = Color3B(c.r, c.g, c.b);
    // The alpha becomes the node's opacity rather than part of its colour, so setOpacity later
    // replaces it.
    opacity_ = c.a;
    return true;
}

bool LayerColor::init(const Color4B& c, float w, float h) {
    if (!init(c)) return false;
    // Replaces the full design size set by the other init, and clamps negative sides to 0.
    setContentSize(Size(w, h));
    return true;
}

void LayerColor::draw(Renderer& r, const DrawState& state) {
    float w = contentSize_.width, h = contentSize_.height;
    if (state.opacity == 0 || w <= 0 || h <= 0) return;
    Color4B col(state.color, state.opacity);
    Vec2 p0 = state.world.apply(Vec2(0, 0)), p1 = state.world.apply(Vec2(w, 0));
    Vec2 p2 = state.world.apply(Vec2(w, h)), p3 = state.world.apply(Vec2(0, h));
    Vertex v[6];
    // Two triangles sharing the diagonal p0 to p2. The corners are transformed one by one, so a
    // rotated or scaled layer is drawn as such.
    const Vec2 pts[6] = {p0, p1, p2, p0, p2, p3};
    for (int i = 0; i < 6; ++i) {
        v[i].pos = pts[i];
        v[i].color = col;
    }
    r.drawTriangles(nullptr, v, 2, blend_);
}

void ClippingRectNode::visit(Renderer& r, const DrawState& parentState) {
    if (!visible_) return;
    DrawState st = childState(parentState);
    // A region counts as set once either side is positive; one with both sides 0 falls back to the
    // content size, read anew on each visit.
    bool hasClip = clip_.size.width > 0 || clip_.size.height > 0;
    Rect local = hasClip ? clip_ : Rect(0, 0, contentSize_.width, contentSize_.height);
    r.pushClip(applyToRect(st.world, local));
    // Runs between push and pop, so the clip covers the node's own draw as well as its children.
    // An invisible node has returned before the push, which keeps the two calls paired.
    visitInOrder(r, st);
    r.popClip();
}

}  // namespace eng
