// Director, scheduler, touch dispatch, views, renderers and the application object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "Action.h"

namespace eng {

// --- scheduler ---
class Scheduler {
public:
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(std::function<void(float)> fn, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);  // updates and timers of the target stop running
    void resumeTarget(Node* target);
    // Thread-safe: fn runs on the main thread at the start of the next frame, in posting order.
    void performInMainThread(std::function<void()> fn);
    void runMainThreadTasks();
    // One frame: updates in scheduling order, then timers.
    void update(float dt);
    void removeAll();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_ = makeImpl();
    static std::shared_ptr<Impl> makeImpl();
};

// --- touch ---
struct Touch {
    int id = 0;
    Vec2 location;       // design points
    Vec2 startLocation;  // where the touch began
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

// One-by-one listener. onTouchBegan returns true to claim the touch (the claimed touch's moved,
// ended and cancelled events then come to this listener). With swallow set, a claimed touch is not
// offered to any listener below.
class TouchListener : public Ref {
public:
    static TouchListener* create() { return makeRef<TouchListener>(); }
    bool init() { return true; }
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

private:
    friend class Node;
    friend class TouchDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

// Offers touches to the listeners of the running scene, top-most first (reverse draw order).
// A listener takes part only while its node runs and it and all its ancestors are visible.
class TouchDispatcher {
public:
    void touchBegan(int id, const Vec2& designPt);
    void touchMoved(int id, const Vec2& designPt);
    void touchEnded(int id, const Vec2& designPt);
    void touchCancelled(int id);
    void cancelAll();
    void addListener(TouchListener* l, Node* node);
    void removeListener(TouchListener* l);
    void removeListenersForNode(Node* node);
    // Forgets the touches in progress without telling anyone (Director::reset).
    void reset();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_ = makeImpl();
    static std::shared_ptr<Impl> makeImpl();
};

// --- rendering ---
struct Vertex {
    Vec2 pos;            // design points
    float u = 0, v = 0;  // texture coordinates in [0, 1], v down (image rows)
    Color4B color;       // multiplied with the texel (straight alpha)
};

// A drawing backend. Draw calls come in design space; the backend maps design space to its pixels.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;
    // Triangles (count = vertices / 3); tex null = plain colour.
    virtual void drawTriangles(const Texture* tex, const Vertex* v, size_t count, BlendMode blend) = 0;
    // Clip rectangle in design space (nested clips intersect).
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    // Last frame as pixels (0xAARRGGBB, rows top to bottom); empty for the headless backend.
    virtual bool readPixels(int& w, int& h, std::vector<uint32_t>& out) {
        (void)w;
        (void)h;
        (void)out;
        return false;
    }
    virtual bool isHeadless() const { return false; }
};

// Writes pixels to a PNG file; false (and a log line) on failure.
bool writePng(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels);

enum class ViewKind { Headless, Window, Offscreen };

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The view: the window (or headless surface) that shows the design area with show-all.
class View : public Ref {
public:
    // Makes a view of the kind the runner chose (headless unless told otherwise).
    static View* create(const std::string& title);
    bool init() { return true; }
    static void setDefaultKind(ViewKind k);
    static ViewKind defaultKind();
    static void setGLContextAttrs(const GLContextAttrs& a);
    static GLContextAttrs getGLContextAttrs();
    const std::string& getTitle() const { return title_; }
    ViewKind kind() const { return kind_; }
    // Pixel size of the frame (window or off-screen surface); 640 x 1136 by default.
    void setFrameSize(float w, float h);
    Size getFrameSize() const { return frame_; }
    Renderer* renderer() const { return renderer_.get(); }
    // Maps a point in frame pixels (origin top left) to design points (origin bottom left).
    Vec2 frameToDesign(const Vec2& framePx) const;
    // Polls window events; returns false when the user closed the window.
    bool pollEvents();
    ~View() override;

private:
    std::string title_;
    ViewKind kind_ = ViewKind::Headless;
    Size frame_{640, 1136};
    std::unique_ptr<Renderer> renderer_;
    void* window_ = nullptr;
};

enum class ResolutionPolicy { ShowAll };

class Director {
public:
    static Director* get();
    // Back to a fresh state (no scene, no timers, no actions, empty pool); for tests.
    void reset();

