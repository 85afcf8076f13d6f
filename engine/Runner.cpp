// The desktop runner: flags, launch, the frame loop (window or headless), command scripts.
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Director.h"
#include "ScriptLines.h"
#include "Services.h"

namespace eng {

namespace {

// The package: the installed one beside an installed executable (TERVOLK_INSTALLED_ASSETS, relative
// to the executable's folder), else the repository's.
std::string defaultAssetsDir() {
#ifdef TERVOLK_INSTALLED_ASSETS
    std::error_code ec;
    // The kernel's link names the real executable file, so the lookup depends neither on the
    // working directory nor on a symlink used to start the program.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed =
            (exe.parent_path() / TERVOLK_INSTALLED_ASSETS).lexically_normal();
        // The error-code overload does not throw; a missing folder just falls through to the
        // directory compiled in below, which is why a build run from its own tree still finds its
        // assets.
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
#endif
    return TERVOLK_ASSETS_DIR;
}

void usage() {
    log("usage: tervolk [options]");
    log("  --headless            no display; draws off-screen only the frames shot (needs --frames or "
        "--script)");
    log("  --draw-all            with --headless, draws every frame off-screen");
    log("  --frames N            run N frames, then stop");
    log("  --screenshot FILE     write the last frame as PNG");
    log("  --data-dir DIR        writable directory (default $XDG_DATA_HOME/tervolk)");
    log("  --assets DIR          package directory (default %s)", defaultAssetsDir().c_str());
    log("  --lang xx             device language (ja, en, ...)");
    log("  --set KEY=VALUE       store a key before launch (integer, true/false, or text)");
    log("  --script FILE         play a command file: wait N, tap X Y, drag X1 Y1 X2 Y2 N,");
    log("                        screenshot FILE, background, foreground, clock +S, clock -S, quit");
    log("  --seed N              fixed random seeds (same data, script and seed: same run)");
    log("  --clock EPOCH         the clock stands at this second; only 'clock +S' / 'clock -S' move it");
    log("  --debug-log           debug lines too (every hit of a battle, ...)");
}

// SIGTERM and SIGINT end the run like a closed window: the game saves, then the runner returns.
volatile std::sig_atomic_t gStopSignal = 0;

// Only stores the number, since little else is allowed inside a signal handler. The frame loop in
// run polls the flag once per pass and does the logging and saving in normal context.
void onStopSignal(int sig) {
    gStopSignal = sig;
}

// The stop handlers for the length of one run; the previous ones come back at its end.
struct StopSignals {
    struct sigaction oldTerm {
    }, oldInt{};
    StopSignals() {
        // Cleared before the handlers go in, so a signal that ended an earlier run in this process
        // does not stop this one on its first pass.
        gStopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, &oldTerm);
        ::sigaction(SIGINT, &sa, &oldInt);
    }
    ~StopSignals() {
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        ::sigaction(SIGINT, &oldInt, nullptr);
    }
};

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    return parseScriptInt(s, lo, hi, out);
}

// Takes the string only if strtof uses all of it and the result is finite: "12.5" passes, while
// "12px", "nan" and an overflowing "1e99" are refused. On failure out keeps its old value.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (!end || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// --- command scripts ---
struct Command {
    // The op decides which of the fields below carry meaning; loadScript fills those and leaves
    // the others at their zero or empty values.
    enum class Op { Wait, Tap, Drag, Screenshot, Background, Foreground, Clock, Quit } op;
    int line = 0;
    long long n = 0;   // frames (wait, drag) or seconds (clock)
    Vec2 a, b;         // points (tap, drag)
    std::string file;  // screenshot
};

