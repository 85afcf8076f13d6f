// The engine clock, the random source and the device.
#include "Clock.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "Base.h"
#include "Device.h"
#include "Random.h"

extern char** environ;

namespace eng {

// --- clock ---

namespace {

std::atomic<bool> gFrozen{false};
std::atomic<int64_t> gFrozenMs{0};  // the frozen time
std::atomic<int64_t> gOffsetMs{0};  // added to the system clock while it runs

int64_t systemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Floor division, so that times before 1970 still give whole seconds below.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int64_t Clock::nowMillis() {
    return gFrozen ? gFrozenMs.load() : systemMillis() + gOffsetMs.load();
}

int64_t Clock::now() {
    return floorDiv(nowMillis(), 1000);
}

std::tm Clock::localTm() {
    std::time_t t = std::time_t(now());
    std::tm tm{};
    ::tzset();  // glibc's localtime_r reads TZ only once otherwise
    ::localtime_r(&t, &tm);
    return tm;
}

int Clock::localDate() {
    std::tm tm = localTm();
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

int Clock::localTime() {
    std::tm tm = localTm();
    return tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
}

void Clock::set(int64_t epochSeconds) {
    gFrozenMs = epochSeconds * 1000;
    gFrozen = true;
}

void Clock::advance(int64_t seconds) {
    if (gFrozen)
        gFrozenMs += seconds * 1000;
    else
        gOffsetMs += seconds * 1000;
}

void Clock::useReal() {
    gFrozen = false;
    gOffsetMs = 0;
}

// --- chance ---

namespace {

// SplitMix64: the next output of a stream whose state advances by the golden-ratio step.
uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

struct Chance {
    std::mutex mutex;
    bool deterministic = false;
    std::deque<uint32_t> script;
    uint64_t state = 0;  // the game's seeds: SplitMix64 from the run's seed
    std::mt19937 display;
    bool displaySeeded = false;

    static std::random_device& device() {
        static std::random_device rd;
        return rd;
    }

    void start(uint32_t base) {
        deterministic = true;
        state = base;
        seedDisplay();
    }
    uint32_t next() { return uint32_t(splitMix64(state) >> 32); }

    // Display stream seed for scripted runs: from the run's seed on a stream of its own, so that
    // drawn runs repeat too and never move the game's seeds.
    void seedDisplay() {
        uint64_t other = state ^ 0x6a09e667f3bcc909ull;
        display.seed(deterministic ? uint32_t(splitMix64(other) >> 32) : device()());
        displaySeeded = true;
    }
};

Chance& chance() {
    static Chance c;
    return c;
}

}  // namespace

uint32_t Random::seed() {
    Chance& c = chance();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.script.empty()) {
        uint32_t s = c.script.front();
        c.script.pop_front();
        return s;
    }
    if (c.deterministic) return c.next();
    return Chance::device()();
}

uint32_t Random::displayNext() {
    Chance& c = chance();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.displaySeeded) c.seedDisplay();
    return uint32_t(c.display());
}

float Random::displayFloat() {
    return float(displayNext() >> 8) * (1.0f / 16777216.0f);
}

void Random::script(const std::vector<uint32_t>& seeds) {
    Chance& c = chance();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.script.assign(seeds.begin(), seeds.end());
    if (!c.deterministic) c.start(0);
}

void Random::setDeterministic(uint32_t base) {
    Chance& c = chance();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.script.clear();
    c.start(base);
}

void Random::useDevice() {
    Chance& c = chance();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.script.clear();
    c.deterministic = false;
    c.seedDisplay();
}

// --- device ---

namespace {

std::mutex gDeviceMutex;
std::string gLanguage;
bool gKeepScreenOn = false;

// "ja_JP.UTF-8" -> "ja"; "C", "POSIX" and anything unreadable -> "en".
std::string languageOfLocale(const std::string& loc) {
    std::string lang;
    for (char ch : loc) {
        if (ch == '_' || ch == '.' || ch == '@' || ch == '-') break;
        lang += char(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (lang == "c" || lang == "posix" || lang.size() < 2 || lang.size() > 3) return "en";
    for (char ch : lang)
        if (ch < 'a' || ch > 'z') return "en";
    return lang;
}

// The desktop's opener, found on PATH; empty when there is none.
std::string findOpener() {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string d = dirs.substr(start, end - start);
        if (!d.empty() && d[0] == '/') {
            std::string p = d + "/xdg-open";
            struct stat st;
            if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0)
                return p;
        }
        start = end + 1;
    }
    return "";
}

// Schemes the game opens: web pages and mail. Anything else (file:, custom handlers) is refused.
bool acceptableUrl(const std::string& url) {
    if (url.empty() || url.size() > 8192) return false;
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7f) return false;
    std::string lower;
    for (char ch : url.substr(0, 8)) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
           lower.rfind("mailto:", 0) == 0;
}

}  // namespace

std::string Device::language() {
    {
        std::lock_guard<std::mutex> lock(gDeviceMutex);
        if (!gLanguage.empty()) return gLanguage;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return languageOfLocale(v);
    }
    return "en";
}

void Device::setLanguage(const std::string& lang) {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gLanguage = lang;
}

void Device::setKeepScreenOn(bool on) {
    {
        std::lock_guard<std::mutex> lock(gDeviceMutex);
        gKeepScreenOn = on;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

bool Device::isKeepScreenOn() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    return gKeepScreenOn;
}

bool Device::openUrl(const std::string& url) {
    if (!acceptableUrl(url)) {
        log("Device: refusing to open URL \"%s\"", url.c_str());
        return false;
    }
    std::string opener = findOpener();
    if (opener.empty()) {
        log("Device: no xdg-open to open %s", url.c_str());
        return false;
    }
    // No shell: the URL is one argument of its own, whatever characters it holds.
    std::string arg0 = "xdg-open";
    std::vector<char*> argv{arg0.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log("Device: cannot start %s: %s", opener.c_str(), std::strerror(rc));
        return false;
    }
    // Reaped in the background; the opener may outlive this call by a while.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace eng
