// Reference counting, the release pool, transforms and the log.
#include "engine/Base.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace eng {

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color3B Color3B::ORANGE(255, 127, 0);

// --- transforms ---

Affine Affine::inverse() const {
    // The product of two floats is exact in a double, so only the subtraction can round. The test
    // below also catches NaN or infinite input.
    double det = double(a) * d - double(b) * c;
    if (det == 0 || !std::isfinite(det)) {
        // A collapsed node (scale 0): every point maps to its origin instead of to NaN.
        Affine z;
        z.a = z.b = z.c = z.d = 0;
        z.tx = z.ty = 0;
        return z;
    }
    double id = 1.0 / det;
    Affine r;
    r.a = float(d * id);
    r.b = float(-b * id);
    r.c = float(-c * id);
    r.d = float(a * id);
    // Undoes the translation after the inverse matrix has been applied. With a = d = 2, b = c = 0
    // and tx = 10, det is 4 and this gives (0 - 2 * 10) * 0.25 = -5, so x = 12 goes back to 12 *
    // 0.5 - 5 = 1.
    r.tx = float((double(c) * ty - double(d) * tx) * id);
    r.ty = float((double(b) * tx - double(a) * ty) * id);
    return r;
}

// Returns the axis-aligned box around the four mapped corners. All four are needed because a
// rotation or flip can make any of them the extreme; a unit square turned by 45 degrees gives a
// box about 1.41 wide.
Rect applyToRect(const Affine& t, const Rect& r) {
    Vec2 p[4] = {t.apply(Vec2(r.getMinX(), r.getMinY())), t.apply(Vec2(r.getMaxX(), r.getMinY())),
                 t.apply(Vec2(r.getMinX(), r.getMaxY())), t.apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- reference counting and the release pool ---

namespace {

std::mutex& poolMutex() {
    static std::mutex m;
    return m;
}

std::vector<Ref*>& pool() {
    static std::vector<Ref*>* p = new std::vector<Ref*>();  // never destroyed: used until exit
    return *p;
}

}  // namespace

// Dropping the last reference deletes the object, so it must live on the heap and the caller must
// not touch it afterwards.
void Ref::release() {
    if (refCount_ <= 0) {
        log("Ref: release of an object without references (ignored)");
        return;
    }
    if (--refCount_ == 0) delete this;
}

// Takes no reference of its own: the pool assumes one the caller already holds, and
// drainReleasePool() gives it up. Queuing an object twice means two releases.
Ref* Ref::autorelease() {
    std::lock_guard<std::mutex> lock(poolMutex());
    pool().push_back(this);
    return this;
}

void drainReleasePool() {
    // Releasing may destroy objects whose destructors hand further objects to the pool.
    for (;;) {
        // The batch is released outside the lock because a destructor that calls autorelease()
        // would otherwise deadlock on this non-recursive mutex and grow the vector being walked.
        // Such late arrivals are taken by the next pass.
        std::vector<Ref*> batch;
        {
            std::lock_guard<std::mutex> lock(poolMutex());
            if (pool().empty()) return;
            batch.swap(pool());
        }
        for (Ref* r : batch) r->release();
    }
}

// --- the log ---

namespace {

struct LogState {
    // Recursive because emit() holds it while sinks run, and a sink may itself log or change the
    // sinks.
    std::recursive_mutex mutex;
    std::map<int, std::function<void(const std::string&)>> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::set<std::string> onceKeys;
};

LogState& logState() {
    static LogState* s = new LogState();  // never destroyed: threads may log during exit
    return *s;
}

// Formats through a copy of ap, since the first vsnprintf uses its list up and a long line needs a
// second one. A text of 1023 characters still fits buf with its terminator; 1024 takes the heap
// path.
std::string formatLine(const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string(fmt);
    if (size_t(n) < sizeof buf) return std::string(buf, size_t(n));
    std::string s(size_t(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(size_t(n));
    return s;
}

void emit(const std::string& line) {
    LogState& st = logState();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    if (st.toStderr) {
        // One write per line: stderr is unbuffered.
        std::string out;
        out.reserve(line.size() + 1);
        out += line;
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stderr);
    }
    if (st.sinks.empty()) return;
    // Copy: a sink may add or remove sinks.
    auto sinks = st.sinks;
    // Runs in id order with the lock held, so lines from other threads wait. A sink removed by an
    // earlier one still gets this line.
    for (auto& [id, sink] : sinks) sink(line);
}

}  // namespace

void logv(const char* fmt, va_list ap) {
    emit(formatLine(fmt, ap));
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logv(fmt, ap);
    va_end(ap);
}

namespace {
std::atomic<bool> gDebugLog{false};
}  // namespace

void setDebugLog(bool on) {
    // Relaxed is enough: the flag guards no other data.
    gDebugLog.store(on, std::memory_order_relaxed);
}

bool debugLogOn() {
    return gDebugLog.load(std::memory_order_relaxed);
}

void debugLog(const char* fmt, ...) {
    if (!debugLogOn()) return;  // before any formatting: off costs one load
    va_list ap;
    va_start(ap, fmt);
    logv(fmt, ap);
    va_end(ap);
}

// The key alone decides, so a different text under a used key is dropped until resetLogOnce().
void logOnce(const std::string& key, const char* fmt, ...) {
    {
        LogState& st = logState();
        std::lock_guard<std::recursive_mutex> lock(st.mutex);
        if (!st.onceKeys.insert(key).second) return;
    }
    va_list ap;
    va_start(ap, fmt);
    logv(fmt, ap);
    va_end(ap);
}

void resetLogOnce() {
    LogState& st = logState();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    st.onceKeys.clear();
}

int addLogSink(std::function<void(const std::string& line)> sink) {
    LogState& st = logState();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    int id = st.nextId++;
    st.sinks[id] = std::move(sink);
    return id;
}

// An unknown id is ignored. Called from another thread, this waits for a line being delivered, so
// the sink does not run after it returns.
void removeLogSink(int id) {
    LogState& st = logState();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    st.sinks.erase(id);
}

void setLogToStderr(bool on) {
    LogState& st = logState();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    st.toStderr = on;
}

}  // namespace eng
