// A scripted host activity for tests. While it lives it is the host: it registers every method
// the game calls, records each call (name, signature, arguments; passwords redacted), and answers
// the way the test scripts it: always on a later frame, never inside the call, or not at all.
//
//   ScriptedHost host;
//   host.answer("getDBRanking", {ScriptedHost::rows("completeGetDB", rows)});
//   ... tap the button ...
//   EXPECT_EQ(host.count("getDBRanking"), 1);
//   director->stepFrame();   // the answer arrives
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/HostRegistry.h"

class ScriptedHost {
public:
    // What a password argument is recorded as.
    static constexpr const char* kRedacted = "<redacted>";

    struct Call {
        std::string name;       // the host's method name (e.g. "openReview" for NativeLauncher::review)
        std::string signature;  // e.g. "(Ljava/lang/String;)V"
        eng::HostArgs args;     // as passed; password arguments replaced by kRedacted
        uint64_t frame = 0;     // the director's frame count at the call
        // Argument i as text / int (empty or 0 when missing).
        std::string text(size_t i) const { return i < args.size() ? args[i].asText() : std::string(); }
        int integer(size_t i) const { return i < args.size() ? args[i].asInt() : 0; }
    };

    // One native callback of the game to call: its name, signature and arguments.
    struct Reply {
        std::string native;
        std::string signature;
        eng::HostArgs args;
    };
    static Reply none(const std::string& native);                                   // ()V
    static Reply text(const std::string& native, const std::string& s);             // (String)V
    static Reply cells(const std::string& native, std::vector<std::string> cells);  // (String[])V
    static Reply rows(const std::string& native, eng::TextTable rows);              // (String[][])V

    // The host's methods: name, signature, and the native the request's success calls
    // (empty for the calls that answer at once or not at all).
    struct Method {
        const char* name;
        const char* signature;
        const char* success;
    };
    static const std::vector<Method>& methods();

    // Registers every method (replacing whatever host was registered); the destructor removes them.
    ScriptedHost();
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // --- what was called ---
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& name) const;
    int count(const std::string& name) const;
    const Call* last(const std::string& name) const;  // null when never called
    std::vector<std::string> names() const;           // the names of all calls, in order
    void clearCalls() { calls_.clear(); }

    // --- answers ---
    // The immediate result of tweet, checkAdMovie or getVersionNo (defaults 1, 1 and "1.0.0").
    void setResult(const std::string& name, eng::HostValue v);
    // Every later call of name is answered with the replies, in order, `frames` frames after it.
    void answer(const std::string& name, std::vector<Reply> replies, int frames = 1);
    // Only the next call of name is answered so (then the standing answer, if any, again).
    void answerOnce(const std::string& name, std::vector<Reply> replies, int frames = 1);
    // The next call is answered with the request's named success (empty rows, empty id).
    void answerSuccess(const std::string& name, int frames = 1);
    // Every backend request is answered with its named success / with dbError.
    void answerAllSuccess(int frames = 1);
    void answerAllError(int frames = 1);
    // Calls of name are no longer answered.
    void silence(const std::string& name);
    // Sends a reply without a request, `frames` frames from now.
    void send(Reply reply, int frames = 1);
    // Sees each call of name with its raw arguments while it is made (nothing is kept).
    void onCall(const std::string& name, std::function<void(const eng::HostArgs&)> fn);
    // Removes a method, so that the game's lookup fails as with a host that lacks it.
    void remove(const std::string& name);
    // Replies scheduled and not yet delivered.
    int pending() const;

private:
    struct State;
    eng::HostValue handle(const Method& m, const eng::HostArgs& args);
    void schedule(std::vector<Reply> replies, int frames);
    std::shared_ptr<State> state_;
    std::vector<Call> calls_;
    std::map<std::string, eng::HostValue> results_;
    std::map<std::string, std::pair<std::vector<Reply>, int>> standing_;
    std::map<std::string, std::vector<std::pair<std::vector<Reply>, int>>> once_;
    std::map<std::string, std::function<void(const eng::HostArgs&)>> hooks_;
};
