// Start-up in wall time: the game's runner from process start to its first frame (headless, a fresh
// data directory each run) beside a minimal SDL program with the same libraries that loads one
// picture (SDL, SDL_image, SDL_ttf with the game's font, SDL_mixer, an off-screen 640 x 1136 surface).
// Runs are interleaved; medians are printed against the goal. Pin it: taskset -c 3.
//
//   bench_launch_minimal [--runs N]
//   bench_launch_minimal --minimal PICTURE FONT   (the minimal program itself)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "support/TempDir.h"

namespace {

// The minimal program: the libraries started, one picture decoded onto a frame, everything closed.
int minimal(const char* picture, const char* font) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    TTF_Font* f = TTF_OpenFont(font, 24);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* img = IMG_Load(picture);
    if (!frame || !img) return 1;
    SDL_BlitSurface(img, nullptr, frame, nullptr);
    SDL_FreeSurface(img);
    SDL_FreeSurface(frame);
    if (f) TTF_CloseFont(f);
    Mix_CloseAudio();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

// CPU time (user and system) of the finished child processes so far, in milliseconds.
double childCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One run: wall milliseconds (-1 when it failed) and its CPU milliseconds.
double runTimed(const std::string& cmd, double& cpu) {
    const double c0 = childCpuMs();
    const auto t0 = bench::Clock::now();
    const int rc =
        std::system(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd + " > /dev/null 2>&1").c_str());
    const double s = bench::ms(bench::Clock::now() - t0);
    cpu = childCpuMs() - c0;
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0 ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--minimal") == 0) return minimal(argv[2], argv[3]);
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    const test_support::TempDir tmp("tervolk-bench-launch");
    const std::string dir = tmp.dir();
    const std::string picture = std::string(TERVOLK_ASSETS_DIR) + "/object/cmBk.png";
    const std::string font = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    const std::string self = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "'";
    std::vector<double> game, plain, gameCpu, plainCpu;
    double cpu = 0;
    for (int r = 0; r < runs; ++r) {
        // Turn about, so that a busy moment of the machine falls on both.
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == (r % 2 == 0)) {
                std::filesystem::remove_all(dir + "/data");
                const double ms =
                    runTimed(std::string("'") + TERVOLK_TERVOLK_EXE +
                                 "' --headless --frames 1 --lang ja --set ntp_url=http://127.0.0.1:9/"
                                 " --data-dir '" +
                                 dir + "/data' --backend '" + dir + "/backend.sqlite'",
                             cpu);
                if (ms < 0) return 1;
                game.push_back(ms);
                gameCpu.push_back(cpu);
            } else {
                const double ms = runTimed(self + " --minimal '" + picture + "' '" + font + "'", cpu);
                if (ms < 0) return 1;
                plain.push_back(ms);
                plainCpu.push_back(cpu);
            }
        }
    }
    const double g = bench::median(game), p = bench::median(plain);
    std::printf(
        "launch: the game to its first frame %.1f ms, a minimal SDL program loading one picture %.1f ms: "
        "%.2fx "
        "(median of %d interleaved runs; goal <= 1.3x: %s)\n",
        g, p, p > 0 ? g / p : 0, runs, p > 0 && g / p <= 1.3 ? "met" : "NOT MET");
    const double gc = bench::median(gameCpu), pc = bench::median(plainCpu);
    std::printf("launch: in CPU time (user and system) %.1f ms beside %.1f ms: %.2fx (goal <= 1.3x: %s)\n",
                gc, pc, pc > 0 ? gc / pc : 0, pc > 0 && gc / pc <= 1.3 ? "met" : "NOT MET");
    return 0;
}
