#include "engine/net/AddressOpener.h"

#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace engine {
namespace {

class AddressOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddressOpener::setAllowedHosts({"example.com", "Example.net"});
        FrameClock::instance().reset();
        Log::setEcho(false);
        Trace::instance().setCapture(true);
        opener.setSpawnEnabled(true);
        opener.setSpawner([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return pid_t{0};
        });
    }
    void TearDown() override {
        FrameClock::instance().reset();
        Trace::instance().setCapture(false);
        Log::setEcho(true);
    }
    std::vector<std::string> openRecords() const {
        std::vector<std::string> out;
        for (const std::string& line : Trace::instance().captured()) {
            if (line.find("\"kind\":\"open_url\"") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }

    AddressOpener opener;
    std::vector<std::vector<std::string>> spawned;
};

TEST_F(AddressOpenerTest, RefusesEverythingButWebAndStoreAddresses) {
    const std::vector<std::string> refused = {
        "",
        "javascript:alert(1)",
        "JavaScript://%0aalert(1)",
        "file:///etc/passwd",
        "data:text/html,<b>hi</b>",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "intent://details#Intent;end",
        "http:",
        "http://",
        "http:/example.com",
        "example.com",
        "-a http://example.com",
        " http://example.com",
        "http://example.com/a b",
        "http://example.com/\n",
        "https://example.com/\r\nX: y",
        "https://example.com/\ttab",
        std::string("https://example.com/\0nul", 24),
        "https://example.com/\x7f",
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(AddressOpener::isAllowed(address));
        EXPECT_FALSE(opener.open(address));
    }
    EXPECT_TRUE(spawned.empty());
    const std::vector<std::string> records = openRecords();
    ASSERT_EQ(records.size(), refused.size());
    for (const std::string& record : records) {
        EXPECT_NE(record.find("\"allowed\":false"), std::string::npos) << record;
    }
}

TEST_F(AddressOpenerTest, HandsAllowedAddressesToXdgOpenAsOneArgument) {
    struct Case {
        std::string address;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {"http://example.com/privacy", "http://example.com/privacy"},
        {"HTTPS://Example.com/a?b=c&d=e;f", "HTTPS://Example.com/a?b=c&d=e;f"},
        {"hTtP://example.com/$(reboot)", "hTtP://example.com/$(reboot)"},
        {"market://details?id=com.pebbleloom.snugglevale",
         "https://play.google.com/store/apps/details?id=com.pebbleloom.snugglevale"},
        {"MARKET://details?id=x", "https://play.google.com/store/apps/details?id=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        spawned.clear();
        FrameClock::instance().advance(AddressOpener::kQuietSeconds);
        EXPECT_TRUE(opener.open(c.address));
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.opened}));
    }
    for (const std::string& record : openRecords()) {
        EXPECT_NE(record.find("\"allowed\":true"), std::string::npos) << record;
    }
}

TEST_F(AddressOpenerTest, StoreAddressWithoutWebPageIsOnlyLogged) {
    EXPECT_TRUE(AddressOpener::isAllowed("market://search?q=puppy"));
    EXPECT_FALSE(opener.open("market://search?q=puppy"));
    EXPECT_TRUE(spawned.empty());
}

TEST_F(AddressOpenerTest, DisabledSpawningOnlyTraces) {
    opener.setSpawnEnabled(false);
    EXPECT_TRUE(opener.open("https://example.com/"));
    EXPECT_TRUE(spawned.empty());
    const std::vector<std::string> records = openRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("\"url\":\"https://example.com/\",\"allowed\":true}"),
              std::string::npos);
}

TEST_F(AddressOpenerTest, FailedSpawnIsReportedAndMissingProgramFailsToSpawn) {
    EXPECT_EQ(AddressOpener::spawnWithoutShell({"snuggle-no-such-program"}), -1);
    opener.setSpawner([](const std::vector<std::string>&) { return pid_t{-1}; });
    EXPECT_FALSE(opener.open("https://example.com/"));
}

