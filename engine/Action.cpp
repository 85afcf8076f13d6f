// Actions and the action manager. Time is accumulated in double; an action is done once its
// elapsed time reaches its duration within kTimeTolerance, and the time past the end is carried
// into the next action of a sequence or the next round of a repeat.
#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Iterations a repeat may run within one step (a zero-length body could otherwise spin).
constexpr int kMaxRoundsPerStep = 10000;

// Blends in float because b - a may be negative, then rounds to the nearest with halves away from
// zero: 0 to 255 at t 0.5 is 127.5 and gives 128.
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    float v = float(a) + (float(b) - float(a)) * t;
    return uint8_t(std::clamp(std::lround(v), 0l, 255l));
}

uint8_t clamp8(float v) {
    return uint8_t(std::clamp(std::lround(v), 0l, 255l));
}

// A time between 0 and 1 from any float (NaN counts as 0).
float clampUnit(float t) {
    // NaN fails the first comparison and falls to 0. So does the slightly negative time that a
    // carried overshoot can produce.
    return t > 0 ? (t < 1 ? t : 1) : 0;
}

}  // namespace

// --- bases ---

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// Stores the length and returns true in every case, so a bad duration does not make a factory
// fail: the action then finishes on its first step.
bool ActionInterval::initWithDuration(float d) {
    if (!std::isfinite(d) || d < 0) {
        logOnce("action-duration-invalid", "Action: duration %g is not a time; 0 used", double(d));
        d = 0;
    }
    duration_ = d;
    return true;
}

void ActionInterval::step(float dt) {
    firstTick_ = false;
    elapsed_ += double(dt);
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    // Within the tolerance the ratio may still be just under 1, for example 0.99995 of 1 second;
    // forcing 1 makes the last update land exactly on the end value.
    if (isDone()) t = 1.0;
    update(clampUnit(float(t)));
}

// firstTick_ keeps a zero-length action from counting as done before it has been stepped once, so
// its end state still gets applied.
bool ActionInterval::isDone() const {
    return !firstTick_ && elapsed_ >= double(duration_) - kTimeTolerance;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    stepDt_ = 0;
}

void ActionInstant::step(float dt) {
    // Both fields are set before update() because a callback may restart this very action:
    // startWithTarget() clears done_, and setting it afterwards would end the new run unstepped.
    stepDt_ = dt;
    done_ = true;
    update(1);
}

// --- moves ---

MoveTo* MoveTo::create(float d, const Vec2& pos) {
    return makeRef<MoveTo>(d, pos);
}

bool MoveTo::init(float d, const Vec2& pos) {
    end_ = pos;
    return initWithDuration(d);
}

void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = prevPos_ = t->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Takes end_ itself at the end, since start_ + delta_ can miss it by a float rounding. The
    // position is absolute, so moves made by others during the run are overwritten.
    target_->setPosition(t >= 1 ? end_ : start_ + delta_ * t);
    prevPos_ = target_->getPosition();
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    return makeRef<MoveBy>(d, delta);
}

bool MoveBy::init(float d, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(d);
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = prev_ = t->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made by others since the last step shift the path (moves add up).
    start_ += target_->getPosition() - prev_;
    // With delta_ 100 from 0, halfway puts the node at 50; if something else then moves it to 60,
    // start_ becomes 10 and the run ends at 110.
    target_->setPosition(start_ + delta_ * t);
    // Read back from the node, so that the next step sees a difference only if something else
    // moved it.
    prev_ = target_->getPosition();
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, Vec2(-delta_.x, -delta_.y));
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    return makeRef<JumpBy>(d, delta, height, jumps);
}

bool JumpBy::init(float d, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = std::isfinite(height) ? height : 0;
    jumps_ = std::max(0, jumps);
    return initWithDuration(d);
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = prev_ = t->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) is 0 at take-off and
    // landing and 1 in the middle. With 2 jumps and height 50, t 0.25 gives frac 0.5 and adds 50,
    // while t 0.5 and t 1 give frac 0, so the node is back on the straight line.
    float frac = std::fmod(t * float(jumps_), 1.0f);
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    start_ += target_->getPosition() - prev_;
    target_->setPosition(start_ + Vec2(delta_.x * t, y));
    prev_ = target_->getPosition();
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(duration_, delta_, height_, jumps_);
}