    void setView(View* v);
    View* getView() const { return view_.get(); }

    void runWithScene(Scene* s);
    // Takes effect between frames: at the start of the next frame the old scene exits (onExit,
    // cleanup) and the new one enters.
    void replaceScene(Scene* s);
    Scene* getRunningScene() const { return running_.get(); }

    void setDesignResolutionSize(float w, float h, ResolutionPolicy p);
    Size getWinSize() const { return design_; }      // design size
    Size getVisibleSize() const { return design_; }  // show-all: the whole design area
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Frees decoded images nothing shows, keeping the most recently used few MiB of them.
    void purgeCachedData();

    // One frame with dt = the animation interval: main-thread tasks, pending scene change,
    // updates and timers, actions, drawing (when there is a view and frames are drawn), release pool.
    // While the animation is stopped only the main-thread tasks run (and the frame count stays).
    void stepFrame();
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i) stepFrame();
    }
    uint64_t getTotalFrames() const { return frames_; }
    // Draws the running scene with the view's renderer (stepFrame does it too).
    void drawScene();
    // Whether stepFrame draws (the default). Off, frames only update; drawIfStale draws on demand.
    void setDrawsFrames(bool on) { drawsFrames_ = on; }
    bool drawsFrames() const { return drawsFrames_; }
    // Draws the scene as it stands unless the renderer already holds the latest frame.
    void drawIfStale() {
        if (!drawn_) drawScene();
    }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    TouchDispatcher* getTouchDispatcher() { return &touches_; }

    // Touch injection in design points (tests and scripts); each call dispatches at once.
    void injectTouchBegan(const Vec2& p, int id = 0) { touches_.touchBegan(id, p); }
    void injectTouchMoved(const Vec2& p, int id = 0) { touches_.touchMoved(id, p); }
    void injectTouchEnded(const Vec2& p, int id = 0) { touches_.touchEnded(id, p); }
    void injectTap(const Vec2& p) {
        injectTouchBegan(p);
        injectTouchEnded(p);
    }
    // Taps the centre of a node's bounding box (world space).
    void injectTapOnNode(Node* n);

    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

private:
    RefPtr<View> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Size design_{640, 1136};
    double interval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ending_ = false;
    bool drawsFrames_ = true;
    bool drawn_ = false;  // the renderer holds the scene as of the latest step
    uint64_t frames_ = 0;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
};

// --- the application object the runner drives ---
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The run ends (quit, window closed, SIGTERM or SIGINT, end of the frames or the script).
    virtual void applicationWillTerminate() {}
};

// --- the desktop runner ---
struct RunOptions {
    bool headless = false;
    int frames = -1;                              // -1: run until quit
    std::string screenshot;                       // PNG of the last frame
    std::string dataDir;                          // writable directory (default: $XDG_DATA_HOME/tervolk)
    std::string assetsDir;                        // package root (default: the repo's assets/)
    std::string script;                           // command file
    std::string language;                         // device language override ("ja", "en", ...)
    std::map<std::string, std::string> settings;  // --set key=value
    long long seed = -1;                          // --seed: fixed random seeds; -1 the device's
    long long clock = -1;   // --clock: the clock stands at this epoch second; -1 the real clock
    bool debugLog = false;  // --debug-log: debug lines (per-hit battle lines and the like) too
    bool drawAll = false;   // --draw-all: a headless run draws every frame, not only its screenshots
    // Before each frame of a seeded headless run: waits until other threads (a host's worker) have
    // answered what was asked, as the runner does for HTTP.
    std::function<void()> settle;
    // A file every package holds (relative to the root); a root without it is refused. Empty: none.
    std::string packageFile;
};

// Parses the runner's flags; on a bad flag prints usage and sets ok = false.
RunOptions parseRunOptions(int argc, char** argv, bool& ok);
// Runs the application: launch, frames (window loop, or headless frames/script), screenshot.
// Returns the process exit code.
int run(Application& app, const RunOptions& opts);

}  // namespace eng
