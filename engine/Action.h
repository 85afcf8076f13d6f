// Timed actions run on nodes. Durations are seconds; a node's actions advance once per frame by
// the frame's dt and stop when the node is cleaned up. Under fixed steps an action of duration d
// ends on the first frame at which the elapsed time reaches d (within 1e-4 s), exactly once.
#pragma once

#include "Sprite.h"

namespace eng {

// An action runs on one node at a time and can be started again after stop(). Its owner calls
// startWithTarget(), then step() until isDone(), then stop(); Sequence, Spawn and the repeats
// treat their children in the same order.
class Action : public Ref {
public:
    // Each start gets a new serial, which is how stillRunning() tells a restarted run from the one
    // it was asked about.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        ++runSerial_;
    }
    // Overrides that need the target must use it before calling this. A null target is also the
    // sign that the action is not running.
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;  // called once per frame by the action manager
    virtual bool isDone() const = 0;
    virtual Action* clone() const = 0;  // a fresh, unstarted copy (autoreleased)
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    // True while the run that began with serial is still going (not stopped or restarted from a
    // callback inside it).
    bool stillRunning(unsigned serial) const { return target_ && runSerial_ == serial; }
    // Not owned: whoever runs the action has to stop it before the node goes away.
    Node* target_ = nullptr;
    int tag_ = kNoTag;
    unsigned runSerial_ = 0;
};

// Time within which an action or timer counts as having reached its end (fixed steps of float dt).
constexpr double kTimeTolerance = 1e-4;

// Actions with a duration; update(t) gets t in [0, 1].
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    virtual void update(float t) = 0;
    FiniteTimeAction* clone() const override = 0;
    // Null means that no reverse exists; MoveBy supplies one. Sequence and Spawn skip null
    // entries, so passing such a result to them adds nothing.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    // Once done: the time stepped beyond the end (may be slightly negative within the tolerance),
    // carried into whatever runs next so that repeats and sequences do not drift.
    virtual double getOvershoot() const { return 0; }

protected:
    // In seconds; it stays 0 for instant actions, since they do not set it.
    float duration_ = 0;
};

// Keeps the clock for timed actions: step() adds dt, turns the total into progress and calls
// update(). Simple subclasses supply start values and update(), while the composites that run
// children by time replace step() as well.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return float(elapsed_); }
    // An action of 0.5 seconds that has been stepped to 0.6 returns 0.1, which its parent gives to
    // the next one.
    double getOvershoot() const override { return elapsed_ - duration_; }

protected:
    bool initWithDuration(float d);  // negative or NaN durations count as 0
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// Does its work in one update(1) on the first step and takes no time: the whole dt it was given
// comes back as overshoot.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    double getOvershoot() const override { return stepDt_; }

protected:
    bool done_ = false;
    double stepDt_ = 0;
};

// --- interval actions ---
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float d, const Vec2& pos);
    bool init(float d, const Vec2& pos);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    Vec2 start_, end_, delta_;
    Vec2 prevPos_;
};

// Adds an offset to wherever the node is when the run starts and tolerates other moves meanwhile,
// so two of them on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    bool init(float d, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    // prev_ is the position after the last update; any difference found later was made by someone
    // else and is added to start_.
    Vec2 delta_, start_, prev_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    bool init(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    JumpBy* clone() const override;

protected:
    Vec2 delta_, start_, prev_;
    float height_ = 0;
    int jumps_ = 1;
};

// Turns an absolute target into the relative jump of its base at each start.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& pos, float height, int jumps);
    void startWithTarget(Node* t) override;
    JumpTo* clone() const override;

private:
    Vec2 endPos_;
    friend class JumpBy;
};

// Offsets from the start for BezierBy, absolute positions for BezierTo.
struct BezierConfig {
    Vec2 controlPoint1, controlPoint2, endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& c);
    bool init(float d, const BezierConfig& c);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    BezierBy* clone() const override;

protected:
    BezierConfig config_;
    Vec2 start_, prev_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& c);
    void startWithTarget(Node* t) override;
    BezierTo* clone() const override;

