/*
 * Runs HTTP GETs on one worker thread that drives a libcurl multi handle, and hands their outcomes
 * to the main thread at frame starts. HttpClient::get creates a shared state, files it weakly
 * under its id and either queues a job for the worker or notes a refusal. The worker takes queued
 * jobs and cancels under a mutex, runs the transfers and queues outcomes, which onFrameBegin
 * copies into the states that are still wanted. The main thread alone reads and writes those
 * states; what crosses threads is the mutex-guarded queues and an atomic progress value.
 * Cancelling marks the state at once and lets the worker drop the transfer later, so late outcomes
 * are discarded by id.
 */
#include "engine/net/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/log.hpp"

namespace tw {

namespace {

/** Progress while a transfer runs never reads 1: that value means a whole response arrived. */
constexpr float kBelowOne = 0.999f;
// Longest single wait of the worker loop. Submits, cancels and shutdown cut it short through
// curl_multi_wakeup, so it does not set how fast they are noticed.
constexpr long kPollMs = 1000;

// curl_global_init has to come before other libcurl use and should run once per process, while
// several cores may be built over a process's life; hence the once_flag.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long toMillis(double seconds) {
    // Written as a negation so that NaN lands here along with zero and negatives. They become 1 ms
    // because libcurl reads a time-out of 0 as "use the default", not as "give up at once".
    if (!(seconds > 0)) return 1;
    // 15.0 becomes 15000. The ceiling of one day, 86400000 ms, keeps the cast in range even where
    // long has 32 bits.
    return static_cast<long>(std::min(seconds * 1000.0, 24.0 * 3600 * 1000));
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

/** Why an address is refused before any I/O; empty when it may be fetched. */
std::string refusal(const std::string& url) {
    if (url.empty()) return "No address given";
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they
    // would be negative and count as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "Malformed address";
    CURLU* u = curl_url();
    if (!u) return "Out of memory";
    std::string why;
    // No flags means no scheme is guessed: "example.com/a" fails here instead of being taken for
    // http.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "Malformed address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) {
            why = "Malformed address";
        } else {
            std::string s = lower(scheme);
            if (s != "http" && s != "https")
                why = "Refused address: only http and https are fetched, not " + s;
            else if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host)
                why = "Malformed address";
        }
        // Both pointers may still be null here, host for instance when the scheme was refused;
        // curl_free accepts null.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return why;
}

/**
 * Loopback is never sent through a proxy named in the environment, so a
 * request to 127.0.0.1 stays on this machine whatever the shell sets.
 */
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) {
            list += ",";
            list += v;
            break;
        }
    return list;
}

}  // namespace

namespace detail {

/** The main thread's view of one request. */
struct HttpState {
    uint64_t id = 0;
    std::string url;
    bool done = false;
    // Kept apart from done: a cancelled request also reads done, but this flag is what makes
    // onFrameBegin throw away an outcome that was already on its way.
    bool cancelled = false;
    // The value callers see, copied from live at frame start, so it does not change in the middle
    // of a frame.
    float progress = 0;
    std::string error;
    long status = 0;
    std::string body;
    std::shared_ptr<std::atomic<float>> live;  // written by the worker while it runs
    // Weak, so a request that outlives the client does not keep the worker thread running;
    // cancel() then finds no core and just marks the state.
    std::weak_ptr<HttpCore> core;
    // Mutable because image() is const yet decodes lazily. Set before the attempt, so a body that
    // fails to decode is not tried again.
    mutable bool decoded = false;
    mutable ImagePtr image;
    mutable std::string imageError;
};

// What the worker hands over, by value and keyed by id. It holds no pointer to HttpState, so the
// worker cannot touch a state the main thread has freed.
struct HttpOutcome {
    uint64_t id = 0;
    float progress = 0;
    std::string error;
    long status = 0;
    std::string body;
};

/** The worker thread and the queues it shares with the main thread. */
class HttpCore {
  public:
    struct Job {
        uint64_t id = 0;
        std::string url;
        HttpOptions options;
        std::shared_ptr<std::atomic<float>> progress;
    };

