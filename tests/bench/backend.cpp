// Local backend figures on 10,000 ranking records: a ranking list request (each tab, both
// leagues) and an upload, as the worker answers them (medians and p90).
#include <string>
#include <vector>

#include "bench_util.h"
#include "engine/Base.h"
#include "host/LocalBackend.h"
#include "support/TempDir.h"

namespace {

using bench::Clock;
using bench::median;
using bench::ms;
using bench::percentile;
using eng::HostArgs;
using eng::HostValue;

HostArgs upload(const std::string& objId, int round) {
    HostArgs a(68, HostValue(0));
    a[0] = HostValue(objId);
    a[8] = HostValue(100 + round);
    a[11] = HostValue(std::string("ベンチ"));
    a[12] = HostValue(std::string("よろしくお願いします。"));
    for (int p = 13; p <= 15; ++p) a[size_t(p)] = HostValue(std::vector<int32_t>{1, 2, 3});
    for (int p = 16; p <= 18; ++p) a[size_t(p)] = HostValue(std::vector<int32_t>(14, -1));
    a[20] = HostValue(std::string("empty"));
    a[24] = HostValue(1000 + round % 50);
    a[61] = HostValue(round * 1000);
    return a;
}

}  // namespace

int main() {
    const test_support::TempDir tmp("tervolk-bench");
    if (tmp.path.empty()) return 1;
    host::LocalBackend backend(tmp / "backend.sqlite");
    std::string err;
    if (!backend.ok() || backend.addOfflinePlayers(10000, 1, err) != 10000) {
        eng::log("backend: %s", err.c_str());
        return 1;
    }
    host::BackendCaller caller{std::string(64, 'a'), tmp.path, 1767225600, "1.0.0"};
    auto reply = [&](const char* m, const HostArgs& a) { return backend.handle(m, a, caller); };
    if (reply("createDBRanking", {HostValue("bench-user"), HostValue("ベンチ")})[0].native !=
        "dbDataCreateComplete")
        return 1;
    std::string objId = reply("checkUserIdUnique", {HostValue("bench-user")})[0].args[0].asText();

    std::vector<double> lists, uploads;
    size_t rows = 0;
    for (int round = 0; round < 300; ++round) {
        HostArgs a = upload(objId, round);
        auto t0 = Clock::now();
        auto r = reply("updateDBRanking", a);
        uploads.push_back(ms(Clock::now() - t0));
        if (r[0].native != "dbDataUpdateComplete") return 1;

        bool upper = round % 2;
        HostArgs q{HostValue(round % 3), HostValue(upper ? 10673 : 0), HostValue(upper ? 2000000001 : 10672)};
        t0 = Clock::now();
        r = reply("getDBRanking", q);
        lists.push_back(ms(Clock::now() - t0));
        rows += r[0].args[0].asTable().size();
    }
    eng::log(
        "backend list of 10000 records: median %.3f ms, p90 %.3f ms, max %.3f ms, %.1f rows a list (goal < 5 "
        "ms)",
        median(lists), percentile(lists, 0.9), *std::max_element(lists.begin(), lists.end()),
        double(rows) / double(lists.size()));
    eng::log("backend upload of a 68-value record: median %.3f ms, p90 %.3f ms, max %.3f ms (goal < 2 ms)",
             median(uploads), percentile(uploads, 0.9), *std::max_element(uploads.begin(), uploads.end()));
    return 0;
}
