// What counts as an error line in the game's log. The log has no levels of its own (a plain line,
// and debug lines only with --debug-log), so an error is told by its wording: every line that
// reports a failure, a refusal, something missing, unreadable or out of its table uses one of
// these words.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace play {

inline bool isErrorLine(const std::string& line) {
    // The package names fonts it does not ship; the Japanese font of the system stands in.
    if (line.rfind("font ", 0) == 0 && line.find(" not found, using ") != std::string::npos) return false;
    // Nor does it ship the ranking's bitmap fonts (their texts are Japanese); those labels are drawn
    // with the Japanese font.
    for (const char* f : {"rankingFont.fnt", "rankingValueFont.fnt", "rankingBkTextFont.fnt"})
        if (line == std::string("bitmap font not found: fonts/") + f) return false;
    static const char* const kMarks[] = {
        "error",         "fail",          "cannot",         "could not", "not found", "missing",
        "unknown",       "not available", "reject",         "refus",     "damaged",   "unreadable",
        "timed out",     "no answer",     "out of range",   "outside",   "dropped",   "skipped",
        "ignored",       "is not ",       "not a ",         "null ",     "no view",   "no scene",
        "no main layer", "no screen",     "does not exist", "malformed", "truncated", "unsaved",
        "stopped after",
    };
    std::string low(line);
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* m : kMarks)
        if (low.find(m) != std::string::npos) return true;
    return false;
}

inline std::vector<std::string> errorLines(const std::vector<std::string>& log, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < log.size(); ++i)
        if (isErrorLine(log[i])) out.push_back(log[i]);
    return out;
}

}  // namespace play
