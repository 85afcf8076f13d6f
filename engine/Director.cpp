// The director (frames, scenes), the scheduler, touch dispatch and the application object.
#include "engine/Director.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace eng {

// --- scheduler ---
// Entries removed while the lists are walked are only marked; they are swept after the walk.

struct Scheduler::Impl {
    // The target is a plain pointer without a reference, so a node must be unscheduled before it
    // dies; otherwise the walk in update() would call into a dead object.
    struct Update {
        Node* target;
        bool removed = false;
        bool paused = false;
    };
    // The timer is removed once fired exceeds repeat, so a repeat of 0 gives one firing and 2
    // gives three. elapsed counts towards delay until delayDone is set, and towards interval after
    // that.
    struct Timer {
        Node* target = nullptr;  // null: not bound to a node
        std::string key;
        std::function<void(float)> fn;
        double interval = 0, delay = 0;
        unsigned repeat = 0, fired = 0;
        double elapsed = 0;
        bool delayDone = false;
        bool removed = false;
        bool paused = false;
    };
    // Summary of what both lists hold for one node. It spares calls a walk over the lists, so the
    // flag and the count must match the entries not marked removed.
    struct TargetInfo {
        bool hasUpdate = false;
        unsigned timers = 0;
        bool paused = false;
    };

    std::vector<Update> updates;
    // Timers are separate heap objects, so the pointer update() holds stays valid when a callback
    // schedules more timers and the vector grows.
    std::vector<std::unique_ptr<Timer>> timers;
    std::unordered_map<const Node*, TargetInfo> targets;
    bool dirty = false;

    // Guards tasks alone. The lists above are used without a lock, so scheduling calls belong on
    // the thread that runs update(); other threads come in through performInMainThread().
    std::mutex taskMutex;
    std::deque<std::function<void()>> tasks;

    Timer* findTimer(const Node* target, const std::string& key) {
        for (auto& t : timers)
            if (!t->removed && t->target == target && t->key == key) return t.get();
        return nullptr;
    }

    void removeTimer(Timer* t) {
        t->removed = true;
        dirty = true;
        if (!t->target) return;
        auto it = targets.find(t->target);
        if (it != targets.end() && it->second.timers > 0) {
            --it->second.timers;
            dropIfEmpty(it);
        }
    }

    // A paused target keeps its entry even with nothing scheduled, or a timer added later would
    // start unpaused. The iterator may be invalid afterwards, so it must not be used again.
    void dropIfEmpty(std::unordered_map<const Node*, TargetInfo>::iterator it) {
        const TargetInfo& i = it->second;
        if (!i.hasUpdate && i.timers == 0 && !i.paused) targets.erase(it);
    }

    void sweep() {
        if (!dirty) return;
        // Cleared before the erasing, so a removal made by a destructor during this sweep sets it
        // again for the next one.
        dirty = false;
        updates.erase(
            std::remove_if(updates.begin(), updates.end(), [](const Update& u) { return u.removed; }),
            updates.end());
        std::vector<std::unique_ptr<Timer>> graveyard;
        // Kept timers slide down to slot w in their old order: with the second of three removed,
        // the third moves to slot 1 and the size becomes 2.
        size_t w = 0;
        for (size_t r = 0; r < timers.size(); ++r) {
            if (timers[r]->removed)
                graveyard.push_back(std::move(timers[r]));
            else
                timers[w++] = std::move(timers[r]);
        }
        timers.resize(w);
        graveyard.clear();  // callbacks' captures die here, with the lists consistent
    }
};

std::shared_ptr<Scheduler::Impl> Scheduler::makeImpl() {
    return std::make_shared<Impl>();
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    auto& info = impl_->targets[target];
    if (info.hasUpdate) return;
    info.hasUpdate = true;
    // The new entry takes over an earlier pause. Appending may reallocate the vector, which is why
    // update() works on a copy of an entry and not on a reference.
    impl_->updates.push_back({target, false, info.paused});
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end() || !it->second.hasUpdate) return;
    for (auto& u : impl_->updates) {
        if (!u.removed && u.target == target) {
            u.removed = true;
            impl_->dirty = true;
        }
    }
    it->second.hasUpdate = false;
    impl_->dropIfEmpty(it);
}

