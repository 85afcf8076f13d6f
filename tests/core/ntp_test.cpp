// The device-clock check against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "engine/Engine.h"
#include "support/HttpTestServer.h"

namespace {

// Tests how NtpChecker judges the device clock against a time service. The first tests call
// verdict() directly with hand-made responses, while the fixture tests send real requests to a
// local HTTP server and wait until the answer reaches a screen. Both build their pages with
// page(), whose offset is relative to kDevice, so the fixture sets the engine clock to that value.
// An offset under 300 seconds either way is OK, a larger one is NG, and a reply that cannot be
// used is Un.
constexpr int64_t kDevice = 1700000000;  // the device clock in these tests (2023-11-14 22:13:20 UTC)
constexpr const char* kPath = "/cgi-bin/ntp";

// The fraction includes its dot, so callers can vary how many pieces the number falls into: two by
// default, one for no fraction, three for ".25.5".
std::string bodyText(int64_t since1900, const std::string& fraction = ".250") {
    return std::to_string(since1900) + fraction;
}

// The service's page: the seconds since 1900 for the device clock moved by offset.
std::string page(int64_t offset, const std::string& fraction = ".250") {
    // For offset 0 the number is 1700000000 + 2208988800 = 3908988800.
    return "<HTML><HEAD><TITLE>ntp</TITLE></HEAD><BODY>" +
           bodyText(kDevice + NtpChecker::kSecondsFrom1900To1970 + offset, fraction) + "</BODY></HTML>";
}

eng::HttpResponse ok(const std::string& body) {
    eng::HttpResponse r;
    r.code = 200;
    r.body = body;
    return r;
}

// Rows with page() take the 1900 offset from the class under test, so a wrong constant would
// cancel out there; the rows that spell out 2208988800 would catch it. A 32-bit difference would
// turn 2^32 + 10 into 10 and pass it. The rows with 3900000000.5 would be NG if they were parsed,
// being far off kDevice, so Un shows that the page itself was refused.
TEST(NtpVerdictTest, Table) {
    struct Case {
        const char* what;
        eng::HttpResponse response;
        NtpResult expected;
    };
    eng::HttpResponse notFound = ok(page(0));
    // The body stays a correct page, so only the status can cause the refusal.
    notFound.code = 404;
    eng::HttpResponse failed;
    failed.error = "Connection refused";
    const Case cases[] = {
        {"same second", ok(page(0)), NtpResult::OK},
        {"299 ahead", ok(page(299)), NtpResult::OK},
        {"299 behind", ok(page(-299)), NtpResult::OK},
        {"300 ahead", ok(page(300)), NtpResult::NG},
        {"300 behind", ok(page(-300)), NtpResult::NG},
        {"a day behind", ok(page(-86400)), NtpResult::NG},
        {"2^32 + 10 ahead (no 32-bit wrap)", ok(page((int64_t{1} << 32) + 10)), NtpResult::NG},
        {"2^31 + 100 ahead", ok(page((int64_t{1} << 31) + 100)), NtpResult::NG},
        {"one piece", ok(page(0, "")), NtpResult::Un},
        {"final dot only", ok(page(0, ".")), NtpResult::Un},
        {"three pieces", ok(page(0, ".25.5")), NtpResult::Un},
        {"white space kept", ok("<HTML><BODY>\n" + bodyText(kDevice + 2208988800LL) + "\n</BODY></HTML>"),
         NtpResult::OK},
        {"later top-level element",
         ok("<A/><HTML><BODY>" + bodyText(kDevice + 2208988800LL) + "</BODY></HTML>"), NtpResult::OK},
        {"first BODY only",
         ok("<HTML><BODY>1.2.3</BODY><BODY>" + bodyText(kDevice + 2208988800LL) + "</BODY></HTML>"),
         NtpResult::Un},
        {"no BODY", ok("<HTML><HEAD>3900000000.5</HEAD></HTML>"), NtpResult::Un},
        {"BODY not directly under the top", ok("<HTML><DIV><BODY>3900000000.5</BODY></DIV></HTML>"),
         NtpResult::Un},
        {"empty body", ok(""), NtpResult::Un},
        {"malformed", ok("<HTML><BODY>3900000000.5</HTML>"), NtpResult::Un},
        {"not a number", ok("<HTML><BODY>abc.def</BODY></HTML>"), NtpResult::Un},
        {"before 1970", ok("<HTML><BODY>12.5</BODY></HTML>"), NtpResult::Un},
        {"too large", ok("<HTML><BODY>99999999999999999999999.5</BODY></HTML>"), NtpResult::Un},
        {"negative", ok("<HTML><BODY>-9223372036854775808.5</BODY></HTML>"), NtpResult::Un},
        {"not 200", notFound, NtpResult::Un},
        {"no answer", failed, NtpResult::Un},
    };
    for (const auto& c : cases) {
        // Every verdict but OK says why in the log, a wrong clock too.
        std::vector<std::string> lines;
        // The sink writes into a vector that lives for one pass of the loop. It must be removed
        // before the pass ends, so nothing in between may leave the loop early.
        const int sink = eng::addLogSink([&](const std::string& l) { lines.push_back(l); });
        EXPECT_EQ(NtpChecker::verdict(c.response, kDevice), c.expected) << c.what;
        eng::removeLogSink(sink);
        // One line for NG and Un, none for OK: a correct clock leaves no trace in the log.
        EXPECT_EQ(lines.size(), c.expected == NtpResult::OK ? 0u : 1u) << c.what;
        if (c.expected == NtpResult::NG && !lines.empty()) {
            EXPECT_NE(lines[0].find("clock check: the device clock is off by"), std::string::npos)
                << lines[0];
        }
    }
    // The offset is named with its sign.
    std::vector<std::string> lines;
    const int sink = eng::addLogSink([&](const std::string& l) { lines.push_back(l); });
    // A device ahead of the service by 301 seconds reads as -301, since the offset is service time
    // minus device time.
    NtpChecker::verdict(ok(page(-301)), kDevice);
    eng::removeLogSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("off by -301 s"), std::string::npos) << lines[0];
}