    HttpCore() {
        globalInit();
        multi_ = curl_multi_init();
    }
    // The order matters: raise the flag under the lock, wake the poll, join, and then free the
    // multi handle. run() detaches and frees its easy handles before it returns, so the multi
    // handle is empty and unused by the time it is cleaned up.
    ~HttpCore() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        if (multi_) curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        if (multi_) curl_multi_cleanup(multi_);
    }
    HttpCore(const HttpCore&) = delete;
    HttpCore& operator=(const HttpCore&) = delete;

    [[nodiscard]] bool usable() const { return multi_ != nullptr; }

    void submit(Job job) {
        {
            std::lock_guard lock(m_);
            adds_.push_back(std::move(job));
            // Raised under the same lock as the push, so a waiter cannot see a queued job while
            // busy_ still reads 0.
            ++busy_;
            // The thread starts with the first job, so a client that sends nothing has none. It is
            // started under m_, and run() blocks on that mutex until this scope ends.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        // A wakeup sent while the worker is not polling makes its next poll return at once, so a
        // job queued between the worker's swap and its poll does not sit out the full wait.
        curl_multi_wakeup(multi_);
    }

    void cancel(uint64_t id) {
        {
            std::lock_guard lock(m_);
            auto it = std::find_if(adds_.begin(), adds_.end(), [id](const Job& j) { return j.id == id; });
            // Still queued: the worker has not seen the job, so it is erased here and busy_ falls
            // at once. Otherwise the worker owns it and has to be asked to drop it.
            if (it != adds_.end()) {
                adds_.erase(it);
                --busy_;
                return;
            }
            cancels_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

    std::vector<HttpOutcome> takeFinished() {
        std::lock_guard lock(m_);
        std::vector<HttpOutcome> out;
        out.swap(finished_);
        return out;
    }

    /** Waits until something finished (true) or the time is up (false). */
    bool waitFinished(double seconds) {
        std::unique_lock lock(m_);
        // busy_ == 0 also ends the wait, since nothing would be left to finish. A negative time is
        // treated as 0, which just tests the condition.
        return cv_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                            [this] { return !finished_.empty() || busy_ == 0; });
    }

    bool waitIdle(double seconds) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                            [this] { return busy_ == 0; });
    }

    [[nodiscard]] size_t busy() const {
        std::lock_guard lock(m_);
        return busy_;
    }

  private:
    // Lives on the heap behind a unique_ptr because libcurl keeps raw pointers to it and to
    // errorText; it must stay at one address until its easy handle is cleaned up.
    struct Transfer {
        uint64_t id = 0;
        CURL* easy = nullptr;
        std::string body;
        size_t cap = 0;
        bool overCap = false;
        std::string statusLine;
        char errorText[CURL_ERROR_SIZE] = {};
        std::shared_ptr<std::atomic<float>> progress;
    };

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // A body of exactly cap bytes passes; one byte more is refused. This check also covers
        // bodies whose length was not announced, which CURLOPT_MAXFILESIZE_LARGE cannot reject up
        // front.
        if (t->body.size() + n > t->cap) {
            t->overCap = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        // Each response of a redirect chain starts with its own status line, so the last one
        // overwrites the earlier ones. "HTTP/1.1 404 Not Found" is kept without its line end, cut
        // to 200 bytes, for use as the error text.
        if (line.substr(0, 5) == "HTTP/") {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
                line.remove_suffix(1);
            t->statusLine = std::string(line.substr(0, 200));
        }
        return n;
    }

