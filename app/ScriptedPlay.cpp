/*
 * Turns a play file into a list of steps and works through that list from a callback the scheduler
 * runs once a frame. load parses and checks each line before anything runs, and start moves the
 * steps into a Player that the callback keeps alive. On a frame the Player runs steps until one
 * has to wait, a press has been dealt with, or the list ends. A press searches the running scene's
 * tree for a button, and a screen step compares the class name of the main layer. A step that runs
 * out of frames is logged and passed over, so a miss does not stop the run.
 */
#include "app/ScriptedPlay.h"

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "core/ExLayer.h"
#include "engine/Engine.h"
#include "engine/ScriptLines.h"

namespace play {

namespace {

bool number(const std::string& s, long long lo, long long hi, long long& out) {
    return eng::parseScriptInt(s, lo, hi, out);
}

// typeid on the dereferenced pointer gives the object's own class, not Node. The demangled text is
// allocated with malloc, hence std::free as the deleter. If demangling fails the raw name is
// returned, and a null node gives an empty string.
std::string classOf(const eng::Node* n) {
    if (!n) return "";
    const char* raw = typeid(*n).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(raw);
}

// Shown on screen: the node and every parent up to the scene are visible.
bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The last button with the tag in drawing order (the one in front), shown and enabled.
void findFront(eng::Node* n, int tag, eng::MenuItem*& found) {
    // Sorting works on a copy, so the scene keeps its own order. The sort must be stable: children
    // with equal z keep the order they were added, so A(0), B(0), C(-1) becomes C, A, B.
    std::vector<eng::Node*> kids = n->getChildren();
    std::stable_sort(kids.begin(), kids.end(),
                     [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (eng::Node* c : kids) {
        // A hidden node cuts off its whole branch, so the items reached below need no test of
        // their parents.
        if (!c->isVisible()) continue;
        if (auto* item = dynamic_cast<eng::MenuItem*>(c);
            item && item->getTag() == tag && item->isEnabled()) {
            auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
            if (!menu || menu->isEnabled()) found = item;
        }
        // The search goes on after a hit and later hits overwrite found, which leaves the
        // front-most one at the end.
        findFront(c, tag, found);
    }
}

struct Player {
    std::vector<Step> steps;
    size_t pc = 0;
    long long waited = 0;  // frames the current step has waited
    bool done = false;

    void frame() {
        if (done) return;
        eng::Director* d = eng::Director::get();
        // Steps that need no frames run together; a step that waits returns until its next frame.
        while (pc < steps.size()) {
            // The list does not change while it is played, so this reference still holds after pc
            // has moved on.
            const Step& s = steps[pc];
            bool finished = true;
            switch (s.op) {
                case Step::Op::Press: {
                    eng::MenuItem* item = nullptr;
                    // findFront looks only at children, so the scene's own visibility is tested
                    // here.
                    if (eng::Scene* scene = d->getRunningScene(); scene && shown(scene))
                        findFront(scene, int(s.n), item);
                    if (item) {
                        eng::log("play %zu: press %lld", pc + 1, s.n);
                        d->injectTapOnNode(item);
                    } else if (waited >= s.frames) {
                        eng::log("play %zu: no button %lld within %d frames", pc + 1, s.n, s.frames);
                    } else {
                        finished = false;
                    }
                    break;
                }
                case Step::Op::Screen: {
                    eng::Scene* scene = d->getRunningScene();
                    const std::string now = classOf(scene ? scene->getChildByTag(mainLayerTag) : nullptr);
                    if (now == s.name) {
                        eng::log("play %zu: screen %s", pc + 1, now.c_str());
                    } else if (waited >= s.frames) {
                        eng::log("play %zu: screen %s did not come within %d frames (on %s)", pc + 1,
                                 s.name.c_str(), s.frames, now.empty() ? "none" : now.c_str());
                    } else {
                        finished = false;
                    }
                    break;
                }
                case Step::Op::Wait:
                    // For "wait 2" the calls see waited at 0, 1 and 2, and the third one finishes;
                    // "wait 0" passes at once.
                    finished = waited >= s.n;
                    if (finished) eng::log("play %zu: waited %lld frames", pc + 1, s.n);
                    break;
                case Step::Op::Clock:
                    eng::Clock::advance(s.n);
                    eng::log("play %zu: clock %+lld s", pc + 1, s.n);
                    break;
                case Step::Op::Shot: {
                    d->drawIfStale();
                    eng::View* v = d->getView();
                    int w = 0, h = 0;
                    std::vector<uint32_t> px;
                    // A missing view or renderer, a failed read and a failed write all end in the
                    // same log line, and the play goes on.
                    if (v && v->renderer() && v->renderer()->readPixels(w, h, px) &&
                        eng::writePng(s.name, w, h, px))
                        eng::log("play %zu: screenshot %s", pc + 1, s.name.c_str());
                    else
                        eng::log("play %zu: screenshot %s could not be written", pc + 1, s.name.c_str());
                    break;
                }
                case Step::Op::Quit:
                    eng::log("play %zu: quit", pc + 1);
                    // Set before the director is told to end, so a further callback returns at
                    // once.
                    done = true;
                    d->end();
                    return;
            }
            if (!finished) {
                ++waited;
                return;
            }
            waited = 0;
            ++pc;
            // A tap is handled by the next frame: one press a frame.
            if (s.op == Step::Op::Press) return;
        }
        // After a final press this is reached one frame later, because a press leaves the loop
        // early.
        eng::log("play: every step done");
        done = true;
    }
};

}  // namespace

// Steps are appended as they are read, so after a failure out still holds those before the bad
// line.
bool load(const std::string& path, std::vector<Step>& out) {
    return eng::forEachScriptLine(
        path, "play", [&](int no, const std::vector<std::string>& w, const std::string& line) {
            Step s{};
            s.line = no;
            long long frames = 600;
            const bool hasFrames = w.size() == 3;
            // The upper limit fits an int, so the cast below keeps the value.
            const bool framesOk = !hasFrames || number(w[2], 0, 100000000, frames);
            s.frames = int(frames);
            bool ok = false;
            if (w[0] == "press") {
                s.op = Step::Op::Press;
                ok = (w.size() == 2 || hasFrames) && framesOk &&
                     number(w[1], -(1LL << 31), (1LL << 31) - 1, s.n);
            } else if (w[0] == "screen") {
                s.op = Step::Op::Screen;
                ok = (w.size() == 2 || hasFrames) && framesOk;
                // Read only when ok, since w[1] does not exist for a lone word.
                if (ok) s.name = w[1];
            } else if (w[0] == "wait") {
                s.op = Step::Op::Wait;
                ok = w.size() == 2 && number(w[1], 0, 100000000, s.n);
            } else if (w[0] == "clock") {
                s.op = Step::Op::Clock;
                std::string v = w.size() == 2 ? w[1] : "";
                // The optional plus sign is cut off before parsing: "+60" becomes "60", while
                // "-60" keeps its sign.
                if (!v.empty() && v[0] == '+') v.erase(0, 1);
                ok = w.size() == 2 && number(v, -(1LL << 40), 1LL << 40, s.n);
            } else if (w[0] == "shot") {
                s.op = Step::Op::Shot;
                ok = w.size() == 2;
                if (ok) s.name = w[1];
            } else if (w[0] == "quit") {
                s.op = Step::Op::Quit;
                ok = w.size() == 1;
            }
            if (!ok) {
                eng::log("play %s:%d: bad step: \"%s\"", path.c_str(), no, line.c_str());
                return false;
            }
            out.push_back(s);
            return true;
        });
}

void start(std::vector<Step> steps) {
    // The callback holds the shared pointer, so the player lives as long as the scheduler keeps
    // the callback.
    auto player = std::make_shared<Player>();
    player->steps = std::move(steps);
    eng::Director::get()->getScheduler()->schedule([player](float) { player->frame(); }, nullptr, 0,
                                                   eng::kRepeatForever, 0, "scriptedPlay");
}

void usage() {
    eng::log(
        "  --play FILE           scripted play by button tags: press TAG [FRAMES], screen NAME [FRAMES],");
    eng::log(
        "                        wait N, clock +S, shot PNG, quit (each waits until its button or screen is "
        "there;");
    eng::log("                        headless runs also need --frames N as their upper bound)");
}

}  // namespace play
