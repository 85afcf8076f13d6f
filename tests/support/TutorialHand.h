// The tutorial hand as drawn: where its ink and its fingertip fall on the screen.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"

namespace tutorial_hand {

using eng::Vec2;

// The hand at rest (its bounce taken away): the world box of its ink and its fingertip, the middle
// of the picture's topmost ink row.
struct HandInk {
    eng::Rect box;
    Vec2 tip;
};

inline HandInk restingHandInk(eng::Sprite* hand, const Vec2& rest) {
    hand->stopAllActions();
    hand->setPosition(rest);
    const eng::Texture* t = hand->getTexture();
    HandInk out;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    bool tipFound = false;
    for (int y = 0; y < t->height(); ++y) {
        float sum = 0, n = 0;
        for (int x = 0; x < t->width(); ++x) {
            if ((t->pixelAt(x, y) >> 24) < 128) continue;
            const Vec2 local(x + 0.5f, t->height() - y - 0.5f);
            const Vec2 w = hand->convertToWorldSpace(local);
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
            sum += x + 0.5f, n += 1;
        }
        if (n > 0 && !tipFound) {
            out.tip = hand->convertToWorldSpace(Vec2(sum / n, t->height() - y - 0.5f));
            tipFound = true;
        }
    }
    out.box = eng::Rect(minX, minY, maxX - minX, maxY - minY);
    return out;
}

inline eng::Rect worldBox(eng::Node* n) {
    const eng::Size s = n->getContentSize();
    const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(s.width, s.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

inline bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

}  // namespace tutorial_hand
