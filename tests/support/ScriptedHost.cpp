/*
 * Routes the game's host calls through one handler: the constructor registers a lambda per entry
 * of the method table, and each of them lands in handle(). That runs the hook, records the call,
 * queues the scripted replies and returns the immediate result. schedule() then counts frames on
 * the scheduler's main-thread queue and calls the game's natives through the same registry.
 * Scripts sit in maps keyed by method name, with one-shot answers taken before standing ones. The
 * alive flag and the pending count live in a shared State, because a queued reply can outlive the
 * host.
 */
#include "support/ScriptedHost.h"

#include <set>

#include "core/bridge/NativeBridge.h"
#include "core/bridge/NativeCallbacks.h"
#include "engine/Director.h"

// Adjacent string literals join, so "(" S S ")I" becomes
// "(Ljava/lang/String;Ljava/lang/String;)I".
#define S "Ljava/lang/String;"

namespace {

// The argument that carries a password, by method.
const std::map<std::string, size_t>& passwordArgs() {
    // Positions count from 0: the 2 of createSaveData is its third argument. A method that gains a
    // password argument needs an entry here, or handle() records the value as passed.
    static const std::map<std::string, size_t> m = {
        {"createSaveData", 2}, {"updateSaveData", 2}, {"checkSaveData", 1}};
    return m;
}

const std::set<std::string>& textNatives() {
    static const std::set<std::string> s = {"dbDataCreateUserIdUniqueComplete",
                                            "dbDataCheckOfficeUniqueComplete", "dbDRankingDataCreateComplete",
                                            "dbCreateSaveDataSuc"};
    return s;
}

const std::set<std::string>& tableNatives() {
    static const std::set<std::string> s = {"completeGetDB", "completeGetDSoulDB", "dbGetOfficeComplete"};
    return s;
}

// The native's reply with neutral data: an object id, no rows, empty cells.
ScriptedHost::Reply neutralReply(const std::string& native) {
    // The shape chosen here fixes the signature of the reply, and callNative is given name and
    // signature together. A native in none of these cases is called as "()V", so a new one that
    // takes arguments needs its own case.
    if (textNatives().count(native)) return ScriptedHost::text(native, "scriptedObjId");
    if (tableNatives().count(native)) return ScriptedHost::rows(native, {});
    if (native == "dbGetOfficeInfoComplete") return ScriptedHost::cells(native, std::vector<std::string>(11));
    if (native == "dbGetHotenCodeComplete") return ScriptedHost::cells(native, {"0", "0"});
    if (native == "dbCheckSaveDataSuc") return ScriptedHost::cells(native, {"0", ""});
    return ScriptedHost::none(native);
}

}  // namespace

// Held by shared_ptr from the host and from each queued Tick, so a Tick that runs after the host
// is gone can still read alive.
struct ScriptedHost::State {
    bool alive = true;
    int pending = 0;
};

ScriptedHost::Reply ScriptedHost::none(const std::string& native) {
    return {native, "()V", {}};
}

ScriptedHost::Reply ScriptedHost::text(const std::string& native, const std::string& s) {
    return {native, "(" S ")V", {eng::HostValue(s)}};
}

ScriptedHost::Reply ScriptedHost::cells(const std::string& native, std::vector<std::string> c) {
    return {native, "([" S ")V", {eng::HostValue(std::move(c))}};
}

ScriptedHost::Reply ScriptedHost::rows(const std::string& native, eng::TextTable r) {
    return {native, "([[" S ")V", {eng::HostValue(std::move(r))}};
}

