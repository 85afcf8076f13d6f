#include "core/NtpChecker.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

std::string& urlOverride() {
    static std::string url;
    return url;
}

double gConnectTimeout = 5;
double gTotalTimeout = 10;

// The pieces of text between dots, as a line reader splits them: "a.b" -> a, b; "a." -> a;
// "a..b" -> a, "", b.
std::vector<std::string> splitAtDots(const std::string& text) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, '.')) pieces.push_back(piece);
    return pieces;
}

// The leading decimal integer of a piece (leading white space skipped); false when there is none
// or it does not fit 64 bits.
bool leadingInteger(const std::string& piece, int64_t& out) {
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    const char* first = piece.data() + i;
    const char* last = piece.data() + piece.size();
    if (first < last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr != first;
}

}  // namespace

NtpChecker::~NtpChecker() {
    if (target_) target_->release();
}

void NtpChecker::setServiceUrl(const std::string& url) {
    urlOverride() = url;
}

std::string NtpChecker::serviceUrl() {
    if (!urlOverride().empty()) return urlOverride();
    if (const char* env = std::getenv(kUrlEnv); env && *env) return env;
    return kDefaultUrl;
}

void NtpChecker::setTimeouts(double connectSeconds, double totalSeconds) {
    gConnectTimeout = connectSeconds;
    gTotalTimeout = totalSeconds;
}

void NtpChecker::checkWith(eng::Ref* target, std::function<void(NtpResult)> deliver) {
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
    deliver_ = std::move(deliver);
    eng::Http::get(serviceUrl(), gConnectTimeout, gTotalTimeout,
                   [this](const eng::HttpResponse& response) { checked(response); });
}

void NtpChecker::checked(const eng::HttpResponse& response) {
    const NtpResult result = verdict(response, eng::Clock::now());
    if (!target_ || !deliver_) return;
    // Keep the target alive while its method runs (it may start a new check).
    eng::RefPtr<eng::Ref> hold(target_);
    auto deliver = deliver_;
    deliver(result);
}

NtpResult NtpChecker::verdict(const eng::HttpResponse& response, int64_t deviceEpochSeconds) {
    if (!response.error.empty() || response.code != 200) {
        eng::log("clock check: no answer (%ld %s)", response.code, response.error.c_str());
        return NtpResult::Un;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(response.body.data(), response.body.size()) != tinyxml2::XML_SUCCESS) {
        eng::log("clock check: unreadable answer");
        return NtpResult::Un;
    }
    for (const tinyxml2::XMLElement* top = doc.FirstChildElement(); top; top = top->NextSiblingElement()) {
        const tinyxml2::XMLElement* body = top->FirstChildElement("BODY");
        if (!body || !body->GetText()) continue;
        const std::vector<std::string> pieces = splitAtDots(body->GetText());
        if (pieces.size() != 2) continue;
        int64_t since1900 = 0;
        if (!leadingInteger(pieces[0], since1900) || since1900 < kSecondsFrom1900To1970) {
            eng::log("clock check: unreadable time in the answer");
            return NtpResult::Un;
        }
        // Both sides are UTC epoch seconds, so the verdict does not depend on the time zone.
        const int64_t server = since1900 - kSecondsFrom1900To1970;
        const int64_t diff = server - deviceEpochSeconds;
        const int64_t distance = diff < 0 ? -diff : diff;
        if (distance >= kToleranceSeconds) {
            eng::log("clock check: the device clock is off by %lld s", static_cast<long long>(diff));
            return NtpResult::NG;
        }
        return NtpResult::OK;
    }
    eng::log("clock check: no time in the answer");
    return NtpResult::Un;
}
