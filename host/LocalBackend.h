// The local backend of the desktop host: a stand-in of the online service behind the phone's host
// activity, on one SQLite file that several data directories (several players) share.
//
// Each request of the game arrives as the host method's name and arguments; the answer is the list
// of native callbacks to call, in order, with their arguments. Like a real service it trusts
// nothing it is sent: every statement binds its parameters, passwords are kept only as salted slow
// hashes, every request that acts for a player checks that the caller holds that player, and file
// names never become paths.
//
// Identity: every data directory holds a client key of its own (a random secret). The backend keeps
// only its hash, and the players a client may act for: the one it registered, and any whose cloud
// save it opened with the right ID and password.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/HostRegistry.h"

struct sqlite3;

namespace host {

// One native callback to call: name, signature and arguments.
struct BackendReply {
    std::string native;
    std::string signature;
    eng::HostArgs args;
};

// Who asks, and what the host knows at the time of the request.
struct BackendCaller {
    std::string clientKey;    // the data directory's client key
    std::string writableDir;  // the data directory (ends with "/"): the only place files are read or written
    int64_t now = 0;          // epoch seconds
    std::string appVersion;   // the app's version text
};

// The client key of a data directory: read from its key file, made (random, owner-only) when
// missing. Empty when the directory cannot be written.
std::string clientKeyFor(const std::string& writableDir);
constexpr const char* kClientKeyFile = "backendClient.key";
// Forgets the keys read so far: the next request reads each key file again (a new host).
void forgetClientKeys();

class LocalBackend {
public:
    // Opens (creating when missing) the database file.
    explicit LocalBackend(const std::string& file);
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    // Answers one request. Unknown methods and malformed arguments get the error callback.
    std::vector<BackendReply> handle(const std::string& method, const eng::HostArgs& args,
                                     const BackendCaller& caller);

    // --- administration (the admin command and tests) ---
    // A gift code (1 to 10 letters, digits, '-' or '_': what the game's code box takes) and its reward
    // (kind and amount); replaces an existing code.
    bool addCode(const std::string& code, int kind, int count, std::string& err);
    // The current app version; older apps fail the version check.
    bool setVersion(const std::string& version, std::string& err);
    // Adds n offline players with uploaded records spread over floors, souls and rates (the same
    // seed gives the same players). Returns how many were added.
    int addOfflinePlayers(int n, uint32_t seed, std::string& err);
    // Sets a player's list display state (0 shown, 1 shown only to itself, other hidden).
    bool setDispKbn(const std::string& objId, int kbn, std::string& err);
    int playerCount();

    // Dotted version comparison: <0, 0, >0 (missing parts read 0, non-digits end a part).
    static int compareVersions(const std::string& a, const std::string& b);

private:
    struct Ctx;
    void open(const std::string& file);
    int64_t clientId(const std::string& key);
    bool passwordLocked(const std::string& userId, int64_t now);
    void passwordFailed(const std::string& userId, int64_t now);

    sqlite3* db_ = nullptr;
    std::string error_;
};

// The backend on a worker thread: requests are queued in order and answered from the worker by
// calling the game's natives through the registry, which hand them to the main thread.
class BackendService {
public:
    // The file is opened at the first request (a failure answers dbError and is logged).
    explicit BackendService(const std::string& file);
    ~BackendService();

    void post(std::string method, eng::HostArgs args, BackendCaller caller);
    // Blocks until every queued request has been answered.
    void waitIdle();

private:
    struct Job {
        std::string method;
        eng::HostArgs args;
        BackendCaller caller;
    };
    void run(const std::string& file);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;  // last: starts once the rest is there
};

}  // namespace host
