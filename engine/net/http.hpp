#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/net/image.hpp"
#include "engine/routine/routine.hpp"

namespace tw {

/** Limits of one transfer. The defaults are the ones documents get; images get a larger body cap. */
struct HttpOptions {
    /** Seconds to wait for the connection (name look-up included). */
    double connectTimeout = 10.0;
    /** Seconds the whole transfer may take, redirects included. */
    double totalTimeout = 15.0;
    /** Largest body accepted, in bytes; a larger one ends the transfer with an error. */
    size_t maxBodyBytes = kDocumentBodyCap;
    /** Redirects followed at most (each to http or https only). */
    int maxRedirects = 5;

    static constexpr size_t kDocumentBodyCap = size_t{1} << 20;  // 1 MiB
    static constexpr size_t kImageBodyCap = size_t{8} << 20;     // 8 MiB
};

namespace detail {
struct HttpState;
class HttpCore;
}  // namespace detail

/**
 * One HTTP GET, owned by whoever started it (usually a local of a timed
 * routine). The transfer runs on the network thread; what it produced is
 * handed to the main thread at the start of the first frame after it ended,
 * and only then do the getters below change. Until then it reads as not done
 * with the progress seen at the last frame start.
 *
 * Only http and https addresses are fetched, redirects included. Destroying
 * the request, moving another into it or calling cancel() abandons the
 * transfer: nothing of it is delivered afterwards. So a routine that is
 * stopped, or ends with its host object, takes its download down with it.
 *
 *   tw::Routine fetch(std::string url) {
 *       tw::HttpRequest www = tw::HttpRequest::get(url);
 *       co_await tw::WaitForRequest{www};
 *       if (www.progress() == 1.f && www.error().empty()) use(www.text());
 *   }
 */
class HttpRequest {
  public:
    /** An empty request: done, no body, error "No request". */
    HttpRequest();
    ~HttpRequest();
    HttpRequest(HttpRequest&& other) noexcept;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    /** Starts a GET of a document (body cap 1 MiB) on the current engine's client. */
    [[nodiscard]] static HttpRequest get(std::string url);
    /** Starts a GET of a picture (body cap 8 MiB); read it with image(). */
    [[nodiscard]] static HttpRequest getImage(std::string url);

    /** The address as given. */
    [[nodiscard]] const std::string& url() const;
    /** True once the outcome has been handed over (or the request was cancelled or empty). */
    [[nodiscard]] bool isDone() const;
    /**
     * 0 to 1. Exactly 1 only when a whole response was received, whatever
     * its status; below 1 for a transfer that is running, failed or was cut
     * off (refused connection, time-out, body over its cap, refused address).
     */
    [[nodiscard]] float progress() const;
    /**
     * Empty while running and after a success. Otherwise why it failed: the
     * network's reason, or the status line for a status of 400 and above (a
     * 404 reads progress 1 and an error).
     */
    [[nodiscard]] const std::string& error() const;
    /** The HTTP status of the last response (after redirects); 0 when none came. */
    [[nodiscard]] long status() const;
    /** The body as received (bytes, usually UTF-8 text); empty until done. */
    [[nodiscard]] const std::string& text() const;
    /** Moves the body out of a done request, to hand it on without a copy; text() is empty afterwards. */
    [[nodiscard]] std::string takeText();
    /**
     * The body decoded as a picture (PNG or JPEG, at most 4096 x 4096),
     * decoded on first use and kept; nullptr when there is no body or it does
     * not decode (imageError() then says why).
     */
    [[nodiscard]] ImagePtr image() const;
    [[nodiscard]] const std::string& imageError() const;

    /** Abandons the transfer now; the request then reads done with the error "Cancelled". */
    void cancel();

  private:
    friend class HttpClient;
    friend struct WaitForRequest;
    explicit HttpRequest(std::shared_ptr<detail::HttpState> state);
    std::shared_ptr<detail::HttpState> state_;
};

/**
 * Suspends a routine until its request is done; it resumes in the routine
 * phase of the frame whose start handed the outcome over. A request that is
 * done already does not suspend.
 */
struct WaitForRequest {
    const HttpRequest& request;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/**
 * The engine's HTTP client: a worker thread driving libcurl, made on first
 * use (Engine::system<HttpClient>()). Finished transfers wait on the worker
 * side until the next frame start, where they are handed over in the order
 * they finished. Refused addresses (empty, malformed, a scheme other than
 * http or https) never reach the network and are handed over at the next
 * frame start too, so every outcome arrives the same way.
 */
class HttpClient : public Subsystem {
  public:
    explicit HttpClient(Engine& e);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /** Limits for document and picture requests started from now on (tests shorten the time-outs). */
    HttpOptions documentOptions;
    HttpOptions imageOptions{.maxBodyBytes = HttpOptions::kImageBodyCap};

    [[nodiscard]] HttpRequest get(std::string url) { return get(std::move(url), documentOptions); }
    [[nodiscard]] HttpRequest getImage(std::string url) { return get(std::move(url), imageOptions); }
    [[nodiscard]] HttpRequest get(std::string url, const HttpOptions& options);

    void onFrameBegin() override;

    /** Requests started and neither handed over nor cancelled yet. */
    [[nodiscard]] size_t inFlight() const;
    /** Transfers the worker is still running (cancelled ones leave it soon after). */
    [[nodiscard]] size_t workerTransfers() const;
    /**
     * For headless runs and tests, between frames: blocks until a finished
     * transfer waits to be handed over, or nothing is in flight, or
     * maxSeconds of wall time have passed. True when the next frame start
     * has something to hand over (or nothing is pending at all).
     */
    bool waitForTransfers(double maxSeconds);
    /** Blocks until the worker runs no transfer at all, abandoned ones included (true), or time is up. */
    bool waitUntilIdle(double maxSeconds);

  private:
    std::shared_ptr<detail::HttpCore> core_;
    // Started and not yet handed over; entries of cancelled or dropped requests go at the next frame start.
    std::unordered_map<uint64_t, std::weak_ptr<detail::HttpState>> live_;
    // Refused before any I/O: handed over at the next frame start like any other outcome.
    std::vector<std::pair<uint64_t, std::string>> refused_;
    uint64_t nextId_ = 1;
};

}  // namespace tw