void Scheduler::schedule(std::function<void(float)> fn, Node* target, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    // This check comes before the replacement below, so an empty callback leaves an existing timer
    // with the same key in place.
    if (!fn) {
        log("Scheduler: empty callback for \"%s\" ignored", key.c_str());
        return;
    }
    if (!std::isfinite(interval) || interval < 0) {
        logOnce("timer-interval-invalid", "Scheduler: interval %g is not a time; 0 used", double(interval));
        interval = 0;
    }
    if (!std::isfinite(delay) || delay < 0) {
        logOnce("timer-delay-invalid", "Scheduler: delay %g is not a time; 0 used", double(delay));
        delay = 0;
    }
    // The same target and key replace the old timer, and its elapsed time and firing count start
    // over. This must precede the lookup in targets, because removing a target's last timer can
    // erase its entry.
    if (Impl::Timer* old = impl_->findTimer(target, key)) impl_->removeTimer(old);
    auto t = std::make_unique<Impl::Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    // With a delay of 0 the first firing waits one interval; with a positive delay it comes when
    // the delay ends, with no interval added.
    t->delayDone = delay <= 0;
    if (target) {
        auto& info = impl_->targets[target];
        ++info.timers;
        t->paused = info.paused;
    }
    impl_->timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    if (Impl::Timer* t = impl_->findTimer(target, key)) impl_->removeTimer(t);
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return impl_->findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target) return;
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end()) return;
    if (it->second.hasUpdate) {
        for (auto& u : impl_->updates)
            if (u.target == target) u.removed = true;
    }
    if (it->second.timers > 0) {
        for (auto& t : impl_->timers)
            if (t->target == target) t->removed = true;
    }
    // This forgets a pause too: what is scheduled for the node afterwards runs unless it is paused
    // again.
    impl_->targets.erase(it);
    impl_->dirty = true;
}

void Scheduler::pauseTarget(Node* target) {
    if (!target) return;
    // Creates the entry if there is none, so a node can be paused before anything is scheduled for
    // it.
    impl_->targets[target].paused = true;
    for (auto& u : impl_->updates)
        if (u.target == target) u.paused = true;
    for (auto& t : impl_->timers)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end()) return;
    it->second.paused = false;
    for (auto& u : impl_->updates)
        if (u.target == target) u.paused = false;
    for (auto& t : impl_->timers)
        if (t->target == target) t->paused = false;
    // Drops an entry that existed just to remember the pause.
    impl_->dropIfEmpty(it);
}

void Scheduler::performInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(impl_->taskMutex);
    impl_->tasks.push_back(std::move(fn));
}

void Scheduler::runMainThreadTasks() {
    std::deque<std::function<void()>> batch;
    {
        // The lock covers the swap and not the calls, so a task can itself call
        // performInMainThread() without a deadlock.
        std::lock_guard<std::mutex> lock(impl_->taskMutex);
        batch.swap(impl_->tasks);
    }
    // Tasks posted by these tasks wait for the next frame.
    for (auto& fn : batch) fn();
}