const std::vector<ScriptedHost::Method>& ScriptedHost::methods() {
    // Built once and not changed afterwards, so references to its entries stay valid; the
    // registered lambdas keep such references. An empty success leaves the method out of
    // answerAllSuccess() and answerAllError().
    static const std::vector<Method> m = {
        {"tweet", "(" S S ")I", ""},
        {"createBanner", "()V", ""},
        {"openReview", "()V", ""},
        {"launchInterstitial", "()V", ""},
        {"contactMail", "()V", ""},
        {"openURL", "(" S ")V", ""},
        {"createDBRanking", "(" S S ")V", "dbDataCreateComplete"},
        {"checkUserIdUnique", "(" S ")V", "dbDataCreateUserIdUniqueComplete"},
        {"updateDBRanking",
         "(" S "IIIIIIIIII" S S "[I[I[I[I[I[II" S "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII)V",
         "dbDataUpdateComplete"},
        {"getDBRanking", "(III)V", "completeGetDB"},
        {"getPlayerDataForObjId", "(" S ")V", "completeGetDB"},
        {"checkBattleIdUnique", "(" S ")V", "dbDataCheckBattleIdComplete"},
        {"updateBattleId", "(" S S "I)V", "dbBattleIdUpdateComplete"},
        {"getBattleRival", "(I" S "III)V", "completeGetDB"},
        {"checkRecentVersion", "()V", "dbDataCheckVersionSuc"},
        {"createOffice", "(" S S ")V", "dbCreateOffceComplete"},
        {"checkOfficeUnique", "(" S ")V", "dbDataCheckOfficeUniqueComplete"},
        {"officeSearchForName", "(" S ")V", "dbGetOfficeComplete"},
        {"officeSearchForCd", "(" S ")V", "dbGetOfficeComplete"},
        {"getOfficeRanking", "(II)V", "dbGetOfficeComplete"},
        {"getOfficeMember", "(" S "I)V", "completeGetDB"},
        {"addOffice", "(" S S ")V", "dbAddOfficeComplete"},
        {"getOfficeInfo", "(" S ")V", "dbGetOfficeInfoComplete"},
        {"addOfficeStockLog", "(" S S "II)V", "dbOfficeLogComplete"},
        {"updateOfficeStock", "(" S "II)V", "dbUpdateOfficeStockComplete"},
        {"updateInvestment", "(" S "II)V", "updateInvestComplete"},
        {"updateOfficeComment", "(" S S ")V", "dbUpdateOfficeCommentComplete"},
        {"officeExit", "(" S ")V", "dbOfficeExitComplete"},
        {"officeClose", "(" S ")V", "dbOfficeCloseComplete"},
        {"createDailyRanking", "(" S "II)V", "dbDRankingDataCreateComplete"},
        {"updateDailyRanking", "(" S "IIII[I" S ")V", "dbDRankingDataUpdateComplete"},
        {"getDailyRanking", "(III)V", "completeGetDSoulDB"},
        {"checkAdMovie", "()I", ""},
        {"showAdMovie", "()V", "rewardVideoCallBack"},
        {"getVersionNo", "()" S, ""},
        {"getHotenInfoForCode", "(" S ")V", "dbGetHotenCodeComplete"},
        {"createSaveData", "(" S S S S ")V", "dbCreateSaveDataSuc"},
        {"updateSaveData", "(" S S S S ")V", "dbUpdateSaveDataSuc"},
        {"checkSaveData", "(" S S ")V", "dbCheckSaveDataSuc"},
        {"updateRestoreFlg", "(" S ")V", "dbUpdateRestoreFlgSuc"},
        {"sendFile", "(" S S S ")V", "dbSendFileSuc"},
        {"getFile", "(" S S ")V", "dbGetFileSuc"},
    };
    return m;
}

ScriptedHost::ScriptedHost() : state_(std::make_shared<State>()) {
    installNativeCallbacks();
    results_["tweet"] = eng::HostValue(1);
    results_["checkAdMovie"] = eng::HostValue(1);
    results_["getVersionNo"] = eng::HostValue("1.0.0");
    auto* reg = eng::HostRegistry::get();
    // Clearing first drops the methods of an earlier host, including those this table doesn't
    // list.
    reg->clearMethods();
    for (const Method& m : methods())
        reg->registerMethod(kHostActivityClass, m.name, m.signature,
                            [this, &m](const eng::HostArgs& args) { return handle(m, args); });
}

ScriptedHost::~ScriptedHost() {
    state_->alive = false;  // replies still queued are dropped
    auto* reg = eng::HostRegistry::get();
    for (const Method& m : methods()) reg->unregisterMethod(kHostActivityClass, m.name, m.signature);
}

eng::HostValue ScriptedHost::handle(const Method& m, const eng::HostArgs& args) {
    std::string name = m.name;
    // The hook runs before the answer is looked up, so it can script the reply to the very call it
    // is watching. It gets the raw arguments; the redaction below changes only the recorded copy.
    if (auto h = hooks_.find(name); h != hooks_.end() && h->second) h->second(args);

    Call call{name, m.signature, args, eng::Director::get()->getTotalFrames()};
    if (auto p = passwordArgs().find(name); p != passwordArgs().end() && p->second < call.args.size())
        call.args[p->second] = eng::HostValue(kRedacted);
    calls_.push_back(std::move(call));

    // A one-shot answer with no replies still uses up its turn: this call then goes unanswered,
    // even if a standing answer exists.
    if (auto o = once_.find(name); o != once_.end() && !o->second.empty()) {
        auto [replies, frames] = std::move(o->second.front());
        o->second.erase(o->second.begin());
        schedule(std::move(replies), frames);
    } else if (auto s = standing_.find(name); s != standing_.end()) {
        schedule(s->second.first, s->second.second);
    }
    // Methods without a set result return a default HostValue.
    auto r = results_.find(name);
    return r != results_.end() ? r->second : eng::HostValue();
}

