// Launch figures on the real package: the launch to the first scene (master tables and both sound
// lists included) on a fresh store and on a normal start, and the CSV reader against reading the
// same files' bytes (medians over many runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

using bench::Clock;
using bench::ms;
using bench::percentile;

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

}  // namespace

int main() {
    eng::setLogToStderr(false);
    eng::Audio::setBackend(eng::Audio::Backend::Silent);
    eng::Files::get()->setAssetsRoot(TERVOLK_ASSETS_DIR);
    const int runs = 40;

    std::vector<double> fresh, normal;
    for (int i = 0; i < runs; ++i) {
        const test_support::TempDir tmp("tervolk-bench-launch");
        const std::string dir = tmp.dir();
        fresh.push_back(launchOnce(dir));   // first run: writes and flushes the first-run keys
        normal.push_back(launchOnce(dir));  // the same store again: a normal start
    }
    std::printf("launch to the first scene, fresh store:  median %.2f ms, p90 %.2f ms (%d runs)\n",
                percentile(fresh, 0.5), percentile(fresh, 0.9), runs);
    std::printf("launch to the first scene, normal start: median %.2f ms, p90 %.2f ms (goal < 50 ms)\n",
                percentile(normal, 0.5), percentile(normal, 0.9));

    // The CSV reader against reading the bytes: the same ten files, found the same way.
    eng::Files::get()->setSearchPaths(AppDelegate::searchPaths());
    size_t bytes = 0;
    for (const char* f : kFiles) bytes += eng::Files::get()->getStringFromFile(f).size();
    std::vector<double> read, parse, tables;
    size_t sink = 0;
    for (int i = 0; i < 300; ++i) {
        auto t0 = Clock::now();
        for (const char* f : kFiles) sink += eng::Files::get()->getStringFromFile(f).size();
        auto t1 = Clock::now();
        for (const char* f : kFiles) sink += CommonUtils::getCsvData(f).size();
        auto t2 = Clock::now();
        AppDelegate::loadMasterTables();
        auto t3 = Clock::now();
        read.push_back(ms(t1 - t0));
        parse.push_back(ms(t2 - t1));
        tables.push_back(ms(t3 - t2));
    }
    const double r = percentile(read, 0.5), p = percentile(parse, 0.5);
    std::printf(
        "ten package CSV files, %zu bytes: read %.3f ms, read + parse %.3f ms (%.2fx the read; goal < 2x)\n",
        bytes, r, p, p / r);
    std::printf("the seven loaders (read, parse, fill the tables): median %.3f ms\n",
                percentile(tables, 0.5));
    return sink == 0 ? 1 : 0;
}