// init() stores pos as delta_, which has no meaning yet; startWithTarget() replaces it with the
// real offset once the start is known.
JumpTo* JumpTo::create(float d, const Vec2& pos, float height, int jumps) {
    JumpTo* a = makeRef<JumpTo>(d, pos, height, jumps);
    if (a) a->endPos_ = pos;
    return a;
}

void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    delta_ = endPos_ - start_;
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(duration_, endPos_, height_, jumps_);
}

namespace {

float bezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& c) {
    return makeRef<BezierBy>(d, c);
}

bool BezierBy::init(float d, const BezierConfig& c) {
    config_ = c;
    return initWithDuration(d);
}

void BezierBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = prev_ = t->getPosition();
}

// The curve is worked out relative to the start, hence the leading 0 in both calls, and then added
// to start_, which absorbs moves by others as in MoveBy.
void BezierBy::update(float t) {
    if (!target_) return;
    const BezierConfig& c = config_;
    float x = bezier(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t);
    float y = bezier(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t);
    start_ += target_->getPosition() - prev_;
    target_->setPosition(start_ + Vec2(x, y));
    prev_ = target_->getPosition();
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(duration_, config_);
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) {
    BezierTo* a = makeRef<BezierTo>(d, c);
    if (a) a->toConfig_ = c;
    return a;
}

void BezierTo::startWithTarget(Node* t) {
    BezierBy::startWithTarget(t);
    config_.controlPoint1 = toConfig_.controlPoint1 - start_;
    config_.controlPoint2 = toConfig_.controlPoint2 - start_;
    config_.endPosition = toConfig_.endPosition - start_;
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(duration_, toConfig_);
}

// --- opacity and colour ---

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    return makeRef<FadeTo>(d, opacity);
}

bool FadeTo::init(float d, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(d);
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerp8(from_, to_, t));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

// Does not set the opacity to 0 first: a node at 100 fades from 100 to 255, and one already at 255
// shows no change.
FadeIn* FadeIn::create(float d) {
    return makeRef<FadeIn>(d, uint8_t(255));
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

FadeOut* FadeOut::create(float d) {
    return makeRef<FadeOut>(d, uint8_t(0));
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    return makeRef<TintTo>(d, r, g, b);
}

bool TintTo::init(float d, uint8_t r, uint8_t g, uint8_t b) {
    to_ = Color3B(r, g, b);
    return initWithDuration(d);
}

void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)));
}

TintTo* TintTo::clone() const {
    return TintTo::create(duration_, to_.r, to_.g, to_.b);
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    return makeRef<TintBy>(d, dr, dg, db);
}

bool TintBy::init(float d, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(d);
}

void TintBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    const Color3B& c = t->getColor();
    fr_ = c.r;
    fg_ = c.g;
    fb_ = c.b;
}

// Works from the colour stored at the start and not from the node's current, already clamped one.
// With 200 and a change of 100, t 0.5 gives 250 and t 1 is held at 255.
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(clamp8(fr_ + dr_ * t), clamp8(fg_ + dg_ * t), clamp8(fb_ + db_ * t)));
}

TintBy* TintBy::clone() const {
    return TintBy::create(duration_, dr_, dg_, db_);
}

// --- scale and rotation ---

ScaleTo* ScaleTo::create(float d, float s) {
    return makeRef<ScaleTo>(d, s, s);
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return makeRef<ScaleTo>(d, sx, sy);
}

bool ScaleTo::init(float d, float sx, float sy) {
    sx1_ = sx;
    sy1_ = sy;
    return initWithDuration(d);
}

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    sx0_ = t->getScaleX();
    sy0_ = t->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(sx0_ + (sx1_ - sx0_) * t, sy0_ + (sy1_ - sy0_) * t);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, sx1_, sy1_);
}

ScaleBy* ScaleBy::create(float d, float s) {
    return create(d, s, s);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    ScaleBy* a = makeRef<ScaleBy>(d, sx, sy);
    if (a) {
        a->fx_ = sx;
        a->fy_ = sy;
    }
    return a;
}

void ScaleBy::startWithTarget(Node* t) {
    ScaleTo::startWithTarget(t);
    // The end scale is the current scale times the factor, worked out afresh on each start: factor
    // 2 takes 0.5 to 1, and a second round takes 1 to 2.
    sx1_ = sx0_ * fx_;
    sy1_ = sy0_ * fy_;
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, fx_, fy_);
}

