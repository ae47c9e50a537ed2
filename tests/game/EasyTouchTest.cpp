// Easy touch in house cleaning, played through the headless harness with taps only:
// an item taken by a tap goes to its place with a second tap, a tool taken by a tap
// works on its own over its target, and the idle hint shows two taps.
#include "GameTestSupport.h"
#include "StageQueries.h"
#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "app/GameApplication.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>
#include <string>

using namespace snugglevale;

namespace {

constexpr double kBannerSeen = 3.5;
constexpr double kButtonChain = 2.1;
constexpr double kDropChain = 1.6;
constexpr double kStageBreak = 4.1;
const char* const kCompletion = "sounds/completion.mp3";

class EasyTouchTest : public ::testing::Test {
protected:
    // A grown-up switched easy touch on in the corner.
    void SetUp() override {
        dir.remember([] { write(keys::easyTouch, true); });
        engine::HarnessOptions options;
        options.dataDir = dir.string();
        options.scene = "GamePlaySceneCleaning";
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
        write(keys::BigBannerCross, true);
        harness.advance(kBannerSeen);
    }
    void TearDown() override { harness.shutdown(); }
    GamePlaySceneCleaning* scene() const {
        return dynamic_cast<GamePlaySceneCleaning*>(harness.runningLayer());
    }
    void tap(const std::string& target, double then = 0.1) {
        ASSERT_TRUE(harness.tap(target)) << harness.lastError();
        harness.advance(then);
    }
    int traced(const std::string& text) const {
        int n = 0;
        for (const auto& line : harness.trace())
            n += line.find(text) != std::string::npos;
        return n;
    }

    TestDataDir dir{"easytouch"};
    engine::Harness harness;
    GameApplication app;
};

TEST_F(EasyTouchTest, AnItemTakenByATapStaysTakenAndATapOnItsPlacePutsItThere) {
    tap("btn1", kButtonChain);
    const engine::Vec2 home = scene()->node("item1")->position();
    tap("item1", 1.0);
    // The finger is up and the item has not flown home: it waits for its place.
    EXPECT_TRUE(itemHeld(*scene(), "item1"));
    EXPECT_EQ(scene()->node("item1")->position(), home);
    tap("binBack", kDropChain);
    EXPECT_FALSE(itemOffered(*scene(), "item1"));
    EXPECT_TRUE(itemOffered(*scene(), "item2"));
}

TEST_F(EasyTouchTest, AToolTakenByATapCleansOnItsOwnOverItsTarget) {
    tap("btn1", kButtonChain);
    for (int k = 1; k <= 4; ++k) {
        tap("item" + std::to_string(k));
        tap("binBack", kDropChain);
    }
    harness.advance(kStageBreak);
    tap("btn2", kButtonChain);
    ASSERT_TRUE(offers(*scene(), "brush"));
    const auto completions = harness.recorder()->effectsPlayed(kCompletion).size();
    tap("brush", 1.0);
    EXPECT_TRUE(holds(*scene(), "brush")) << "lifted, the brush stays in the hand";
    // One tap on the rug, and the bar fills with no finger on the screen.
    tap("dummyCarpet", 1.0);
    EXPECT_TRUE(scene()->bar()->isVisible());
    EXPECT_TRUE(holds(*scene(), "brush"));
    harness.advance(2.0);
    EXPECT_EQ(harness.recorder()->effectsPlayed(kCompletion).size(), completions + 1);
    EXPECT_FALSE(holds(*scene(), "brush"));
}

TEST_F(EasyTouchTest, TheIdleHintShowsATapOnTheItemThenATapOnItsPlace) {
    tap("btn1", kButtonChain);
    harness.advance(6.5);
    EXPECT_EQ(traced(R"("kind":"hint","event":"shown","gesture":"tap-tap")"), 1);
    EXPECT_EQ(traced(R"("gesture":"drag")"), 0);
}

} // namespace
