// A relaunch in the same process: on Android SDL's activity ends SDL_main when the
// game ends, the process lives on, and the next launch runs main() again with
// everything static left from the last run. Played on desktop as main() plays it.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "engine/runtime/Runtime.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace snugglevale;
namespace fs = std::filesystem;

namespace {

// main(): the application object, then the runtime's whole run, on an empty data
// folder; the trace it wrote.
std::string runAsMain(const fs::path& dir) {
    fs::remove_all(dir / "data");
    const std::string script = std::string(SNUGGLE_SOURCE_DIR) + "/tools/scripts/new-user.txt";
    const std::string trace = (dir / "trace.jsonl").string();
    std::vector<std::string> args = {"snugglevale", "--headless", "--fast",   "--offline",
                                     "--until",     "60",         "--script", script,
                                     "--data-dir",  (dir / "data").string(),  "--trace",
                                     trace};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    GameApplication* app = nativeInit();
    EXPECT_EQ(engine::Runtime::runApplication(*app, static_cast<int>(argv.size()), argv.data()),
              engine::Runtime::kExitOk);
    std::ifstream in(trace, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The new player's walk to "yes" on the exit dialog, twice in one process: the
// second run traces what the first, fresh one did, record for record.
TEST(RelaunchTest, ASecondRunInTheSameProcessStartsAsAFreshOne) {
    TestDataDir dir{"relaunch"};
    const std::string fresh = runAsMain(dir.path());
    ASSERT_NE(fresh.find(R"("reason":"ended")"), std::string::npos) << "the first run did not end";
    const std::string again = runAsMain(dir.path());
    EXPECT_EQ(again, fresh);
}