RotateTo* RotateTo::create(float d, float degrees) {
    return makeRef<RotateTo>(d, degrees);
}

bool RotateTo::init(float d, float degrees) {
    to_ = degrees;
    return initWithDuration(d);
}

void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // The short way round.
    from_ = std::fmod(t->getRotation(), 360.f);
    // From 350 to 10 the raw difference is -340, which becomes 20, so the node turns forward and
    // ends at 370, the same angle as 10. One correction is enough while to_ lies between -180 and
    // 180, because from_ is inside -360 to 360.
    diff_ = to_ - from_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(from_ + diff_ * t);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration_, to_);
}

RotateBy* RotateBy::create(float d, float degrees) {
    return makeRef<RotateBy>(d, degrees);
}

bool RotateBy::init(float d, float degrees) {
    by_ = degrees;
    return initWithDuration(d);
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + by_ * t);
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, by_);
}

DelayTime* DelayTime::create(float d) {
    return makeRef<DelayTime>(d);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

// --- composites ---
// A composite driven through update(t) (inside an ease) seeks forward to that time by stepping.

namespace {

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(v.size());
    for (const auto& a : v) out.push_back(a->clone());
    return out;
}

}  // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeRef<Sequence>(actions);
}

// Null entries are skipped, so an optional step can be passed as null. An empty list is valid: the
// total is 0 and the first step ends it.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        total += a->getDuration();
    }
    return initWithDuration(float(total));
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    currentStarted_ = false;
    done_ = false;
}

// Runs as many children as fit into dt. With two of 0.5 seconds and a step of 0.6, the first ends
// with 0.1 left over, and the second starts and gets that 0.1 in the same call.
void Sequence::step(float dt) {
    firstTick_ = false;
    elapsed_ += double(dt);
    // Remembers which run this is: a child's callback may stop or restart the whole sequence,
    // after which the fields belong to another run.
    const unsigned serial = runSerial_;
    double remaining = dt;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        a->step(float(remaining));
        if (!stillRunning(serial)) return;  // stopped or restarted from inside
        if (!a->isDone()) return;
        remaining = a->getOvershoot();
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
}

// Seeks to progress t by stepping the missing time; time already passed is not undone, so a
// smaller t than before has no effect. At t 1 a step of zero length is still made if children
// remain, which lets trailing instant actions run.
void Sequence::update(float t) {
    double d = double(clampUnit(t)) * duration_ - elapsed_;
    if (d > 0 || (t >= 1 && !done_)) step(float(std::max(d, 0.0)));
}

bool Sequence::isDone() const {
    return !firstTick_ && done_;
}

// Only the current child can be running: earlier ones were stopped as they finished and later ones
// have not started.
void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    return Sequence::create(clones(actions_));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeRef<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    for (auto& a : actions_) a->startWithTarget(t);
}

// Each child gets the whole dt and keeps its own clock. A finished child is stopped, which clears
// its target, and that empty target is the mark that it needs no more steps.
void Spawn::step(float dt) {
    firstTick_ = false;
    elapsed_ += double(dt);
    const unsigned serial = runSerial_;
    for (auto& a : actions_) {
        if (!a->getTarget()) continue;  // finished
        a->step(dt);
        if (!stillRunning(serial)) return;
        if (a->isDone()) a->stop();
    }
}

void Spawn::update(float t) {
    double d = double(clampUnit(t)) * duration_ - elapsed_;
    if (d > 0 || (t >= 1 && !isDone())) step(float(std::max(d, 0.0)));
}

bool Spawn::isDone() const {
    if (firstTick_) return false;
    for (const auto& a : actions_)
        if (a->getTarget()) return false;
    return true;
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    return Spawn::create(clones(actions_));
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeRef<Repeat>(action, times);
}

