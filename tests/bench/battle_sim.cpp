// The dungeon battle simulated headless at combat speed 4: the first-run party climbs from floor 1
// (nothing is drawn; the scene's nodes and actions still run) for N simulated hours (default 10).
// Google Benchmark, one run in CPU time: how many times faster than real time (60 frames a second)
// against the goal, the cost per frame hour by hour and the memory, which must stay flat; beside
// it the wall time and the durable writes (sync calls, renames, bytes written to files) per hour,
// and per floor the syncs by what they sync: the store's WAL (a synced store commit), its database
// (checkpoints), the directory (renames) and the other files (a save file's bytes); and per result
// which of them the battle waited for (the store syncs the floor's result on a thread of its own).
// The data directory is made under $TMPDIR: run it once on disk and once on tmpfs
// (TMPDIR=/dev/shm) to see what the syncs cost.
//
//   bench_battle_sim [--hours N] [Google Benchmark flags]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "battle/GameScene.h"
#include "bench_pairs.h"
#include "bench_util.h"
#include "core/AppDelegate.h"
#include "core/GameManager.h"
#include "core/NtpChecker.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "engine/Engine.h"
#include "support/DiskCalls.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

// The durable writes of the process, counted where they reach the C library.
namespace io {
std::atomic<long long> syncs{0}, renames{0}, bytes{0};
std::atomic<long long> walSyncs{0}, dbSyncs{0}, dirSyncs{0}, fileSyncs{0};
std::atomic<long long> backgroundWalSyncs{0};  // made by the store's own thread
const std::thread::id battleThread = std::this_thread::get_id();
// The syncs the battle's thread made since the last result, one letter each: W the WAL, C the
// database (a checkpoint), D a directory, F another file.
std::string trail;

// One sync, counted by what it syncs.
void countSync(int fd) {
    ++syncs;
    if (disk_calls::isDirectory(fd)) {
        ++dirSyncs;
        trail += 'D';
        return;
    }
    const std::string path = disk_calls::pathOf(fd);
    if (std::this_thread::get_id() != battleThread) {
        ++walSyncs, ++backgroundWalSyncs;  // the store's thread syncs nothing but the WAL
        return;
    }
    auto endsWith = [&](const char* tail) {
        const size_t t = std::strlen(tail);
        return path.size() >= t && path.compare(path.size() - t, t, tail) == 0;
    };
    if (endsWith("store.db-wal"))
        ++walSyncs, trail += 'W';
    else if (endsWith("store.db"))
        ++dbSyncs, trail += 'C';
    else
        ++fileSyncs, trail += 'F';
}

const bool counting = [] {
    disk_calls::watch(disk_calls::onSync, countSync);
    disk_calls::watch(disk_calls::onRename, [](const char*, const char*) { ++renames; });
    // Bytes written to regular files (the log's lines to a terminal or /dev/null are not counted).
    disk_calls::watch(disk_calls::onWrite, [](int fd, ssize_t n) {
        if (n > 0 && disk_calls::isRegularFile(fd)) bytes += n;
    });
    return true;
}();
}  // namespace io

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

int g_hours = 10;

struct Hour {
    double usPerFrame, rss, peak;
    int floors;
};

struct SimFigures {
    double cpu = 0, wall = 0, simulated = 0;
    long long syncs = 0, renames = 0, bytes = 0;
    long long walSyncs = 0, dbSyncs = 0, dirSyncs = 0, fileSyncs = 0;
    long long backgroundWalSyncs = 0;
    // The syncs the battle waited for between one result (a floor cleared, a wipe) and the next.
    int results = 0, resultsWaiting = 0;
    long long mostInOneResult = 0;
    // The results where the battle waited for a sync, by kind and the syncs it waited for.
    std::map<std::string, int> waited;
    int floors = 0, topFloor = 1, wipes = 0;
    int64_t frames = 0;
    std::vector<Hour> perHour;
};

