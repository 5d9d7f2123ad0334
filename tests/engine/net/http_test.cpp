// HTTP GET against a real server on 127.0.0.1: outcomes, refused addresses, time-outs, caps,
// cancelling, and routines that wait for a download.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/net/http.hpp"
#include "engine/routine/scheduler.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/test_images.hpp"

using namespace tw;
using nettest::LoopbackServer;
using nettest::stepUntil;

namespace {

// Routines are started on a component and end with its object, so the tests need one that does
// nothing else.
struct Host : Component {};

/** Short time-outs so a hang ends quickly; the caps stay the real ones. */
HttpClient& quickClient(HeadlessRunner& run, double total = 2.0) {
    auto& c = run.engine().system<HttpClient>();
    c.documentOptions.totalTimeout = total;
    c.documentOptions.connectTimeout = total;
    c.imageOptions.totalTimeout = total;
    c.imageOptions.connectTimeout = total;
    return c;
}

HttpRequest fetch(HeadlessRunner& run, const std::string& url) {
    // The request finds its client through the current engine, so the runner must already exist.
    // Results are handed over at frame starts, which is why the wait steps frames instead of
    // sleeping.
    HttpRequest r = HttpRequest::get(url);
    EXPECT_TRUE(stepUntil(run, [&] { return r.isDone(); })) << url;
    return r;
}

TEST(Http, OutcomesOfFinishedTransfers) {
    LoopbackServer server;
    server.serve("/ok", "hello");
    server.serve("/missing", nettest::withStatus(404, "no such page"));
    server.serve("/broken", nettest::withStatus(500, "oops"));
    server.serve("/empty", nettest::withStatus(204));
    server.serve("/moved", nettest::redirectTo("/ok"));
    server.serve("/chunked", nettest::chunked(std::string(100000, 'c')));
    server.serve("/to-file", nettest::redirectTo("file:///etc/hostname"));
    // Builds /hop1 to /hop2 and on up to /hop6 to /hop7. Entering at /hop2 therefore follows five
    // redirects and entering at /hop1 follows six.
    for (int i = 1; i <= 6; ++i)
        server.serve("/hop" + std::to_string(i), nettest::redirectTo("/hop" + std::to_string(i + 1)));
    server.serve("/hop7", "end of the chain");

    struct Case {
        std::string url;
        // Completion and error are separate: a 404 arrives in full, with progress 1 and its body,
        // and still counts as an error, while a broken transfer stays below 1 and has no text.
        bool complete;  // progress exactly 1
        bool error;
        long status;
        std::string body;
    } cases[] = {
        {server.url("/ok"), true, false, 200, "hello"},
        {server.url("/missing"), true, true, 404, "no such page"},
        {server.url("/broken"), true, true, 500, "oops"},
        {server.url("/empty"), true, false, 204, ""},
        {server.url("/moved"), true, false, 200, "hello"},
        {server.url("/chunked"), true, false, 200, std::string(100000, 'c')},
        {server.url("/hop2"), true, false, 200, "end of the chain"},  // five redirects: the most allowed
        {server.url("/hop1"), false, true, 0, ""},                    // six: one too many
        {server.url("/to-file"), false, true, 0, ""},
        {LoopbackServer::closedPortUrl("/ok"), false, true, 0, ""},
    };
    HeadlessRunner run;
    quickClient(run);
    for (const auto& c : cases) {
        HttpRequest r = fetch(run, c.url);
        EXPECT_EQ(r.progress() == 1.f, c.complete) << c.url << " progress " << r.progress();
        EXPECT_GE(r.progress(), 0.f);
        EXPECT_LE(r.progress(), 1.f);
        EXPECT_EQ(!r.error().empty(), c.error) << c.url << ": " << r.error();
        // A 0 in the table means that no status is compared, as for transfers that failed without
        // a final response.
        if (c.status) {
            EXPECT_EQ(r.status(), c.status) << c.url;
        }
        EXPECT_EQ(r.text(), c.body) << c.url;
    }
    HttpRequest notFound = fetch(run, server.url("/missing"));
    EXPECT_NE(notFound.error().find("404"), std::string::npos) << notFound.error();
    EXPECT_EQ(server.hits("/hop7"), 1);  // only the five-hop chain got there
}

TEST(Http, AddressesOtherThanHttpAreRefusedWithoutAnyTransfer) {
    LoopbackServer server;
    server.serve("/ok", "hello");
    // Several of the refused addresses point at the live server, so one that slipped through would
    // show up in its hit count.
    const std::string port = std::to_string(server.port());
    const std::string refused[] = {
        "",
        "file:///etc/hostname",
        "FILE:///etc/hostname",
        "ftp://127.0.0.1:" + port + "/ok",
        "gopher://127.0.0.1:" + port + "/ok",
        "127.0.0.1:" + port + "/ok",  // no scheme at all
        "http://",
        "http://127.0.0.1:" + port + "/o k",
        "http://127.0.0.1:" + port + "/ok\n",
        "javascript:alert(1)",
    };
    HeadlessRunner run;
    auto& client = quickClient(run);
    for (const auto& url : refused) {
        HttpRequest r = HttpRequest::get(url);
        // Even an address that can be refused on sight reports nothing until a frame runs, so
        // callers see the same order of events for refused and real downloads.
        EXPECT_FALSE(r.isDone()) << "handed over only at the next frame start: " << url;
        EXPECT_TRUE(r.error().empty());
        EXPECT_EQ(client.workerTransfers(), 0u) << url;
        run.frames(1);
        EXPECT_TRUE(r.isDone()) << url;
        EXPECT_LT(r.progress(), 1.f) << url;
        EXPECT_FALSE(r.error().empty()) << url;
        EXPECT_TRUE(r.text().empty()) << url;
    }
    // This has to be read before the fetch below, which does reach the server.
    EXPECT_EQ(server.totalHits(), 0);

    // Letter case of the scheme does not matter for the two that are allowed.
    HttpRequest upper = fetch(run, "HTTP://127.0.0.1:" + port + "/ok");
    EXPECT_EQ(upper.text(), "hello");
    EXPECT_TRUE(upper.error().empty()) << upper.error();
}

TEST(Http, WithoutAnEngineBothKindsFailAtOnce) {
    // Requests look up the engine when they are made, so this test only holds while no runner is
    // alive. No frame can run here, hence the result must be there at once.
    ASSERT_EQ(Engine::current(), nullptr);
    HttpRequest requests[] = {HttpRequest::get("http://127.0.0.1/a"),
                              HttpRequest::getImage("http://127.0.0.1/b")};
    const char* urls[] = {"http://127.0.0.1/a", "http://127.0.0.1/b"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(requests[i].isDone());
        EXPECT_EQ(requests[i].error(), "No engine to download with");
        EXPECT_EQ(requests[i].url(), urls[i]);
        EXPECT_EQ(requests[i].image(), nullptr);
    }
}

TEST(Http, AHangingServerEndsAtTheTimeOut) {
    LoopbackServer server;
    server.serve("/hang", nettest::hanging());
    HeadlessRunner run;
    // The same 0.4 limits both connecting and the whole transfer. The hit counted below shows that
    // the server did get the request, so it is the missing answer that runs into the limit.
    auto& client = quickClient(run, 0.4);
    HttpRequest r = fetch(run, server.url("/hang"));
    EXPECT_LT(r.progress(), 1.f);
    EXPECT_NE(r.error().find("timed out"), std::string::npos) << r.error();
    EXPECT_EQ(server.hits("/hang"), 1);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(Http, BodiesOverTheirCapAreErrors) {
    // Each cap is tried at its exact size, which passes, and one byte above, which fails. The
    // document cap plus one passes as an image, so the two kinds are held to different limits.
    // Chunked bodies do not announce their length up front, so the cap must also hold while bytes
    // are arriving.
    constexpr size_t kDoc = HttpOptions::kDocumentBodyCap;
    constexpr size_t kImg = HttpOptions::kImageBodyCap;
    struct Case {
        size_t size;
        bool chunked;
        bool image;
        bool ok;
    } cases[] = {
        {kDoc, false, false, true},     {kDoc + 1, false, false, false}, {kDoc, true, false, true},
        {kDoc + 1, true, false, false}, {kDoc + 1, false, true, true},   {kImg, true, true, true},
        {kImg + 1, false, true, false}, {kImg + 1, true, true, false},
    };
    LoopbackServer server;
    HeadlessRunner run;
    // Bodies of the full cap size need more time than the default here allows for, and a time-out
    // would be mistaken for a cap error.
    quickClient(run, 20);
    for (const auto& c : cases) {
        // Size and chunking fix the content, so the document and image cases of the same size can
        // share a path.
        const std::string path = "/body-" + std::to_string(c.size) + (c.chunked ? "-chunked" : "");
        server.serve(path, nettest::sized(c.size, c.chunked));
        HttpRequest r =
            c.image ? HttpRequest::getImage(server.url(path)) : HttpRequest::get(server.url(path));
        ASSERT_TRUE(stepUntil(run, [&] { return r.isDone(); }));
        const std::string what = path + (c.image ? " as image" : " as document");
        EXPECT_EQ(r.error().empty(), c.ok) << what << ": " << r.error();
        EXPECT_EQ(r.progress() == 1.f, c.ok) << what;
        EXPECT_EQ(r.text().size(), c.ok ? c.size : 0u) << what << ": no partial body is handed over";
    }
}

Routine download(std::string url, std::vector<std::string>* log, HttpRequest* keep = nullptr) {
    // The request lives in the routine's own frame, so ending the routine early destroys it and
    // abandons the download. The address is taken by value to outlast the caller's temporary, but
    // the log is a plain pointer and must outlive the routine.
    HttpRequest r = HttpRequest::get(std::move(url));
    log->push_back("asked");
    co_await WaitForRequest{r};
    log->push_back("got " + r.text() + (r.error().empty() ? "" : " error"));
    if (keep) *keep = std::move(r);
}

TEST(Http, ARoutineResumesOnTheMainThreadInTheFrameAfterTheTransfer) {
    LoopbackServer server;
    server.serve("/ok", "hello");
    HeadlessRunner run;
    auto& client = quickClient(run);
    auto* host = run.engine().createObject("h")->addComponent<Host>();
    std::vector<std::string> log;
    // A default thread id matches no running thread and -1 is no frame, so a routine that never
    // resumed would fail the checks below.
    std::thread::id resumedOn;
    long long resumedFrame = -1;
    // The coroutine reads its captures through the lambda object, which is why that is a named
    // local: a temporary would be gone before the routine resumed.
    auto body = [&]() -> Routine {
        HttpRequest r = HttpRequest::get(server.url("/ok"));
        co_await WaitForRequest{r};
        resumedOn = std::this_thread::get_id();
        resumedFrame = run.engine().frameCount();
        log.push_back(r.text());
    };
    host->startRoutine(body());
    run.frames(1);
    // The worker finishes between frames; nothing moves until a frame starts.
    ASSERT_TRUE(client.waitForTransfers(30));
    EXPECT_TRUE(log.empty());
    const long long before = run.engine().frameCount();
    run.frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"hello"});
    EXPECT_EQ(resumedFrame, before + 1);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());

    // A refused address resumes the same way: one frame later, with its error.
    log.clear();
    host->startRoutine(download("file:///etc/hostname", &log));
    // No frame has run yet: starting a routine runs it at once up to its first wait.
    EXPECT_EQ(log, std::vector<std::string>{"asked"});
    run.frames(1);
    // The two spaces are right: "got ", then the empty text, then " error".
    EXPECT_EQ(log, (std::vector<std::string>{"asked", "got  error"}));
}