// A null action makes init() fail. times may be 0: then the inner action is not started and the
// first step ends the repeat.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return false;
    }
    inner_.reset(action);
    times_ = times;
    return initWithDuration(float(double(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    count_ = 0;
    if (times_ > 0) inner_->startWithTarget(t);
}

// The inner action's overshoot feeds the next round. With a body of 0.25 seconds, 3 rounds and a
// step of 0.6, round one leaves 0.35, round two leaves 0.1, and round three starts with that 0.1.
void Repeat::step(float dt) {
    firstTick_ = false;
    elapsed_ += double(dt);
    if (count_ >= times_) return;
    const unsigned serial = runSerial_;
    inner_->step(dt);
    for (int round = 0; round < kMaxRoundsPerStep; ++round) {
        if (!stillRunning(serial) || !inner_->isDone()) return;
        double carry = inner_->getOvershoot();
        inner_->stop();
        if (++count_ >= times_) return;
        inner_->startWithTarget(target_);
        inner_->step(float(carry));
    }
}

void Repeat::update(float t) {
    double d = double(clampUnit(t)) * duration_ - elapsed_;
    if (d > 0 || (t >= 1 && !isDone())) step(float(std::max(d, 0.0)));
}

bool Repeat::isDone() const {
    return !firstTick_ && count_ >= times_;
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner_->clone(), times_);
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return makeRef<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: null action");
        return false;
    }
    inner_.reset(action);
    return true;
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}

void RepeatForever::step(float dt) {
    const unsigned serial = runSerial_;
    inner_->step(dt);
    const double d = inner_->getDuration();
    for (int round = 0; round < kMaxRoundsPerStep; ++round) {
        if (!stillRunning(serial) || !inner_->isDone()) return;
        double carry = inner_->getOvershoot();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (d <= kTimeTolerance) return;  // a body without length runs once a frame
        // Whole rounds inside a long step are dropped: with d 0.1 and a carry of 0.35, only about
        // 0.05 goes into the next round, and callbacks in the dropped rounds do not run.
        if (carry > d) carry = std::fmod(carry, d);
        inner_->step(float(carry));
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner_->clone());
}

EaseRate* EaseRate::create(FiniteTimeAction* inner, Kind kind, float rate) {
    return makeRef<EaseRate>(inner, kind, rate);
}

// A rate that is zero, negative or not finite becomes 1, which makes In, Out and InOut linear.
bool EaseRate::init(FiniteTimeAction* inner, Kind kind, float rate) {
    if (!inner) {
        log("EaseRate: null action");
        return false;
    }
    inner_.reset(inner);
    kind_ = kind;
    rate_ = std::isfinite(rate) && rate > 0 ? rate : 1;
    return initWithDuration(inner->getDuration());
}

void EaseRate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}

// Bends t and passes it straight to the inner update(). The inner action is started and stopped by
// this object but not stepped by it, so this object's clock decides when the ease is over. With
// rate 2 and t 0.5, In gives 0.25 and Out about 0.71.
void EaseRate::update(float t) {
    float e = t;
    switch (kind_) {
        case Kind::In:
            e = std::pow(t, rate_);
            break;
        case Kind::Out:
            e = std::pow(t, 1 / rate_);
            break;
        case Kind::InOut: {
            float u = t * 2;
            e = u < 1 ? 0.5f * std::pow(u, rate_) : 1 - 0.5f * std::pow(2 - u, rate_);
            break;
        }
        case Kind::SineIn:
            e = 1 - std::cos(t * kPi / 2);
            break;
        case Kind::SineOut:
            e = std::sin(t * kPi / 2);
            break;
        case Kind::SineInOut:
            e = -0.5f * (std::cos(kPi * t) - 1);
            break;
    }
    // Pins both ends, since pow, sin and cos may miss 0 or 1 by a rounding, and a composite inside
    // waits for exactly 1 to finish.
    if (t >= 1) e = 1;
    if (t <= 0) e = 0;
    inner_->update(clampUnit(e));
}

void EaseRate::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

EaseRate* EaseRate::clone() const {
    return EaseRate::create(inner_->clone(), kind_, rate_);
}

Animate* Animate::create(Animation* animation) {
    return makeRef<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        log("Animate: null animation");
        return false;
    }
    anim_.reset(animation);
    double loops = std::max(1u, animation->getLoops());
    return initWithDuration(
        float(double(animation->getFrames().size()) * animation->getDelayPerUnit() * loops));
}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    lastFrame_ = -1;
    original_.reset();
    auto* s = dynamic_cast<Sprite*>(t);
    // The picture to restore is built from the texture and rectangle the sprite shows now; without
    // a Sprite or a texture nothing is kept and stop() restores nothing.
    if (s && anim_->getRestoreOriginalFrame() && s->getTexture())
        original_.reset(SpriteFrame::createWithTexture(s->getTexture(), s->getTextureRect()));
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    const auto& frames = anim_->getFrames();
    if (!s || frames.empty()) return;
    const int n = int(frames.size());
    const int total = n * int(std::max(1u, anim_->getLoops()));
    // With 4 frames and 2 loops, t 0.6 gives int(4.8) = 4, which the modulo below maps to frame 0.
    // At t 1 the index would be 8, so it is held at 7, the last frame.
    int idx = std::min(total - 1, int(t * float(total)));
    if (idx == lastFrame_) return;
    lastFrame_ = idx;
    s->setSpriteFrame(frames[size_t(idx % n)].get());
}

