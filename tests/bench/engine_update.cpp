// Headless update cost of a busy scene: 2,000 sprites, each moving and fading for ever. Prints the
// median, mean and 95th percentile time of one stepFrame (no view: nothing is drawn).
#include <algorithm>
#include <vector>

#include "bench_util.h"
#include "engine/Engine.h"

using namespace eng;

int main() {
    constexpr int kSprites = 2000, kWarmup = 120, kFrames = 1200;
    Director* d = Director::get();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::create();
        s->setContentSize(Size(16, 16));
        s->setPosition(Vec2(float(i % 40) * 16, float(i / 40) * 22));
        scene->addChild(s);
        float t = 0.5f + float(i % 7) * 0.1f;
        auto* move = MoveBy::create(t, Vec2(30, 10));
        s->runAction(RepeatForever::create(Sequence::create(move, move->reverse())));
        s->runAction(RepeatForever::create(Sequence::create(FadeTo::create(t, 40), FadeTo::create(t, 255))));
    }
    d->stepFrames(kWarmup);

    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        auto t0 = bench::Clock::now();
        d->stepFrame();
        ms.push_back(bench::ms(bench::Clock::now() - t0));
    }
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= double(ms.size());
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2], p95 = ms[ms.size() * 95 / 100];
    log("engine_update: %d sprites, a move and a fade each, %d frames headless", kSprites, kFrames);
    log("engine_update: median %.3f ms/frame, mean %.3f ms, p95 %.3f ms (goal < 0.5 ms)", median, mean, p95);
    d->reset();
    return 0;
}
