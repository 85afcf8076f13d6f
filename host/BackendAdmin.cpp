/*
 * Runs one admin command against a local backend file. The argument list is checked and its
 * numbers parsed in one expression before the database is opened, so a malformed command creates
 * or touches no file. A LocalBackend is then opened for this call alone, and the chosen branch
 * calls it, with the reason for a failure coming back through why. Results go to out, complaints
 * to err.
 */
#include "host/BackendAdmin.h"

#include <cstdlib>

#include "host/LocalBackend.h"

namespace host {

namespace {

// The whole text must be a number that fits 32 bits, so the int casts further down lose nothing:
// "12x" and "2147483648" are refused. v may be overwritten even when the answer is false.
bool toInt(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0' && v >= -2147483647L && v <= 2147483647L;
}

const char* kUsage =
    "usage: tervolk --backend-admin [--backend FILE] COMMAND\n"
    "  add-code CODE KIND COUNT | set-version VERSION | add-players N [SEED] | hide-player OBJID KBN | "
    "count\n";

}  // namespace

int runBackendAdmin(const std::string& file, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    if (args.empty()) return err << kUsage, 2;
    const std::string& cmd = args[0];
    long a = 0, b = 0;
    // Parsing fills a and b on the way: add-players puts N in a and SEED in b, hide-player uses
    // only b.
    bool shape = (cmd == "add-code" && args.size() == 4 && toInt(args[2], a) && toInt(args[3], b)) ||
                 (cmd == "set-version" && args.size() == 2) ||
                 (cmd == "add-players" && (args.size() == 2 || args.size() == 3) && toInt(args[1], a) &&
                  a > 0 && a <= 1000000 && (args.size() == 2 || toInt(args[2], b))) ||
                 (cmd == "hide-player" && args.size() == 3 && toInt(args[2], b)) ||
                 (cmd == "count" && args.size() == 1);
    if (!shape) return err << kUsage, 2;

    LocalBackend backend(file);
    if (!backend.ok()) return err << "cannot open " << file << ": " << backend.error() << "\n", 1;
    std::string why;
    bool done = true;
    if (cmd == "add-code") {
        done = backend.addCode(args[1], int(a), int(b), why);
        if (done) out << "code " << args[1] << ": kind " << a << " x " << b << "\n";
    } else if (cmd == "set-version") {
        done = backend.setVersion(args[1], why);
        if (done) out << "current version " << args[1] << "\n";
    } else if (cmd == "add-players") {
        int added = backend.addOfflinePlayers(int(a), uint32_t(args.size() == 3 ? b : 1), why);
        // Too few rows added count as a failure, yet the number is still printed.
        done = added == int(a);
        out << "added " << added << " players (" << backend.playerCount() << " in all)\n";
    } else if (cmd == "hide-player") {
        done = backend.setDispKbn(args[1], int(b), why);
        if (done) out << "player " << args[1] << ": display " << b << "\n";
    } else {
        out << backend.playerCount() << "\n";
    }
    if (!done) err << cmd << ": " << why << "\n";
    return done ? 0 : 1;
}

}  // namespace host