    static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        // The total is 0 while the length is unknown, and progress then stays where it was. 500 of
        // 1000 bytes stores 0.5, while 1000 of 1000 stores 0.999, because only complete() may
        // report 1.
        if (total > 0) {
            float p = static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
            t->progress->store(std::clamp(p, 0.f, kBelowOne));
        }
        // Any other value than 0 may make libcurl abort the transfer.
        return 0;
    }

    // Builds the easy handle for one job and adds it to the multi handle. Both failure paths go
    // through finish(), so the request still gets an outcome and busy_ falls; the Transfer is then
    // freed on return without having entered transfers_.
    void start(Job& job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->cap = job.options.maxBodyBytes;
        t->progress = job.progress;
        CURL* e = curl_easy_init();
        if (!e) {
            finish(*t, "Out of memory", 0.f, 0);
            return;
        }
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        // Lets complete() get from the bare easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        // libcurl may otherwise use signals to time out name look-ups, which does not work in a
        // program with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(job.options.maxRedirects, 0)));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(job.options.connectTimeout));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(job.options.totalTimeout));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy_.c_str());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpCore::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpCore::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HttpCore::onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            finish(*t, "Transfer could not be started", 0.f, 0);
            curl_easy_cleanup(e);
            return;
        }
        transfers_.emplace(t->id, std::move(t));
    }

    void drop(uint64_t id) {
        auto it = transfers_.find(id);
        // The transfer may have finished before the cancel was read. finish() has already lowered
        // busy_ then, so lowering it again would make the count wrong.
        if (it == transfers_.end()) return;
        curl_multi_remove_handle(multi_, it->second->easy);
        curl_easy_cleanup(it->second->easy);
        transfers_.erase(it);
        std::lock_guard lock(m_);
        --busy_;
        cv_.notify_all();
    }

    void complete(CURL* e, CURLcode rc) {
        Transfer* t = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) return;
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        if (rc == CURLE_OK) {
            std::string error;
            // A status of 400 or more is still a complete response: a 404 gives progress 1, its
            // body and its status line as the error.
            if (status >= 400)
                error = t->statusLine.empty() ? "HTTP status " + std::to_string(status) : t->statusLine;
            finish(*t, std::move(error), 1.f, status, std::move(t->body));
        } else {
            std::string error;
            // When onBody stops a transfer, libcurl reports a plain write error, so overCap is
            // tested first to give the real reason.
            if (t->overCap || rc == CURLE_FILESIZE_EXCEEDED)
                error = "Body larger than the limit of " + std::to_string(t->cap) + " bytes";
            else if (t->errorText[0])
                error = t->errorText;
            else
                error = curl_easy_strerror(rc);
            finish(*t, std::move(error), std::min(t->progress->load(), kBelowOne), status);
        }
        // Copied before the handles go, because erasing the map entry frees the Transfer. The easy
        // handle must be detached and cleaned up first, as it points into that object.
        const uint64_t id = t->id;
        curl_multi_remove_handle(multi_, e);
        curl_easy_cleanup(e);
        transfers_.erase(id);
    }

    /** Queues the outcome for the main thread; a failed transfer hands over no partial body. */
    void finish(Transfer& t, std::string error, float progress, long status, std::string body = {}) {
        HttpOutcome o;
        o.id = t.id;
        o.progress = progress;
        o.error = std::move(error);
        o.status = status;
        o.body = std::move(body);
        std::lock_guard lock(m_);
        finished_.push_back(std::move(o));
        --busy_;
        cv_.notify_all();
    }

    void run() {
        while (true) {
            std::vector<Job> adds;
            std::vector<uint64_t> cancels;
            {
                std::lock_guard lock(m_);
                if (stop_) break;
                // Swapping keeps the lock short, so the main thread is not held up while transfers
                // are started or run.
                adds.swap(adds_);
                cancels.swap(cancels_);
            }
            // Cancels can go before adds: cancel() removes a job that is still queued by itself,
            // so an id in this list belongs to a job taken in an earlier round.
            for (uint64_t id : cancels) drop(id);
            for (Job& j : adds) start(j);
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
                if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(kPollMs), nullptr);
        }
        for (auto& [id, t] : transfers_) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
        }
        transfers_.clear();
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    // Guards adds_, cancels_, finished_, busy_ and stop_. The multi handle is driven by the worker
    // alone; curl_multi_wakeup is the call made on it from the other thread while the worker runs.
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<Job> adds_;
    std::vector<uint64_t> cancels_;
    std::vector<HttpOutcome> finished_;
    size_t busy_ = 0;  // submitted and not yet finished or dropped
    bool stop_ = false;
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;  // worker thread only
    // Built with the core, before the worker starts, so the environment is not read from that
    // thread.
    const std::string noProxy_ = noProxyList();
};

}  // namespace detail

