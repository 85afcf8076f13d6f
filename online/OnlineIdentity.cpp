/*
 * Keeps, drops and renews the id under which the backend knows the player. Registration takes two
 * exchanges: sendCreate stores a device identifier, and the uniqueness check of that identifier
 * brings the object id for registered() to store. Reregistration drives both for a screen, through
 * start(), created() and unique(), and finish() ends the run with one of the two callbacks.
 */
#include "online/OnlineIdentity.h"

#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "engine/Base.h"
#include "engine/Clock.h"
#include "engine/MessageBox.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "online/OfficeRules.h"
#include "online/RankingRules.h"

namespace SK = StoreKeys;

namespace OnlineIdentity {

std::string objId(eng::Store* s) {
    return s->getString(SK::kRankingObjId, SK::kNoObjId);
}

void sendCreate(eng::Store* s, const std::string& deviceId, const std::string& playerName) {
    NativeLauncher::createDBRanking(deviceId, playerName);
    // created() reads this identifier back for the uniqueness check, so it has to be stored by the
    // time the answer comes.
    s->setString(SK::kRankingUserId, deviceId);
    s->flush();
}

std::string pendingUserId(eng::Store* s) {
    const std::string id = s->getString(SK::kRankingUserId, SK::kNoUserId);
    return id == SK::kNoUserId ? std::string() : id;
}

void createRefused(eng::Store* s) {
    s->setString(SK::kRankingUserId, SK::kNoUserId);
    s->flush();
}

bool registered(eng::Store* s, const std::string& objId) {
    // An empty answer or the "no id" marker is refused before anything is written.
    if (objId.empty() || objId == SK::kNoObjId) return false;
    s->setString(SK::kRankingObjId, objId);
    s->flush();
    return true;
}

void forget(eng::Store* s, bool lostIdentity) {
    eng::log(
        "OnlineIdentity: the backend does not know this device's player (%s); registering anew, "
        "progress kept",
        lostIdentity ? "identity lost on this device" : "unknown to the backend");
    s->setString(SK::kRankingObjId, SK::kNoObjId);
    s->setString(SK::kRankingUserId, SK::kNoUserId);
    s->setString(SK::kBattleId, "");
    s->setString(SK::kDRankingObjId, SK::kNoObjId);
    // Does not flush by itself, so it must stand before the flush below.
    office::forgetMembership(s);
    s->flush();
    if (lostIdentity)
        eng::MessageBox::show(
            "この端末のオンライン登録情報が失われたため、新しく登録します。\n"
            "以前の登録は「データ引継ぎ」でクラウドセーブを復元すると戻ります。",
            "");
}

std::string playerName(eng::Store* s) {
    return s->getString(SK::kPlayerName, "名もなき冒険者");
}

bool Reregistration::start(bool lostIdentity, Then then, Fail fail) {
    // started_ is never reset, so a backend that keeps rejecting the player cannot send the screen
    // round in a loop of registrations.
    if (started_) return false;
    started_ = running_ = true;
    then_ = std::move(then);
    fail_ = std::move(fail);
    eng::Store* s = eng::Store::get();
    forget(s, lostIdentity);
    std::mt19937 rng = eng::Random::fresh();
    sendCreate(s, RankingRules::newDBObjectID(eng::Clock::localTm(), rng()), playerName(s));
    return true;
}

bool Reregistration::created() {
    if (!running_) return false;
    const std::string id = pendingUserId(eng::Store::get());
    // Without an identifier there is nothing to check. The run fails, yet the answer counts as
    // handled.
    if (id.empty()) return finish(false, "");
    NativeLauncher::checkUserIdUnique(id);
    return true;
}

bool Reregistration::refused() {
    if (!running_) return false;
    createRefused(eng::Store::get());
    return finish(false, "");
}

bool Reregistration::unique(const std::string& objId) {
    if (!running_) return false;
    return finish(registered(eng::Store::get(), objId), objId);
}

bool Reregistration::finish(bool ok, const std::string& objId) {
    // Cleared before the callback, so answers to requests the callback sends go to the screen and
    // not to this run.
    running_ = false;
    if (ok && then_) then_(objId);
    if (!ok && fail_) fail_();
    // True means the answer was taken, even when the registration failed.
    return true;
}

}  // namespace OnlineIdentity
