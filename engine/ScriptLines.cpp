/*
 * Splits a text file into whitespace-separated words and passes each remaining line to a callback,
 * and separately converts one word to a range-checked integer.
 */
#include "ScriptLines.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Base.h"

namespace eng {

bool forEachScriptLine(
    const std::string& path, const char* what,
    const std::function<bool(int, const std::vector<std::string>&, const std::string&)>& fn) {
    std::error_code ec;
    std::ifstream in;
    // The error_code overload reports trouble as false instead of throwing, and a directory never
    // reaches open().
    if (std::filesystem::is_regular_file(path, ec)) in.open(path);
    if (!in.is_open() || !in) {
        log("%s %s: cannot be read", what, path.c_str());
        return false;
    }
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        // Counted before any skipping, so fn receives the line's real position in the file.
        ++no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (no == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a UTF-8 byte-order mark
        std::istringstream ss(line);
        std::vector<std::string> w;
        for (std::string t; ss >> t;) w.push_back(t);
        if (w.empty() || w[0][0] == '#') continue;
        if (!fn(no, w, line)) return false;
    }
    return true;
}

bool parseScriptInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || !end || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace eng
