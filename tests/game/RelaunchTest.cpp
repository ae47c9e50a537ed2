// A relaunch in the same process: on Android SDL's activity ends SDL_main when the
// game ends, the process lives on, and the next launch runs main() again with
// everything static left from the last run. Played on desktop as main() plays it.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "engine/runtime/Runtime.h"
#include "support/TestHttpServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace snugglevale;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// main(): the application object, then the runtime's whole run of the new player's
// script (to "yes" on the exit dialog), on an empty data folder; the trace it wrote.
std::string runAsMain(const fs::path& dir, const std::vector<std::string>& options) {
    fs::remove_all(dir / "data");
    const std::string trace = (dir / "trace.jsonl").string();
    std::vector<std::string> args = {
        "snugglevale", "--headless", "--fast", "--until", "60", "--script",
        std::string(SNUGGLE_SOURCE_DIR) + "/tools/scripts/new-user.txt", "--data-dir",
        (dir / "data").string(), "--trace", trace,
        // the script's shots stay in the test's folder
        "--shots", (dir / "shots").string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    GameApplication* app = nativeInit();
    EXPECT_EQ(engine::Runtime::runApplication(*app, static_cast<int>(argv.size()), argv.data()),
              engine::Runtime::kExitOk);
    return readText(trace);
}

// Twice in one process; the second run's trace is the first's, a fresh run's.
void expectRelaunchAsFresh(const std::vector<std::string>& options) {
    TestDataDir dir{"relaunch"};
    const std::string fresh = runAsMain(dir.path(), options);
    ASSERT_NE(fresh.find(R"("reason":"ended")"), std::string::npos) << "the first run did not end";
    EXPECT_EQ(runAsMain(dir.path(), options), fresh);
}

// How often the run stored "NULL" under `key`.
int nullWrites(const std::string& trace, const std::string& key) {
    const std::string record = R"("key":")" + key + R"(","type":"string","value":"NULL")";
    int n = 0;
    for (std::size_t at = trace.find(record); at != std::string::npos;
         at = trace.find(record, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(RelaunchTest, OfflineTheSecondRunTracesAsAFreshOne) {
    expectRelaunchAsFresh({"--offline"});
}

// The feeds arrive and every picture fails (404). The feed client counts its
// run's failed pictures: the first forgets the banner feed, the second the
// more-apps feed, once each in every run. When the replies come depends on the
// machine, so these records are counted instead of comparing whole traces.
TEST(RelaunchTest, WithTheFeedsTheSecondRunCountsItsOwnFailedPictures) {
    engine::test::TestHttpServer server;
    const fs::path feeds = fs::path(SNUGGLE_SOURCE_DIR) / "tools/sample-feed";
    for (const char* feed : {"mobileGameAd.xml", "mobileGameAd2.xml"}) {
        std::string text = readText(feeds / feed);
        for (std::size_t at; (at = text.find("http://127.0.0.1:8765")) != std::string::npos;)
            text.replace(at, 21, server.url(""));
        server.setFile(std::string("/") + feed, text);
    }
    ::setenv("SNUGGLE_FEED_HOST", server.url("").c_str(), 1);
    TestDataDir dir{"relaunch"};
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(std::string("the ") + run + " run");
        const std::string trace = runAsMain(dir.path(), {});
        EXPECT_EQ(nullWrites(trace, "rulesloadBiggerBannerResponce"), 1);
        EXPECT_EQ(nullWrites(trace, "rulesloadMoreAppResponce"), 1);
    }
    ::unsetenv("SNUGGLE_FEED_HOST");
}
