// The connectivity probe against a real server on 127.0.0.1: one request, one report, and what
// counts as no network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/net_work_check.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/http.hpp"
#include "tests/support/loopback_server.hpp"

namespace {

using nettest::LoopbackServer;
using tapwise::NetWorkCheck;

// Runs the connectivity probe in a headless engine and collects what it announces. A probe
// component gets its address, requests it once frames run, and sends its verdict through the
// dispatcher as "OnNetWorkCheck", which the fixture's listener appends to `reports`. Tests step
// the engine until a report arrives, then compare it with the log and the server's hit count.
class NetWorkCheckTest : public ::testing::Test {
  protected:
    tw::HeadlessRunner run;
    std::vector<bool> reports;
    // Declared after `run` and `reports` because it needs both: members are built in this order
    // and destroyed in reverse, so the listener goes before the vector it fills.
    tw::ListenerToken ear = run.engine().dispatcher().add(
        "OnNetWorkCheck", [this](const tw::Value& v) { reports.push_back(v.boolOr(false)); });

    NetWorkCheck* probe(const std::string& address) {
        auto* p = run.engine().createObject("NetWorkCheck")->addComponent<NetWorkCheck>();
        // Set before any frame runs, so the probe starts with this address.
        p->address = address;
        return p;
    }
};

TEST_F(NetWorkCheckTest, OneRequestAndOneReportPerStart) {
    LoopbackServer server;
    server.serve("/", "any body at all");
    server.serve("/missing", nettest::withStatus(404, "no"));
    server.serve("/broken", nettest::withStatus(503, "later"));
    struct Case {
        std::string address;
        bool reachable;
        std::string path;  // where the server counts the request ("" : it never sees one)
    } cases[] = {
        {server.url("/"), true, "/"},
        {server.url("/missing"), false, "/missing"},
        {server.url("/broken"), false, "/broken"},
        {LoopbackServer::closedPortUrl("/"), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        reports.clear();
        run.logs().clear();
        // The server's counts add up over its lifetime, so the check compares with the count
        // before this probe.
        const int hits = c.path.empty() ? 0 : server.hits(c.path);
        probe(c.address);
        ASSERT_TRUE(nettest::stepUntil(run, [&] { return !reports.empty(); }));
        run.advance(2.0);  // no second report, no retry
        EXPECT_EQ(reports, std::vector<bool>{c.reachable});
        EXPECT_EQ(run.logs().count(c.reachable ? "yes net" : "no net"), 1);
        EXPECT_FALSE(run.logs().contains(c.reachable ? "no net" : "yes net"));
        if (!c.path.empty()) {
            EXPECT_EQ(server.hits(c.path), hits + 1);
        }
    }
}

TEST_F(NetWorkCheckTest, AnEmptyAddressIsNoNetWithoutARequest) {
    probe("");
    // Two frames are enough here, as no network answer has to be awaited.
    run.frames(2);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_TRUE(run.logs().contains("no net"));
    EXPECT_EQ(run.engine().system<tw::HttpClient>().inFlight(), 0u);
}

TEST_F(NetWorkCheckTest, AHangIsNoNetOnceTheClientGivesUpAndAProbeThatWentSendsNothing) {
    LoopbackServer server;
    server.serve("/hang", nettest::hanging());
    auto& client = run.engine().system<tw::HttpClient>();
    client.documentOptions.totalTimeout = 0.5;  // the client's own limit, shortened for the test
    probe(server.url("/hang"));
    ASSERT_TRUE(nettest::stepUntil(run, [&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<bool>{false});

    reports.clear();
    auto* gone = probe(server.url("/hang"));
    run.frames(1);
    // The first probe was hit 1, so hit 2 proves the second request has reached the server before
    // its owner is destroyed. Destroying earlier could test a request that was not yet sent.
    ASSERT_TRUE(server.waitForHits("/hang", 2));
    run.engine().destroy(&gone->gameObject());
    run.frames(1);
    EXPECT_EQ(client.inFlight(), 0u) << "its request went with it";
    // Lets the client settle and then runs frames, so a report from the abandoned request would
    // have had its chance to show up.
    client.waitUntilIdle(5.0);
    run.frames(3);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