// An address given to setServiceUrl comes before the environment variable, which comes before the
// built-in one. Only the strings are compared here, so nothing needs to listen on those ports.
// Both settings are global and are undone at the end.
TEST(NtpVerdictTest, ServiceAddress) {
    unsetenv(NtpChecker::kUrlEnv);
    NtpChecker::setServiceUrl("");
    EXPECT_EQ(NtpChecker::serviceUrl(), NtpChecker::kDefaultUrl);
    setenv(NtpChecker::kUrlEnv, "http://127.0.0.1:9/cgi-bin/ntp", 1);
    EXPECT_EQ(NtpChecker::serviceUrl(), "http://127.0.0.1:9/cgi-bin/ntp");
    NtpChecker::setServiceUrl("http://localhost:8/cgi-bin/ntp");
    EXPECT_EQ(NtpChecker::serviceUrl(), "http://localhost:8/cgi-bin/ntp");
    NtpChecker::setServiceUrl("");
    unsetenv(NtpChecker::kUrlEnv);
}

// A screen that asks for the check and keeps the answers.
struct CheckingScreen : ExLayer {
    EX_CREATE_FUNC(CheckingScreen)
    std::vector<NtpResult> results;
    // Every answer is kept, not just the last, so a callback that runs twice is noticed.
    void onTimeCheck(NtpResult r) { results.push_back(r); }
};

