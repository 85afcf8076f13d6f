/*
 * Answers the game's host calls on the desktop. A static table pairs method names and signatures
 * with a kind; registration binds the entries to handle, which switches on that kind. Links go
 * through a replaceable opener, ads through a placeholder timed by frames, and backend requests to
 * a worker service shared through gBackend. Callbacks to the game go through the host registry,
 * after a delay of at least one frame when they are made here. The opener and the service are each
 * guarded by a mutex and copied out before use.
 */
#include "host/DesktopHost.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Director.h"
#include "engine/HostRegistry.h"
#include "engine/Label.h"
#include "engine/Services.h"
#include "host/LocalBackend.h"

#ifndef TERVOLK_VERSION
#define TERVOLK_VERSION ""
#endif

// Adjacent literals are joined, so "(" S S ")I" becomes the JNI descriptor of a method taking two
// strings and returning an int.
#define S "Ljava/lang/String;"

namespace host {

namespace {

using eng::HostArgs;
using eng::HostValue;

// Selects the branch in handle. Backend covers all requests that are passed on by name, so a new
// one of these needs a table row here and a branch in LocalBackend::handle.
enum class Kind { Version, Tweet, MovieCheck, Banner, Interstitial, RewardMovie, Review, Mail, Url, Backend };

struct Method {
    const char* name;
    const char* signature;
    Kind kind;
};

const std::vector<Method>& methods() {
    // Static and never changed after it is built, because the registered handlers keep references
    // to its elements.
    static const std::vector<Method> m = {
        {"tweet", "(" S S ")I", Kind::Tweet},
        {"createBanner", "()V", Kind::Banner},
        {"openReview", "()V", Kind::Review},
        {"launchInterstitial", "()V", Kind::Interstitial},
        {"contactMail", "()V", Kind::Mail},
        {"openURL", "(" S ")V", Kind::Url},
        {"createDBRanking", "(" S S ")V", Kind::Backend},
        {"checkUserIdUnique", "(" S ")V", Kind::Backend},
        {"updateDBRanking",
         "(" S "IIIIIIIIII" S S "[I[I[I[I[I[II" S "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII)V",
         Kind::Backend},
        {"getDBRanking", "(III)V", Kind::Backend},
        {"getPlayerDataForObjId", "(" S ")V", Kind::Backend},
        {"checkBattleIdUnique", "(" S ")V", Kind::Backend},
        {"updateBattleId", "(" S S "I)V", Kind::Backend},
        {"getBattleRival", "(I" S "III)V", Kind::Backend},
        {"checkRecentVersion", "()V", Kind::Backend},
        {"createOffice", "(" S S ")V", Kind::Backend},
        {"checkOfficeUnique", "(" S ")V", Kind::Backend},
        {"officeSearchForName", "(" S ")V", Kind::Backend},
        {"officeSearchForCd", "(" S ")V", Kind::Backend},
        {"getOfficeRanking", "(II)V", Kind::Backend},
        {"getOfficeMember", "(" S "I)V", Kind::Backend},
        {"addOffice", "(" S S ")V", Kind::Backend},
        {"getOfficeInfo", "(" S ")V", Kind::Backend},
        {"addOfficeStockLog", "(" S S "II)V", Kind::Backend},
        {"updateOfficeStock", "(" S "II)V", Kind::Backend},
        {"updateInvestment", "(" S "II)V", Kind::Backend},
        {"updateOfficeComment", "(" S S ")V", Kind::Backend},
        {"officeExit", "(" S ")V", Kind::Backend},
        {"officeClose", "(" S ")V", Kind::Backend},
        {"createDailyRanking", "(" S "II)V", Kind::Backend},
        {"updateDailyRanking", "(" S "IIII[I" S ")V", Kind::Backend},
        {"getDailyRanking", "(III)V", Kind::Backend},
        {"checkAdMovie", "()I", Kind::MovieCheck},
        {"showAdMovie", "()V", Kind::RewardMovie},
        {"getVersionNo", "()" S, Kind::Version},
        {"getHotenInfoForCode", "(" S ")V", Kind::Backend},
        {"createSaveData", "(" S S S S ")V", Kind::Backend},
        {"updateSaveData", "(" S S S S ")V", Kind::Backend},
        {"checkSaveData", "(" S S ")V", Kind::Backend},
        {"updateRestoreFlg", "(" S ")V", Kind::Backend},
        {"sendFile", "(" S S S ")V", Kind::Backend},
        {"getFile", "(" S S ")V", Kind::Backend},
    };
    return m;
}

std::mutex gBackendMutex;
std::shared_ptr<BackendService> gBackend;

std::shared_ptr<BackendService> backend() {
    // Returns a copy of the pointer, so a service in use stays alive even if it is unregistered or
    // replaced meanwhile.
    std::lock_guard<std::mutex> lock(gBackendMutex);
    return gBackend;
}

std::mutex gOpenerMutex;
std::function<bool(const std::string&)> gOpener;

bool openLink(const std::string& url) {
    // The opener is copied under the lock and called outside it; an opener that itself calls
    // setUrlOpener would otherwise block on the same mutex.
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard<std::mutex> lock(gOpenerMutex);
        opener = gOpener;
    }
    return opener ? opener(url) : eng::Device::openUrl(url);
}

void callNative(const char* name) {
    eng::HostRegistry::get()->callNative(kActivityClass, name, "()V", {});
}

// Runs fn after n frames (at the start of the n-th next frame), through the main-thread queue so
// that it does not depend on any node staying alive.
void afterFrames(int n, std::function<void()> fn) {
    // A countdown that queues a copy of itself once a frame. With n = 2 the first run lowers left
    // to 1 and queues again, the second lowers it to 0 and calls fn. The shared pointer lets all
    // the copies use one function object.
    struct Tick {
        int left;
        std::shared_ptr<std::function<void()>> fn;
        void operator()() {
            if (--left > 0)
                eng::Director::get()->getScheduler()->performInMainThread(*this);
            else
                (*fn)();
        }
    };
    // A count below 1 is taken as 1, so fn never runs inside the call that asked for it.
    eng::Director::get()->getScheduler()->performInMainThread(
        Tick{n < 1 ? 1 : n, std::make_shared<std::function<void()>>(std::move(fn))});
}

int adFrames() {
    double interval = eng::Director::get()->getAnimationInterval();
    // Written as a negation so that NaN is caught as well as zero and negative values. At 1/60
    // second a frame, two seconds come to about 120 frames.
    if (!(interval > 0)) interval = 1.0 / 60;
    return int(std::ceil(kAdSeconds / interval));
}

// The placeholder a player sees instead of an ad: a dark full-screen layer that swallows every
// touch, with a caption.
eng::Node* makePlaceholder(const std::string& caption) {
    eng::Size size = eng::Director::get()->getVisibleSize();
    auto* layer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 220), size.width, size.height);
    layer->setName(kAdPlaceholderName);
    auto* label = eng::Label::createWithTTF(caption, "fonts/Kazesawa-Regular.ttf", 36);
    // The placeholder still works without its caption: a label that could not be created is left
    // out, while the layer and its touch listener remain.
    if (label) {
        label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height / 2);
        layer->addChild(label);
    }
    auto* sub = eng::Label::createWithTTF("(desktop)", "fonts/Kazesawa-Regular.ttf", 22);
    if (sub) {
        sub->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        sub->setPosition(size.width / 2, size.height / 2 - 50);
        layer->addChild(sub);
    }
    auto* touch = eng::TouchListener::create();
    touch->setSwallowTouches(true);
    // Returning true claims the touch, which together with swallowing keeps it from the nodes
    // beneath.
    touch->onTouchBegan = [](eng::Touch*) { return true; };
    layer->addTouchListener(touch);
    return layer;
}

