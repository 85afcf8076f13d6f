// Small helpers for the store, file and plist tests: a fresh temporary directory and a log capture.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace eng_test {

using test_support::LogCapture;
using test_support::TempDir;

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

using test_support::readFile;
using test_support::writeFile;

inline bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

}  // namespace eng_test
