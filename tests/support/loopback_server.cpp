#include "tests/support/loopback_server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "engine/net/http.hpp"

namespace nettest {

// The port is bound before the thread starts, so port_ is final and url() is usable once the
// constructor returns.
LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // One request per connection: nothing idles in keep-alive when the server stops.
    server_->set_keep_alive_max_count(1);
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        int status = 404;
        Reply reply;
        answer(req.path, status, reply);
        res.status = status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        if (reply.chunked) {
            // The provider is called after this handler has returned and its Reply is gone, so the
            // lambda shares ownership of the body.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            res.set_chunked_content_provider(reply.contentType,
                                             [body](size_t offset, httplib::DataSink& sink) {
                                                 // A body of 150000 bytes goes out as 65536, 65536
                                                 // and 18928 bytes; the next call finds the offset at
                                                 // the end and finishes. An empty body finishes on
                                                 // the first call.
                                                 constexpr size_t kChunk = 64 * 1024;
                                                 if (offset >= body->size()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const size_t n = std::min(kChunk, body->size() - offset);
                                                 return sink.write(body->data() + offset, n);
                                             });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("loopback server: no free port on 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

LoopbackServer::~LoopbackServer() {
    {
        // Setting the flag under the lock keeps a waiter that has just tested it from missing the
        // notification.
        std::lock_guard lock(m_);
        stopped_ = true;
    }
    stopping_.notify_all();  // releases hanging and delayed answers first
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void LoopbackServer::answer(const std::string& path, int& status, Reply& reply) {
    std::unique_lock lock(m_);
    // Counting comes before the lookup and the waits, so waitForHits() can return while the reply
    // is still being held back.
    ++hits_[path];
    hit_.notify_all();
    auto it = replies_.find(path);
    if (it == replies_.end()) {
        status = 404;
        reply.body = "not found";
        return;
    }
    // A copy is needed because the waits below release the mutex, and serve() may replace the
    // entry meanwhile.
    reply = it->second;
    status = reply.status;
    if (reply.hang) {
        stopping_.wait(lock, [this] { return stopped_; });
        status = 503;
        reply.body.clear();
        return;
    }
    // A stop cuts the delay short, but the scripted reply is still the one handed back.
    if (reply.delay > 0)
        stopping_.wait_for(lock, std::chrono::duration<double>(reply.delay), [this] { return stopped_; });
}

// Affects requests looked up from now on; a delayed one keeps the reply it already copied.
void LoopbackServer::serve(std::string path, Reply reply) {
    std::lock_guard lock(m_);
    replies_[std::move(path)] = std::move(reply);
}

void LoopbackServer::serve(std::string path, std::string body, std::string contentType) {
    Reply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    // The lock is left to the other overload, since m_ is not recursive.
    serve(std::move(path), std::move(r));
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int LoopbackServer::hits(std::string_view path) const {
    std::lock_guard lock(m_);
    // Looking up with find() adds no entry for a path that was never requested.
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int LoopbackServer::totalHits() const {
    std::lock_guard lock(m_);
    int n = 0;
    for (auto& [p, c] : hits_) n += c;
    return n;
}

// Counts run from the server's construction, so earlier requests satisfy the wait at once. Even n
// = 0 needs the path to have been requested once.
bool LoopbackServer::waitForHits(std::string_view path, int n, double maxWallSeconds) {
    std::unique_lock lock(m_);
    return hit_.wait_for(lock, std::chrono::duration<double>(maxWallSeconds), [&] {
        auto it = hits_.find(path);
        return it != hits_.end() && it->second >= n;
    });
}

std::string LoopbackServer::closedPortUrl(std::string_view path) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("loopback server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    }
    const int port = ntohs(addr.sin_port);
    ::close(fd);  // bound but never listening, and now closed: connections are refused
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// The condition is tested before the deadline, so one that already holds runs no frame, and one
// met by the last frame still returns true.
bool stepUntil(tw::HeadlessRunner& run, const std::function<bool()>& done, double maxWallSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(maxWallSeconds);
    auto& client = run.engine().system<tw::HttpClient>();
    while (!done()) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // Passing the time left, not the full limit, keeps repeated waits within one overall
        // deadline.
        client.waitForTransfers(left);
        run.frames(1);
    }
    return true;
}

}  // namespace nettest
