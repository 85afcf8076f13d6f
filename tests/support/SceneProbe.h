// Reading and driving a running screen in scene tests: find buttons and labels in a subtree, tap
// and drag in design points, render the running scene to build/screenshots/.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace scene_probe {

inline void step(int frames = 1) {
    eng::Director::get()->stepFrames(frames);
}

// Every node of the subtree, parents first.
inline void collect(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    if (!n) return;
    fn(n);
    for (eng::Node* c : n->getChildren()) collect(c, fn);
}

// The first menu item of the subtree with the tag, or null.
inline eng::MenuItem* findButton(eng::Node* n, int tag) {
    eng::MenuItem* found = nullptr;
    collect(n, [&](eng::Node* c) {
        auto* i = dynamic_cast<eng::MenuItem*>(c);
        if (i && !found && i->getTag() == tag) found = i;
    });
    return found;
}

// The texts of every label of the subtree, in tree order.
inline std::vector<std::string> labelsOf(eng::Node* n) {
    std::vector<std::string> out;
    collect(n, [&](eng::Node* c) {
        if (auto* l = dynamic_cast<eng::Label*>(c)) out.push_back(l->getString());
    });
    return out;
}

// The text of the child label with the tag, or "<none>".
inline std::string labelText(eng::Node* n, int tag) {
    eng::Label* l = n ? n->getChildByTag<eng::Label>(tag) : nullptr;
    return l ? l->getString() : std::string("<none>");
}

inline void tap(eng::Node* n) {
    ASSERT_NE(n, nullptr);
    eng::Director::get()->injectTapOnNode(n);
}

inline void tapAt(const eng::Vec2& p) {
    eng::Director::get()->injectTap(p);
}

// A finger put down at from, moved through the given points (one frame each), lifted at the last.
inline void drag(const eng::Vec2& from, const std::vector<eng::Vec2>& through) {
    eng::Director* d = eng::Director::get();
    d->injectTouchBegan(from);
    eng::Vec2 last = from;
    for (const eng::Vec2& p : through) {
        d->injectTouchMoved(p);
        d->stepFrame();
        last = p;
    }
    d->injectTouchEnded(last);
}

// The node's centre in design points.
inline eng::Vec2 centreOf(eng::Node* n) {
    const eng::Size& s = n->getContentSize();
    return n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

// The node's box in design points.
inline eng::Rect boxOf(eng::Node* n) {
    const eng::Size& s = n->getContentSize();
    const eng::Vec2 a = n->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = n->convertToWorldSpace(eng::Vec2(s.width, s.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The part of the sprite its picture covers (texels of alpha 128 and more), in design points.
inline eng::Rect opaqueBox(eng::Sprite* pic) {
    eng::Texture* tex = pic->getTexture();
    if (!tex || pic->getRotation() != 0) return boxOf(pic);
    const eng::Rect& r = pic->getTextureRect();
    const int x0 = std::max(0, int(r.getMinX())), x1 = std::min(tex->width(), int(r.getMaxX()));
    const int y0 = std::max(0, int(r.getMinY())), y1 = std::min(tex->height(), int(r.getMaxY()));
    int left = x1, right = x0, top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((tex->pixelAt(x, y) >> 24) >= 128) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    if (left >= right) return eng::Rect();
    // Texture rows run down, the sprite's y up.
    const float h = r.size.height;
    const eng::Vec2 a = pic->convertToWorldSpace(eng::Vec2(float(left - x0), h - float(bottom - y0)));
    const eng::Vec2 c = pic->convertToWorldSpace(eng::Vec2(float(right - x0), h - float(top - y0)));
    return eng::Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
}

// Whether the inner box lies inside the outer one with at least margin points to spare on each side.
inline bool insideOf(const eng::Rect& inner, const eng::Rect& outer, float margin = 0) {
    return inner.getMinX() >= outer.getMinX() + margin && inner.getMaxX() <= outer.getMaxX() - margin &&
           inner.getMinY() >= outer.getMinY() + margin && inner.getMaxY() <= outer.getMaxY() - margin;
}

// Switches the director to an off-screen view (for screenshots); call before the scene runs.
inline void useOffscreenView() {
    eng::View::setDefaultKind(eng::ViewKind::Offscreen);
    eng::View* v = eng::View::create("Tervolk");
    eng::Director::get()->setView(v);
    eng::View::setDefaultKind(eng::ViewKind::Headless);
}

// Renders the running scene and writes build/<folder>/<name>; the pixels.
inline std::vector<uint32_t> screenshot(const std::string& name, const std::string& folder = "screenshots") {
    eng::Director::get()->drawScene();
    std::vector<uint32_t> px;
    eng::View* v = eng::Director::get()->getView();
    if (!v || !v->renderer()) {
        ADD_FAILURE() << "no view to draw with";
        return px;
    }
    int w = 0, h = 0;
    EXPECT_TRUE(v->renderer()->readPixels(w, h, px));
    const std::string dir = std::string(TERVOLK_BUILD_DIR) + "/" + folder + "/";
    ::mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(eng::writePng(dir + name, w, h, px));
    return px;
}

// Distinct colours among the pixels (a blank frame has one).
inline size_t colourCount(const std::vector<uint32_t>& px) {
    std::vector<uint32_t> sorted(px);
    std::sort(sorted.begin(), sorted.end());
    return static_cast<size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

// The first visible picture drawn after the node (and its subtree) that covers the node's centre,
// or null: a button under a frame is hidden from the player.
inline eng::Node* drawnOver(eng::Node* root, eng::Node* target) {
    const eng::Vec2 c = centreOf(target);
    bool past = false;
    eng::Node* over = nullptr;
    std::function<void(eng::Node*)> visit = [&](eng::Node* n) {
        if (!n->isVisible() || over) return;
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visit(kids[i]);
        if (past && !over && dynamic_cast<eng::Sprite*>(n)) {
            const eng::Size& s = n->getContentSize();
            const eng::Vec2 a = n->convertToWorldSpace(eng::Vec2(0, 0));
            const eng::Vec2 b = n->convertToWorldSpace(eng::Vec2(s.width, s.height));
            if (c.x > std::min(a.x, b.x) && c.x < std::max(a.x, b.x) && c.y > std::min(a.y, b.y) &&
                c.y < std::max(a.y, b.y))
                over = n;
        }
        for (; i < kids.size(); ++i) visit(kids[i]);
        if (n == target) past = true;
    };
    visit(root);
    return over;
}

// A box as text, for the failure lines.
inline std::string boxText(const eng::Rect& r, int decimals = 0) {
    char t[96];
    std::snprintf(t, sizeof t, " [%.*f,%.*f %.*fx%.*f]", decimals, r.getMinX(), decimals, r.getMinY(),
                  decimals, r.size.width, decimals, r.size.height);
    return t;
}

}  // namespace scene_probe