private:
    BezierConfig toConfig_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool init(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t from_ = 0, to_ = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    bool init(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    Color3B from_, to_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    bool init(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintBy* clone() const override;

protected:
    // Signed changes, so a channel can go down as well as up; the sums are clamped only when a
    // colour is set.
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    int16_t fr_ = 0, fg_ = 0, fb_ = 0;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    bool init(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float sx0_ = 1, sy0_ = 1, sx1_ = 1, sy1_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    ScaleBy* clone() const override;

private:
    // The factors as given. The base's sx1_ and sy1_ are overwritten at each start, so clone() has
    // to use these.
    float fx_ = 1, fy_ = 1;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    bool init(float d, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    // diff_ is the signed turn, between -180 and 180 for targets in that range.
    float to_ = 0, from_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    bool init(float d, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateBy* clone() const override;

protected:
    float by_ = 0, from_ = 0;
};

// Only lets time pass, which in a Sequence puts off the next action.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    bool init(float d) { return initWithDuration(d); }
    void update(float) override {}
    DelayTime* clone() const override;
};

// Runs its children one after another. Each is started only when its turn comes, so it reads the
// state left by the one before.
class Sequence : public ActionInterval {
public:
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    Sequence* clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Equals the number of actions once all have run; currentStarted_ tells whether the one it
    // points to needs a stop().
    size_t current_ = 0;
    bool currentStarted_ = false;
    bool done_ = false;
};

// Runs its children side by side and ends when the last has finished, whatever the clock says.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    Spawn* clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    Repeat* clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    // count_ is the number of finished rounds; the repeat is over when it reaches times_.
    unsigned times_ = 1, count_ = 0;
};

// Derives from Action and not from FiniteTimeAction because it has no duration; the compiler
// therefore refuses it inside a Sequence, Spawn, Repeat or ease.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
};

// Eases the progress of an inner action: In (t^rate), Out (t^(1/rate)), InOut.
class EaseRate : public ActionInterval {
public:
    enum class Kind { In, Out, InOut, SineIn, SineOut, SineInOut };
    // rate is used by In, Out and InOut; the sine kinds ignore it.
    static EaseRate* create(FiniteTimeAction* inner, Kind kind, float rate = 2);
    bool init(FiniteTimeAction* inner, Kind kind, float rate);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    EaseRate* clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    Kind kind_ = Kind::In;
    float rate_ = 2;
};

// Frame animation on a Sprite target.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;

private:
    RefPtr<Animation> anim_;
    RefPtr<SpriteFrame> original_;
    // Index last shown, counted across all loops; -1 makes the first update set a frame even when
    // that is frame 0.
    int lastFrame_ = -1;
};

// --- instant actions ---
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn) {
        fn_ = std::move(fn);
        return true;
    }
    void update(float t) override;
    CallFunc* clone() const override;

private:
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn) {
        fn_ = std::move(fn);
        return true;
    }
    void update(float t) override;
    CallFuncN* clone() const override;

private:
    std::function<void(Node*)> fn_;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup) {
        cleanup_ = cleanup;
        return true;
    }
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    // With cleanup, the actions still running on the node are stopped too, so whatever follows
    // this one in a Sequence does not run.
    bool cleanup_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    bool init(const Vec2& pos) {
        pos_ = pos;
        return true;
    }
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 pos_;
};

// Runs every node's actions; the director steps it once per frame after the updates.
class ActionManager {
public:
    ActionManager();
    // The director calls this before the frame's updates: an action started from then on until the
    // end of update() takes its first step with no time, so its duration counts from this frame.
    void beginFrameTick();
    // Starts the action at once; its first step comes with an update(). Null arguments and an
    // action that is already running are logged and ignored.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // May be called from inside a step, also for the node being stepped. It has to come before the
    // node is destroyed, because the manager holds only the node's address.
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Goes through nodes in the order they were first given an action, and through each node's
    // actions in the order of adding. Paused nodes and nodes that are not running are passed over
    // and keep their actions.
    void update(float dt);
    void removeAll();

private:
    struct Entry;
    // Held by pointer so that an entry stays at its address while update() works on it and the
    // list grows.
    std::vector<std::shared_ptr<Entry>> entries_;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace eng
