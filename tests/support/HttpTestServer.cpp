/*
 * Serves scripted HTTP answers from one background thread built around poll(). A connection is
 * accepted, read until its request head is complete, matched to a script and given a response with
 * a due time, which a later round of the loop sends. The connections belong to the loop alone; the
 * scripts and the list of requests are shared with the test's threads and guarded by mu_.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

using SteadyClock = std::chrono::steady_clock;

// At this limit the loop stops polling the listener for clients, so further ones wait in its
// backlog until a connection ends.
constexpr size_t kMaxConnections = 64;
constexpr size_t kMaxRequestBytes = 16 * 1024;

const char* reason(int code) {
    switch (code) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL makes writing to a closed
// connection an error instead of a SIGPIPE, which by default ends the process.
void sendAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away
        off += size_t(n);
    }
}

}  // namespace

// One client as the loop sees it: without headDone it is still being read, with a filled out it
// waits for due, and with headDone but an empty out it is left unanswered. An fd of -1 marks it
// for removal at the end of the round.
struct HttpTestServer::Conn {
    int fd = -1;
    std::string in;
    bool headDone = false;
    bool silent = false;
    std::string out;              // the response, once known
    SteadyClock::time_point due;  // when to send it
};

HttpTestServer::HttpTestServer(double lifetimeSeconds) : lifetime_(lifetimeSeconds) {}

HttpTestServer::~HttpTestServer() {
    stop();
}

void HttpTestServer::answer(const std::string& path, int code, const std::string& body, double delaySeconds) {
    Answer a;
    a.code = code;
    a.body = body;
    a.delaySeconds = delaySeconds;
    answer(path, a);
}

void HttpTestServer::answer(const std::string& path, const Answer& a) {
    std::lock_guard<std::mutex> lock(mu_);
    scripts_[path] = a;
}

void HttpTestServer::silent(const std::string& path) {
    Answer a;
    a.silent = true;
    answer(path, a);
}

bool HttpTestServer::start() {
    if (thread_.joinable()) return true;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // pipe2 comes last in the chain, so on failure the listening socket is the only descriptor to
    // close.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { loop(); });
    return true;
}

// The byte in the pipe ends a waiting poll at once. The descriptors are closed after the join
// because the loop uses them until then. A loop that ended by its lifetime still needs this call
// to be joined.
void HttpTestServer::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    char b = 1;
    ssize_t ignored = ::write(wakeFd_[1], &b, 1);
    (void)ignored;
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
    listenFd_ = wakeFd_[0] = wakeFd_[1] = -1;
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
}

// Compares whole targets: a request for "/a?x=1" does not count for "/a".
int HttpTestServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    return int(std::count(requests_.begin(), requests_.end(), path));
}

int HttpTestServer::refusedPort() {
    // Bind a port and close it without listening: nothing answers there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// For "/a?x=1" the whole target is tried first, then "/a". The result is a copy, so the loop can
// go on using it while a test changes the script.
HttpTestServer::Answer HttpTestServer::lookup(const std::string& target) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = scripts_.find(target);
    if (it == scripts_.end()) it = scripts_.find(target.substr(0, target.find('?')));
    if (it != scripts_.end()) return it->second;
    Answer a;
    a.code = 404;
    a.body = "not found";
    return a;
}

void HttpTestServer::loop() {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(int64_t(lifetime_ * 1000));
    std::vector<Conn> conns;
    while (!stop_ && SteadyClock::now() < end) {
        auto now = SteadyClock::now();
        // Send what is due; drop finished connections.
        for (auto it = conns.begin(); it != conns.end();) {
            if (!it->out.empty() && it->due <= now) {
                sendAll(it->fd, it->out);
                ::shutdown(it->fd, SHUT_WR);
                ::close(it->fd);
                it = conns.erase(it);
            } else {
                ++it;
            }
        }
        auto wake = end;
        for (const auto& c : conns)
            if (!c.out.empty()) wake = std::min(wake, c.due);
        // The cast drops part of a millisecond, so 1 is added: an answer due in 150.4 ms gives
        // 151, where 150 would wake too early. The clamp keeps a wait to 200 ms before the
        // lifetime and stop_ are looked at again.
        int timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count()) + 1;
        timeout = std::clamp(timeout, 0, 200);

        // Slot 0 is the pipe, slot 1 the listener and slot i + 2 the connection conns[i]. Where
        // events is 0, poll still reports a hang-up or an error.
        std::vector<pollfd> fds;
        fds.push_back({wakeFd_[0], POLLIN, 0});
        fds.push_back({listenFd_, short(conns.size() < kMaxConnections ? POLLIN : 0), 0});
        for (const auto& c : conns) fds.push_back({c.fd, short(c.headDone ? 0 : POLLIN), 0});
        int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                Conn c;
                c.fd = fd;
                conns.push_back(std::move(c));
            }
        }
        // A connection accepted just now has no slot in fds yet; the first condition leaves it for
        // the next round.
        for (size_t i = 0; i + 2 < fds.size() && i < conns.size(); ++i) {
            Conn& c = conns[i];
            short rev = fds[i + 2].revents;
            if (c.headDone) {
                if (rev & (POLLHUP | POLLERR)) {  // the client gave up waiting
                    ::close(c.fd);
                    c.fd = -1;
                }
                continue;
            }
            if (!(rev & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
            if (got <= 0) {  // closed before a whole request head: forget it
                ::close(c.fd);
                c.fd = -1;
                continue;
            }
            c.in.append(buf, size_t(got));
            size_t headEnd = c.in.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                if (c.in.size() > kMaxRequestBytes) {
                    c.headDone = true;
                    c.out = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    c.due = SteadyClock::now();
                }
                continue;
            }
            c.headDone = true;
            // "GET /path HTTP/1.1"
            std::string line = c.in.substr(0, c.in.find("\r\n"));
            // In "GET /path HTTP/1.1" the spaces are at 3 and 9, so substr(4, 5) gives "/path". A
            // line with fewer than two spaces gives an empty target.
            size_t sp1 = line.find(' ');
            size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
            std::string target = sp2 == std::string::npos ? "" : line.substr(sp1 + 1, sp2 - sp1 - 1);
            {
                // The lock ends with this block because lookup takes the same non-recursive mutex.
                // Recording comes before answering, so a client that has its response finds its
                // request in requests().
                std::lock_guard<std::mutex> lock(mu_);
                requests_.push_back(target);
            }
            Answer a = lookup(target);
            if (a.silent) {
                c.silent = true;
                continue;
            }
            c.out = "HTTP/1.1 " + std::to_string(a.code) + " " + reason(a.code) + "\r\n" +
                    "Content-Type: " + a.contentType + "\r\n" +
                    "Content-Length: " + std::to_string(a.body.size()) + "\r\n" +
                    "Connection: close\r\n\r\n" + a.body;
            // The delay is a due time and not a sleep, so other connections are served meanwhile.
            c.due = SteadyClock::now() + std::chrono::milliseconds(int64_t(a.delaySeconds * 1000));
        }
        // Removing them only now keeps the indices in step with fds during the pass above, and
        // still comes before the next round could poll or send on a closed descriptor.
        conns.erase(std::remove_if(conns.begin(), conns.end(), [](const Conn& c) { return c.fd < 0; }),
                    conns.end());
    }
    for (auto& c : conns)
        if (c.fd >= 0) ::close(c.fd);
}

}  // namespace testsupport
