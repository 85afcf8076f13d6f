// Local backend figures at 10,000, 100,000 and 1,000,000 ranking records: the ranking list requests
// the game sends (its own league bounds, both leagues, every tab) as the worker answers them, beside
// the same SQL prepared once on a connection of its own (stepped, its columns read), and beside that
// SQL on a third connection with its rows made the plain way into the answer's 77 texts a row (what
// the answer's shape costs), interleaved request by request; then uploads (medians and p90). No
// write falls between the lists: a write on the backend's connection would empty the others' page
// caches, and the SQL would be timed reading its pages again. Pin it: taskset -c 3.
//
//   bench_backend [--max N]   (the largest store, default 1000000)
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "engine/Base.h"
#include "host/LocalBackend.h"
#include "online/RankingRules.h"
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

// The backend's list query for one tab and league (the text the backend builds), prepared once.
struct PlainList {
    sqlite3* db = nullptr;
    sqlite3_stmt* st[3][2] = {};
    size_t sink = 0;  // bytes read, so that the reads stay
    explicit PlainList(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
        const char* order[] = {"p.max_floor", "p.total_soul", "p.pvp_rate"};
        for (int tab = 0; tab < 3; ++tab)
            for (int lg = 0; lg < 2; ++lg) {
                const std::string sql =
                    std::string(
                        "SELECT p.obj_id, p.cells, p.disp_kbn, p.pvp_rate, p.invest0, p.office_stop FROM "
                        "players p WHERE p.cells IS NOT NULL AND p.league = ?4 AND +p.total_soul BETWEEN ?1 "
                        "AND ?2 ORDER BY ") +
                    order[tab] + " DESC, p.id LIMIT ?3";
                sqlite3_prepare_v2(db, sql.c_str(), -1, &st[tab][lg], nullptr);
            }
    }
    ~PlainList() {
        for (auto& t : st)
            for (sqlite3_stmt* s : t) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // With an answer, each row is made into the answer's 77 texts too: the stored cells cut at their
    // separators, the other columns in their places (the shape the backend hands the game).
    size_t run(int tab, int league, int lower, int upper,
               std::vector<std::vector<std::string>>* answer = nullptr) {
        sqlite3_stmt* s = st[tab][league];
        if (!s) return 0;
        sqlite3_bind_int64(s, 1, lower);
        sqlite3_bind_int64(s, 2, upper);
        sqlite3_bind_int64(s, 3, 70);
        sqlite3_bind_int64(s, 4, league);
        size_t rows = 0;
        if (answer) answer->reserve(70);
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            std::string_view text[6];
            for (int c = 0; c < 6; ++c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                text[c] =
                    t ? std::string_view(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, c)))
                      : std::string_view();
                sink += answer ? 0 : std::string(text[c]).size();
            }
            if (!answer) continue;
            std::vector<std::string>& row = answer->emplace_back();
            row.reserve(77);
            for (size_t from = 0; row.size() < 77;) {
                const size_t to = std::min(text[1].find('\x1f', from), text[1].size());
                row.emplace_back(text[1].substr(std::min(from, to), to - std::min(from, to)));
                from = to + 1;
            }
            for (auto [cell, column] : {std::pair{0, 0}, {23, 2}, {71, 3}, {72, 4}, {73, 5}})
                row[size_t(cell)] = text[column];
        }
        sqlite3_reset(s);
        return rows;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int maxRecords = 1000000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--max") == 0) maxRecords = std::max(10000, std::atoi(argv[i + 1]));
    const test_support::TempDir tmp("tervolk-bench");
    if (tmp.path.empty()) return 1;
    const std::string file = tmp / "backend.sqlite";
    host::LocalBackend backend(file);
    host::BackendCaller caller{std::string(64, 'a'), tmp.path, 1767225600, "1.0.0"};
    auto reply = [&](const char* m, const HostArgs& a) { return backend.handle(m, a, caller); };
    if (!backend.ok()) return 1;
    if (reply("createDBRanking", {HostValue("bench-user"), HostValue("ベンチ")})[0].native !=
        "dbDataCreateComplete")
        return 1;
    std::string objId = reply("checkUserIdUnique", {HostValue("bench-user")})[0].args[0].asText();

    int have = 0;
    for (int records : {10000, 100000, 1000000}) {
        if (records > maxRecords) break;
        std::string err;
        if (backend.addOfflinePlayers(records - have, uint32_t(records), err) != records - have) {
            eng::log("backend: %s", err.c_str());
            return 1;
        }
        have = records;
        // Fresh statistics for the new size, as a restart of the backend would take them.
        {
            host::LocalBackend again(file);
            if (!again.ok()) return 1;
        }
        // Each on a connection of its own, as the backend is: each reads its pages into its own cache.
        PlainList plain(file), shaped(file);
        std::vector<double> lists, sqls, answers, uploads;
        size_t rows = 0;
        // A round of each tab and league first, untimed, so that each connection has read its pages.
        for (int round = -6; round < 300; ++round) {
            const int turn = round + 6;
            const int tab = turn % 3, league = (turn / 3) % 2;
            const RankingRules::Bounds b = RankingRules::leagueBounds(
                league == 0 ? RankingRules::kLeagueLower : RankingRules::kLeagueUpper);
            HostArgs q{HostValue(tab), HostValue(b.lower), HostValue(b.upper)};
            // Turn about, so that a busy moment of the machine falls on each.
            double took[3] = {};
            for (int k = 0; k < 3; ++k) {
                const int which = (k + turn) % 3;
                std::vector<std::vector<std::string>> answer;
                const auto t0 = Clock::now();
                if (which == 0) {
                    const auto r = reply("getDBRanking", q);
                    took[0] = ms(Clock::now() - t0);
                    if (round >= 0) rows += r[0].args[0].asTable().size();
                } else {
                    if (which == 1) {
                        plain.run(tab, league, b.lower, b.upper);
                    } else {
                        shaped.run(tab, league, b.lower, b.upper, &answer);
                    }
                    took[which] = ms(Clock::now() - t0);
                }
            }
            if (round < 0) continue;
            lists.push_back(took[0]);
            sqls.push_back(took[1]);
            answers.push_back(took[2]);
        }
        for (int round = 0; round < 300; ++round) {
            const HostArgs a = upload(objId, round);
            const auto t0 = Clock::now();
            const auto r = reply("updateDBRanking", a);
            uploads.push_back(ms(Clock::now() - t0));
            if (r[0].native != "dbDataUpdateComplete") return 1;
        }
        const double ratio = median(lists) / std::max(1e-9, median(sqls));
        eng::log(
            "backend list of %d records (the game's league bounds, every tab): p50 %.3f ms, p90 %.3f ms, "
            "%.1f rows a list; the same SQL prepared once: p50 %.3f ms: %.2fx (goal <= 1.2x: %s); that SQL "
            "with its rows made the plain way into the answer's texts: p50 %.3f ms (the backend %.2fx of it)",
            records, median(lists), percentile(lists, 0.9), double(rows) / double(lists.size()), median(sqls),
            ratio, ratio <= 1.2 ? "met" : "NOT MET", median(answers),
            median(lists) / std::max(1e-9, median(answers)));
        eng::log(
            "backend upload of a 68-value record at %d records: median %.3f ms, p90 %.3f ms (goal < 2 ms)",
            records, median(uploads), percentile(uploads, 0.9));
    }
    return 0;
}
