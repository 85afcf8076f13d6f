// Progress bars over a sprite, drawn as triangles of the sprite's texture.
//
// Bar: along each axis the shown part has the length (1 - rate) + percent * rate (in parts of the
// sprite), centred on the midpoint and pushed back inside the sprite; so midpoint (0, y) with rate
// (1, 0) grows from the left edge, (1, y) from the right edge.
// Radial: a sweep around the sprite's centre, clockwise from 12 o'clock (counter-clockwise when the
// direction is reversed); 25 % shows the top-right quarter.
#include <algorithm>
#include <cmath>

#include "Widgets.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Emitter {
    const Sprite* sprite;
    const DrawState& state;
    Size size;
    Color4B color;
    std::vector<Vertex> out;

    // (nx, ny): parts of the sprite, origin bottom left.
    void add(float nx, float ny) {
        const Rect& tr = sprite->getTextureRect();
        const Texture* tex = sprite->getTexture();
        float ux = sprite->isFlippedX() ? 1 - nx : nx;
        float vy = sprite->isFlippedY() ? ny : 1 - ny;
        Vertex v;
        v.pos = state.world.apply(Vec2(nx * size.width, ny * size.height));
        v.u = (tr.origin.x + ux * tr.size.width) / float(tex->width());
        v.v = (tr.origin.y + vy * tr.size.height) / float(tex->height());
        v.color = color;
        out.push_back(v);
    }
    void quad(float x0, float y0, float x1, float y1) {
        add(x0, y0), add(x1, y0), add(x1, y1);
        add(x0, y0), add(x1, y1), add(x0, y1);
    }
};

// The part [lo, hi] of one axis for a bar.
void barSpan(float mid, float rate, float alpha, float& lo, float& hi) {
    float len = (1 - rate) + alpha * rate;
    lo = mid - len / 2;
    hi = mid + len / 2;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    lo = std::clamp(lo, 0.0f, 1.0f);
    hi = std::clamp(hi, 0.0f, 1.0f);
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    return makeRef<ProgressBar>(sprite);
}

bool ProgressBar::init(Sprite* sprite) {
    if (!sprite) return false;
    sprite_.reset(sprite);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressBar::setPercentage(float p) {
    if (!(p >= 0)) p = 0;  // NaN too
    percent_ = std::min(p, 100.0f);
}

void ProgressBar::draw(Renderer& r, const DrawState& s) {
    Sprite* sp = sprite_.get();
    if (!sp || !sp->getTexture() || percent_ <= 0) return;
    const Texture* tex = sp->getTexture();
    if (tex->width() <= 0 || tex->height() <= 0) return;
    Color3B c = sp->getColor();
    Emitter e{sp,
              s,
              contentSize_,
              Color4B(uint8_t(c.r * s.color.r / 255), uint8_t(c.g * s.color.g / 255),
                      uint8_t(c.b * s.color.b / 255), uint8_t(sp->getOpacity() * s.opacity / 255)),
              {}};
    float alpha = percent_ / 100;
    if (type_ == Type::Bar) {
        float x0, x1, y0, y1;
        barSpan(midpoint_.x, std::clamp(rate_.x, 0.0f, 1.0f), alpha, x0, x1);
        barSpan(midpoint_.y, std::clamp(rate_.y, 0.0f, 1.0f), alpha, y0, y1);
        if (x1 <= x0 || y1 <= y0) return;
        e.quad(x0, y0, x1, y1);
    } else if (alpha >= 1) {
        e.quad(0, 0, 1, 1);
    } else {
        // Fan from the centre along the edge, clockwise from the top middle.
        const float cx = 0.5f, cy = 0.5f;
        float sweep = alpha * 2 * kPi;
        std::vector<Vec2> rim{{cx, 1}};
        const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
        for (const Vec2& k : corners) {
            float a = std::atan2(k.x - cx, k.y - cy);
            if (a < 0) a += 2 * kPi;
            if (a < sweep) rim.push_back(k);
        }
        float dx = std::sin(sweep), dy = std::cos(sweep);
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (1 - cx) / dx);
        if (dx < -1e-6f) t = std::min(t, -cx / dx);
        if (dy > 1e-6f) t = std::min(t, (1 - cy) / dy);
        if (dy < -1e-6f) t = std::min(t, -cy / dy);
        rim.push_back(Vec2(cx + dx * t, cy + dy * t));
        for (size_t i = 0; i + 1 < rim.size(); ++i) {
            Vec2 a = rim[i], b = rim[i + 1];
            if (reverse_) a.x = 1 - a.x, b.x = 1 - b.x;
            e.add(cx, cy), e.add(a.x, a.y), e.add(b.x, b.y);
        }
    }
    if (!e.out.empty()) r.drawTriangles(tex, e.out.data(), e.out.size() / 3, sp->getBlendMode());
}

// --- ProgressTo ---

ProgressTo* ProgressTo::create(float d, float percent) {
    return makeRef<ProgressTo>(d, percent);
}

bool ProgressTo::init(float d, float percent) {
    to_ = percent;
    return initWithDuration(d);
}

void ProgressTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    auto* bar = dynamic_cast<ProgressBar*>(t);
    from_ = bar ? bar->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::clone() const {
    return ProgressTo::create(duration_, to_);
}

}  // namespace eng
