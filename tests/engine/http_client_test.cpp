// HTTP client against the local test server: every kind of ending comes back once, on the main
// thread, through the frame loop.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/Director.h"
#include "engine/Services.h"
#include "support/HttpTestServer.h"
#include "widget_support.h"

using eng::Http;
using eng::HttpResponse;
using testsupport::HttpTestServer;
using SteadyClock = std::chrono::steady_clock;

namespace {

// What one request came to. The callback writes here through a reference, so a Result must live
// until its answer has been delivered.
struct Result {
    int calls = 0;
    HttpResponse r;
    bool onMainThread = false;
    double seconds = 0;  // from the request to the callback
};

// Steps frames until every result has come in (or 10 s pass).
void stepUntil(const std::vector<const Result*>& results) {
    // On a time-out the function simply returns, and the caller's check on the call count reports
    // the failure.
    auto until = SteadyClock::now() + std::chrono::seconds(10);
    auto done = [&] {
        for (auto* r : results)
            if (r->calls == 0) return false;
        return true;
    };
    while (!done() && SteadyClock::now() < until) {
        // Answers are delivered while a frame is stepped, and the short sleep gives the transfers
        // time between frames.
        eng::Director::get()->stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Starts a request and fills the result when its callback runs. The thread id is taken here, so
// this must be called on the main thread for onMainThread to mean anything.
void request(const std::string& url, double connect, double total, Result& out) {
    auto main = std::this_thread::get_id();
    auto start = SteadyClock::now();
    // The thread id and start time are copied because this function has returned long before the
    // callback runs; only the result is held by reference.
    Http::get(url, connect, total, [&out, main, start](const HttpResponse& r) {
        ++out.calls;
        out.r = r;
        out.onMainThread = std::this_thread::get_id() == main;
        out.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    });
}

}  // namespace

TEST(Http, EveryEndingComesBackOnceOnTheMainThread) {
    eng_test::freshScene();
    HttpTestServer srv;
    srv.answer("/cgi-bin/ntp", 200, "<HTML><BODY>3900000000.123</BODY></HTML>");
    srv.answer("/slow", 200, "late but in time", 0.3);
    srv.silent("/hang");
    ASSERT_TRUE(srv.start());
    std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::refusedPort()) + "/x";

    // Five endings: success, a 404, a late answer, a time-out and a refused connection. The
    // requests are all started before any is waited for, so they overlap.
    Result ok, missing, slow, hang, refusedR;
    request(srv.url("/cgi-bin/ntp"), 5, 0, ok);
    request(srv.url("/nothing-here"), 5, 0, missing);
    request(srv.url("/slow"), 5, 5, slow);
    request(srv.url("/hang"), 5, 1, hang);  // connected at once; only the total time-out ends it
    request(refused, 5, 0, refusedR);
    stepUntil({&ok, &missing, &slow, &hang, &refusedR});

    // Nothing more arrives later.
    Http::waitIdle();
    eng::Director::get()->stepFrames(5);
    for (const Result* r : {&ok, &missing, &slow, &hang, &refusedR}) {
        // Counted again after the extra frames, so an answer delivered twice shows up here.
        EXPECT_EQ(r->calls, 1);
        EXPECT_TRUE(r->onMainThread);
    }

    EXPECT_TRUE(ok.r.ok());
    EXPECT_EQ(ok.r.code, 200);
    EXPECT_EQ(ok.r.body, "<HTML><BODY>3900000000.123</BODY></HTML>");

    EXPECT_FALSE(missing.r.ok());
    EXPECT_EQ(missing.r.code, 404);
    EXPECT_TRUE(missing.r.error.empty());  // a completed transfer with a 404 status

    EXPECT_TRUE(slow.r.ok());
    EXPECT_EQ(slow.r.body, "late but in time");

    // Without an HTTP answer the code stays 0 and the error text says why. That tells this ending
    // from the 404, which has a code and no error.
    EXPECT_EQ(hang.r.code, 0);
    EXPECT_FALSE(hang.r.error.empty());
    EXPECT_TRUE(hang.r.body.empty());
    // Slightly under the 1 s limit, to allow for timer inaccuracy.
    EXPECT_GE(hang.seconds, 0.9);

    EXPECT_EQ(refusedR.r.code, 0);
    EXPECT_FALSE(refusedR.r.error.empty());

    // The server saw a single request for each, so a time-out does not lead to a second try.
    EXPECT_EQ(srv.requestCount("/cgi-bin/ntp"), 1);
    EXPECT_EQ(srv.requestCount("/hang"), 1);
}

TEST(Http, TheConnectTimeOutDoesNotCutOffASilentServer) {
    eng_test::freshScene();
    HttpTestServer srv;
    srv.silent("/hang");
    ASSERT_TRUE(srv.start());
    Result r;
    // The server accepts the connection but never answers, so the 0.2 s limit is met at once and
    // only the 1.5 s total applies.
    request(srv.url("/hang"), 0.2, 1.5, r);
    stepUntil({&r});
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.r.code, 0);
    EXPECT_FALSE(r.r.error.empty());
    EXPECT_GE(r.seconds, 1.3);  // the total time-out, not the 0.2 s connect time-out, ended it
}

TEST(Http, TheAnswerWaitsForTheNextFrame) {
    eng_test::freshScene();
    HttpTestServer srv;
    srv.answer("/a", 200, "x");
    ASSERT_TRUE(srv.start());
    Result r;
    request(srv.url("/a"), 5, 5, r);
    // Waits for the transfer without stepping a frame, which separates its end from its delivery.
    Http::waitIdle();
    EXPECT_EQ(r.calls, 0);  // finished on the worker, not yet delivered
    eng::Director::get()->stepFrame();
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.onMainThread);
}

TEST(Http, OnlyHttpAndHttpsAreFetched) {
    eng_test::freshScene();
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "secret.txt", "local file");
    Result r;
    // The slash operator binds tighter than the plus, so the full path is built first and the
    // scheme is then put in front.
    request("file://" + dir / "secret.txt", 5, 5, r);
    stepUntil({&r});
    // A refused address is reported through the callback like other failures, so a caller waiting
    // for an answer still gets one.
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.r.code, 0);
    EXPECT_TRUE(r.r.body.empty());
    EXPECT_FALSE(r.r.error.empty());
}

TEST(Http, LibcurlCanSpeakHttps) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    bool https = false;
    // The protocol list ends with a null pointer. This asks the libcurl in use, since one built
    // without TLS would lack https.
    for (const char* const* p = info->protocols; p && *p; ++p) https = https || std::string(*p) == "https";
    EXPECT_TRUE(https);
}
