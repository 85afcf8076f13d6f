// The process's syncs, renames and writes, seen where they reach the C library: the store's SQLite
// and the engine's files call the definitions below (an executable's own come first), which tell
// the watchers set here and pass the call on. Include it in one source file of an executable. The
// store syncs on a thread of its own too: set a watcher through watch(), which waits for a watcher
// being called, and call Store::settle() before reading what a watcher saw of a flush.
#pragma once

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace disk_calls {

// Each is called before the call it names is passed on (left empty: not watched).
inline std::function<void(int fd)> onSync;  // fsync and fdatasync
inline std::function<void(const char* from, const char* to)> onRename;
inline std::function<void(int fd, ssize_t written)> onWrite;  // after the write, with its result

// Held while a watcher is set or called; not taken while none is set (a child forked while a
// thread held it could never take it).
inline std::recursive_mutex& watchers() {
    static std::recursive_mutex m;
    return m;
}
inline std::atomic<int>& watchersSet() {
    static std::atomic<int> n{0};
    return n;
}
template <class Fn>
void watch(std::function<Fn>& watcher, std::type_identity_t<std::function<Fn>> fn) {
    std::lock_guard<std::recursive_mutex> lock(watchers());
    watchersSet() += int(bool(fn)) - int(bool(watcher));
    watcher = std::move(fn);
}
template <class Fn, class... Args>
void tell(const std::function<Fn>& watcher, Args... args) {
    if (watchersSet().load() == 0) return;
    std::lock_guard<std::recursive_mutex> lock(watchers());
    if (watcher) watcher(args...);
}

inline bool isDirectory(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}
inline bool isRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
// The path an open descriptor names (empty when unknown).
inline std::string pathOf(int fd) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    return std::string(buf, n > 0 ? size_t(n) : 0);
}

template <class Fn>
Fn real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace disk_calls

extern "C" {
int fsync(int fd) {
    static auto fn = disk_calls::real<int (*)(int)>("fsync");
    disk_calls::tell(disk_calls::onSync, fd);
    return fn(fd);
}
int fdatasync(int fd) {
    static auto fn = disk_calls::real<int (*)(int)>("fdatasync");
    disk_calls::tell(disk_calls::onSync, fd);
    return fn(fd);
}
int rename(const char* from, const char* to) {
    static auto fn = disk_calls::real<int (*)(const char*, const char*)>("rename");
    disk_calls::tell(disk_calls::onRename, from, to);
    return fn(from, to);
}
ssize_t write(int fd, const void* buf, size_t n) {
    static auto fn = disk_calls::real<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t r = fn(fd, buf, n);
    disk_calls::tell(disk_calls::onWrite, fd, r);
    return r;
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static auto fn = disk_calls::real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t r = fn(fd, buf, n, at);
    disk_calls::tell(disk_calls::onWrite, fd, r);
    return r;
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    static auto fn = disk_calls::real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t r = fn(fd, buf, n, at);
    disk_calls::tell(disk_calls::onWrite, fd, r);
    return r;
}
}