void Scheduler::update(float dt) {
    Impl& im = *impl_;
    // Entries added during the walk start with the next frame.
    const size_t nUpdates = im.updates.size();
    for (size_t i = 0; i < nUpdates; ++i) {
        // Read at its turn, so an entry that an earlier callback in this walk removed or paused is
        // skipped.
        Impl::Update u = im.updates[i];
        if (u.removed || u.paused || !u.target->isRunning()) continue;
        u.target->update(dt);
    }
    const size_t nTimers = im.timers.size();
    for (size_t i = 0; i < nTimers; ++i) {
        Impl::Timer* t = im.timers[i].get();
        // Skipped timers gain no elapsed time, so after a pause they go on from where they
        // stopped.
        if (t->removed || t->paused) continue;
        if (t->target && !t->target->isRunning()) continue;
        t->elapsed += double(dt);
        double passed;
        if (!t->delayDone) {
            if (t->elapsed < t->delay - kTimeTolerance) continue;
            t->delayDone = true;
            passed = t->elapsed;
            t->elapsed -= t->delay;
        } else {
            if (t->elapsed < t->interval - kTimeTolerance) continue;
            // With an interval of 0.1, reaching 0.12 fires with 0.12 and carries 0.02. Reaching
            // 0.25 fires once with 0.25, and the 0.15 left over is set to 0. An interval of 0
            // fires on every step.
            passed = t->elapsed;
            t->elapsed -= t->interval;
        }
        // Time past the firing point is carried; more than one interval behind is dropped
        // (a timer fires at most once a frame).
        if (t->elapsed >= t->interval) t->elapsed = 0;
        ++t->fired;
        // Removed before the call, so during its last firing isScheduled() is already false, and
        // the callback can schedule the same key again as a new timer.
        if (t->repeat != kRepeatForever && t->fired > t->repeat) im.removeTimer(t);
        t->fn(float(passed));  // the timer object lives until the sweep, even if removed meanwhile
    }
    im.sweep();
}

void Scheduler::removeAll() {
    Impl& im = *impl_;
    for (auto& u : im.updates) u.removed = true;
    for (auto& t : im.timers) t->removed = true;
    im.targets.clear();
    im.dirty = true;
    im.sweep();
    // Declared outside the locked block so that the dropped tasks are destroyed after the unlock;
    // a captured object whose destructor posts a task would otherwise deadlock.
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(im.taskMutex);
        tasks.swap(im.tasks);
    }
}

// --- touch ---

struct TouchDispatcher::Impl {
    // Holds the references that keep listeners alive, while the node's touchListeners_ gives
    // collect() their order. Both must change together.
    std::unordered_map<const Node*, std::vector<RefPtr<TouchListener>>> byNode;
    struct Active {
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimers;
    };
    // Holds just the touches that some listener claimed; moves and ends of other ids are ignored.
    std::map<int, Active> touches;

    static bool active(const TouchListener* l) {
        const Node* n = l->getNode();
        if (!n || !l->isEnabled() || !n->isRunning()) return false;
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }

    // Used for touches already claimed. Visibility is not asked here, so a node hidden in
    // mid-touch still gets the move, end or cancel.
    static bool live(const TouchListener* l) {
        return l->getNode() && l->isEnabled() && l->getNode()->isRunning();
    }

    // Listeners in draw order: children with z < 0, the node, the other children.
    static void collect(const Node* n, std::vector<TouchListener*>& out);
};

std::shared_ptr<TouchDispatcher::Impl> TouchDispatcher::makeImpl() {
    return std::make_shared<Impl>();
}

void TouchDispatcher::Impl::collect(const Node* n, std::vector<TouchListener*>& out) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z: for -1, 0 and 2, the first loop takes -1 and the
    // second takes the others after the node's own listeners.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], out);
    for (TouchListener* l : n->touchListeners_) out.push_back(l);
    for (; i < kids.size(); ++i) collect(kids[i], out);
}

void TouchDispatcher::addListener(TouchListener* l, Node* node) {
    if (!l || !node) {
        log("TouchDispatcher: null listener or node ignored");
        return;
    }
    if (l->node_) {
        log("TouchDispatcher: the listener is already bound to a node; ignored");
        return;
    }
    l->node_ = node;
    node->touchListeners_.push_back(l);
    impl_->byNode[node].emplace_back(l);
}

void TouchDispatcher::removeListener(TouchListener* l) {
    if (!l || !l->node_) return;
    // Erasing below can drop the last reference; this one keeps the listener alive until both
    // lists are consistent.
    RefPtr<TouchListener> keep(l);
    Node* node = l->node_;
    l->node_ = nullptr;
    auto& mine = node->touchListeners_;
    mine.erase(std::remove(mine.begin(), mine.end(), l), mine.end());
    auto it = impl_->byNode.find(node);
    if (it != impl_->byNode.end()) {
        auto& v = it->second;
        v.erase(
            std::remove_if(v.begin(), v.end(), [l](const RefPtr<TouchListener>& p) { return p.get() == l; }),
            v.end());
        if (v.empty()) impl_->byNode.erase(it);
    }
}