// Runs the whole path of a check: request, transfer, verdict, and the callback on a stepped frame.
// The server is a member and so lives through TearDown, which first lets open transfers finish.
class NtpCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        eng::Clock::set(kDevice);
        // Short limits keep the silent-server test to a few seconds; they are global, so TearDown
        // sets them again.
        NtpChecker::setTimeouts(2, 2);
    }
    void TearDown() override {
        // The pending transfer has to end and its answer be delivered before the director is
        // reset, or it could arrive in the middle of the next test.
        eng::Http::waitIdle();
        eng::Director::get()->stepFrame();
        NtpChecker::setServiceUrl("");
        NtpChecker::setTimeouts(5, 10);
        eng::Clock::useReal();
        eng::Director::get()->reset();
    }
    bool startServer(int code, const std::string& body) {
        server_.answer(kPath, code, body);
        if (!server_.start()) return false;
        NtpChecker::setServiceUrl(server_.url(kPath));
        return true;
    }
    // Waits for the transfers and steps frames until the screen has n answers (or gives up).
    static void settle(CheckingScreen* s, size_t n = 1) {
        // The deadline uses steady_clock because the engine clock is set by hand and cannot
        // measure real waiting. Twenty seconds is far above the 2-second limits, so only a lost
        // answer reaches it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s->results.size() < n && std::chrono::steady_clock::now() < until) {
            // Two steps are needed: the transfer ends outside the frame loop, and the screen gets
            // its answer when a frame is stepped.
            eng::Http::waitIdle();
            eng::Director::get()->stepFrame();
        }
        // The extra frames give a surplus answer the chance to show up, so the size checks after
        // settle() also rule out a second callback.
        eng::Director::get()->stepFrames(2);  // nothing more arrives
    }
    // The verdict for one server page.
    NtpResult checkOnce(int code, const std::string& body) {
        EXPECT_TRUE(startServer(code, body));
        CheckingScreen* s = CheckingScreen::create();
        // create() leaves the screen with a reference that the release pool drops, so this one
        // keeps the results readable after the frames have run.
        eng::RefPtr<CheckingScreen> keep(s);
        Singleton<NtpChecker>::sharedInstance()->check(s, &CheckingScreen::onTimeCheck);
        settle(s);
        // One check makes exactly one request, with no retry after a bad reply. Because of this
        // count, checkOnce() is meant to be called once per test.
        EXPECT_EQ(server_.requestCount(kPath), 1);
        EXPECT_EQ(s->results.size(), 1u);
        // Un for a missing answer only avoids reading an empty vector; the size check above has
        // already failed the test by then.
        return s->results.empty() ? NtpResult::Un : s->results[0];
    }
    testsupport::HttpTestServer server_;
};

TEST_F(NtpCheckTest, OffsetsWithinTolerancePass) {
    EXPECT_EQ(checkOnce(200, page(299)), NtpResult::OK);
}
TEST_F(NtpCheckTest, OffsetBehindWithinTolerancePasses) {
    EXPECT_EQ(checkOnce(200, page(-299)), NtpResult::OK);
}
TEST_F(NtpCheckTest, ThreeHundredSecondsAheadFails) {
    EXPECT_EQ(checkOnce(200, page(300)), NtpResult::NG);
}
TEST_F(NtpCheckTest, ThreeHundredSecondsBehindFails) {
    EXPECT_EQ(checkOnce(200, page(-300)), NtpResult::NG);
}
TEST_F(NtpCheckTest, OnePieceIsUnusable) {
    EXPECT_EQ(checkOnce(200, page(0, "")), NtpResult::Un);
}
TEST_F(NtpCheckTest, ThreePiecesAreUnusable) {
    EXPECT_EQ(checkOnce(200, page(0, ".1.2")), NtpResult::Un);
}
TEST_F(NtpCheckTest, AnErrorStatusIsUnusable) {
    // The page is correct, so the 503 alone makes the answer unusable.
    EXPECT_EQ(checkOnce(503, page(0)), NtpResult::Un);
}
TEST_F(NtpCheckTest, AnEmptyBodyIsUnusable) {
    EXPECT_EQ(checkOnce(200, ""), NtpResult::Un);
}
TEST_F(NtpCheckTest, AMalformedBodyIsUnusable) {
    EXPECT_EQ(checkOnce(200, "<HTML><BODY>3900000000.5</HTML"), NtpResult::Un);
}

