// Reading the runner's script files: lines of words, and the numbers in them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Calls fn with each line's number, words and text. Blank lines and lines whose first word starts
// with '#' are skipped; a trailing carriage return is dropped. Returns false when the file cannot
// be read (logged as "<what> <path>: cannot be read") or when fn returns false.
bool forEachScriptLine(
    const std::string& path, const char* what,
    const std::function<bool(int no, const std::vector<std::string>& words, const std::string& line)>& fn);

// A whole decimal number within lo..hi.
bool parseScriptInt(const std::string& s, long long lo, long long hi, long long& out);

}  // namespace eng
