// Two players on the desktop host: two data directories (the fixture's and a second one beside it)
// sharing one local backend file. HomeFixture::playAs switches between them.
//
//   players_.start(dir_, "ranking");   // in SetUp, after the scripted host is dropped
//   playAs(players_.dirB);             // HomeFixture::playAs
//   players_.stop();                    // in TearDown: back to the first player, files removed
#pragma once

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "host/DesktopHost.h"

namespace online_test {

struct BackendPlayers {
    std::string backend, dirA, dirB;

    void start(const std::string& dir, const std::string& name) {
        backend = dir + "/../" + std::filesystem::path(dir).filename().string() + "-" + name + ".sqlite";
        host::registerDesktopHost(backend);
        dirA = dir + "/";
        dirB = dir + "-b/";
        std::filesystem::create_directories(dirB);
    }
    void stop() {
        host::unregisterDesktopHost();
        eng::Store::get()->close();
        eng::Store::get()->open(dirA + "store.db");
        eng::Files::get()->setWritablePath(dirA);
        std::filesystem::remove_all(dirB);
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(backend + end);
    }
};

}  // namespace online_test