// Shows the placeholder over the running scene on the next frame for about two seconds, then
// removes it and runs done (also when no scene runs, or the scene changed meanwhile).
void showAd(const std::string& caption, std::function<void()> done) {
    afterFrames(1, [caption, done = std::move(done)] {
        // The reference keeps the node alive until the second step even if its scene is destroyed
        // first. It stays empty when no scene runs, and done is still called on time.
        auto keep = std::make_shared<eng::RefPtr<eng::Node>>();
        if (eng::Scene* scene = eng::Director::get()->getRunningScene()) {
            eng::Node* node = makePlaceholder(caption);
            keep->reset(node);
            scene->addChild(node, kAdPlaceholderZ);
        }
        afterFrames(adFrames(), [keep, done] {
            // A node whose scene already let go of it has no parent any more, so there is nothing
            // to detach and only the reference is dropped.
            if (keep->get() && keep->get()->getParent()) keep->get()->removeFromParentAndCleanup(true);
            keep->reset();
            if (done) done();
        });
    });
}

HostValue handle(const Method& m, const HostArgs& args) {
    // A missing argument reads as empty text instead of running past the end of the list.
    auto textArg = [&](size_t i) { return i < args.size() ? args[i].asText() : std::string(); };
    switch (m.kind) {
        case Kind::Version:
            return HostValue(appVersion());
        case Kind::MovieCheck:
            return HostValue(1);
        case Kind::Tweet: {
            std::string text = textArg(0);
            std::string text2 = textArg(1);
            // The space goes in only between two texts that both have content, so neither one
            // alone gains a stray blank.
            if (!text.empty() && !text2.empty()) text += " ";
            return HostValue(openLink(kShareUrl + urlEncode(text + text2)) ? 1 : 0);
        }
        case Kind::Banner:
            eng::logOnce("DesktopHost:banner", "DesktopHost: no banner ads on the desktop");
            return {};
        case Kind::Interstitial:
            eng::log("DesktopHost: interstitial ad");
            showAd("広告", {});
            return {};
        case Kind::RewardMovie:
            eng::log("DesktopHost: reward movie");
            showAd("動画広告", [] {
                callNative("rewardVideoCallBack");
                callNative("rewardVideoCloseCallBack");
            });
            return {};
        case Kind::Review:
            openLink(kStorePageUrl);
            return {};
        case Kind::Mail:
            // As the phone's own notice when no app takes the request.
            if (!openLink(kContactMailUrl)) eng::MessageBox::show("メールアプリを開けませんでした。", "");
            return {};
        case Kind::Url:
            if (!openLink(textArg(0))) eng::MessageBox::show("ページを開けませんでした。", "");
            return {};
        case Kind::Backend:
            if (auto service = backend()) {
                // Who asks and when, read here on the main thread; the worker answers later.
                std::string dir = eng::Files::get()->getWritablePath();
                // The caller's identity and the time travel with the job, since the worker may
                // reach it much later. The method name is the only thing that tells LocalBackend
                // which request this is.
                service->post(m.name, args,
                              BackendCaller{clientKeyFor(dir), dir, eng::Clock::now(), appVersion()});
                return {};
            }
            eng::logOnce(std::string("DesktopHost:") + m.name,
                         "DesktopHost: %s is not served on the desktop (dbError)", m.name);
            // The failure is reported a frame later, as the game would otherwise get the callback
            // while still inside its own request.
            afterFrames(1, [] { callNative("dbError"); });
            return {};
    }
    return {};
}

}  // namespace

