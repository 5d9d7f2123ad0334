#pragma once
// A real HTTP server on 127.0.0.1 for network tests: scripted replies per path,
// request counts, and helpers that step a headless engine until downloads end.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/backend/headless/runner.hpp"

namespace httplib {
class Server;
}

namespace nettest {

/** What the server answers on one path. */
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    /** Sets the Location header: with a 3xx status, a redirect. */
    std::string location;
    /** Seconds the server waits before it answers (the test itself never waits). */
    double delay = 0;
    /** Never answers: the connection stays open until the client gives up or the server stops. */
    bool hang = false;
    /** Sends the body in chunks, with no Content-Length, so its size is known only as it arrives. */
    bool chunked = false;
};

/** Replies the tests script most. */
inline Reply withStatus(int status, std::string body = {}) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}
inline Reply redirectTo(std::string location, int status = 302) {
    Reply r;
    r.status = status;
    r.location = std::move(location);
    return r;
}
inline Reply hanging() {
    Reply r;
    r.hang = true;
    return r;
}
inline Reply chunked(std::string body) {
    Reply r;
    r.body = std::move(body);
    r.chunked = true;
    return r;
}
inline Reply sized(size_t bytes, bool inChunks) {
    Reply r;
    r.body.assign(bytes, 'x');
    r.chunked = inChunks;
    return r;
}

/**
 * An in-process HTTP server bound to 127.0.0.1 on a free port, serving from
 * its own threads while it lives. Paths not scripted answer 404. Every
 * request is counted, answered or not.
 */
class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /** Scripts (or re-scripts) the reply on a path such as "/doc.json". */
    void serve(std::string path, Reply reply);
    /** Shorthand: status 200 with this body. */
    void serve(std::string path, std::string body, std::string contentType = "text/plain");

    /** "http://127.0.0.1:<port>" followed by the path. */
    [[nodiscard]] std::string url(std::string_view path) const;
    [[nodiscard]] int port() const { return port_; }
    /** Requests seen on a path (query strings count with their path). */
    [[nodiscard]] int hits(std::string_view path) const;
    [[nodiscard]] int totalHits() const;
    /** Blocks until a path has seen n requests (true) or maxWallSeconds passed (false), a safety net. */
    bool waitForHits(std::string_view path, int n, double maxWallSeconds = 30);

    /** An address on 127.0.0.1 where nothing listens (a port just bound and closed again). */
    [[nodiscard]] static std::string closedPortUrl(std::string_view path = "/");

  private:
    void answer(const std::string& path, int& status, Reply& reply);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex m_;
    std::condition_variable stopping_;
    std::condition_variable hit_;
    bool stopped_ = false;
    std::map<std::string, Reply, std::less<>> replies_;
    std::map<std::string, int, std::less<>> hits_;
};

/**
 * Steps the engine one frame at a time until `done` holds, blocking between
 * frames until the HTTP client has a finished transfer to hand over (so no
 * wall-clock sleep decides anything). False when `maxWallSeconds` pass first,
 * a safety net for a broken build, not a timing.
 */
bool stepUntil(tw::HeadlessRunner& run, const std::function<bool()>& done, double maxWallSeconds = 30);

}  // namespace nettest
