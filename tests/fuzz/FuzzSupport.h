// Shared by the fuzz targets: one private writable directory and store per process, the package
// behind the search paths, a quiet log, and the input written where a file reader expects it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/support/TempDir.h"

namespace fuzz {

// The writable directory (ends with "/"); set up on the first call.
inline const std::string& setUp() {
    // Never destroyed: the exit handler below removes it and still needs its path.
    static const std::string* dir = [] {
        auto* tmp = new test_support::TempDir("tervolk-fuzz");
        if (tmp->path.empty()) std::abort();
        const std::string* d = &tmp->path;
        eng::setLogToStderr(false);
        eng::Files* f = eng::Files::get();
        f->setAssetsRoot(TERVOLK_ASSETS_DIR);
        f->setSearchPaths({*d + "package", "data"});
        f->setWritablePath(*d);
        std::filesystem::create_directories(*d + "package");
        if (!eng::Store::get()->open(*d + "store.db")) std::abort();
        std::atexit([] {
            eng::Store::get()->close();
            std::filesystem::remove_all(setUp());
        });
        return d;
    }();
    return *dir;
}

// Writes the input under the writable directory (sub is e.g. "package/monsterData.csv") and
// returns the full path.
inline std::string writeInput(const std::string& sub, const uint8_t* data, size_t size) {
    const std::string path = setUp() + sub;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
    return path;
}

// The input as a property list read by the engine's reader.
inline eng::ValueMap plistInput(const uint8_t* data, size_t size) {
    return eng::Files::get()->readPlistMap(writeInput("input.plist", data, size));
}

}  // namespace fuzz