void TouchDispatcher::removeListenersForNode(Node* node) {
    if (!node) return;
    node->touchListeners_.clear();
    auto it = impl_->byNode.find(node);
    if (it == impl_->byNode.end()) return;
    // Moved out so that the references drop at return, after the map entry is gone and node_ is
    // cleared.
    std::vector<RefPtr<TouchListener>> gone = std::move(it->second);
    impl_->byNode.erase(it);
    for (auto& l : gone) l->node_ = nullptr;
}

void TouchDispatcher::touchBegan(int id, const Vec2& p) {
    if (impl_->touches.count(id)) touchCancelled(id);  // its end was lost
    Scene* scene = Director::get()->getRunningScene();
    if (!scene) return;
    std::vector<TouchListener*> order;
    Impl::collect(scene, order);
    // Top-most first; held for the walk, since callbacks may remove listeners.
    std::vector<RefPtr<TouchListener>> walk;
    walk.reserve(order.size());
    for (auto it = order.rbegin(); it != order.rend(); ++it) walk.emplace_back(*it);
    Touch touch;
    touch.id = id;
    touch.location = touch.startLocation = touch.previousLocation = p;
    std::vector<RefPtr<TouchListener>> claimers;
    for (auto& l : walk) {
        // Checked at its turn, since an earlier callback may have disabled this listener or hidden
        // its node.
        if (!l->onTouchBegan || !Impl::active(l.get())) continue;
        Touch t = touch;
        // A listener that declines the touch does not block those below it, even when it is set to
        // swallow.
        if (!l->onTouchBegan(&t)) continue;
        claimers.push_back(l);
        if (l->isSwallowTouches()) break;
    }
    if (claimers.empty()) return;
    auto& a = impl_->touches[id];
    a.touch = touch;
    a.claimers = std::move(claimers);
}

void TouchDispatcher::touchMoved(int id, const Vec2& p) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second.touch.previousLocation = it->second.touch.location;
    it->second.touch.location = p;
    // Copies, because a callback may end or cancel this touch, which erases the map entry.
    Touch touch = it->second.touch;
    std::vector<RefPtr<TouchListener>> claimers = it->second.claimers;
    for (auto& l : claimers) {
        if (!l->onTouchMoved || !Impl::live(l.get())) continue;
        Touch t = touch;
        l->onTouchMoved(&t);
    }
}

void TouchDispatcher::touchEnded(int id, const Vec2& p) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    Touch touch = it->second.touch;
    touch.previousLocation = touch.location;
    touch.location = p;
    std::vector<RefPtr<TouchListener>> claimers = std::move(it->second.claimers);
    // Erased before the callbacks, so one that calls cancelAll() cannot add a cancel to a touch
    // that has ended.
    impl_->touches.erase(it);
    for (auto& l : claimers) {
        if (!l->onTouchEnded || !Impl::live(l.get())) continue;
        Touch t = touch;
        l->onTouchEnded(&t);
    }
}

void TouchDispatcher::touchCancelled(int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    Touch touch = it->second.touch;
    std::vector<RefPtr<TouchListener>> claimers = std::move(it->second.claimers);
    impl_->touches.erase(it);
    for (auto& l : claimers) {
        if (!l->onTouchCancelled || !Impl::live(l.get())) continue;
        Touch t = touch;
        l->onTouchCancelled(&t);
    }
}

void TouchDispatcher::cancelAll() {
    // The ids are copied first because touchCancelled() erases from the map.
    std::vector<int> ids;
    for (auto& [id, a] : impl_->touches) ids.push_back(id);
    for (int id : ids) touchCancelled(id);
}

// Forgets the touches without calling onTouchCancelled.
void TouchDispatcher::reset() {
    std::map<int, Impl::Active> gone;
    gone.swap(impl_->touches);
}

// --- director ---

