// Small helpers for the store, file and plist tests: a fresh temporary directory and a log capture.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace eng_test {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it at the end.
struct TempDir {
    std::string path;  // ends with "/"
    TempDir() {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/tervolk-test-XXXXXX";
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
    std::string operator/(const std::string& name) const { return path + name; }
};

// Collects every log line while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() {
        id = eng::addLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { eng::removeLogSink(id); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Sets an environment variable for the life of the guard, then puts the old value back.
struct EnvGuard {
    std::string name;
    bool had = false;
    std::string old;
    EnvGuard(const std::string& n, const std::string& value) : name(n) {
        if (const char* v = std::getenv(n.c_str())) had = true, old = v;
        ::setenv(n.c_str(), value.c_str(), 1);
    }
    ~EnvGuard() {
        if (had)
            ::setenv(name.c_str(), old.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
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

inline bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

}  // namespace eng_test
