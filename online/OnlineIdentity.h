// The player's online identity: the backend object id of the ranking registration (a create with
// an identifier made on the device, a uniqueness check that answers the object id) on which the
// versus id, the daily entry and the guild hang. The steps a screen takes as the answers arrive.
#pragma once

#include <functional>
#include <string>

namespace eng {
class Store;
}

namespace OnlineIdentity {

// The registered object id, or "no_objId".
std::string objId(eng::Store* s);
// Sends the create with a new device identifier and keeps the identifier (one flush).
void sendCreate(eng::Store* s, const std::string& deviceId, const std::string& playerName);
// The identifier of the create just answered; empty when none is kept (a failure).
std::string pendingUserId(eng::Store* s);
// The backend refused the create: the identifier is dropped (one flush).
void createRefused(eng::Store* s);
// The uniqueness check answered: the object id is the player's (one flush); false for an unusable one.
bool registered(eng::Store* s, const std::string& objId);

// The backend no longer knows the stored object id: the identity and what hangs on it (versus id,
// daily entry, guild) are dropped in one flush, so that the registration runs again. Progress stays.
// When the identity was lost on this device (the backend holds the player for another device key),
// the player is told, once, that a restore of the cloud save brings it back.
void forget(eng::Store* s, bool lostIdentity);

// The player's name as the registration sends it.
std::string playerName(eng::Store* s);

// The registration run again by a screen whose request met a player the backend does not know:
// while it runs the screen hands it the three answers of the handshake; once the new object id is
// stored, `then` goes on with it, and any failure calls `fail`.
class Reregistration {
public:
    using Then = std::function<void(const std::string& objId)>;
    using Fail = std::function<void()>;
    // Once per screen: forgets the identity and sends the create. False (nothing done) the second time.
    bool start(bool lostIdentity, Then then, Fail fail);
    bool running() const { return running_; }
    // The answers; false when no registration runs (the answer is the screen's own).
    bool created();                         // dbDataCreateComplete
    bool refused();                         // dbDataCreateError
    bool unique(const std::string& objId);  // dbDataCheckUserIdUniqueComplete

private:
    bool finish(bool ok, const std::string& objId);
    bool started_ = false;
    bool running_ = false;
    Then then_;
    Fail fail_;
};

}  // namespace OnlineIdentity
