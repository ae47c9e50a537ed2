// A relaunch in the same process: on Android SDL's activity ends SDL_main when the
// game ends, the process lives on, and the next launch runs main() again with
// everything static left from the last run. Played on desktop as main() plays it.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "engine/runtime/Runtime.h"
#include "support/TestHttpServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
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
    std::vector<std::string> args = {"snugglevale",
                                     "--headless",
                                     "--fast",
                                     "--until",
                                     "60",
                                     "--script",
                                     std::string(SNUGGLE_SOURCE_DIR) +
                                         "/tools/scripts/new-user.txt",
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--trace",
                                     trace};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    GameApplication* app = nativeInit();
    EXPECT_EQ(engine::Runtime::runApplication(*app, static_cast<int>(argv.size()), argv.data()),
              engine::Runtime::kExitOk);
    return readText(trace);
}

// The records of a trace without their times, in sorted order: what a run did,
// whenever the network answered.
std::vector<std::string> untimedRecords(const std::string& trace) {
    std::vector<std::string> records;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(R"({"t":)"))
            line.erase(1, line.find(','));
        records.push_back(line);
    }
    std::sort(records.begin(), records.end());
    return records;
}

enum class Compare { WholeTrace, RecordsWhateverTheirTimes };

// Twice in one process; the second run's trace is the first's, a fresh run's.
void expectRelaunchAsFresh(const std::vector<std::string>& options, Compare compare) {
    TestDataDir dir{"relaunch"};
    const std::string fresh = runAsMain(dir.path(), options);
    ASSERT_NE(fresh.find(R"("reason":"ended")"), std::string::npos) << "the first run did not end";
    const std::string again = runAsMain(dir.path(), options);
    if (compare == Compare::WholeTrace)
        EXPECT_EQ(again, fresh);
    else
        EXPECT_EQ(untimedRecords(again), untimedRecords(fresh));
}

} // namespace

TEST(RelaunchTest, OfflineTheSecondRunStartsAsAFreshOne) {
    expectRelaunchAsFresh({"--offline"}, Compare::WholeTrace);
}

// The feeds arrive and every picture fails (404): the feed client counts the
// failures of its run to decide which feed's pictures failed. When the replies
// arrive depends on the machine, so the records are compared, not their times.
TEST(RelaunchTest, WithTheFeedsTheSecondRunStartsAsAFreshOne) {
    engine::test::TestHttpServer server;
    const fs::path feeds = fs::path(SNUGGLE_SOURCE_DIR) / "tools/sample-feed";
    for (const char* feed : {"mobileGameAd.xml", "mobileGameAd2.xml"}) {
        std::string text = readText(feeds / feed);
        for (std::size_t at; (at = text.find("http://127.0.0.1:8765")) != std::string::npos;)
            text.replace(at, 21, server.url(""));
        server.setFile(std::string("/") + feed, text);
    }
    ::setenv("SNUGGLE_FEED_HOST", server.url("").c_str(), 1);
    expectRelaunchAsFresh({}, Compare::RecordsWhateverTheirTimes);
    ::unsetenv("SNUGGLE_FEED_HOST");
}
