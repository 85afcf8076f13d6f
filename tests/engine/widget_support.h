// Helpers for the widget, audio and HTTP tests: a fresh director with a running scene, a renderer
// that keeps what it was asked to draw, and a search through a node tree.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "files_tempdir.h"

namespace eng_test {

// Resets the director and runs an empty scene (headless unless a view is set first).
inline eng::Scene* freshScene() {
    eng::Director* d = eng::Director::get();
    d->reset();
    eng::Scene* s = eng::Scene::create();
    d->runWithScene(s);
    d->stepFrame();
    return s;
}

// Keeps every triangle and clip it is given.
class CaptureRenderer : public eng::Renderer {
public:
    struct Batch {
        const eng::Texture* tex;
        std::vector<eng::Vertex> v;
        eng::BlendMode blend;
    };
    std::vector<Batch> batches;
    std::vector<eng::Rect> clips;  // every rectangle pushed
    int depth = 0;

    void beginFrame(const eng::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const eng::Texture* tex, const eng::Vertex* v, size_t count,
                       eng::BlendMode b) override {
        batches.push_back({tex, std::vector<eng::Vertex>(v, v + count * 3), b});
    }
    void pushClip(const eng::Rect& r) override {
        clips.push_back(r);
        ++depth;
    }
    void popClip() override { --depth; }
    bool isHeadless() const override { return true; }

    std::vector<eng::Vertex> all() const {
        std::vector<eng::Vertex> out;
        for (const auto& b : batches) out.insert(out.end(), b.v.begin(), b.v.end());
        return out;
    }
};

// Every node of a type in the subtree (the root included).
template <class T>
void collect(eng::Node* n, std::vector<T*>& out) {
    if (!n) return;
    if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    for (eng::Node* c : n->getChildren()) collect<T>(c, out);
}

inline std::vector<std::string> labelTexts(eng::Node* root) {
    std::vector<eng::Label*> labels;
    collect<eng::Label>(root, labels);
    std::vector<std::string> out;
    for (auto* l : labels) out.push_back(l->getString());
    return out;
}

}  // namespace eng_test