// Restores the picture before the base call, which clears target_. This happens on a normal end as
// well as on removal, because stop() is called in both cases.
void Animate::stop() {
    if (auto* s = dynamic_cast<Sprite*>(target_); s && original_) s->setSpriteFrame(original_.get());
    original_.reset();
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    return Animate::create(anim_.get());
}

// --- instants ---

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeRef<CallFunc>(std::move(fn));
}

void CallFunc::update(float) {
    if (fn_) fn_();
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(fn_);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return makeRef<CallFuncN>(std::move(fn));
}

void CallFuncN::update(float) {
    if (fn_ && target_) fn_(target_);
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(fn_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeRef<RemoveSelf>(cleanup);
}

void RemoveSelf::update(float) {
    // Cleanup also stops the composite that contains this action; its step() notices through
    // stillRunning() and leaves its loop. Nothing here may use target_ after this call.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup_);
}

Show* Show::create() {
    return makeRef<Show>();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Show* Show::clone() const {
    return Show::create();
}

Hide* Hide::create() {
    return makeRef<Hide>();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Hide* Hide::clone() const {
    return Hide::create();
}

Place* Place::create(const Vec2& pos) {
    return makeRef<Place>(pos);
}

void Place::update(float) {
    if (target_) target_->setPosition(pos_);
}

Place* Place::clone() const {
    return Place::create(pos_);
}

// --- the action manager ---
// Removal only marks a slot; slots and targets are swept after the next update, so an action may
// stop itself, its target or anything else from inside its own step.

struct ActionManager::Entry {
    struct Slot {
        RefPtr<Action> action;
        uint64_t freshTick = 0;  // started during this tick: first step gets no time
        bool removed = false;
    };
    // Does not keep the node alive; the address also serves as the key in byTarget.
    Node* target = nullptr;
    std::vector<Slot> slots;
    size_t live = 0;
    bool paused = false;
    bool dead = false;  // everything removed; the target may be gone, never touch it
};

struct ActionManager::State {
    std::unordered_map<const Node*, Entry*> byTarget;
    // Starts at 1 so that a freshTick of 0 can mean that the slot is not fresh.
    uint64_t tick = 1;
    bool ticking = false;
    bool updating = false;
    bool dirty = false;
};

ActionManager::ActionManager() : state_(std::make_shared<State>()) {}

void ActionManager::beginFrameTick() {
    state_->ticking = true;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: null action or target ignored");
        return;
    }
    // A target means the action is running somewhere, perhaps as a child of a composite, and a
    // second start would reset its clock mid-run.
    if (action->getTarget()) {
        log("ActionManager: the action is already running; ignored");
        return;
    }
    State& st = *state_;
    Entry* e;
    auto it = st.byTarget.find(target);
    if (it == st.byTarget.end()) {
        entries_.push_back(std::make_shared<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        st.byTarget[target] = e;
    } else {
        // The paused argument counts only for a new or dead entry; a live one keeps its own pause
        // state.
        e = it->second;
        // All old slots are marked removed, so the entry can be used again under the same address,
        // even if that is now another node.
        if (e->dead) {
            e->dead = false;
            e->paused = paused;
        }
    }
    Entry::Slot slot;
    slot.action.reset(action);
    // After beginFrameTick() the slot is stamped with the current tick, so a first step in this
    // frame gets no time. Outside that span the first step gets the full dt.
    slot.freshTick = st.ticking ? st.tick : 0;
    e->slots.push_back(std::move(slot));
    ++e->live;
    action->startWithTarget(target);
}

// Looks only at slots, so a child of a Sequence or other composite is not found and keeps running;
// the composite itself has to be removed.
void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    auto it = state_->byTarget.find(action->getTarget());
    if (it == state_->byTarget.end()) return;
    Entry* e = it->second;
    for (auto& s : e->slots) {
        if (!s.removed && s.action.get() == action) {
            // Marked before stop(), so that a nested removal from inside stop() does not count it
            // down twice.
            s.removed = true;
            --e->live;
            state_->dirty = true;
            action->stop();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = state_->byTarget.find(target);
    if (it == state_->byTarget.end()) return;
    Entry* e = it->second;
    // Set before the first stop(): from now on update() does not touch the target, which may be
    // destroyed before the sweep.
    e->dead = true;
    state_->dirty = true;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].removed) continue;
        e->slots[i].removed = true;
        --e->live;
        Action* a = e->slots[i].action.get();
        if (a->getTarget()) a->stop();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (Action* a = getActionByTag(tag, target)) removeAction(a);
}

// Returns the first live match in the order of adding. kNoTag finds nothing, so untagged actions
// cannot be removed as a group by tag.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == kNoTag) return nullptr;
    auto it = state_->byTarget.find(target);
    if (it == state_->byTarget.end()) return nullptr;
    for (const auto& s : it->second->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = state_->byTarget.find(target);
    return it == state_->byTarget.end() ? 0 : it->second->live;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = state_->byTarget.find(target);
    if (it != state_->byTarget.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = state_->byTarget.find(target);
    if (it != state_->byTarget.end()) it->second->paused = false;
}

// Steps the live actions, then sweeps if something was removed. Both stepping loops read the size
// anew on each pass, so new entries, and slots added to the current or a later entry, are reached
// in this frame too.
void ActionManager::update(float dt) {
    State& st = *state_;
    st.updating = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();  // entries are heap objects: appends do not move them
        // dead is tested first, since the target of a dead entry may no longer exist when
        // isRunning() would be called.
        if (e->dead || e->live == 0 || e->paused || !e->target->isRunning()) continue;
        for (size_t j = 0; j < e->slots.size(); ++j) {
            if (e->slots[j].removed) continue;
            Action* a = e->slots[j].action.get();
            // A slot stamped in this frame gets 0. If it was paused or its turn had passed, the
            // tick has moved on by its first step and it gets the full dt.
            float d = e->slots[j].freshTick == st.tick ? 0.f : dt;
            e->slots[j].freshTick = 0;
            a->step(d);
            if (e->dead) break;
            auto& s = e->slots[j];  // the step may have added slots
            // removed is checked again because the step may have removed this very action, and
            // live must go down only once.
            if (!s.removed && a->isDone()) {
                s.removed = true;
                --e->live;
                st.dirty = true;
                a->stop();
            }
        }
    }
    st.updating = false;
    st.ticking = false;
    ++st.tick;
    if (!st.dirty) return;
    st.dirty = false;
    // Sweep in place; the released objects are destroyed only after the lists are consistent again.
    std::vector<RefPtr<Action>> graveyard;
    std::vector<std::shared_ptr<Entry>> dropped;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->live == 0) {
            // Actions are moved out, not released here: destroying one can free a callback and
            // whatever it captured, whose destructors may call this manager.
            for (auto& s : e->slots) graveyard.push_back(std::move(s.action));
            st.byTarget.erase(e->target);
            dropped.push_back(std::move(entries_[i]));
            continue;
        }
        auto& v = e->slots;
        // w is the write index. With slots A, removed, C, the C moves to index 1 and the list is
        // cut to 2, so the running order stays the same.
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (v[r].removed)
                graveyard.push_back(std::move(v[r].action));
            else if (w++ != r)
                v[w - 1] = std::move(v[r]);
        }
        v.resize(w);
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
    }
    entries_.resize(kept);
    dropped.clear();
    graveyard.clear();
}

void ActionManager::removeAll() {
    State& st = *state_;
    for (auto& ep : entries_) {
        Entry* e = ep.get();
        if (e->dead) continue;
        for (auto& s : e->slots) {
            if (s.removed) continue;
            s.removed = true;
            if (s.action->getTarget()) s.action->stop();
        }
        e->live = 0;
        e->dead = true;
    }
    std::vector<std::shared_ptr<Entry>> dropped;
    dropped.swap(entries_);
    st.byTarget.clear();
    st.dirty = false;
    st.ticking = false;
    dropped.clear();
}

}  // namespace eng
