// Launch figures on the real package: the launch to the first scene (master tables and both sound
// lists included) on a fresh store and on a normal start, the seven table loaders, and the CSV reader
// beside its limit, reading the same files' bytes (in runs of their own, and one after the other).
// Google Benchmark, in CPU time of the thread; the pairs are printed side by side at the end (pin
// it to one core: taskset -c 3).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "bench_util.h"
#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

using bench::Clock;
using bench::ms;

// One launch on the store in dir, to the first running scene; milliseconds.
double launchOnce(const std::string& dir) {
    eng::Director::get()->reset();
    eng::Files::get()->setSearchPaths({});
    eng::Files::get()->setWritablePath(dir + "/");
    eng::Store::get()->open(dir + "/store.db");
    const auto t0 = Clock::now();
    AppDelegate app;
    app.applicationDidFinishLaunching();
    eng::Director::get()->stepFrame();
    const auto t1 = Clock::now();
    eng::Store::get()->close();
    return ms(t1 - t0);
}

const char* const kFiles[] = {
    "charaData.csv",       "hihouData.csv", "storyHihouData.csv", "monsterData.csv",   "skillData.csv",
    "orderActionData.csv", "lvData.csv",    "officeRank.csv",     "music_se_file.csv", "music_bgm_file.csv"};

void package() {
    eng::setLogToStderr(false);
    eng::Audio::setBackend(eng::Audio::Backend::Silent);
    eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
    eng::Files::get()->setSearchPaths(AppDelegate::searchPaths());
}

// Times body in CPU time of this thread.
template <class Body>
void timed(benchmark::State& state, Body body) {
    for (auto _ : state) {
        const double a = bench::threadCpuSeconds();
        body();
        state.SetIterationTime(bench::threadCpuSeconds() - a);
    }
}

void BM_Launch(benchmark::State& state, bool fresh) {
    package();
    const test_support::TempDir tmp("tervolk-bench-launch");
    const std::string dir = tmp.dir();
    if (!fresh) launchOnce(dir);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::filesystem::remove(dir + "/store.db");
            state.ResumeTiming();
        }
        state.SetIterationTime(launchOnce(dir) / 1e3);
    }
    eng::Director::get()->reset();
}
void BM_LaunchFreshStore(benchmark::State& state) {
    BM_Launch(state, true);
}
void BM_LaunchNormalStart(benchmark::State& state) {
    BM_Launch(state, false);
}

// The ten package CSV files: their bytes, found the same way, and their rows.
void BM_CsvReadBytes(benchmark::State& state) {
    package();
    size_t sink = 0;
    timed(state, [&] {
        for (const char* f : kFiles) sink += eng::Files::get()->getStringFromFile(f).size();
    });
    benchmark::DoNotOptimize(sink);
}
void BM_CsvReadRows(benchmark::State& state) {
    package();
    size_t sink = 0;
    timed(state, [&] {
        for (const char* f : kFiles) sink += CommonUtils::getCsvData(f).size();
    });
    benchmark::DoNotOptimize(sink);
}
// Both, one after the other in every iteration, so that the ratio holds on a busy machine.
void BM_CsvPaired(benchmark::State& state) {
    package();
    size_t sink = 0;
    double rows = 0, bytes = 0;
    for (auto _ : state) {
        const double a = bench::threadCpuSeconds();
        for (const char* f : kFiles) sink += CommonUtils::getCsvData(f).size();
        const double b = bench::threadCpuSeconds();
        for (const char* f : kFiles) sink += eng::Files::get()->getStringFromFile(f).size();
        const double c = bench::threadCpuSeconds();
        rows += b - a;
        bytes += c - b;
        state.SetIterationTime(c - a);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["project_ms"] = rows * 1e3 / double(state.iterations());
    state.counters["limit_ms"] = bytes * 1e3 / double(state.iterations());
    state.counters["ratio"] = bytes > 0 ? rows / bytes : 0;
}
void BM_MasterTables(benchmark::State& state) {
    package();
    timed(state, [] { AppDelegate::loadMasterTables(); });
}

}  // namespace

BENCHMARK(BM_CsvReadRows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CsvReadBytes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CsvPaired)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MasterTables)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchFreshStore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LaunchNormalStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) {
    return bench::runWithPairs(
        argc, argv,
        {{"ten package CSV files: rows vs their bytes", "BM_CsvReadRows", "BM_CsvReadBytes", 2.0},
         {"the same, timed one after the other", "BM_CsvPaired", "", 2.0}});
}
