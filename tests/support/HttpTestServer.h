// A tiny HTTP/1.1 server on 127.0.0.1 for tests (ephemeral port, one thread).
//
// Answers are scripted per path: a status code and body, optionally after a delay, or "accept and
// never answer" (the connection is held open, nothing is read or written, until the server stops).
// A path without a script gets 404. Every connection is answered once and closed
// ("Connection: close"). The server is bounded: it stops by itself after its lifetime, holds at most
// 64 connections, and reads at most 16 KiB of a request; the destructor stops it.
//
//   testsupport::HttpTestServer srv;
//   srv.answer("/cgi-bin/ntp", 200, "<HTML><BODY>3900000000.000</BODY></HTML>");
//   srv.silent("/hang");
//   ASSERT_TRUE(srv.start());
//   eng::Http::get(srv.url("/cgi-bin/ntp"), 5, 0, ...);
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HttpTestServer {
public:
    struct Answer {
        int code = 200;
        std::string body;
        std::string contentType = "text/plain; charset=utf-8";
        double delaySeconds = 0;  // wait this long after the request before answering
        bool silent = false;      // accept and never answer
    };

    explicit HttpTestServer(double lifetimeSeconds = 30);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Scripts (may be changed while the server runs). A path is matched as sent, then without its
    // query string.
    void answer(const std::string& path, int code, const std::string& body, double delaySeconds = 0);
    void answer(const std::string& path, const Answer& a);
    void silent(const std::string& path);

    bool start();  // binds 127.0.0.1 on a free port and starts the thread; false on failure
    void stop();   // closes every connection and joins the thread
    int port() const { return port_; }
    std::string url(const std::string& path) const;  // "http://127.0.0.1:<port><path>"

    // Request targets received, in order (complete request heads only).
    std::vector<std::string> requests() const;
    int requestCount(const std::string& path) const;

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static int refusedPort();

private:
    struct Conn;
    void loop();
    Answer lookup(const std::string& target) const;

    double lifetime_;
    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mu_;
    std::map<std::string, Answer> scripts_;
    std::vector<std::string> requests_;
};

}  // namespace testsupport