// Turns the whole script into commands before the launch, so a mistake on the last line is
// reported without the game having run at all. Parsed commands are appended to out. The callback
// reads w[0] unchecked and so relies on getting at least one word per line.
bool loadScript(const std::string& path, std::vector<Command>& out) {
    return forEachScriptLine(
        path, "script", [&](int no, const std::vector<std::string>& w, const std::string& line) {
            Command c{};
            c.line = no;
            const std::string& op = w[0];
            // Logs the script position with the offending line and yields false, so that each
            // refusal can be a single return statement.
            auto bad = [&](const char* what) {
                log("script %s:%d: %s: \"%s\"", path.c_str(), no, what, line.c_str());
                return false;
            };
            // Counts the words after the command: "tap 10 20" has three words, so args(2) holds.
            // It stands first in each condition because the short circuit then keeps w[1] and
            // later words from being read when they are absent.
            auto args = [&](size_t n) { return w.size() == n + 1; };
            float f[4];
            if (op == "wait") {
                if (!args(1) || !parseInt(w[1], 0, 100000000, c.n)) return bad("wait needs a frame count");
                c.op = Command::Op::Wait;
            } else if (op == "tap") {
                if (!args(2) || !parseFloat(w[1], f[0]) || !parseFloat(w[2], f[1]))
                    return bad("tap needs X Y");
                c.op = Command::Op::Tap;
                c.a = Vec2(f[0], f[1]);
            } else if (op == "drag") {
                // N may be 0: run then plays the whole drag between two frames instead of
                // spreading it out.
                if (!args(5) || !parseFloat(w[1], f[0]) || !parseFloat(w[2], f[1]) ||
                    !parseFloat(w[3], f[2]) || !parseFloat(w[4], f[3]) || !parseInt(w[5], 0, 100000, c.n))
                    return bad("drag needs X1 Y1 X2 Y2 N");
                c.op = Command::Op::Drag;
                c.a = Vec2(f[0], f[1]);
                c.b = Vec2(f[2], f[3]);
            } else if (op == "screenshot") {
                if (!args(1)) return bad("screenshot needs a file name");
                c.op = Command::Op::Screenshot;
                c.file = w[1];
            } else if (op == "background" || op == "foreground" || op == "quit") {
                if (!args(0)) return bad("takes no arguments");
                c.op = op == "background"   ? Command::Op::Background
                       : op == "foreground" ? Command::Op::Foreground
                                            : Command::Op::Quit;
            } else if (op == "clock") {
                std::string s = args(1) ? w[1] : "";
                // The plus sign is stripped before the number is parsed, so "+30" becomes 30 and
                // "-30" keeps its sign. With a wrong argument count s is empty, and the args test
                // below refuses the line.
                if (!s.empty() && s[0] == '+') s.erase(0, 1);
                if (!args(1) || !parseInt(s, -(1LL << 40), 1LL << 40, c.n))
                    return bad("clock needs +SECONDS or -SECONDS");
                c.op = Command::Op::Clock;
            } else {
                return bad("unknown command");
            }
            out.push_back(c);
            return true;
        });
}

// An empty variable counts as unset, as the *xdg and *home tests show. With neither set the result
// is a relative name, which run makes absolute against the working directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/tervolk";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tervolk";
    return "tervolk-data";
}

// Serves both the script command and the --screenshot option. It returns false, after a log line
// here, when there is no view or nothing to read, and also when the PNG cannot be written; callers
// turn that into exit code 1.
bool screenshot(const std::string& file) {
    Director* d = Director::get();
    View* v = d->getView();
    if (!v || !v->renderer()) {
        log("screenshot %s: no view", file.c_str());
        return false;
    }
    // Must come before readPixels: headless frames are normally only updated, not drawn, so the
    // buffer would otherwise show an older state of the game or nothing.
    d->drawIfStale();
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!v->renderer()->readPixels(w, h, px)) {
        log("screenshot %s: this view draws nothing", file.c_str());
        return false;
    }
    if (!writePng(file, w, h, px)) return false;
    log("screenshot %s (%d x %d)", file.c_str(), w, h);
    return true;
}

// A --set value written as a whole number ("-12", "+7", "10420"); it must fit a 32-bit integer.
bool looksInteger(const std::string& v) {
    size_t i = !v.empty() && (v[0] == '-' || v[0] == '+') ? 1 : 0;
    // A lone sign or an empty value has no digits left here and is therefore treated as text.
    if (i >= v.size()) return false;
    for (; i < v.size(); ++i)
        if (v[i] < '0' || v[i] > '9') return false;
    return true;
}