// Climbs for the given simulated hours; false when the set-up fails.
bool simulate(int hours, SimFigures& out) {
    const int targetFloors = INT32_MAX;
    const test_support::TempDir tmp("tervolk-battlesim");
    if (tmp.path.empty()) return false;
    const std::string dir = tmp.dir();
    eng::Director* d = eng::Director::get();
    d->reset();
    eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
    eng::Files::get()->setSearchPaths({});
    eng::Files::get()->setWritablePath(dir + "/");
    if (!eng::Store::get()->open(dir + "/store.db")) return false;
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
    int lastFloor = runningBattle() ? runningBattle()->battle().floor.stageNo : 1;
    GameScene* last = runningBattle();
    const double t0 = cpuSeconds();
    const auto wall0 = bench::Clock::now();
    const long long syncs0 = io::syncs, renames0 = io::renames, bytes0 = io::bytes;
    const long long wal0 = io::walSyncs, db0 = io::dbSyncs, dir0 = io::dirSyncs, file0 = io::fileSyncs;
    constexpr int64_t kFramesPerHour = 60LL * 60 * 60;
    const int64_t frameLimit = kFramesPerHour * hours;
    std::vector<Hour>& perHour = out.perHour;
    double hourStart = t0;
    const long long background0 = io::backgroundWalSyncs;
    out.results = out.resultsWaiting = 0;
    out.mostInOneResult = 0;
    out.waited.clear();
    {
        std::lock_guard<std::recursive_mutex> lock(disk_calls::watchers());
        io::trail.clear();
    }
    auto result = [&](const char* kind) {
        std::lock_guard<std::recursive_mutex> lock(disk_calls::watchers());  // the store's thread counts too
        ++out.results;
        if (!io::trail.empty()) {
            ++out.resultsWaiting;
            ++out.waited[std::string(kind) + " " + io::trail];
        }
        out.mostInOneResult = std::max(out.mostInOneResult, static_cast<long long>(io::trail.size()));
        io::trail.clear();
    };
    while (floors < targetFloors && frames < frameLimit) {
        d->stepFrame();
        ++frames;
        if (frames % kFramesPerHour == 0) {
            const double now = cpuSeconds();
            perHour.push_back(
                {(now - hourStart) * 1e6 / double(kFramesPerHour), residentMiB(), peakMiB(), floors});
            hourStart = now;
        }
        GameScene* g = runningBattle();
        if (!g) continue;
        if (g != last) {  // a new battle after a wipe
            last = g;
            lastFloor = g->battle().floor.stageNo;
            ++wipes;
            result("wipe");
            continue;
        }
        if (g->battle().floor.stageNo > lastFloor) {
            result("floor");
            floors += g->battle().floor.stageNo - lastFloor;
            topFloor = std::max(topFloor, g->battle().floor.stageNo);
        }
        lastFloor = g->battle().floor.stageNo;
    }
    const double cpu = cpuSeconds() - t0;
    out.wall = bench::ms(bench::Clock::now() - wall0) / 1e3;
    out.syncs = io::syncs - syncs0;
    out.renames = io::renames - renames0;
    out.bytes = io::bytes - bytes0;
    out.walSyncs = io::walSyncs - wal0;
    out.backgroundWalSyncs = io::backgroundWalSyncs - background0;
    out.dbSyncs = io::dbSyncs - db0;
    out.dirSyncs = io::dirSyncs - dir0;
    out.fileSyncs = io::fileSyncs - file0;

    fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    close(devNull);

    out.cpu = cpu;
    out.simulated = static_cast<double>(frames) / 60.0;
    out.floors = floors;
    out.topFloor = topFloor;
    out.wipes = wipes;
    out.frames = frames;
    d->reset();
    eng::Store::get()->close();
    return true;
}