Director* Director::get() {
    static Director* d = new Director();  // never destroyed: nodes may outlive static destruction
    return d;
}

void Director::reset() {
    touches_.reset();
    if (Scene* s = running_.get()) {
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    // Keeps the scene alive while running_ is cleared, so its destructor finds no running scene.
    RefPtr<Scene> old = running_;
    running_.reset();
    next_.reset();
    scheduler_.removeAll();
    actions_.removeAll();
    old.reset();
    view_.reset();
    drainReleasePool();
    // Second pass for whatever was scheduled while the scene and the pooled objects were being
    // destroyed.
    scheduler_.removeAll();
    actions_.removeAll();
    design_ = Size(640, 1136);
    interval_ = 1.0 / 60;
    displayStats_ = false;
    animating_ = true;
    ending_ = false;
    drawsFrames_ = true;
    drawn_ = false;
    frames_ = 0;
    resetLogOnce();
}

void Director::setView(View* v) {
    view_.reset(v);
    drawn_ = false;
}

void Director::runWithScene(Scene* s) {
    if (!s) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (running_) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(s);
        return;
    }
    next_.reset();
    running_.reset(s);
    s->onEnter();
}

void Director::replaceScene(Scene* s) {
    if (!s) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (s == running_.get()) {
        // Asking for the scene that already runs withdraws a pending switch.
        next_.reset();
        return;
    }
    next_.reset(s);  // the last request of a frame wins
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
    (void)p;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) {
        log("Director: design size %g x %g ignored", double(w), double(h));
        return;
    }
    design_ = Size(w, h);
}

void Director::setAnimationInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        log("Director: animation interval %g ignored", seconds);
        return;
    }
    interval_ = seconds;
}

void Director::purgeCachedData() {
    // Decoding again costs far more than the few MiB the images of a screen or two take.
    constexpr size_t kKeptImageBytes = 32u << 20;
    TextureCache::get()->removeUnusedTextures(kKeptImageBytes);
}

void Director::stepFrame() {
    // Runs before the animating_ check, so posted work is done even while frames are stopped; a
    // pending scene switch waits.
    scheduler_.runMainThreadTasks();
    if (!animating_) {
        drainReleasePool();
        return;
    }
    if (next_) {
        RefPtr<Scene> incoming = next_;
        // Cleared before onExit() and onEnter(), so a replaceScene() call made in them is kept for
        // the next frame.
        next_.reset();
        // Must come before onExit(): live() skips listeners whose node is no longer running, and
        // they would miss the cancel.
        touches_.cancelAll();
        RefPtr<Scene> old = running_;
        if (old) {
            if (old->isRunning()) old->onExit();
            old->cleanup();
            old->retain();
            old->autorelease();  // destroyed when this frame ends
        }
        running_ = incoming;
        if (!incoming->isRunning()) incoming->onEnter();
    }
    // The step is the set interval, not measured time, so equal frame counts advance the game
    // equally.
    const float dt = float(interval_);
    actions_.beginFrameTick();
    scheduler_.update(dt);
    actions_.update(dt);
    if (drawsFrames_) {
        drawScene();
    } else {
        drawn_ = false;
    }
    drainReleasePool();
    ++frames_;
}

void Director::drawScene() {
    if (!view_) return;
    Renderer* r = view_->renderer();
    if (!r) return;
    r->beginFrame(Color4B(0, 0, 0, 255));
    if (running_) running_->visit(*r, DrawState());
    r->endFrame();
    drawn_ = true;
}

void Director::injectTapOnNode(Node* n) {
    if (!n) {
        log("Director::injectTapOnNode: null node");
        return;
    }
    // The centre in the node's own coordinates: a 100 x 40 node gives (50, 20) before the
    // conversion.
    const Size& s = n->getContentSize();
    injectTap(n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

// --- application ---

namespace {
Application* g_app = nullptr;
}

Application::Application() {
    // The application constructed last becomes the instance.
    g_app = this;
}

Application::~Application() {
    // Destroying an older application leaves a newer instance registered.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() {
    return g_app;
}

}  // namespace eng
