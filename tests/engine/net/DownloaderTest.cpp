/*
 * Runs real downloads from a local test server into a fresh temporary folder, then checks which
 * handler ran, how often, and what was left on disk. A test queues tasks on the downloader, and
 * drain() pumps the shared HttpClient until they are done. The installed handlers record each
 * outcome in a Calls, keyed by storage path. One test uses a client and downloader of its own,
 * because it needs them destroyed while a transfer is still running.
 */
#include "engine/net/Downloader.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "engine/net/HttpClient.h"
#include "support/TestHttpServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TestHttpServer;

constexpr double kDrainSeconds = 30;

// Binary mode keeps the bytes exact for comparison. A file that can't be opened reads as an empty
// string, so a check against known text also fails when the file is missing.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeAll(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Every file in the folder, so a leftover temporary file shows up.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            names.push_back(fs::relative(entry.path(), dir).string());
    }
    // Directory iteration has no fixed order; sorting lets tests compare against a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Outcomes are counted, not just flagged, so a file reported twice shows. With successes {a: 1, b:
// 1} and two errors for c, total() is 4. Looking up a path with [] adds an empty entry, which
// leaves total() unchanged.
struct Calls {
    std::map<std::string, int> successes; // by storage path
    std::map<std::string, std::vector<NetError>> errors;
    int total() const {
        int n = 0;
        for (const auto& [path, count] : successes)
            n += count;
        for (const auto& [path, list] : errors)
            n += static_cast<int>(list.size());
        return n;
    }
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        char pattern[] = "/tmp/snuggle-net-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so pattern is a writable array and dir is
        // set after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        FileSystem::instance().setWritablePath(dir.string());
        downloader = std::make_shared<Downloader>(client);
        install(calls);
    }
    void TearDown() override {
        downloader.reset();
        fs::remove_all(dir);
        Log::setEcho(true);
    }

    // Captures the Calls by reference: it has to live as long as this pair may still be called.
    void install(Calls& into) {
        downloader->setHandlers(
            [&into](const DownloadTask& task) { ++into.successes[task.storagePath]; },
            [&into](const DownloadTask& task, NetError error, const std::string&) {
                into.errors[task.storagePath].push_back(error);
            });
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // A failure here marks the test as failed but returns only from drain(); the calling test
    // carries on with its own checks.
    void drain() { ASSERT_TRUE(client.drainForTests(kDrainSeconds)); }

    TestHttpServer server;
    HttpClient client;
    fs::path dir;
    std::shared_ptr<Downloader> downloader;
    Calls calls;
};

TEST_F(DownloaderTest, FinishedFileLandsAtItsPathWithNothingElseLeft) {
    const auto task = downloader->createDownloadFileTask(server.url("/bytes/65536"),
                                                         path("gameName0.jpg"), "id7");
    EXPECT_EQ(task->requestURL, server.url("/bytes/65536"));
    EXPECT_EQ(task->identifier, "id7");
    EXPECT_EQ(downloader->pendingTasks(), 1u);
    drain();

    EXPECT_EQ(calls.successes[path("gameName0.jpg")], 1);
    EXPECT_EQ(calls.total(), 1);
    EXPECT_EQ(downloader->pendingTasks(), 0u);
    EXPECT_EQ(readAll(path("gameName0.jpg")), TestHttpServer::body(65536));
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"gameName0.jpg"});
}

TEST_F(DownloaderTest, ReplacesAnOlderFileOnlyWhenTheNewOneIsComplete) {
    writeAll(path("old.jpg"), "last launch");
    writeAll(path("kept.jpg"), "last launch");
    // One reply completes and the other breaks off, so a single run shows the old content replaced
    // in one case and kept in the other.
    downloader->createDownloadFileTask(server.url("/chunked/5000"), path("old.jpg"));
    downloader->createDownloadFileTask(server.url("/truncated"), path("kept.jpg"));
    drain();
    EXPECT_EQ(readAll(path("old.jpg")), TestHttpServer::body(5000));
    EXPECT_EQ(readAll(path("kept.jpg")), "last launch");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"kept.jpg", "old.jpg"}));
}

