// The battle drawn off-screen (software renderer, 640 x 1136) at combat speed 4 on the real package:
// CPU cost per frame of the update (loop, actions, timers) plus the drawing, over two minutes of
// battle. Goal: under a quarter of a 60 fps frame (4 ms).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "battle/GameScene.h"
#include "bench_util.h"
#include "core/AppDelegate.h"
#include "core/ExLayer.h"
#include "core/GameManager.h"
#include "core/NtpChecker.h"
#include "core/SceneRegistry.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

using bench::cpuMs;
using bench::percentile;

eng::Scene* namedScene(const std::string& name) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName(name);
    scene->addChild(exCreate<ExLayer>(), 1, mainLayerTag);
    return scene;
}

// Null both when no scene runs and when the main layer is something other than a battle, so
// callers can compare the result with a pointer they hold without dereferencing that pointer.
GameScene* runningBattle() {
    eng::Scene* s = eng::Director::get()->getRunningScene();
    return s ? dynamic_cast<GameScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
}

}  // namespace

int main() {
    eng::setLogToStderr(false);
    const test_support::TempDir tmp("tervolk-bench-battle");
    const std::string dir = tmp.dir();
    if (dir.empty()) return 1;

    eng::Director* d = eng::Director::get();
    d->reset();
    eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
    eng::Files::get()->setWritablePath(dir + "/");
    eng::Store::get()->open(dir + "/store.db");
    // The clock and the random seed are fixed so that runs start from the same state and their
    // figures can be compared.
    eng::Clock::set(1700000000);
    eng::Device::setLanguage("ja");
    eng::Audio::setBackend(eng::Audio::Backend::Silent);
    eng::Random::setDeterministic(12345);
    // A loopback address keeps the time check on this machine.
    NtpChecker::setServiceUrl("http://127.0.0.1:9/cgi-bin/ntp");
    SceneRegistry::clear();
    SceneRegistry::add("HomeScene", [] { return namedScene("HomeScene"); });
    SceneRegistry::add("PrologueScene", [] { return namedScene("PrologueScene"); });

    eng::View::setDefaultKind(eng::ViewKind::Offscreen);
    d->setView(eng::View::create("Tervolk"));
    AppDelegate app;
    app.applicationDidFinishLaunching();
    d->stepFrame();
    SceneRegistry::add("GameScene", [] { return GameScene::createScene(); });

    // A party strong enough to keep climbing from floor 35 at speed 4, two skills set.
    eng::Store* st = eng::Store::get();
    // Set in the manager's memory as well as in the store below, so both agree that the tutorial
    // is done.
    GameManager::sharedGameManager()->tutorialNo[0] = 99;
    st->setInt("key_tutorial_1_no", 99);
    st->setInt("key_conbat_speed", 4);
    st->setInt("key_cr_clear_stage", 35);
    st->setInt("key_select_sortie_stage", 35);
    st->setInt("key_set_skill_0", 0);
    st->setInt("key_set_skill_1", 1);
    st->setInt("key_skill_auto", 1);
    for (int no = 0; no < 3; ++no) st->setInt("key_chara_lv_pre_" + std::to_string(no), 300);
    st->flush();

    d->replaceScene(GameScene::createScene());
    // Pending requests are finished first, then one frame is stepped before the running scene is
    // looked up.
    eng::Http::waitIdle();
    d->stepFrame();
    GameScene* g = runningBattle();
    if (!g) {
        std::printf("battle_draw: the battle did not start\n");
        return 1;
    }
    // Steps the battle's opening outside the measurement; after 600 frames measuring starts in any
    // case.
    for (int i = 0; i < 600 && !g->updateScheduled; ++i) d->stepFrame();

    const int frames = 7200;  // two minutes at 60 fps
    const int firstFloor = g->battle().floor.stageNo;
    std::vector<double> cost;
    cost.reserve(frames);
    double drawOnly = 0;
    // Stops as soon as another scene or another battle is running, because g may no longer exist
    // then; the test only compares the pointer.
    for (int i = 0; i < frames && runningBattle() == g; ++i) {
        const double t0 = cpuMs();
        d->stepFrame();
        cost.push_back(cpuMs() - t0);
        // This extra draw comes after the frame's cost is stored, so it does not add to the
        // per-frame figures.
        if (i % 10 == 0) {  // the drawing alone, sampled
            const double t1 = cpuMs();
            d->drawScene();
            drawOnly += cpuMs() - t1;
        }
    }
    const bool stillFighting = runningBattle() == g;
    const double mean = std::accumulate(cost.begin(), cost.end(), 0.0) / double(cost.size());
    std::printf("battle drawn off-screen at speed 4: %zu frames, floors %d -> %d%s\n", cost.size(),
                firstFloor, stillFighting ? g->battle().floor.stageNo : -1,
                stillFighting ? "" : " (the battle ended early)");
    std::printf(
        "CPU per frame (update + render): mean %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms (goal < 4 "
        "ms)\n",
        mean, percentile(cost, 0.5), percentile(cost, 0.95), percentile(cost, 1.0));
    // Rounds up because frame 0 is sampled too: 7200 frames give 720 samples, and 7191 also give
    // 720 (frames 0 to 7190).
    std::printf("of which drawing (sampled every 10th frame): mean %.3f ms\n",
                drawOnly / double((cost.size() + 9) / 10));

    // Requests are drained before the scenes and the store they might still use are torn down.
    eng::Http::waitIdle();
    d->reset();
    eng::Store::get()->close();
    return 0;
}
