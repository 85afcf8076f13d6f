// The dungeon battle simulated headless at combat speed 4: the first-run party climbs from floor 1
// (nothing is drawn; the scene's nodes and actions still run). Prints floors cleared per second of
// CPU and how many times faster than real time (60 frames a second) that is.
//
//   bench_battle_sim [floors]        (default 200)
//   bench_battle_sim --hours [N]     a long run of N simulated hours (default 10): the cost per
//                                    frame hour by hour and the memory; both must stay flat
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>
#include <string>

#include "battle/GameScene.h"
#include "bench_util.h"
#include "core/AppDelegate.h"
#include "core/GameManager.h"
#include "core/NtpChecker.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "engine/Engine.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace {

GameScene* runningBattle() {
    eng::Scene* s = eng::Director::get()->getRunningScene();
    return s ? dynamic_cast<GameScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
}

using bench::cpuSeconds;

// Resident memory now, in MiB (from /proc/self/statm).
double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident memory of the process so far, in MiB.
double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool longRun = argc > 1 && std::strcmp(argv[1], "--hours") == 0;
    const int hours = longRun ? (argc > 2 ? std::max(1, atoi(argv[2])) : 10) : 0;
    const int targetFloors = longRun ? INT32_MAX : argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    const test_support::TempDir tmp("tervolk-battlesim");
    if (tmp.path.empty()) return 1;
    const std::string dir = tmp.dir();
    eng::Director* d = eng::Director::get();
    d->reset();
    eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
    eng::Files::get()->setSearchPaths({});
    eng::Files::get()->setWritablePath(dir + "/");
    if (!eng::Store::get()->open(dir + "/store.db")) return 1;
    eng::Clock::set(1700000000);
    eng::Device::setLanguage("ja");
    eng::Audio::setBackend(eng::Audio::Backend::Silent);
    eng::Random::setDeterministic(2024);
    NtpChecker::setServiceUrl("http://127.0.0.1:9/cgi-bin/ntp");
    ScriptedHost host;

    AppDelegate app;
    app.applicationDidFinishLaunching();
    d->stepFrame();
    // After a wipe the battle goes on: the hub and the restart screen stand in as a new battle.
    SceneRegistry::clear();
    SceneRegistry::add("GameScene", [] { return GameScene::createScene(); });
    SceneRegistry::add("LoadingScene", [] { return GameScene::createScene(); });
    SceneRegistry::add("HomeScene", [] { return GameScene::createScene(); });

    GameManager::sharedGameManager()->tutorialNo[0] = 99;
    eng::Store* st = eng::Store::get();
    st->setInt("key_tutorial_1_no", 99);
    st->setInt("key_conbat_speed", 4);
    st->setBool("key_auto_sortie_flg", true);
    st->flush();
    // No display work: without a view nothing is drawn (the scene's sizes stay those of the design).
    if (getenv("BATTLE_SIM_DRAW") == nullptr) d->setView(nullptr);
    d->replaceScene(GameScene::createScene());
    eng::Http::waitIdle();
    d->stepFrame();

    // The battle's log lines go nowhere while it runs.
    fflush(stderr);
    const int savedErr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);

    int floors = 0, wipes = 0, topFloor = 1;
    int64_t frames = 0;
    int lastFloor = runningBattle() ? runningBattle()->stageNo : 1;
    GameScene* last = runningBattle();
    const double t0 = cpuSeconds();
    constexpr int64_t kFramesPerHour = 60LL * 60 * 60;
    const int64_t frameLimit = longRun ? kFramesPerHour * hours : kFramesPerHour * 24;  // a day at most
    struct Hour {
        double usPerFrame, rss, peak;
        int floors;
    };
    std::vector<Hour> perHour;
    double hourStart = t0;
    while (floors < targetFloors && frames < frameLimit) {
        d->stepFrame();
        ++frames;
        if (longRun && frames % kFramesPerHour == 0) {
            const double now = cpuSeconds();
            perHour.push_back({(now - hourStart) * 1e6 / double(kFramesPerHour), residentMiB(), peakMiB(), floors});
            hourStart = now;
        }
        GameScene* g = runningBattle();
        if (!g) continue;
        if (g != last) {  // a new battle after a wipe
            last = g;
            lastFloor = g->stageNo;
            ++wipes;
            continue;
        }
        if (g->stageNo > lastFloor) {
            floors += g->stageNo - lastFloor;
            topFloor = std::max(topFloor, g->stageNo);
        }
        lastFloor = g->stageNo;
    }
    const double cpu = cpuSeconds() - t0;

    fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    close(devNull);

    for (size_t h = 0; h < perHour.size(); ++h)
        eng::log("battle_sim: hour %2zu: %.1f us per frame, %d floors so far, resident %.1f MiB, peak %.1f MiB",
                 h + 1, perHour[h].usPerFrame, perHour[h].floors, perHour[h].rss, perHour[h].peak);
    if (perHour.size() > 1)
        eng::log("battle_sim: last hour / first hour cost %.2f; resident growth %.1f MiB over %zu hours",
                 perHour.back().usPerFrame / std::max(1e-9, perHour.front().usPerFrame),
                 perHour.back().rss - perHour.front().rss, perHour.size());
    const double simulated = static_cast<double>(frames) / 60.0;
    eng::log(
        "battle_sim: speed 4, headless: %d floors cleared (top floor %d, %d wipes) in %lld frames = %.0f s "
        "of play",
        floors, topFloor, wipes, static_cast<long long>(frames), simulated);
    eng::log(
        "battle_sim: %.3f s of CPU: %.1f floors per CPU second, %.1f us per frame, %.0f times real time "
        "(goal >= 1000)",
        cpu, cpu > 0 ? floors / cpu : 0.0, cpu * 1e6 / static_cast<double>(std::max<int64_t>(frames, 1)),
        cpu > 0 ? simulated / cpu : 0.0);

    d->reset();
    eng::Store::get()->close();
    return 0;
}
