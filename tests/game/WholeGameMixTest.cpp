// What the child hears over the whole game: the playthrough of tools/scripts/play-all.txt,
// its sounds mixed again as the device would mix them.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "engine/audio/Mixdown.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/runtime/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace snugglevale;

namespace {

std::string playAllScript() {
    std::ifstream in(std::filesystem::path(SNUGGLE_SOURCE_DIR) / "tools/scripts/play-all.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Long enough for the script to reach the exit dialog's yes.
constexpr double kWholeGame = 440;
// The last sound still rings out after the last call.
constexpr double kRingOut = 3;
// The loudest any moment of the mix may be, in dB true peak.
constexpr double kCeiling = -1.0;

} // namespace

// Every level-up plays the fanfare twice over the sparkle and the music; the two
// jingles, the voices and the rubbing loops together must still leave headroom.
TEST(WholeGameMixTest, NoMomentOfThePlaythroughPassesMinusOneDbTruePeak) {
    TestDataDir shots("mix-shots");
    engine::HarnessOptions options;
    options.script = playAllScript();
    options.shotsDir = shots.string();
    ASSERT_FALSE(options.script.empty());
    engine::Harness harness;
    ASSERT_TRUE(harness.boot(*nativeInit(), options)) << harness.lastError();
    harness.advance(kWholeGame);
    ASSERT_TRUE(harness.ended()) << "the playthrough did not reach its end";

    const auto& records = harness.recorder()->records();
    ASSERT_FALSE(records.empty());
    std::string error;
    auto mix = engine::Mixdown::make(records, records.back().time + kRingOut, &error);
    ASSERT_TRUE(mix) << error;
    const engine::Mixdown::Peak peak = mix->truePeak();
    EXPECT_LT(peak.dbtp, kCeiling) << "at " << peak.seconds << " s";
    // The mix is not silence: the music and the voices are in it.
    EXPECT_GT(peak.dbtp, -12.0);
    RecordProperty("true_peak_dbtp", std::to_string(peak.dbtp));
    RecordProperty("at_seconds", std::to_string(peak.seconds));
    harness.shutdown();
}
