// The node tree: every visible thing of a scene is a Node.
#pragma once

#include <string>
#include <vector>

#include "Base.h"

namespace eng {

class Action;
class Renderer;
class Scene;
class TouchListener;

constexpr int kNoTag = -1;

// Draw state handed down the tree while a frame is drawn.
struct DrawState {
    Affine world;           // node space -> design space
    uint8_t opacity = 255;  // displayed opacity of the node being drawn
    Color3B color;          // displayed colour
};

class Node : public Ref {
public:
    static Node* create() { return makeRef<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZ);
    virtual void addChild(Node* child, int localZ, int tag);
    virtual void addChild(Node* child, int localZ, const std::string& name);
    Node* getChildByTag(int tag) const;  // first child with that tag, or null
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    const std::vector<Node*>& getChildren() const { return children_; }  // in draw order
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;  // the scene this node is in, or null
    // Removal: the node leaves the tree at once but stays allocated until the end of the
    // current frame, so removing a node (or its ancestor) inside its own callback is safe.
    // cleanup stops its actions, timers and updates (and those of its descendants).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZ);
    int getTag() const { return tag_; }
    void setTag(int tag);
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);

    // --- geometry (design points, origin bottom left, rotation in degrees clockwise) ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // When set, the node's origin (not its anchor) sits at its position.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; }  // scale x
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Flips mirror the node's own drawing (sprites and labels), not its children.
    virtual void setFlippedX(bool f) { flipX_ = f; }
    virtual void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // --- colour and opacity; cascading multiplies into the children's displayed values ---
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- transforms ---
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;  // to design space
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // Touch location (design space) in node space.
    Vec2 convertTouchToNodeSpace(const Vec2& touchDesign) const { return convertToNodeSpace(touchDesign); }
    Rect getBoundingBox() const;  // in the parent's space

    // --- lifetime ---
    virtual void onEnter();  // the node became part of the running scene
    virtual void onExit();
    virtual void cleanup();  // stops actions, timers, updates and touch listeners (recursive)
    bool isRunning() const { return running_; }

    // --- per-frame update and timers (run only while the node is running) ---
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // A timer: fn(dt) after delay, then every interval seconds, repeat+1 times in all
    // (repeat = kRepeatForever for no end). Keyed per node; rescheduling a key replaces it.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();  // timers and update

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- touch: a listener bound to this node, active while the node runs and is visible ---
    void addTouchListener(TouchListener* listener);
    void removeTouchListeners();

    // --- drawing ---
    // Draws this node only (children are drawn by visit). State holds the world transform.
    virtual void draw(Renderer& r, const DrawState& state) {
        (void)r;
        (void)state;
    }
    // Draws the subtree in z order (children with z < 0 before the node itself).
    virtual void visit(Renderer& r, const DrawState& parentState);
    void sortChildren();

    // User value for game code.
    void setUserInt(int v) { userInt_ = v; }
    int getUserInt() const { return userInt_; }

protected:
    void setParent(Node* p) { parent_ = p; }
    void insertChild(Node* child, int z);
    // This node's draw state (world transform, displayed opacity and colour) under its parent's.
    DrawState childState(const DrawState& parentState) const;
    // Children with z < 0, then draw(), then the other children; state is this node's own.
    void visitInOrder(Renderer& r, const DrawState& state);

    std::vector<Node*> children_;
    std::vector<int> childTags_;  // the children's tags in the same order: a lookup reads no node
    Node* parent_ = nullptr;
    int tag_ = kNoTag;
    std::string name_;
    int localZ_ = 0;
    unsigned orderOfArrival_ = 0;
    bool reorderDirty_ = false;
    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool flipX_ = false, flipY_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    bool running_ = false;
    int userInt_ = 0;
    std::vector<TouchListener*> touchListeners_;

private:
    friend class TouchDispatcher;
    void detachChild(size_t index, bool cleanup);
};

constexpr unsigned kRepeatForever = 0xffffffffu - 1;

class Scene : public Node {
public:
    static Scene* create() { return makeRef<Scene>(); }
    bool init() override;  // content size = design size, anchor (0.5, 0.5), ignore anchor
};

class Layer : public Node {
public:
    static Layer* create() { return makeRef<Layer>(); }
    bool init() override;  // content size = design size, ignore anchor
};

// A filled rectangle (colour and opacity of its own).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& c) { return makeRef<LayerColor>(c); }
    static LayerColor* create(const Color4B& c, float w, float h) { return makeRef<LayerColor>(c, w, h); }
    bool init() override { return init(Color4B(0, 0, 0, 0)); }
    bool init(const Color4B& c);  // full design size
    bool init(const Color4B& c, float w, float h);
    void draw(Renderer& r, const DrawState& state) override;
    void setBlendMode(BlendMode m) { blend_ = m; }

private:
    BlendMode blend_ = BlendMode::Normal;
};

// Clips its children to its clipping region (node space; the content size while no region is set).
class ClippingRectNode : public Node {
public:
    static ClippingRectNode* create(const Rect& clip) { return makeRef<ClippingRectNode>(clip); }
    bool init() override { return true; }
    bool init(const Rect& clip) {
        clip_ = clip;
        return true;
    }
    void setClippingRegion(const Rect& r) { clip_ = r; }
    const Rect& getClippingRegion() const { return clip_; }
    void visit(Renderer& r, const DrawState& parentState) override;

private:
    Rect clip_;
};

}  // namespace eng