// Both the service's number and the device clock count seconds independent of the zone. If local
// time slipped into the sum, the result would be off by hours and fail the 300-second limit. In
// POSIX notation JST-9 lies nine hours ahead of UTC, and IST-5:30 adds a zone with a half hour.
TEST_F(NtpCheckTest, ACorrectClockPassesInEveryTimeZone) {
    ASSERT_TRUE(startServer(200, page(12)));
    for (const char* tz :
         {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3", "IST-5:30"}) {
        setenv("TZ", tz, 1);
        tzset();
        CheckingScreen* s = CheckingScreen::create();
        // A new screen in each pass starts with no results, so the size of 1 holds for every zone
        // although the server is shared.
        eng::RefPtr<CheckingScreen> keep(s);
        Singleton<NtpChecker>::sharedInstance()->check(s, &CheckingScreen::onTimeCheck);
        settle(s);
        ASSERT_EQ(s->results.size(), 1u) << tz;
        EXPECT_EQ(s->results[0], NtpResult::OK) << tz;
    }
    unsetenv("TZ");
    tzset();
}

TEST_F(NtpCheckTest, AServerThatNeverAnswersEndsUnusableAfterTheTimeOut) {
    server_.silent(kPath);
    ASSERT_TRUE(server_.start());
    NtpChecker::setServiceUrl(server_.url(kPath));
    CheckingScreen* s = CheckingScreen::create();
    eng::RefPtr<CheckingScreen> keep(s);
    const auto start = std::chrono::steady_clock::now();
    Singleton<NtpChecker>::sharedInstance()->check(s, &CheckingScreen::onTimeCheck);
    eng::Director::get()->stepFrames(5);
    // check() returns without waiting for the network, and a few frames alone must not produce a
    // verdict.
    EXPECT_TRUE(s->results.empty());  // nothing arrives at once
    settle(s);
    ASSERT_EQ(s->results.size(), 1u);
    EXPECT_EQ(s->results[0], NtpResult::Un);
    // Proves that the time limit ended the wait and not an early error. The bound lies below the 2
    // seconds that were set, to leave room for timer differences.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

// Here the connection is refused outright, whereas the silent server accepts it and lets the time
// run out; both must end in Un.
TEST_F(NtpCheckTest, NoServiceListeningIsUnusable) {
    NtpChecker::setServiceUrl(
        "http://127.0.0.1:" + std::to_string(testsupport::HttpTestServer::refusedPort()) + kPath);
    CheckingScreen* s = CheckingScreen::create();
    eng::RefPtr<CheckingScreen> keep(s);
    Singleton<NtpChecker>::sharedInstance()->check(s, &CheckingScreen::onTimeCheck);
    settle(s);
    ASSERT_EQ(s->results.size(), 1u);
    EXPECT_EQ(s->results[0], NtpResult::Un);
}

TEST_F(NtpCheckTest, TwoChecksInQuickSuccessionBothAnswerTheLatestTarget) {
    ASSERT_TRUE(startServer(200, page(0)));
    CheckingScreen* first = CheckingScreen::create();
    CheckingScreen* second = CheckingScreen::create();
    eng::RefPtr<CheckingScreen> keepFirst(first);
    eng::RefPtr<CheckingScreen> keepSecond(second);
    // The pool and keepFirst already hold references, so the count is compared with this starting
    // value and not with a fixed number.
    const int firstRefs = first->getReferenceCount();
    NtpChecker* checker = Singleton<NtpChecker>::sharedInstance();
    checker->check(first, &CheckingScreen::onTimeCheck);
    EXPECT_EQ(first->getReferenceCount(), firstRefs + 1);  // retained while it is the target
    checker->check(second, &CheckingScreen::onTimeCheck);
    EXPECT_EQ(first->getReferenceCount(), firstRefs);  // released when replaced
    // The checker has a single target. Both requests still run to their end, and both answers go
    // to the screen that was set last.
    settle(second, 2);
    EXPECT_TRUE(first->results.empty());
    EXPECT_EQ(second->results, (std::vector<NtpResult>{NtpResult::OK, NtpResult::OK}));
    EXPECT_EQ(server_.requestCount(kPath), 2);
}

TEST_F(NtpCheckTest, TheTargetStaysAliveUntilTheAnswer) {
    // An offset of 400 gives NG, a verdict that a failed transfer could not produce.
    ASSERT_TRUE(startServer(200, page(400)));
    std::vector<NtpResult>* seen = nullptr;
    {
        CheckingScreen* s = CheckingScreen::create();
        Singleton<NtpChecker>::sharedInstance()->check(s, &CheckingScreen::onTimeCheck);
        // Points into the screen itself, so reading it depends on the checker's reference keeping
        // the screen alive.
        seen = &s->results;
        eng::drainReleasePool();  // the screen's own reference is gone; the checker holds it
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen->empty() && std::chrono::steady_clock::now() < until) {
        eng::Http::waitIdle();
        eng::Director::get()->stepFrame();
    }
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ((*seen)[0], NtpResult::NG);
}

}  // namespace
