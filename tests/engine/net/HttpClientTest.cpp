/*
 * Sends requests through a real HttpClient, nearly all of them to a local test server, and checks
 * the one reply each must produce. Every request carries a tag, and its callback, which runs when
 * the client is polled and not inside send(), stores the response in the fixture under that tag.
 * Tests therefore send first, drain the client, and then read the reply with only(). One test
 * reads the trace records instead of the stored replies.
 */
#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::TestHttpServer;

constexpr double kDrainSeconds = 30;
// 2 MiB. The test that uses it leaves the body cap alone, so a body this long must be refused
// under the client's default.
constexpr std::size_t kOverDefaultCap = 2 * 1024 * 1024;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    HttpRequest request(const std::string& url, const std::string& tag) {
        HttpRequest req;
        req.url = url;
        req.tag = tag;
        req.onComplete = [this](const HttpResponse& response) {
            replies[response.tag].push_back(response);
        };
        return req;
    }
    void get(const std::string& url, const std::string& tag = "t") {
        client.send(request(url, tag));
    }
    // Checks that exactly one reply came. With none, an empty response is stored so that front()
    // stays valid and the caller's checks can go on to fail instead of crashing the run.
    const HttpResponse& only(const std::string& tag) {
        EXPECT_EQ(replies[tag].size(), 1u) << tag;
        if (replies[tag].empty())
            replies[tag].push_back({});
        return replies[tag].front();
    }

    TestHttpServer server;
    HttpClient client;
    std::map<std::string, std::vector<HttpResponse>> replies;
};

TEST_F(HttpClientTest, DeliversBodyOnceAndOnlyFromPoll) {
    get(server.url("/ok"), "feed");
    EXPECT_TRUE(replies.empty()) << "callbacks must not run inside send()";
    EXPECT_EQ(client.pending(), 1u);

    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    // Nothing is pending any more; a second delivery would show up as two replies in only().
    client.poll();
    const HttpResponse& response = only("feed");
    EXPECT_TRUE(response.succeeded);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "hello puppy");
    EXPECT_EQ(response.error, NetError::None);
    EXPECT_TRUE(response.errorText.empty());
    EXPECT_EQ(response.url, server.url("/ok"));
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, FollowsRedirectToHttp) {
    get(server.url("/redirect"));
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    EXPECT_TRUE(only("t").succeeded);
    EXPECT_EQ(only("t").body, "hello puppy");
}

// Sent together, so the multi handle also juggles many transfers at once.
TEST_F(HttpClientTest, EachFailureIsReportedOnceWithItsReason) {
    const std::string big = std::to_string(kOverDefaultCap);
    struct Case {
        std::string url;
        NetError error;
        long status;
    };
    // The expected status is that of the last reply received: 200 when the body was too long or
    // cut short, 302 for a redirect that wasn't followed to its end, 0 where no reply came.
    const std::vector<Case> cases = {
        {server.url("/missing"), NetError::HttpStatus, 404},
        {server.url("/bytes/" + big), NetError::TooLarge, 200},
        {server.url("/stream/" + big), NetError::TooLarge, 200},
        {server.url("/chunked/" + big), NetError::TooLarge, 200},
        {server.url("/truncated"), NetError::Truncated, 200},
        {server.url("/redirect-ftp"), NetError::BadAddress, 302},
        {server.url("/loop"), NetError::Connection, 302},
        {"http://127.0.0.1:" + std::to_string(test::closedPort()) + "/ok", NetError::Connection, 0},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/", NetError::BadAddress, 0},
        {"file:///etc/hostname", NetError::BadAddress, 0},
        {"", NetError::BadAddress, 0},
    };
    // The URL doubles as the tag, so each case needs a URL of its own, or only() would count two
    // replies.
    for (const Case& c : cases)
        get(c.url, c.url);
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse& response = only(c.url);
        EXPECT_FALSE(response.succeeded);
        EXPECT_EQ(netErrorName(response.error), std::string(netErrorName(c.error)));
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_FALSE(response.errorText.empty());
    }
    // An error status keeps the body the server sent, while an oversized body is dropped rather
    // than passed on in part.
    EXPECT_EQ(only(server.url("/missing")).body, "no such page");
    EXPECT_TRUE(only(server.url("/stream/" + big)).body.empty());
}

