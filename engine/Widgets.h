// Widgets: edit box, scroll view, progress bar, particle system.
#pragma once

#include "Director.h"
#include "Label.h"

namespace eng {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) {}
};

// Single-line text input. A tap focuses it (SDL text input, IME included); Enter is the done key.
class EditBox : public Node {
public:
    enum class InputMode { Any, Numeric, Url };
    enum class ReturnType { Done };
    static EditBox* create(const Size& size, const std::string& backgroundFile);
    bool init() override { return true; }
    bool init(const Size& size, const std::string& backgroundFile);
    void setText(const std::string& t);  // cut to the maximum length
    const std::string& getText() const { return text_; }
    void setPlaceholder(const std::string& p);
    void setPlaceholderFontColor(const Color3B& c);
    void setFont(const std::string& file, float size);
    void setFontColor(const Color3B& c);
    void setMaxLength(int codePoints);  // <= 0: no limit
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode m) { mode_ = m; }
    void setPasswordMode(bool masked);  // shown as dots, never logged
    bool isPasswordMode() const { return masked_; }
    void setReturnType(ReturnType r) { (void)r; }
    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    // Input (from SDL or tests): inserts text at the end. Text holding a control character, or a
    // non-digit in Numeric mode, is refused whole; text longer than the room left is cut to fit
    // (nothing fits once the maximum is reached). Returns whether anything was inserted. The Url
    // mode only chooses a phone's keyboard and takes any text.
    bool insertText(const std::string& utf8);
    void deleteBackward();
    void beginEditing();
    void endEditing(bool returnKey);
    bool isEditing() const { return editing_; }
    static EditBox* focused();  // the box receiving text, or null
    void draw(Renderer& r, const DrawState& s) override;
    void onExit() override;

private:
    void refreshLabel();
    std::string text_, placeholder_;
    int maxLength_ = 0;
    InputMode mode_ = InputMode::Any;
    bool masked_ = false;
    bool editing_ = false;
    EditBoxDelegate* delegate_ = nullptr;
    Label* label_ = nullptr;
    Sprite* bg_ = nullptr;
    ClippingRectNode* clip_ = nullptr;
    std::string fontFile_;
    float fontSize_ = 0;
    Color3B fontColor_, placeholderColor_{128, 128, 128};
};

class ScrollView;
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

// Vertical scroll view without bounce: clips its container to the view size; dragging moves the
// container within [view height - content height, 0] on y (a content shorter than the view stays
// at the top). A touch that begins inside the view is claimed and swallowed; the content follows
// the finger's vertical movement and stops where it is released (no inertia).
class ScrollView : public Node {
public:
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override { return true; }
    bool init(const Size& viewSize, Node* container);  // container null: an empty node
    Node* getContainer() const { return container_; }
    void setContainer(Node* c);
    void setViewSize(const Size& s);
    const Size& getViewSize() const { return viewSize_; }
    // Content size is the container's content size (the node's own size, for bounding boxes and
    // hit tests through a Node*, is the view size).
    void setContentSize(const Size& s) override;
    const Size& getContentSize() const;
    void setContentOffset(const Vec2& offset);  // clamped
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void setTouchEnabled(bool e) { touchEnabled_ = e; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    bool isDragging() const { return dragging_; }  // a touch has moved the content
    void visit(Renderer& r, const DrawState& parentState) override;
    void onEnter() override;
    // Touch handling of the view's listener; a derived view may add its own steps and call these.
    virtual bool onTouchBegan(Touch* t);
    virtual void onTouchMoved(Touch* t);
    virtual void onTouchEnded(Touch* t);
    virtual void onTouchCancelled(Touch* t);

private:
    RefPtr<TouchListener> listener_;
    Node* container_ = nullptr;
    Size viewSize_;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    ScrollViewDelegate* delegate_ = nullptr;
};

// Progress bar over a sprite: horizontal (from either side, through midpoint and change rate) or
// radial (around the sprite's centre, clockwise from 12 o'clock; counter-clockwise when reversed).
// Drawn as triangles of the sprite's texture; the sprite's colour and opacity tint it.
class ProgressBar : public Node {
public:
    enum class Type { Bar, Radial };
    static ProgressBar* create(Sprite* sprite);
    bool init() override { return true; }
    bool init(Sprite* sprite);
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setPercentage(float p);  // clamped to [0, 100]
    float getPercentage() const { return percent_; }
    // Bar: midpoint (0,y) grows from the left, (1,y) from the right; change rate (1,0) horizontal.
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    void setBarChangeRate(const Vec2& r) { rate_ = r; }
    void setReverseDirection(bool r) { reverse_ = r; }
    Sprite* getSprite() const { return sprite_.get(); }
    void draw(Renderer& r, const DrawState& s) override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    float percent_ = 0;
    Vec2 midpoint_{0, 0.5f};
    Vec2 rate_{1, 0};
    bool reverse_ = false;
};

// Moves a progress bar from its percentage at the start to the given one.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float d, float percent);
    bool init(float d, float percent);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ProgressTo* clone() const override;

private:
    float from_ = 0, to_ = 0;
};

// Particles from a plist of our own keys: one dictionary, every key optional (default in
// brackets), unknown keys ignored (logged once). A missing or malformed file, one that holds none of
// these keys, or a key of the wrong type or out of range gives null and a log line.
//   "texture"            text: image of one particle, by name through the search paths
//                        [a built-in soft white dot]
//   "maxParticles"       integer 1..10000: particles alive at most [100]
//   "emissionRate"       real >= 0: particles emitted per second [maxParticles / life]
//   "duration"           real: seconds of emission; < 0 (e.g. -1) emits forever [-1]
//   "life"               real > 0: seconds a particle lives [1]
//   "lifeVariance"       real >= 0: life varies by up to +/- this [0]
//   "speed"              real: points per second at birth [100]
//   "speedVariance"      real >= 0 [0]
//   "angle"              real: direction of motion in degrees, 0 = right, 90 = up [90]
//   "angleVariance"      real >= 0 [0]
//   "gravityX", "gravityY"  reals: acceleration in points per second squared [0, 0]
//   "startSize"          real >= 0: side of a particle at birth, in points [16]
//   "endSize"            real >= 0: side at death, changing linearly [startSize]
//   "startColor"         array of 4 reals 0..1 (r, g, b, a) at birth [1, 1, 1, 1]
//   "endColor"           array of 4 reals 0..1 at death, changing linearly [1, 1, 1, 0]
//   "positionVarianceX", "positionVarianceY"  reals >= 0: birth point varies by up to +/- these
//                        around the node's origin [0, 0]
//   "additive"           boolean (or 0/1): additive blending [false]
// Particles move in the node's space (with the emitter). Once "duration" is over the system stops
// emitting; with auto-remove on it leaves its parent when its last particle has died.
// Particle motion uses the display random source only.
class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);  // null when the file is bad
    bool init() override { return true; }
    bool initWithFile(const std::string& plistFile);
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const;
    void update(float dt) override;
    void draw(Renderer& r, const DrawState& s) override;
    void onEnter() override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    bool autoRemove_ = false;
    bool active_ = true;
};

}  // namespace eng
