// Http: asynchronous GET with the answer on the main thread.
#pragma once

#include <functional>
#include <string>

namespace eng {

struct HttpResponse {
    long code = 0;  // HTTP status; 0 when there was no answer
    std::string body;
    std::string error;  // empty on a completed transfer
    bool ok() const { return error.empty() && code == 200; }
};

class Http {
public:
    // Asynchronous GET (http or https). The transfer runs on its own thread; done is called once,
    // on the main thread (through the scheduler's queue, at the start of a later frame).
    // connectTimeout (seconds; 0 = curl's 300 s) bounds the connection only: name lookup, TCP
    // connect, TLS handshake. It does not bound the wait for an answer once connected: a server
    // that accepts and stays silent is only cut off by totalTimeout (seconds, 0 = none), which
    // bounds the whole transfer. A time-out, a refused connection or a bad URL gives code 0, an
    // empty body and the reason in error.
    static void get(const std::string& url, double connectTimeout, double totalTimeout,
                    std::function<void(const HttpResponse&)> done);
    static void waitIdle();  // blocks until no transfer runs (tests, shutdown)
};

}  // namespace eng