void ScriptedHost::schedule(std::vector<Reply> replies, int frames) {
    if (replies.empty()) return;
    // Counts replies, not batches: an answer with two replies adds 2. It must come before the
    // vector is moved into the Tick.
    state_->pending += int(replies.size());
    // Counts frames down on the main-thread queue: each task runs at the start of the next frame.
    struct Tick {
        std::shared_ptr<State> state;
        std::shared_ptr<std::vector<Reply>> replies;
        int left;
        void operator()() {
            if (!state->alive) return;
            // With frames = 3, left goes to 2 and 1, queueing a copy each time, then to 0 on the
            // third run, which delivers. The copies share one reply list.
            if (--left > 0) {
                eng::Director::get()->getScheduler()->performInMainThread(*this);
                return;
            }
            // Lowered before the natives run, so a callback that makes a new request adds to a
            // count already rid of this batch.
            state->pending -= int(replies->size());
            for (const Reply& r : *replies)
                eng::HostRegistry::get()->callNative(kHostActivityClass, r.native, r.signature, r.args);
        }
    };
    // A frame count below 1 is raised to 1, which keeps a reply from arriving inside the call that
    // caused it.
    eng::Director::get()->getScheduler()->performInMainThread(
        Tick{state_, std::make_shared<std::vector<Reply>>(std::move(replies)), frames < 1 ? 1 : frames});
}

std::vector<ScriptedHost::Call> ScriptedHost::callsTo(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

int ScriptedHost::count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls_) n += c.name == name;
    return n;
}

// Searches from the newest call back. The pointer goes into calls_, so a later recorded call or
// clearCalls() can invalidate it; copy the Call to keep it longer.
const ScriptedHost::Call* ScriptedHost::last(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::vector<std::string> ScriptedHost::names() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.name);
    return out;
}

void ScriptedHost::setResult(const std::string& name, eng::HostValue v) {
    results_[name] = std::move(v);
}

void ScriptedHost::answer(const std::string& name, std::vector<Reply> replies, int frames) {
    // Replaces an earlier standing answer but leaves queued one-shot answers in place, and those
    // still go first.
    standing_[name] = {std::move(replies), frames};
}

void ScriptedHost::answerOnce(const std::string& name, std::vector<Reply> replies, int frames) {
    // Repeated use queues up: the first answer added serves the next call, the second the one
    // after.
    once_[name].push_back({std::move(replies), frames});
}

namespace {
std::vector<ScriptedHost::Reply> successReplies(const ScriptedHost::Method& m) {
    std::string success = m.success;
    if (success.empty()) return {};
    std::vector<ScriptedHost::Reply> out{neutralReply(success)};
    // Both replies go out in one batch, so the reward callback and then the close callback arrive
    // in the same frame.
    if (std::string(m.name) == "showAdMovie") out.push_back(ScriptedHost::none("rewardVideoCloseCallBack"));
    return out;
}
}  // namespace

void ScriptedHost::answerSuccess(const std::string& name, int frames) {
    // A method without a named success gets an empty one-shot answer, so its next call stays
    // unanswered.
    for (const Method& m : methods())
        if (name == m.name) answerOnce(name, successReplies(m), frames);
}

void ScriptedHost::answerAllSuccess(int frames) {
    for (const Method& m : methods())
        if (*m.success) answer(m.name, successReplies(m), frames);
}

void ScriptedHost::answerAllError(int frames) {
    // showAdMovie is skipped and keeps the standing answer it had, if any.
    for (const Method& m : methods())
        if (*m.success && std::string(m.name) != "showAdMovie") answer(m.name, {none("dbError")}, frames);
}

void ScriptedHost::silence(const std::string& name) {
    // Replies already scheduled still arrive, and the immediate result is unchanged.
    standing_.erase(name);
    once_.erase(name);
}

void ScriptedHost::send(Reply reply, int frames) {
    schedule({std::move(reply)}, frames);
}

void ScriptedHost::onCall(const std::string& name, std::function<void(const eng::HostArgs&)> fn) {
    // One hook per method: a new one replaces the old, and an empty function turns it off.
    hooks_[name] = std::move(fn);
}

void ScriptedHost::remove(const std::string& name) {
    for (const Method& m : methods())
        if (name == m.name)
            eng::HostRegistry::get()->unregisterMethod(kHostActivityClass, m.name, m.signature);
}

int ScriptedHost::pending() const {
    return state_->pending;
}