TEST_F(DownloaderTest, EveryFailureCallsTheErrorHandlerOnceAndLeavesNoFile) {
    // Below the 5000 bytes of the two large replies, which therefore end as TooLarge.
    downloader->setMaxFileBytes(4096);
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/bytes/10";
    struct Case {
        std::string url;
        std::string name;
        NetError error;
    };
    const std::vector<Case> cases = {
        {refused, "refused.jpg", NetError::Connection},
        {server.url("/missing"), "missing.jpg", NetError::HttpStatus},
        {server.url("/stream/5000"), "stream.jpg", NetError::TooLarge},
        {server.url("/bytes/5000"), "announced.jpg", NetError::TooLarge},
        {server.url("/truncated"), "truncated.jpg", NetError::Truncated},
        {"file:///etc/hostname", "file.jpg", NetError::BadAddress},
        {server.url("/ok"), "", NetError::File},
    };
    for (const Case& c : cases) {
        // The empty name is passed on as an empty storage path, not as the folder itself, and its
        // error is then recorded under the key "".
        downloader->createDownloadFileTask(c.url, c.name.empty() ? "" : path(c.name));
    }
    drain();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string at = c.name.empty() ? "" : path(c.name);
        ASSERT_EQ(calls.errors[at].size(), 1u);
        EXPECT_EQ(netErrorName(calls.errors[at][0]), std::string(netErrorName(c.error)));
        EXPECT_FALSE(fs::exists(at));
    }
    EXPECT_TRUE(calls.successes.empty());
    // Seven cases, seven calls: an extra report under an unexpected path would slip past the loop
    // but not past this sum.
    EXPECT_EQ(calls.total(), static_cast<int>(cases.size()));
    EXPECT_TRUE(filesIn(dir).empty());
}

// One handler pair serves every task: a pair installed later, even from inside
// a handler, takes over the tasks already running, and no file is reported twice.
TEST_F(DownloaderTest, ReplacedHandlerPairServesRunningTasksOncePerFile) {
    Calls later;
    Calls never;
    install(never);
    for (int i = 0; i < 4; ++i) {
        downloader->createDownloadFileTask(server.url("/bytes/2000"),
                                           path("moregameName" + std::to_string(i) + ".jpg"));
    }
    downloader->createDownloadFileTask(server.url("/missing"), path("bad.jpg"));
    downloader->setHandlers(
        [&](const DownloadTask& task) {
            // Counted before the swap, so whichever task ends first lands in calls and the other
            // four in later.
            ++calls.successes[task.storagePath];
            install(later); // replaces the running handler's own pair
        },
        [&](const DownloadTask& task, NetError error, const std::string&) {
            calls.errors[task.storagePath].push_back(error);
            install(later);
        });
    drain();
    // One more poll gives a second report the chance to show up.
    client.poll();

    EXPECT_EQ(never.total(), 0);
    EXPECT_EQ(calls.total(), 1);
    EXPECT_EQ(calls.total() + later.total(), 5);
    // Which download ends first isn't fixed, so the two records are added up per file.
    for (int i = 0; i < 4; ++i) {
        const std::string at = path("moregameName" + std::to_string(i) + ".jpg");
        EXPECT_EQ(calls.successes[at] + later.successes[at], 1) << at;
        EXPECT_TRUE(fs::exists(at));
    }
    EXPECT_EQ(calls.errors[path("bad.jpg")].size() + later.errors[path("bad.jpg")].size(), 1u);
}

TEST_F(DownloaderTest, DroppedTasksCallNothingAndLeaveOnlyTheOldFile) {
    writeAll(path("banner.jpg"), "last launch");
    {
        // Scoped so that both are destroyed mid-transfer: local first, then the client it was
        // built on, in reverse order of declaration.
        HttpClient shortLived;
        Downloader local(shortLived);
        int handled = 0;
        local.setHandlers([&](const DownloadTask&) { ++handled; },
                          [&](const DownloadTask&, NetError, const std::string&) { ++handled; });
        local.createDownloadFileTask(server.url("/silent"), path("banner.jpg"));
        shortLived.poll();
        // Under way: the old file is untouched and the new bytes go to a file beside it.
        EXPECT_EQ(readAll(path("banner.jpg")), "last launch");
        EXPECT_EQ(filesIn(dir).size(), 2u);
        EXPECT_EQ(handled, 0);
    }
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"banner.jpg"});
    EXPECT_EQ(readAll(path("banner.jpg")), "last launch");
}

TEST_F(DownloaderTest, TracesThePathUnderTheWritableDirectory) {
    Trace& trace = Trace::instance();
    trace.setCapture(true);
    downloader->createDownloadFileTask(server.url("/ok"), path("pics/gameName1.jpg"));
    downloader->createDownloadFileTask(server.url("/missing"), path("moregameName3.jpg"));
    drain();
    std::vector<std::string> records;
    for (const std::string& line : trace.captured()) {
        if (line.find("\"kind\":\"download\"") != std::string::npos)
            records.push_back(line);
    }
    // The Trace instance is shared by the whole program, so capture ends before an assertion can
    // leave the test.
    trace.setCapture(false);
    ASSERT_EQ(records.size(), 2u);
    // The two downloads may finish in either order, so a fragment may be in either record; the
    // size check above makes both indexes valid.
    auto has = [&](const std::string& fragment) {
        return records[0].find(fragment) != std::string::npos ||
               records[1].find(fragment) != std::string::npos;
    };
    // The test never creates pics, so ok:true also means that the missing folder was made on the
    // way.
    EXPECT_TRUE(
        has("\"url\":\"" + server.url("/ok") + "\",\"path\":\"pics/gameName1.jpg\",\"ok\":true}"));
    EXPECT_TRUE(has("\"path\":\"moregameName3.jpg\",\"ok\":false}"));
}

} // namespace
} // namespace engine