TEST(Http, StoppedOrOrphanedDownloadsDeliverNothing) {
    LoopbackServer server;
    server.serve("/hang", nettest::hanging());
    server.serve("/ok", "hello");
    HeadlessRunner run;
    // The long limit keeps time-outs out of the picture, so only the stops below can end the
    // hanging downloads.
    auto& client = quickClient(run, 30);
    auto& e = run.engine();
    std::vector<std::string> stopped, destroyed, finishedUnseen, disabled;

    // Stopped while the server hangs.
    auto* a = e.createObject("a")->addComponent<Host>();
    RoutineHandle ha = a->startRoutine(download(server.url("/hang"), &stopped));
    // The host object destroyed while the server hangs.
    auto* b = e.createObject("b")->addComponent<Host>();
    b->startRoutine(download(server.url("/hang"), &destroyed));
    // Finished on the worker, then stopped before a frame could hand it over.
    auto* c = e.createObject("c")->addComponent<Host>();
    RoutineHandle hc = c->startRoutine(download(server.url("/ok"), &finishedUnseen));
    // The host object switched off: its routines end, and so do their downloads.
    auto* d = e.createObject("d")->addComponent<Host>();
    d->startRoutine(download(server.url("/hang"), &disabled));
    EXPECT_EQ(client.inFlight(), 4u);

    // No frame runs in between: "/ok" has finished on the worker but is not handed over.
    ASSERT_TRUE(server.waitForHits("/hang", 3));
    ASSERT_TRUE(client.waitForTransfers(30));
    // The three hanging transfers remain; "/ok" has left the worker while its routine is still
    // waiting.
    EXPECT_EQ(client.workerTransfers(), 3u);
    a->stopRoutine(ha);
    c->stopRoutine(hc);
    e.destroy(&b->gameObject());
    d->gameObject().setActive(false);
    run.frames(3);
    EXPECT_EQ(client.inFlight(), 0u);
    // The client's count of requests drops first; the worker may need longer to wind up its side,
    // so it is waited for separately.
    EXPECT_TRUE(client.waitUntilIdle(30)) << "the worker lets go of every abandoned transfer";
    // These frames would deliver any late result, so the logs are compared only after them.
    run.frames(3);
    for (auto* log : {&stopped, &destroyed, &finishedUnseen, &disabled})
        EXPECT_EQ(*log, std::vector<std::string>{"asked"});
}