// Typed store value of --set: integers and true/false keep their type, the rest is text.
void applySetting(const std::string& key, const std::string& value) {
    Store* s = Store::get();
    long long n;
    // The digit check goes first so that only plain whole numbers become integers; "1.5" stays
    // text. parseRunOptions already refuses whole numbers beyond 32 bits, but settings filled in
    // another way reach this point unchecked, and such a number would be stored as text.
    if (looksInteger(value) && parseInt(value, INT32_MIN, INT32_MAX, n)) {
        s->setInt(key, int(n));
    } else if (value == "true" || value == "false") {
        s->setBool(key, value == "true");
    } else {
        s->setString(key, value);
    }
}

}  // namespace

// Reads the flags left to right and stops at the first bad one, so with ok false the returned
// options are only partly filled and should not be run. Each failure, and --help too, ends by
// printing the usage.
RunOptions parseRunOptions(int argc, char** argv, bool& ok) {
    RunOptions o;
    ok = true;
    long long n_unused = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next word whatever it looks like, so "--lang --seed" reads "--seed" as the
        // language. Advancing i here keeps the loop from treating the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                log("%s needs a value", a.c_str());
                ok = false;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            long long n = 0;
            // A missing value has already been logged and has cleared ok, so only a present one is
            // parsed. The upper limit keeps the later cast to int lossless.
            if (value(v) && !parseInt(v, 0, 100000000, n)) {
                log("--frames: not a frame count: %s", v.c_str());
                ok = false;
            }
            o.frames = int(n);
        } else if (a == "--screenshot") {
            value(o.screenshot);
        } else if (a == "--data-dir" || a == "--assets") {
            if (value(v) && v.empty()) {
                log("%s: an empty directory name", a.c_str());
                ok = false;
            }
            (a == "--data-dir" ? o.dataDir : o.assetsDir) = v;
        } else if (a == "--script") {
            value(o.script);
        } else if (a == "--lang") {
            if (value(v)) {
                if (v.empty() || v.size() > 8) {
                    log("--lang: bad language: %s", v.c_str());
                    ok = false;
                }
                o.language = v;
            }
        } else if (a == "--set") {
            if (value(v)) {
                // Splits at the first equals sign: "name=a=b" gives key "name" and value "a=b".
                // "name=" is legal and stores an empty text, while "=b" is refused for its empty
                // key.
                size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0) {
                    log("--set: expected KEY=VALUE, got %s", v.c_str());
                    ok = false;
                } else if (const std::string val = v.substr(eq + 1);
                           looksInteger(val) && !parseInt(val, INT32_MIN, INT32_MAX, n_unused)) {
                    log("--set %s: %s does not fit a 32-bit integer", v.substr(0, eq).c_str(), val.c_str());
                    ok = false;
                } else {
                    // A key given twice keeps its last value.
                    o.settings[v.substr(0, eq)] = val;
                }
            }
        } else if (a == "--seed") {
            long long n = 0;
            // Held in a long long because the range needs all 32 unsigned bits, while run takes a
            // negative seed to mean that none was given.
            if (value(v) && !parseInt(v, 0, UINT32_MAX, n)) {
                log("--seed: not a seed (0 to %u): %s", unsigned(UINT32_MAX), v.c_str());
                ok = false;
            }
            o.seed = n;
        } else if (a == "--clock") {
            long long n = 0;
            if (value(v) && !parseInt(v, 0, 1LL << 40, n)) {
                log("--clock: not an epoch second: %s", v.c_str());
                ok = false;
            }
            o.clock = n;
        } else if (a == "--debug-log") {
            o.debugLog = true;
        } else if (a == "--draw-all") {
            o.drawAll = true;
        } else {
            // Asking for help takes the same way out as an error, only without the complaint; the
            // caller sees ok false in both cases.
            if (a != "--help" && a != "-h") log("unknown option: %s", a.c_str());
            ok = false;
        }
        if (!ok) break;
    }
    // A negative frame count means no limit. Without a window to close, such a run would have no
    // end of its own, so a limit or a script is required.
    if (ok && o.headless && o.frames < 0 && o.script.empty()) {
        log("--headless needs --frames N or --script FILE");
        ok = false;
    }
    if (!ok) usage();
    return o;
}

