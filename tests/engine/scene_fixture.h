// Shared helpers of the engine's scene, action and touch tests: a fresh director per test, a
// renderer that records what it is asked to draw, a log capture and nodes that count their life.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TempDir.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::get()->reset(); }
    void TearDown() override { eng::Director::get()->reset(); }

    static eng::Director* dir() { return eng::Director::get(); }
    // A running scene (entered at once).
    static eng::Scene* runScene() {
        eng::Scene* s = eng::Scene::create();
        dir()->runWithScene(s);
        return s;
    }
    // The number of the frame being stepped (1 for the first stepFrame after reset).
    static int frameNo() { return int(dir()->getTotalFrames()) + 1; }
};

// Records every call as a line: "begin", "tri <n> rgba=<r>,<g>,<b>,<a>", "push x y w h", "pop", "end".
class RecordingRenderer : public eng::Renderer {
public:
    std::vector<std::string> calls;
    std::vector<eng::Vertex> vertices;
    void beginFrame(const eng::Color4B&) override { calls.push_back("begin"); }
    void endFrame() override { calls.push_back("end"); }
    void drawTriangles(const eng::Texture*, const eng::Vertex* v, size_t count, eng::BlendMode) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "tri %zu rgba=%d,%d,%d,%d", count, v[0].color.r, v[0].color.g,
                      v[0].color.b, v[0].color.a);
        calls.push_back(buf);
        vertices.insert(vertices.end(), v, v + count * 3);
    }
    void pushClip(const eng::Rect& r) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "push %g %g %g %g", double(r.origin.x), double(r.origin.y),
                      double(r.size.width), double(r.size.height));
        calls.push_back(buf);
    }
    void popClip() override { calls.push_back("pop"); }
};

// Captures log lines while alive.
using test_support::LogCapture;

// A node that appends "<name>" to a trace when drawn, "<name>.update" when updated, and counts
// how many of its kind are alive.
class TraceNode : public eng::Node {
public:
    static inline int alive = 0;
    static TraceNode* create(const std::string& name, std::vector<std::string>* trace = nullptr) {
        auto* n = eng::makeRef<TraceNode>();
        n->setName(name);
        n->trace_ = trace;
        return n;
    }
    TraceNode() { ++alive; }
    ~TraceNode() override { --alive; }
    void draw(eng::Renderer&, const eng::DrawState& s) override {
        lastState = s;
        ++draws;
        if (trace_) trace_->push_back(getName());
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
        if (trace_) trace_->push_back(getName() + ".update");
        if (onUpdate) onUpdate(this);
    }
    std::function<void(TraceNode*)> onUpdate;
    eng::DrawState lastState;
    int draws = 0;
    int updates = 0;
    float lastDt = 0;

private:
    std::vector<std::string>* trace_ = nullptr;
};

}  // namespace enginetest
