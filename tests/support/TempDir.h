// Small helpers shared by the tests and benchmarks: a fresh temporary directory removed with
// everything in it at the end, a capture of the log lines, and whole-file write and read.
#pragma once

#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace test_support {

// A fresh directory under $TMPDIR (or /tmp), named "<prefix>-XXXXXX".
struct TempDir {
    std::string path;  // ends with "/"; empty when no directory could be made

    explicit TempDir(const std::string& prefix = "tervolk-test") {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/" + prefix + "-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (::mkdtemp(buf.data())) path = std::string(buf.data()) + "/";
    }
    ~TempDir() {
        if (path.empty()) return;
        ::nftw(
            path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return path + name; }
    // The directory without its final "/" (empty when none was made).
    std::string dir() const { return path.empty() ? path : path.substr(0, path.size() - 1); }
};

// Collects every log line while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    int id;

    LogCapture() {
        id = eng::addLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { eng::removeLogSink(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const { return count(part) > 0; }
    // Lines that contain part.
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    // Lines equal to line.
    int countLine(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
};

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << data;
}

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace test_support
