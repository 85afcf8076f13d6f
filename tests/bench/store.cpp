// Store figures: flush of a 300-key batch and open of a 3,000-key store (medians).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_util.h"
#include "engine/Services.h"
#include "support/TempDir.h"

namespace {

using bench::Clock;
using bench::median;
using bench::ms;
using bench::percentile;

// Keys like the game's: a mix of ints, bools and short texts.
void writeKeys(eng::Store& s, int count, int round, int offset = 0) {
    for (int i = 0; i < count; ++i) {
        std::string key = "key_bench_pre_" + std::to_string(offset + i);  // made-up key
        switch (i % 4) {
            case 0:
            case 1:
                s.setInt(key, round * 1000 + i);
                break;
            case 2:
                s.setBool(key, (round + i) % 2 == 0);
                break;
            default:
                s.setString(key, "value-" + std::to_string(round) + "-" + std::to_string(i));
                break;
        }
    }
}

}  // namespace

int main() {
    const test_support::TempDir tmp("tervolk-bench");
    if (tmp.path.empty()) return 1;
    const std::string dir = tmp.path;
    const std::string path = dir + "store.db";

    eng::Store s;
    if (!s.open(path)) return 1;
    writeKeys(s, 3000, 0);
    s.flush();

    // Flush: 300 changed keys among 3,000.
    std::vector<double> flush;
    for (int round = 1; round <= 200; ++round) {
        writeKeys(s, 300, round, (round % 10) * 300);
        auto t0 = Clock::now();
        if (!s.flush()) return 1;
        flush.push_back(ms(Clock::now() - t0));
    }
    s.close();

    // Open of the 3,000-key store (read into memory, integrity check included).
    std::vector<double> open;
    for (int i = 0; i < 100; ++i) {
        eng::Store o;
        auto t0 = Clock::now();
        if (!o.open(path)) return 1;
        open.push_back(ms(Clock::now() - t0));
        if (o.getInt("key_bench_pre_0", -1) < 0) return 1;  // made-up key
    }

    eng::log(
        "store flush, 300 changed keys of 3000: median %.3f ms, p90 %.3f ms, max %.3f ms (%zu runs; goal < 5 "
        "ms)",
        median(flush), percentile(flush, 0.9), *std::max_element(flush.begin(), flush.end()), flush.size());
    eng::log("store open, 3000 keys: median %.3f ms, p90 %.3f ms, max %.3f ms (%zu runs; goal < 10 ms)",
             median(open), percentile(open, 0.9), *std::max_element(open.begin(), open.end()), open.size());
    return 0;
}
