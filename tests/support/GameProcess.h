// The built game as a child process (headless, dummy drivers, its log in a file), ended by a
// signal or waited for; and what a test reads of a data directory afterwards: the store's
// integrity check and the log's lines.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace test_support {

// Starts the game with these arguments, its output going to logFile; the pid, or -1.
inline pid_t startGame(const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<std::string> all = {TERVOLK_TERVOLK_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Runs the game to its end; its exit code, or -1 when it did not exit by itself.
inline int runGame(const std::vector<std::string>& args, const std::string& logFile) {
    const pid_t pid = startGame(args, logFile);
    if (pid <= 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Polls until cond holds or the child has exited or `seconds` have passed; true when cond held.
// The deadline is only a guard for a hung child: tests wait for what they need, not for a time.
inline bool waitUntil(pid_t pid, const std::function<bool()>& cond, double seconds = 240) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!cond()) {
        siginfo_t si{};
        // Exited (still to be reaped by the caller's waitpid).
        if (waitid(P_PID, id_t(pid), &si, WEXITED | WNOHANG | WNOWAIT) == 0 && si.si_pid == pid)
            return cond();
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// "ok", or what SQLite's integrity check (or the open) says of a store file.
inline std::string storeIntegrity(const std::string& dbPath) {
    sqlite3* db = nullptr;
    std::string r = "cannot open";
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}

}  // namespace test_support