// ---------------------------------------------------------------- request

namespace {
const std::string kNoRequest = "No request";
// imageError() returns a reference, so the empty answer needs an object that outlives the call.
const std::string kEmpty;

std::shared_ptr<detail::HttpState> emptyState() {
    auto s = std::make_shared<detail::HttpState>();
    s->done = true;
    s->error = kNoRequest;
    return s;
}

/** A request started while no engine runs: done at once, failed. */
std::shared_ptr<detail::HttpState> noEngineState(std::string url) {
    auto s = emptyState();
    s->url = std::move(url);
    s->error = "No engine to download with";
    return s;
}
}  // namespace

HttpRequest::HttpRequest() : state_(emptyState()) {}
HttpRequest::HttpRequest(std::shared_ptr<detail::HttpState> state) : state_(std::move(state)) {}

HttpRequest::~HttpRequest() {
    cancel();
}

// The source gets a fresh empty state instead of null. The getters dereference state_ unchecked,
// and the source's destructor then finds a done request with nothing to cancel.
HttpRequest::HttpRequest(HttpRequest&& other) noexcept : state_(std::exchange(other.state_, emptyState())) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    // Without this test, moving a request into itself would cancel its own transfer.
    if (this != &other) {
        cancel();
        state_ = std::exchange(other.state_, emptyState());
    }
    return *this;
}

HttpRequest HttpRequest::get(std::string url) {
    Engine* e = Engine::current();
    return e ? e->system<HttpClient>().get(std::move(url)) : HttpRequest(noEngineState(std::move(url)));
}

HttpRequest HttpRequest::getImage(std::string url) {
    Engine* e = Engine::current();
    return e ? e->system<HttpClient>().getImage(std::move(url)) : HttpRequest(noEngineState(std::move(url)));
}

const std::string& HttpRequest::url() const {
    return state_->url;
}
bool HttpRequest::isDone() const {
    return state_->done;
}
float HttpRequest::progress() const {
    return state_->progress;
}
const std::string& HttpRequest::error() const {
    return state_->error;
}
long HttpRequest::status() const {
    return state_->status;
}
const std::string& HttpRequest::text() const {
    return state_->body;
}
std::string HttpRequest::takeText() {
    if (!state_->done) return {};
    // Taking the text first leaves nothing for image() to decode; a picture decoded earlier stays
    // available.
    return std::exchange(state_->body, std::string());
}

ImagePtr HttpRequest::image() const {
    const auto& s = *state_;
    if (!s.done) return nullptr;
    if (!s.decoded) {
        s.decoded = true;
        if (s.body.empty()) {
            s.imageError = "No picture: the download has no body";
        } else {
            DecodedImage d = decodeImage(s.body);
            s.image = std::move(d.image);
            s.imageError = std::move(d.error);
        }
    }
    return s.image;
}

const std::string& HttpRequest::imageError() const {
    (void)image();  // decodes on first use
    return state_->done ? state_->imageError : kEmpty;
}

void HttpRequest::cancel() {
    auto& s = *state_;
    if (s.done || s.cancelled) return;
    s.cancelled = true;
    s.done = true;
    s.error = "Cancelled";
    s.body.clear();
    // Harmless for an id the worker has finished or never received: drop() finds no such transfer
    // and does nothing.
    if (auto core = s.core.lock()) core->cancel(s.id);
}