TEST_F(AddressOpenerTest, ReapsExitedLaunchers) {
    pid_t child = 0;
    opener.setSpawner([&child](const std::vector<std::string>&) {
        child = AddressOpener::spawnWithoutShell({"true"});
        return child;
    });
    ASSERT_TRUE(opener.open("https://example.com/"));
    ASSERT_GT(child, 0);
    // Bounded wait for the child to exit; the check does not depend on how long it takes.
    for (int i = 0; i < 500 && opener.unreapedChildren() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opener.poll();
    }
    EXPECT_EQ(opener.unreapedChildren(), 0u);
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Only the parsed host counts, compared whole: a user part, a port that is not a port,
// a backslash, an escape or a look-alike subdomain names another host, or none.
TEST_F(AddressOpenerTest, OnlyAddressesWhoseHostIsOnTheListPass) {
    struct Case {
        std::string address;
        std::string_view refusal; // empty: allowed
    };
    const std::vector<Case> cases = {
        {.address = "https://example.com/", .refusal = ""},
        {.address = "https://EXAMPLE.com/a", .refusal = ""},
        {.address = "http://example.net:8080/x?y#z", .refusal = ""},
        {.address = "https://example.com?q=1", .refusal = ""},
        {.address = "https://example.com#top", .refusal = ""},
        {.address = "market://details?id=com.other.game", .refusal = ""},
        {.address = "https://www.example.com/", .refusal = "host"},
        {.address = "https://example.com.evil.example/", .refusal = "host"},
        {.address = "https://example.com@evil.example/", .refusal = "host"},
        {.address = "https://user:pass@example.com/", .refusal = "host"},
        {.address = "https://evil.example\\@example.com/", .refusal = "host"},
        {.address = "https://evil.example\\.example.com/", .refusal = "host"},
        {.address = "https://example.com:80x/", .refusal = "host"},
        {.address = "https://exa%6dple.com/", .refusal = "host"},
        {.address = "https://example.com./", .refusal = "host"},
        {.address = "https://[::1]/", .refusal = "host"},
        {.address = "https:///example.com", .refusal = "host"},
        {.address = "https://example.com/" + std::string(2048 - 20, 'a'), .refusal = ""},
        {.address = "https://example.com/" + std::string(2048 - 19, 'a'), .refusal = "length"},
        {.address = "https://example.com/" + std::string(200000, 'a'), .refusal = "length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.substr(0, 60));
        EXPECT_EQ(AddressOpener::refusal(c.address), c.refusal);
        FrameClock::instance().advance(AddressOpener::kQuietSeconds);
        EXPECT_EQ(opener.open(c.address), c.refusal.empty());
    }
    for (const std::string& record : openRecords())
        EXPECT_LT(record.size(), AddressOpener::kLongestAddress + 100)
            << "an address too long to open is not traced in full";
    AddressOpener::setAllowedHosts({});
    EXPECT_EQ(AddressOpener::refusal("https://example.com/"), "host") << "no list, no web";
}

// Two hundred taps on a link start the system's opener once: while it runs, and for a
// few seconds after, every further address is dropped.
TEST_F(AddressOpenerTest, OneAddressOpensAtATimeAndNotAgainWithinAFewSeconds) {
    for (int tap = 0; tap < 200; ++tap) {
        opener.open("https://example.com/game");
        FrameClock::instance().advance(1.0 / 30);
    }
    EXPECT_EQ(spawned.size(), 3u) << "6.7 s of taps: one opening every 3 s";
    const std::size_t before = spawned.size();
    FrameClock::instance().advance(AddressOpener::kQuietSeconds);
    EXPECT_TRUE(opener.open("https://example.com/game"));
    EXPECT_EQ(spawned.size(), before + 1);
    EXPECT_FALSE(opener.open("https://example.com/other")) << "a moment later";
    EXPECT_NE(openRecords().back().find(R"("allowed":true,"opened":false)"), std::string::npos);
}

// A launcher that has not exited holds the next address back, however long it takes.
TEST_F(AddressOpenerTest, ALauncherStillRunningHoldsTheNextAddressBack) {
    pid_t child = 0;
    opener.setSpawner([&child](const std::vector<std::string>&) {
        child = AddressOpener::spawnWithoutShell({"sleep", "5"});
        return child;
    });
    ASSERT_TRUE(opener.open("https://example.com/"));
    ASSERT_GT(child, 0);
    FrameClock::instance().advance(10 * AddressOpener::kQuietSeconds);
    EXPECT_FALSE(opener.open("https://example.com/"));
    kill(child, SIGKILL);
    for (int i = 0; i < 500 && opener.unreapedChildren() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opener.poll();
    }
    EXPECT_TRUE(opener.open("https://example.com/"));
}

} // namespace
} // namespace engine