void BM_BattleSim(benchmark::State& state) {
    SimFigures f;
    for (auto _ : state) {
        if (!simulate(g_hours, f)) {
            state.SkipWithError("set-up failed");
            return;
        }
        state.SetIterationTime(f.cpu);
    }
    state.counters["wall_s"] = f.wall;
    state.counters["syncs_per_hour"] = double(f.syncs) * 3600.0 / std::max(1.0, f.simulated);
    const std::vector<Hour>& perHour = f.perHour;
    state.counters["x_real_time"] = f.cpu > 0 ? f.simulated / f.cpu : 0;
    state.counters["us_per_frame"] = f.cpu * 1e6 / double(std::max<int64_t>(f.frames, 1));
    state.counters["floors"] = f.floors;
    if (perHour.size() > 1)
        state.counters["last_over_first_hour"] =
            perHour.back().usPerFrame / std::max(1e-9, perHour.front().usPerFrame);
    for (size_t h = 0; h < perHour.size(); ++h)
        std::printf(
            "battle_sim: hour %2zu: %.1f us per frame, %d floors so far, resident %.1f MiB, peak %.1f MiB\n",
            h + 1, perHour[h].usPerFrame, perHour[h].floors, perHour[h].rss, perHour[h].peak);
    if (perHour.size() > 1)
        std::printf("battle_sim: last hour / first hour cost %.2f; resident growth %.1f MiB over %zu hours\n",
                    perHour.back().usPerFrame / std::max(1e-9, perHour.front().usPerFrame),
                    perHour.back().rss - perHour.front().rss, perHour.size());
    std::printf(
        "battle_sim: speed 4, headless: %d floors cleared (top floor %d, %d wipes) in %lld frames = %.0f s "
        "of play\n",
        f.floors, f.topFloor, f.wipes, static_cast<long long>(f.frames), f.simulated);
    const double hours = std::max(1e-9, f.simulated / 3600.0);
    std::printf(
        "battle_sim: %.3f s of wall time beside %.3f s of CPU (under %s); per simulated hour: %.0f sync "
        "calls, "
        "%.0f renames, %.1f KiB written to files, %.1f floors: %.2f sync calls a floor\n",
        f.wall, f.cpu, getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp", double(f.syncs) / hours,
        double(f.renames) / hours, double(f.bytes) / hours / 1024.0, double(f.floors) / hours,
        f.floors > 0 ? double(f.syncs) / double(f.floors) : 0.0);
    const double perFloor = 1.0 / std::max(1, f.floors);
    std::printf(
        "battle_sim: per floor: %.3f synced store commits (WAL syncs), %.3f file syncs, %.3f directory "
        "syncs, %.3f database syncs (checkpoints)\n",
        double(f.walSyncs) * perFloor, double(f.fileSyncs) * perFloor, double(f.dirSyncs) * perFloor,
        double(f.dbSyncs) * perFloor);
    const double perResult = 1.0 / std::max(1, f.results);
    std::printf(
        "battle_sim: %d results (floors cleared, wipes): %.3f WAL syncs (synced store commits) a result, "
        "%.3f of them on the store's own thread, which the battle does not wait for; the battle waited "
        "for a sync in %d results, at most %lld in one (goal: only the %lld checkpoints)\n",
        f.results, double(f.walSyncs) * perResult, double(f.backgroundWalSyncs) * perResult, f.resultsWaiting,
        f.mostInOneResult, f.dbSyncs);
    for (const auto& [what, n] : f.waited)
        std::printf("battle_sim: %d results where the battle waited for syncs: %s\n", n, what.c_str());
    const double times = f.cpu > 0 ? f.simulated / f.cpu : 0.0;
    std::printf("battle_sim: %.3f s of CPU, %.1f us per frame: %.0f times real time (goal >= 2500: %s)\n",
                f.cpu, f.cpu * 1e6 / double(std::max<int64_t>(f.frames, 1)), times,
                times >= 2500 ? "met" : "NOT MET");
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_BattleSim)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    // Our own flag first; the rest go to Google Benchmark (one run unless told otherwise).
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hours") == 0 && i + 1 < argc) {
            g_hours = std::max(1, atoi(argv[++i]));
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::string once = "--benchmark_repetitions=1";
    rest.push_back(once.data());
    return bench::runWithPairs(int(rest.size()), rest.data(), {});
}
