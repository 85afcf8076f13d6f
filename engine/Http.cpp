// HTTP client on libcurl: one worker thread per request.
//
// Time-outs:
// - connectTimeout (CURLOPT_CONNECTTIMEOUT) bounds the connection phase only: name lookup, TCP
//   connect and the TLS handshake. Once connected it no longer applies, so a server that accepts
//   the connection and then never answers is NOT caught by it.
// - totalTimeout (CURLOPT_TIMEOUT) bounds the whole transfer, connection included; it is what ends
//   a request to a server that has gone quiet. 0 means no limit: such a request then waits until
//   the server closes the connection (or the program ends).
// Either time-out ends the request with code 0 and the curl error text in HttpResponse::error.
//
// The answer is handed to the main thread through the scheduler's queue and runs there once, at
// the start of the next frame after the transfer ended. Only http and https URLs are fetched;
// certificates are verified.
#include "Http.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Director.h"

namespace eng {

namespace {

struct HttpState {
    std::mutex mu;
    std::condition_variable idle;
    int running = 0;
    std::atomic<bool> quitting{false};
};

HttpState& hs() {
    // Never destroyed: a worker may still hold it while the program exits.
    static HttpState* s = new HttpState();
    return *s;
}

// At exit: running transfers abort (the progress callback says so) and no answer is posted to a
// scheduler that is going away. Waits a little for the workers, never forever.
void atExit() {
    auto& s = hs();
    s.quitting = true;
    std::unique_lock<std::mutex> lock(s.mu);
    s.idle.wait_for(lock, std::chrono::seconds(2), [&] { return s.running == 0; });
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit(atExit);
    });
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return hs().quitting ? 1 : 0;  // non-zero aborts the transfer
}

long toMillis(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds > 86400.0 * 365) seconds = 86400.0 * 365;
    long ms = std::lround(seconds * 1000);
    return ms < 1 ? 1 : ms;
}

HttpResponse perform(const std::string& url, double connectTimeout, double totalTimeout) {
    HttpResponse r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "cannot start a transfer";
        return r;
    }
    char err[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // required for time-outs in threads
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    // 0 for the connect time-out would mean curl's own 300 s; keep that as the fallback.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, toMillis(connectTimeout));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, toMillis(totalTimeout));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tervolk");
    CURLcode rc = curl_easy_perform(c);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    r.code = code;
    if (rc != CURLE_OK) {
        r.error = err[0] ? std::string(err) : std::string(curl_easy_strerror(rc));
        r.code = 0;  // a transfer that did not complete has no answer to trust
        r.body.clear();
    }
    curl_easy_cleanup(c);
    return r;
}

}  // namespace

void Http::get(const std::string& url, double connectTimeout, double totalTimeout,
               std::function<void(const HttpResponse&)> done) {
    globalInit();
    auto& s = hs();
    Scheduler* sched = Director::get()->getScheduler();  // asked on the calling (main) thread
    {
        std::lock_guard<std::mutex> lock(s.mu);
        ++s.running;
    }
    std::thread([url, connectTimeout, totalTimeout, done = std::move(done), sched]() mutable {
        auto& s = hs();
        HttpResponse r = perform(url, connectTimeout, totalTimeout);
        if (!s.quitting) {
            auto shared = std::make_shared<HttpResponse>(std::move(r));
            // The log line is written on the main thread too (sinks are not thread-safe).
            sched->performInMainThread([done = std::move(done), shared, url]() {
                if (!shared->error.empty())
                    log("Http: GET %s failed: %s", url.c_str(), shared->error.c_str());
                if (done) done(*shared);
            });
        }
        // Posted before the count drops, so after waitIdle() the answer is already queued.
        std::lock_guard<std::mutex> lock(s.mu);
        --s.running;
        s.idle.notify_all();
    }).detach();
}

void Http::waitIdle() {
    auto& s = hs();
    std::unique_lock<std::mutex> lock(s.mu);
    s.idle.wait(lock, [&] { return s.running == 0; });
}

}  // namespace eng