bool WaitForRequest::await_ready() const noexcept {
    return request.isDone();
}

void WaitForRequest::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Until;
    // The predicate holds the state weakly, so a suspended routine does not keep it alive. A state
    // that is gone counts as done, which lets the wait end instead of lasting forever.
    std::weak_ptr<detail::HttpState> w = request.state_;
    p.until = [w] {
        auto s = w.lock();
        return !s || s->done;
    };
}

// ---------------------------------------------------------------- client

HttpClient::HttpClient(Engine&) : core_(std::make_shared<detail::HttpCore>()) {}

HttpClient::~HttpClient() {
    // Requests that outlive the client read as cancelled; the worker stops with the core.
    for (auto& [id, w] : live_)
        if (auto s = w.lock(); s && !s->done) {
            s->done = true;
            s->cancelled = true;
            s->error = "Cancelled";
        }
    live_.clear();
    core_.reset();
}

HttpRequest HttpClient::get(std::string url, const HttpOptions& options) {
    auto s = std::make_shared<detail::HttpState>();
    s->id = nextId_++;
    s->url = std::move(url);
    s->core = core_;
    s->live = std::make_shared<std::atomic<float>>(0.f);
    // Filed before the address is checked, so a refusal is delivered through the same look-up as a
    // finished transfer.
    live_.emplace(s->id, s);
    std::string why = core_->usable() ? refusal(s->url) : std::string("HTTP client could not start");
    if (!why.empty()) {
        refused_.emplace_back(s->id, std::move(why));
        return HttpRequest(std::move(s));
    }
    detail::HttpCore::Job job;
    job.id = s->id;
    job.url = s->url;
    // A copy, so later changes to the client's options do not affect a request already started.
    job.options = options;
    job.progress = s->live;
    core_->submit(std::move(job));
    return HttpRequest(std::move(s));
}

// Outcomes come first and leave live_, so the progress loop below cannot overwrite a final 1 with
// the worker's last 0.999.
void HttpClient::onFrameBegin() {
    auto deliver = [this](uint64_t id, auto&& fill) {
        auto it = live_.find(id);
        if (it == live_.end()) return;
        auto s = it->second.lock();
        live_.erase(it);
        if (!s || s->cancelled) return;  // abandoned: nothing reaches anyone
        fill(*s);
        // Set after the fields are filled, so a request that reads done has its full result.
        s->done = true;
    };
    for (auto& [id, why] : std::exchange(refused_, {}))
        deliver(id, [&why](detail::HttpState& s) { s.error = std::move(why); });
    for (auto& o : core_->takeFinished())
        deliver(o.id, [&o](detail::HttpState& s) {
            s.progress = o.progress;
            s.error = std::move(o.error);
            s.status = o.status;
            s.body = std::move(o.body);
        });
    // Progress of the running ones, read once per frame so it holds still within a frame.
    for (auto it = live_.begin(); it != live_.end();) {
        auto s = it->second.lock();
        if (!s || s->cancelled) {
            it = live_.erase(it);
            continue;
        }
        s->progress = s->live->load();
        ++it;
    }
}

size_t HttpClient::inFlight() const {
    size_t n = 0;
    for (auto& [id, w] : live_)
        if (auto s = w.lock(); s && !s->done) ++n;
    return n;
}

size_t HttpClient::workerTransfers() const {
    return core_->busy();
}

bool HttpClient::waitForTransfers(double maxSeconds) {
    // A refusal is ready for the next frame start already, and with nothing in flight there is
    // nothing to wait for; neither case needs the worker.
    if (!refused_.empty() || inFlight() == 0) return true;
    return core_->waitFinished(maxSeconds);
}

bool HttpClient::waitUntilIdle(double maxSeconds) {
    return core_->waitIdle(maxSeconds);
}

}  // namespace tw