void registerDesktopHost(const std::string& backendFile) {
    auto* reg = eng::HostRegistry::get();
    // Handlers of an earlier host are dropped before the new ones go in, and the cached client
    // keys are read afresh from disk at the next request.
    reg->clearMethods();
    forgetClientKeys();
    std::shared_ptr<BackendService> service;
    // Without a file the pointer stays null, which is what handle and backendServing test for.
    if (!backendFile.empty()) service = std::make_shared<BackendService>(backendFile);
    {
        std::lock_guard<std::mutex> lock(gBackendMutex);
        gBackend = std::move(service);
    }
    for (const Method& m : methods())
        reg->registerMethod(kActivityClass, m.name, m.signature,
                            [&m](const HostArgs& args) { return handle(m, args); });
}

void unregisterDesktopHost() {
    auto* reg = eng::HostRegistry::get();
    // The methods go first, so no new request arrives through the registry while the service is
    // being drained.
    for (const Method& m : methods()) reg->unregisterMethod(kActivityClass, m.name, m.signature);
    std::shared_ptr<BackendService> service;
    {
        std::lock_guard<std::mutex> lock(gBackendMutex);
        // The service is taken out under the lock but waited for outside it, so that other callers
        // of backend() are not held up while the last jobs run.
        service.swap(gBackend);
    }
    if (service) service->waitIdle();
}

bool backendServing() {
    return backend() != nullptr;
}

void waitForBackend() {
    if (auto service = backend()) service->waitIdle();
}

std::string defaultBackendFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as not set. The last resort is a file in the current
    // directory.
    if (xdg && *xdg) return std::string(xdg) + "/tervolk-backend.sqlite";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tervolk-backend.sqlite";
    return "tervolk-backend.sqlite";
}

void setUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(gOpenerMutex);
    gOpener = std::move(opener);
}

std::string appVersion() {
    return TERVOLK_VERSION;
}

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would give a wrong index into hex. A space
    // becomes %20, and the two bytes C3 A9 of an accented e become %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace host
