// Engine figures: 2,000 sprites, each running a move and a fade. Headless update cost per frame
// (actions, scheduler, tree walk) and software render cost of one 640 x 1136 frame (medians).
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_util.h"
#include "engine/Engine.h"

namespace {

using bench::Clock;
using bench::median;
using bench::ms;
using bench::percentile;

// A 32 x 32 soft disc: opaque centre, fading edge, transparent corners.
eng::Texture* discTexture() {
    const int n = 32;
    std::vector<uint32_t> px(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = float(x) + 0.5f - n / 2.0f, dy = float(y) + 0.5f - n / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy) / (n / 2.0f);
            uint32_t a = d >= 1 ? 0 : d < 0.7f ? 255 : uint32_t(255 * (1 - d) / 0.3f);
            px[size_t(y) * n + x] =
                (a << 24) | (uint32_t(120 + x * 4) << 16) | (uint32_t(80 + y * 5) << 8) | 200u;
        }
    return eng::Texture::createFromPixels(n, n, px, "disc");
}

eng::Scene* buildScene(int count, bool rotated) {
    using namespace eng;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 30, 50, 255)));
    Texture* tex = discTexture();
    std::mt19937 rng = Random::fresh();
    std::uniform_real_distribution<float> ux(0, 640), uy(0, 1136), ud(0.5f, 2.0f), uo(0, 255);
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(ux(rng), uy(rng));
        s->setOpacity(uint8_t(uo(rng)));
        if (rotated) s->setRotation(ux(rng));
        float d = ud(rng);
        Vec2 step(ux(rng) / 8 - 40, uy(rng) / 14 - 40);
        s->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(d, step), MoveBy::create(d, step * -1))));
        s->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(d * 0.7f, 40), FadeTo::create(d * 0.7f, 255))));
        scene->addChild(s);
    }
    return scene;
}

struct Figures {
    double medianMs, p90Ms;
};

// Steps frames on a view of the given kind; times the whole frame, or only the drawing.
Figures measure(eng::ViewKind kind, int count, int frames, bool drawOnly, bool rotated = false) {
    using namespace eng;
    Director* d = Director::get();
    d->reset();
    View::setDefaultKind(kind);
    d->setView(View::create("bench"));
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    d->runWithScene(buildScene(count, rotated));
    d->stepFrames(30);  // warm up
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) {
        if (drawOnly) {
            d->stepFrame();
            auto a = Clock::now();
            d->drawScene();
            t.push_back(ms(Clock::now() - a));
        } else {
            auto a = Clock::now();
            d->stepFrame();
            t.push_back(ms(Clock::now() - a));
        }
    }
    return {median(t), percentile(t, 0.9)};
}

}  // namespace

int main() {
    eng::setLogToStderr(true);
    const int count = 2000;
    Figures update = measure(eng::ViewKind::Headless, count, 300, false);
    eng::log("headless frame, %d sprites moving and fading: median %.3f ms, p90 %.3f ms (goal < 0.5 ms)",
             count, update.medianMs, update.p90Ms);
    Figures render = measure(eng::ViewKind::Offscreen, count, 200, true);
    eng::log(
        "software render of one 640 x 1136 frame, %d sprites (32 x 32, faded): median %.3f ms, p90 %.3f ms "
        "(goal < 8 ms)",
        count, render.medianMs, render.p90Ms);
    Figures turned = measure(eng::ViewKind::Offscreen, count, 200, true, true);
    eng::log("software render, the same sprites rotated (triangle path): median %.3f ms, p90 %.3f ms",
             turned.medianMs, turned.p90Ms);
    Figures full = measure(eng::ViewKind::Offscreen, count, 200, false);
    eng::log("off-screen frame (update and render): median %.3f ms, p90 %.3f ms", full.medianMs, full.p90Ms);
    eng::Director::get()->reset();
    return 0;
}