TEST_F(HttpClientTest, BodyCapIsInclusive) {
    client.setMaxBodyBytes(1000);
    // Three routes times two sizes: 1000 bytes meets the cap and passes, 1001 is one over and
    // fails. Tags such as /bytes/at and /bytes/over keep the six replies apart.
    for (const char* kind : {"/bytes/", "/stream/", "/chunked/"}) {
        get(server.url(std::string(kind) + "1000"), std::string(kind) + "at");
        get(server.url(std::string(kind) + "1001"), std::string(kind) + "over");
    }
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    for (const char* kind : {"/bytes/", "/stream/", "/chunked/"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(only(std::string(kind) + "at").succeeded);
        EXPECT_EQ(only(std::string(kind) + "at").body, TestHttpServer::body(1000));
        EXPECT_EQ(only(std::string(kind) + "over").error, NetError::TooLarge);
    }
}

TEST_F(HttpClientTest, OverallTimeoutEndsASilentServer) {
    HttpRequest req = request(server.url("/silent"), "t");
    req.timeoutSeconds = 0.3;
    client.send(std::move(req));
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    EXPECT_EQ(only("t").error, NetError::Timeout);
}

TEST_F(HttpClientTest, ConnectTimeoutSetRightAfterSendApplies) {
    test::FullBacklogListener listener;
    // The test needs a connection attempt that hangs; where the kernel completes it anyway, there
    // is nothing to time.
    if (!listener.blocksNewConnections()) {
        GTEST_SKIP() << "this kernel answers handshakes beyond a full accept queue";
    }
    get(listener.url());
    client.setConnectTimeout(0.3); // the game sets it after handing over the request
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    EXPECT_EQ(only("t").error, NetError::Timeout);
}

TEST_F(HttpClientTest, CallbackMaySendAnotherRequest) {
    HttpRequest first = request(server.url("/ok"), "first");
    // Replaces the callback made by request(), so it has to store the reply itself before sending
    // the next request.
    first.onComplete = [this](const HttpResponse& response) {
        replies["first"].push_back(response);
        get(server.url("/redirect"), "second");
    };
    client.send(std::move(first));
    // One drain covers both: the second request is added while it runs.
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    EXPECT_TRUE(only("first").succeeded);
    EXPECT_TRUE(only("second").succeeded);
}

TEST_F(HttpClientTest, OfflineFailsWithoutTouchingTheNetwork) {
    client.setOffline(true);
    get(server.url("/ok"));
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));
    // The failure still arrives through the callback, and the hit count of 0 shows that the
    // request never reached the server.
    EXPECT_EQ(only("t").error, NetError::Offline);
    EXPECT_EQ(server.hits("/ok"), 0);
}

TEST_F(HttpClientTest, TracesRequestAndReply) {
    Trace& trace = Trace::instance();
    trace.setCapture(true);
    get(server.url("/ok"), "Get Response");
    get(server.url("/missing"), "other");
    ASSERT_TRUE(client.drainForTests(kDrainSeconds));

    const std::string ok = server.url("/ok");
    const std::string missing = server.url("/missing");
    std::vector<std::string> records;
    for (const std::string& line : trace.captured()) {
        if (line.find("\"kind\":\"log\"") == std::string::npos)
            records.push_back(line);
    }
    // Switched off once the records are copied, since other tests in the program share the same
    // Trace instance.
    trace.setCapture(false);
    auto has = [&](const std::string& fragment) {
        for (const std::string& line : records) {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has("\"kind\":\"http_request\",\"url\":\"" + ok + "\",\"tag\":\"Get Response\"}"));
    EXPECT_TRUE(has("\"kind\":\"http_reply\",\"url\":\"" + ok +
                    "\",\"ok\":true,\"status\":200,\"bytes\":11}"));
    EXPECT_TRUE(has("\"kind\":\"http_reply\",\"url\":\"" + missing +
                    "\",\"ok\":false,\"status\":404,\"bytes\":12}"));
    // Two requests and two replies. The sizes 11 and 12 above are the lengths of "hello puppy" and
    // "no such page".
    EXPECT_EQ(records.size(), 4u);
}

} // namespace
} // namespace engine