TEST(Http, MovingAndResettingRequestsCancelsTheOldTransfer) {
    LoopbackServer server;
    server.serve("/hang", nettest::hanging());
    server.serve("/ok", "hello");
    HeadlessRunner run;
    auto& client = quickClient(run, 30);
    HttpRequest r = HttpRequest::get(server.url("/hang"));
    HttpRequest moved = std::move(r);
    EXPECT_TRUE(r.isDone());  // a moved-from request is empty
    EXPECT_FALSE(moved.isDone());
    // Assigning over a pending request must cancel it. Otherwise the hanging transfer would still
    // be counted as in flight at the end.
    moved = HttpRequest::get(server.url("/ok"));  // the hanging one is abandoned here
    ASSERT_TRUE(stepUntil(run, [&] { return moved.isDone(); }));
    EXPECT_EQ(moved.text(), "hello");
    moved.cancel();  // cancelling a finished request changes nothing
    EXPECT_EQ(moved.text(), "hello");
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_TRUE(client.waitUntilIdle(30));
}

TEST(Http, PicturesDecodeFromTheBody) {
    LoopbackServer server;
    const Image img = nettest::patternImage(5, 3, 9);
    server.serve("/pic.png", nettest::pngBytes(img), "image/png");
    server.serve("/pic.jpg", nettest::jpegBytes(img), "image/jpeg");
    server.serve("/not-a-pic.png", "<html>sorry</html>", "text/html");
    HeadlessRunner run;
    quickClient(run);
    struct Case {
        std::string path;
        // The third body arrives but is HTML, and the fourth path is never served, so neither
        // yields a picture and both must explain why in imageError.
        bool decodes;
    } cases[] = {{"/pic.png", true}, {"/pic.jpg", true}, {"/not-a-pic.png", false}, {"/absent.png", false}};
    for (const auto& c : cases) {
        HttpRequest r = HttpRequest::getImage(server.url(c.path));
        EXPECT_EQ(r.image(), nullptr) << "nothing before the download is done";
        ASSERT_TRUE(stepUntil(run, [&] { return r.isDone(); }));
        ImagePtr pic = r.image();
        EXPECT_EQ(pic != nullptr, c.decodes) << c.path << ": " << r.imageError();
        EXPECT_EQ(r.imageError().empty(), c.decodes) << c.path;
        if (pic) {
            // Only the size is compared, since JPEG is lossy and need not return the exact pixels.
            EXPECT_EQ(pic->width, 5);
            EXPECT_EQ(pic->height, 3);
            EXPECT_EQ(r.image(), pic) << "decoded once and kept";
        }
    }
}

}  // namespace
