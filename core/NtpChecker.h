// The device-clock check: one request to a time service whose answer is compared with the device
// clock. Screens that grant wall-clock rewards start a check and get the verdict later, on the main
// thread, through a method of theirs taking an NtpResult.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/Engine.h"

enum class NtpResult : int {
    Un = 0,  // no usable answer (counts as a pass)
    OK = 1,  // the device clock is within 300 seconds of the service
    NG = 2,  // the device clock is off by 300 seconds or more
};

// One shared instance of T, made on first use, released at program exit.
template <class T>
class Singleton {
public:
    static T* sharedInstance() {
        static Holder holder;
        return holder.instance;
    }

private:
    struct Holder {
        T* instance = new T();
        ~Holder() { instance->release(); }
    };
};

class NtpChecker : public eng::Ref {
public:
    // The service answers "/cgi-bin/ntp" with an XML document whose "BODY" element holds the
    // seconds since 1900, a dot and a fraction.
    static constexpr const char* kDefaultUrl = "https://ntp-a1.nict.go.jp/cgi-bin/ntp";
    static constexpr const char* kUrlEnv = "TERVOLK_NTP_URL";
    // Seconds between 1900-01-01 and 1970-01-01 (UTC).
    static constexpr int64_t kSecondsFrom1900To1970 = 2208988800LL;
    // A difference of this many seconds or more fails the check.
    static constexpr int64_t kToleranceSeconds = 300;

    // Starts a check for this target: the verdict goes to (target->*method)(result). Only the
    // latest target is remembered (and retained): an answer to an earlier request goes to it too.
    template <class T, class M>
    void check(T* target, void (M::*method)(NtpResult)) {
        static_assert(std::is_base_of_v<M, T>, "the method must belong to the target");
        checkWith(target, [target, method](NtpResult r) { (target->*method)(r); });
    }
    void checkWith(eng::Ref* target, std::function<void(NtpResult)> deliver);

    // The HTTP answer (on the main thread): the verdict goes to the current target, if any.
    void checked(const eng::HttpResponse& response);

    // The verdict of an answer against the device's epoch seconds.
    static NtpResult verdict(const eng::HttpResponse& response, int64_t deviceEpochSeconds);

    // The service address: the one set here (e.g. from the runner's "ntp_url" setting), else the
    // environment variable TERVOLK_NTP_URL, else kDefaultUrl.
    static void setServiceUrl(const std::string& url);
    static std::string serviceUrl();
    // Connect time-out (5 s) and limit of the whole transfer (10 s), so that a service that accepts
    // the connection but never answers still ends the check with NtpResult::Un.
    static void setTimeouts(double connectSeconds, double totalSeconds);

    bool init() { return true; }
    ~NtpChecker() override;

private:
    template <class T>
    friend class Singleton;
    NtpChecker() = default;

    eng::Ref* target_ = nullptr;
    std::function<void(NtpResult)> deliver_;
};
