// Battle rule figures: the choice of a floor's enemies (with a fresh generator, as the battle makes
// it) and one frame of gauges and the per-second tick for six combatants (medians).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "battle/BattleRules.h"
#include "bench_util.h"
#include "engine/Base.h"

namespace {

using bench::Clock;
using bench::median;

// A table like the package's: ranks 0-14 for ordinary monsters, bosses from 118, 19 special bosses.
std::array<int32_t, kMonsterMstCount> sampleRanks() {
    std::array<int32_t, kMonsterMstCount> r{};
    for (int n = 0; n < 118; ++n) r[n] = n / 8;
    for (int n = 118; n < 133; ++n) r[n] = 15 + (n - 118);
    r[133] = 40;
    for (int n = 134; n < 153; ++n) r[n] = 50;
    r[153] = 60;
    return r;
}

}  // namespace

int main() {
    eng::setLogToStderr(false);  // the choice logs every slot it fills
    const auto ranks = sampleRanks();
    const int floors[] = {1, 20, 300, 10020, 99990, 150000};
    uint32_t seed = 1;
    volatile int sink = 0;

    for (int f : floors) {
        std::vector<double> rounds;
        for (int round = 0; round < 15; ++round) {
            const int calls = 20000;
            const auto t0 = Clock::now();
            for (int i = 0; i < calls; ++i) {
                std::mt19937 gen(seed++);
                const auto c = BattleRules::chooseEnemies(f, ranks, false,
                                                          [&gen] { return static_cast<uint32_t>(gen()); });
                sink = sink + c.no[0];
            }
            rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / calls);
        }
        std::printf("chooseEnemies floor %6d: %.3f us per call (median of 15)\n", f, median(rounds));
    }

    std::vector<double> rounds;
    for (int round = 0; round < 15; ++round) {
        int32_t gauges[6] = {180, 150, 200, 170, 210, 190};
        int32_t acc = 0;
        const int frames = 1000000;
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            for (int32_t& g : gauges)
                if (BattleRules::stepGauge(g, 4))
                    g = BattleRules::gaugeFromWait(BattleRules::waitTime(3.0f, 0, 0, 0, 0.1f));
            if (BattleRules::stepSecond(acc, 4)) sink = sink + 1;
        }
        rounds.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / frames);
    }
    std::printf("gauges + tick, 6 combatants: %.2f ns per frame (median of 15)\n", median(rounds));
    return sink == -1 ? 1 : 0;
}