// Returns 0 for a good run, 1 when the data directory, the launch, the window or a screenshot
// fails, and 2 when the named package or the script is bad. The order of the setup matters: paths,
// store, language, seed, clock and settings are all in place before the application launches.
int run(Application& app, const RunOptions& opts) {
    // From the start: a stop signal during the launch ends the run once the game stands. SDL keeps
    // its hands off the two signals (its own handlers would only queue an event headless runs never
    // read).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A local object, so the previous handlers return on each way out of this function, early
    // returns included.
    StopSignals stopSignals;
    // Paths and device settings come first: the launch reads them.
    std::string data = opts.dataDir.empty() ? defaultDataDir() : opts.dataDir;
    std::error_code ec;
    // Absolute from here on: every later read of a saved file names its full path.
    if (auto abs = std::filesystem::absolute(data, ec); !ec) data = abs.lexically_normal().string();
    // The error is not tested here; the directory check below decides, and ec only supplies the
    // text for its message.
    std::filesystem::create_directories(data, ec);
    if (!std::filesystem::is_directory(data)) {
        log("data directory %s cannot be made: %s", data.c_str(), ec.message().c_str());
        return 1;
    }
    Files::get()->setWritablePath(data);
    // The store of this data directory, even when another one was open in this process.
    Store::get()->open(Files::get()->getWritablePath() + "store.db");
    std::string assets = opts.assetsDir.empty() ? defaultAssetsDir() : opts.assetsDir;
    // Only a log line: a missing assets directory ends the run here just when the options name a
    // package file that must be in it.
    if (!std::filesystem::is_directory(assets)) log("assets directory %s not found", assets.c_str());
    if (!opts.packageFile.empty() && !std::filesystem::is_regular_file(assets + "/" + opts.packageFile, ec)) {
        log("assets directory %s holds no package (%s not found)", assets.c_str(), opts.packageFile.c_str());
        return 2;
    }
    Files::get()->setAssetsRoot(assets);
    if (!opts.language.empty()) Device::setLanguage(opts.language);
    if (opts.seed >= 0) Random::setDeterministic(uint32_t(opts.seed));
    setDebugLog(opts.debugLog);
    if (opts.clock >= 0) Clock::set(opts.clock);

    std::vector<Command> script;
    // Parsed before the settings are stored, so a bad script leaves the store without them.
    if (!opts.script.empty() && !loadScript(opts.script, script)) return 2;
    const bool hasScript = !opts.script.empty();

    if (!opts.settings.empty()) {
        for (const auto& [k, v] : opts.settings) applySetting(k, v);
        Store::get()->flush();
    }

    // Set before the launch because the application may create its view there; a later call would
    // miss that view.
    View::setDefaultKind(opts.headless ? ViewKind::Offscreen : ViewKind::Window);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        log("the application did not start");
        return 1;
    }
    Director* d = Director::get();
    // Only for an application that launched without making its own view.
    if (!d->getView()) d->setView(View::create("Tervolk"));
    View* view = d->getView();
    // A view of another kind means the window asked for did not come up, so the run stops rather
    // than playing unseen.
    if (!opts.headless && view->kind() != ViewKind::Window) {
        log("no window could be opened (run with --headless for no display)");
        return 1;
    }
    const bool window = view->kind() == ViewKind::Window;
    // Headless, a frame is drawn only when a screenshot looks at it; updates alone play the game.
    d->setDrawsFrames(window || opts.drawAll);

    int exitCode = 0;
    long long frame = 0;
    // Index of the next command to run; it moves on as the command is fetched, before the command
    // takes effect.
    size_t pc = 0;
    // Frames still to pass before the next command. "wait 3" sets 3, three stepped frames bring it
    // to 0, and the following command runs ahead of the fourth.
    long long waitLeft = 0;
    // A drag in progress: frames done of n.
    bool dragging = false;
    long long dragDone = 0, dragN = 0;
    Vec2 dragFrom, dragTo;
    bool quit = false;
    // The planned time of the next window frame, not the time of the last one.
    auto next = std::chrono::steady_clock::now();

    while (!quit) {
        if (window && !view->pollEvents()) break;
        // Looked at once per pass, so a frame under way is finished first, and leaving by break
        // still reaches the saving steps after the loop.
        if (gStopSignal) {
            log("signal %d: the run ends", int(gStopSignal));
            break;
        }
        // Run script commands until one needs frames to pass.
        while (!quit && hasScript && waitLeft == 0 && !dragging && pc < script.size()) {
            const Command& c = script[pc++];
            switch (c.op) {
                case Command::Op::Wait:
                    // "wait 0" leaves the count at 0, so the next command follows within the same
                    // pass.
                    waitLeft = c.n;
                    break;
                case Command::Op::Tap:
                    d->injectTap(c.a);
                    break;
                case Command::Op::Drag:
                    d->injectTouchBegan(c.a);
                    // With no frames to spread over, the touch begins, moves and ends at once.
                    // This also keeps a zero dragN away from the division further down.
                    if (c.n == 0) {
                        d->injectTouchMoved(c.b);
                        d->injectTouchEnded(c.b);
                    } else {
                        dragging = true;
                        dragDone = 0;
                        dragN = c.n;
                        dragFrom = c.a;
                        dragTo = c.b;
                    }
                    break;
                case Command::Op::Screenshot:
                    if (!screenshot(c.file)) {
                        log("script %s:%d: screenshot failed", opts.script.c_str(), c.line);
                        exitCode = 1;
                        // A failed shot ends the run at once; the nonzero exit code then also
                        // skips the final --screenshot.
                        quit = true;
                    }
                    break;
                case Command::Op::Background:
                    app.applicationDidEnterBackground();
                    break;
                case Command::Op::Foreground:
                    app.applicationWillEnterForeground();
                    break;
                case Command::Op::Clock:
                    Clock::advance(c.n);
                    break;
                case Command::Op::Quit:
                    quit = true;
                    break;
            }
        }
        if (quit) break;
        // True as well when there is no script, which is why the tests below also ask hasScript. A
        // closing "wait 5" keeps it false until its five frames have passed.
        const bool scriptDone = pc >= script.size() && waitLeft == 0 && !dragging;
        // Tested before the step, so exactly the given number of frames runs. The script has had
        // its turn by then: even with --frames 0, the commands ahead of the first wait or
        // multi-frame drag are carried out. The limit wins over an unfinished script.
        if (opts.frames >= 0 && frame >= opts.frames) {
            if (hasScript && !scriptDone)
                log("script %s stopped after %d frames", opts.script.c_str(), opts.frames);
            break;
        }
        // Only headless runs end with their script; a window stays open afterwards for the player.
        if (opts.headless && hasScript && scriptDone && opts.frames < 0) break;

        if (dragging) {
            // Counted up before use so that the moves run from 1/N to exactly 1. A drag from x 100
            // to x 300 over 4 frames moves to 150, 200, 250 and 300, with the touch having begun
            // at 100.
            ++dragDone;
            float t = float(dragDone) / float(dragN);
            d->injectTouchMoved(dragFrom + (dragTo - dragFrom) * t);
        }
        // A seeded headless run waits for the network and host answers under way, so that each
        // arrives on the same frame in every run of the same script.
        if (opts.headless && opts.seed >= 0) {
            Http::waitIdle();
            if (opts.settle) opts.settle();
        }
        d->stepFrame();
        ++frame;
        if (waitLeft > 0) --waitLeft;
        // The touch is lifted only after the step that followed the last move, so the game gets
        // one frame with the finger resting on the end point.
        if (dragging && dragDone >= dragN) {
            dragging = false;
            d->injectTouchEnded(dragTo);
        }
        if (d->isEnding()) break;

        if (window) {
            // Pace the window at the animation interval.
            auto step = std::chrono::duration<double>(std::max(0.001, d->getAnimationInterval()));
            // Advances from the planned time rather than from now, so small delays do not add up.
            // At a 20 ms interval, a frame that takes 30 ms leaves the plan 10 ms behind, and the
            // next frame sleeps that much less.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
            auto now = std::chrono::steady_clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else if (now - next > std::chrono::milliseconds(250)) {
                // After a long stall the backlog is dropped; otherwise the loop would rush through
                // frames without sleeping until it had caught up.
                next = now;
            }
        }
    }

    // Taken before the application terminates and the director is reset, while the view and its
    // last frame still exist.
    if (exitCode == 0 && !opts.screenshot.empty() && !screenshot(opts.screenshot)) exitCode = 1;
    // However the run ends, the game saves what the player owns.
    app.applicationWillTerminate();
    // Follows applicationWillTerminate so that whatever the application stores while ending is
    // flushed too.
    Store::get()->flush();
    // Reset while SDL's video subsystem is still up, since in a window run the view depends on it.
    d->reset();
    if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return exitCode;
}

}  // namespace eng
