// One hour of frames (216,000) of a climb played headless by the desktop runner, in wall time,
// beside the same climb drawing every frame (--draw-all, timed over fewer frames and scaled to the
// hour). Runs are interleaved; medians are printed against the goal. Pin it: taskset -c 3.
//
//   bench_headless [--runs N] [--drawn-frames N]
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "support/TempDir.h"

namespace {

constexpr long long kHour = 216000;

// One run of the runner with these arguments (its output to logFile); wall seconds, or -1.
double runTimed(const std::string& args, const std::string& logFile) {
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                            TERVOLK_TERVOLK_EXE + "' " + args + " > '" + logFile + "' 2>&1";
    const auto t0 = bench::Clock::now();
    const int rc = std::system(cmd.c_str());
    const double s = bench::ms(bench::Clock::now() - t0) / 1e3;
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0 ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    long long drawnFrames = 7200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--drawn-frames") == 0)
            drawnFrames = std::max(600LL, std::atoll(argv[i + 1]));
    }
    namespace fs = std::filesystem;
    const test_support::TempDir tmp("tervolk-bench-headless");
    const std::string dir = tmp.dir(), data = dir + "/data", pristine = dir + "/pristine";
    const std::string fixed =
        " --headless --lang ja --seed 7 --clock 1767225600 --set ntp_url=http://127.0.0.1:9/"
        " --backend '" +
        dir + "/backend.sqlite' --data-dir '" + data + "'";
    if (runTimed("--frames 5" + fixed, dir + "/first.log") < 0) {
        std::fprintf(stderr, "headless: the first start failed (%s/first.log)\n", dir.c_str());
        return 1;
    }
    fs::copy(data, pristine, fs::copy_options::recursive);
    // From the hub straight into a sortie on floor 101 with a strong party, then the climb.
    auto script = [&](long long frames) {
        const std::string path = dir + "/climb" + std::to_string(frames) + ".txt";
        std::ofstream(path) << "wait 90\ntap 560 55\nwait 30\ntap 320 380\nwait " << frames - 120 << "\n";
        return " --script '" + path + "'";
    };
    const std::string climb = fixed +
                              " --set key_tutorial_1_no=99 --set key_select_sortie_stage=101"
                              " --set key_cr_clear_stage=300 --set key_chara_lv_pre_0=400"
                              " --set key_chara_lv_pre_1=400 --set key_chara_lv_pre_2=400";
    const std::string hourScript = script(kHour), drawnScript = script(drawnFrames);
    std::vector<double> lazy, all;
    for (int r = 0; r < runs; ++r) {
        for (int kind = 0; kind < 2; ++kind) {
            fs::remove_all(data);
            fs::copy(pristine, data, fs::copy_options::recursive);
            const double s = kind == 0 ? runTimed(climb + hourScript, dir + "/lazy.log")
                                       : runTimed(climb + drawnScript + " --draw-all", dir + "/all.log");
            if (s < 0) {
                std::fprintf(stderr, "headless: a run failed\n");
                return 1;
            }
            (kind == 0 ? lazy : all).push_back(s);
            std::printf("headless: run %d %s: %.2f s\n", r + 1, kind == 0 ? "drawn when shot" : "--draw-all",
                        s);
        }
    }
    const double l = bench::median(lazy), a = bench::median(all) * double(kHour) / double(drawnFrames);
    std::printf("headless: %lld frames of a climb: %.2f s wall (median of %d; goal < 5 s: %s)\n", kHour, l,
                runs, l < 5 ? "met" : "NOT MET");
    std::printf("headless: every frame drawn: %.1f s for %lld frames (%lld timed, scaled): %.1fx slower\n", a,
                kHour, drawnFrames, l > 0 ? a / l : 0);
    return 0;
}
