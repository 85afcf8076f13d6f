// Google Benchmark runs printed as usual, then side by side: each pair the project's figure beside
// its limit (a plain loop, a raw read), their ratio and the goal for it. The figure of a benchmark is
// the median of its repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Pair {
    std::string what;     // printed name of the comparison
    std::string project;  // benchmark function names
    std::string limit;    // (empty: project times both itself, in counters project_ms, limit_ms, ratio)
    double goal;          // the ratio to stay within
};

class PairReporter : public benchmark::ConsoleReporter {
public:
    explicit PairReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0) {
                const std::string& name = r.run_name.function_name;
                seconds_[name].push_back(r.real_accumulated_time / double(r.iterations));
                for (const char* c : {"project_ms", "limit_ms", "ratio"}) {
                    auto it = r.counters.find(c);
                    if (it != r.counters.end()) seconds_[name + "." + c].push_back(it->second.value);
                }
            }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (pairs_.empty()) return;
        std::printf("\n%-44s %12s %12s %8s %8s\n", "side by side (medians)", "project", "limit", "ratio",
                    "goal");
        for (const Pair& p : pairs_) {
            double a, b, ratio;
            if (p.limit.empty()) {
                // Timed frame by frame together: the median of the runs' ratios.
                a = median(p.project + ".project_ms") / 1e3;
                b = median(p.project + ".limit_ms") / 1e3;
                ratio = median(p.project + ".ratio");
            } else {
                a = median(p.project);
                b = median(p.limit);
                ratio = b > 0 ? a / b : 0;
            }
            if (a <= 0 || b <= 0) continue;
            std::printf("%-44s %9.3f ms %9.3f ms %7.2fx %7.2fx  %s\n", p.what.c_str(), a * 1e3, b * 1e3,
                        ratio, p.goal, ratio <= p.goal ? "met" : "NOT MET");
        }
        std::fflush(stdout);
    }

private:
    double median(const std::string& name) const {
        auto it = seconds_.find(name);
        if (it == seconds_.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::vector<Pair> pairs_;
    std::map<std::string, std::vector<double>> seconds_;
};

// Runs the registered benchmarks (repeated and interleaved at random unless the command line says
// otherwise), then prints the pairs.
inline int runWithPairs(int argc, char** argv, std::vector<Pair> pairs) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5", mix = "--benchmark_enable_random_interleaving=true";
    bool hasReps = false, hasMix = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        hasReps = hasReps || a.rfind("--benchmark_repetitions", 0) == 0;
        hasMix = hasMix || a.rfind("--benchmark_enable_random_interleaving", 0) == 0;
    }
    if (!hasReps) args.insert(args.begin() + 1, reps.data());
    if (!hasMix) args.insert(args.begin() + 1, mix.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    PairReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
