// A kill at a random moment of a save: a forked child opens the store again and runs step(n) for
// n = first, first + 1, ... until it is killed with SIGKILL after delayMicros; the parent waits
// for it. The caller then reopens the store, as the next start does, and checks what it reads.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/Engine.h"

namespace test_support {

// True when the child ran and was killed.
inline bool killMidway(const std::string& storePath, int first, int delayMicros,
                       const std::function<void(int)>& step) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        eng::Store::get()->close();
        if (!eng::Store::get()->open(storePath)) std::_Exit(3);
        for (int n = first;; ++n) step(n);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
    ::kill(pid, SIGKILL);
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
}

}  // namespace test_support
