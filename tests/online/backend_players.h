// Two players on the desktop host: two data directories (the fixture's and a second one beside it)
// sharing one local backend file, and the switch from one player to the other.
//
//   players_.start(dir_, "ranking");   // in SetUp, after the scripted host is dropped
//   players_.playAs(players_.dirB);
//   players_.stop();                    // in TearDown: back to the first player, files removed
#pragma once

#include <gtest/gtest.h>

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
    // Plays as the player of a data directory.
    static void playAs(const std::string& dir) {
        eng::Store::get()->flush();
        eng::Store::get()->close();
        ASSERT_TRUE(eng::Store::get()->open(dir + "store.db"));
        eng::Files::get()->setWritablePath(dir);
    }
};

}  // namespace online_test
