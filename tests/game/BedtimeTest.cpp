// Bedtime, played through the headless harness with time moved on ("later"): play
// ends only between chores, the goodnight scene takes no touch, and play opens again
// when the rest is over, bedtime is switched off, or a new day has begun.
#include "services/Bedtime.h"

#include "GameTestSupport.h"
#include "GateAnswer.h"
#include "app/GameApplication.h"
#include "base/GrownUpSettings.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Calendar.h"
#include "engine/runtime/Harness.h"
#include "menus/Goodnight.h"
#include "menus/GrownUpCorner.h"
#include "menus/MainMenu.h"
#include "services/ParentalGate.h"

#include <gtest/gtest.h>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kFade = 0.5;
constexpr double kMinute = 60;

class BedtimeTest : public ::testing::Test {
protected:
    // A grown-up chose ten minutes of play and a rest of thirty in the corner.
    void SetUp() override {
        dir.remember([] {
            write(keys::bedtimeMinutes, 10);
            write(keys::bedtimeRestMinutes, 30);
        });
    }
    void TearDown() override { harness.shutdown(); }
    void boot(const char* scene) {
        dir.remember([] { write(keys::cookiesShow, true); });
        app = nativeInit();
        engine::HarnessOptions options;
        options.dataDir = dir.string();
        options.scene = scene;
        ASSERT_TRUE(harness.boot(*app, options)) << harness.lastError();
    }
    // The cleaning activity with its banner closed, the first chore on offer.
    void bootInCleaning() {
        boot("GamePlaySceneCleaning");
        harness.advance(4.5);
        ASSERT_TRUE(harness.tap("cross")) << harness.lastError();
        harness.advance(2.5);
    }
    template <class L> bool showing() const {
        return dynamic_cast<L*>(harness.runningLayer()) != nullptr;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : harness.trace())
            n += line.find(text) != std::string::npos;
        return n;
    }
    // From the main menu, play: the way to the selection screen.
    void pressPlay() {
        harness.advance(3.5);
        ASSERT_TRUE(harness.tap("playBtn"));
        harness.advance(1.5 + kFade + 0.2);
    }
    void goToBedFromCleaning() {
        bootInCleaning();
        harness.later(10 * kMinute);
        ASSERT_TRUE(harness.tap("home"));
        harness.advance(kFade + 0.1);
        pressPlay();
        ASSERT_TRUE(showing<Goodnight>());
    }

    engine::Harness harness;
    GameApplication* app = nullptr;
    TestDataDir dir{"bedtime"};
};

TEST_F(BedtimeTest, TimeUpInTheMiddleOfAChoreWaitsForTheWayBackToTheChoices) {
    bootInCleaning();
    harness.later(10 * kMinute);
    EXPECT_EQ(count(R"("kind":"bedtime","event":"due")"), 1);
    // The chore goes on as before: the cleaning scene stays and takes its touches.
    harness.advance(5);
    EXPECT_FALSE(showing<Goodnight>());
    EXPECT_EQ(count(R"("class":"Goodnight")"), 0);
    // Home leads to the main menu, which is no play; play there leads to bed.
    ASSERT_TRUE(harness.tap("home"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<MainMenu>());
    pressPlay();
    EXPECT_TRUE(showing<Goodnight>());
    EXPECT_EQ(count(R"("kind":"bedtime","event":"asleep")"), 1);
    // The puppy yawns and curls up; the lullaby is the music now.
    harness.advance(3);
    EXPECT_TRUE(dynamic_cast<Goodnight*>(harness.runningLayer())->sleeping());
    EXPECT_EQ(harness.recorder()->effectsPlayed("sounds/bedtime/yawn.mp3").size(), 1u);
}

TEST_F(BedtimeTest, TheGoodnightSceneTakesNoTouchAndOpensWhenTheRestIsOver) {
    goToBedFromCleaning();
    harness.advance(3);
    const std::size_t effects = harness.recorder()->count(engine::AudioCall::PlayEffect);
    for (Vec2 point : {Vec2{480, 320}, Vec2{480, 285}, Vec2{900, 40}, Vec2{30, 600}}) {
        ASSERT_TRUE(harness.tap(point));
        harness.advance(0.3);
    }
    EXPECT_TRUE(showing<Goodnight>());
    EXPECT_EQ(harness.recorder()->count(engine::AudioCall::PlayEffect), effects)
        << "a tap made a sound";
    // Twenty-nine minutes of the thirty: still asleep. The last one: awake, and the menu.
    harness.later(29 * kMinute);
    harness.advance(2.1);
    EXPECT_TRUE(showing<Goodnight>());
    harness.later(kMinute);
    harness.advance(2.1);
    EXPECT_EQ(count(R"("kind":"bedtime","event":"awake","reason":"rested")"), 1);
    harness.advance(1.5 + kFade + 0.1);
    EXPECT_TRUE(showing<MainMenu>());
    // The count starts again from nothing: play opens the choices.
    pressPlay();
    EXPECT_FALSE(showing<Goodnight>());
}

TEST_F(BedtimeTest, OnlyPlayCountsNotTheMenusNorTheBackground) {
    boot("MainMenu");
    harness.later(60 * kMinute);
    EXPECT_EQ(Bedtime::instance().playedSeconds(), 0);
    harness.shutdown();
    bootInCleaning();
    const double before = Bedtime::instance().playedSeconds();
    harness.background();
    harness.later(60 * kMinute);
    harness.advance(10);
    harness.foreground();
    harness.advance(kFrame);
    EXPECT_LT(Bedtime::instance().playedSeconds() - before, 1.0);
    EXPECT_FALSE(Bedtime::instance().due());
    // Play itself counts, second by second of the frame clock.
    harness.advance(20);
    EXPECT_NEAR(Bedtime::instance().playedSeconds() - before, 20, 1.01);
}

TEST_F(BedtimeTest, ANewDayOpensPlayWhateverTheRest) {
    dir.remember([] { write(keys::bedtimeRestMinutes, 24 * 60); });
    goToBedFromCleaning();
    // The run's evening starts at 7 pm: five hours on it is midnight.
    harness.later(5 * 60 * kMinute);
    harness.advance(2.1);
    EXPECT_EQ(count(R"("kind":"bedtime","event":"awake","reason":"next day")"), 1);
    EXPECT_EQ(read(keys::bedtimeDay), engine::Calendar::kHeadlessDay + 1);
}

TEST_F(BedtimeTest, AGrownUpReachesTheCornerAndSwitchingBedtimeOffWakesThePuppy) {
    goToBedFromCleaning();
    ASSERT_TRUE(harness.press("grownUpButton"));
    harness.advance(2.1);
    ASSERT_TRUE(harness.release());
    ASSERT_NE(ParentalGate::shown(), nullptr);
    ASSERT_TRUE(answerGate(harness));
    harness.advance(kFade + 0.1);
    ASSERT_TRUE(showing<GrownUpCorner>());
    // Off: the corner's tile comes round to it after 10, 20, 30 and 45.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(harness.tap("cornerBedtime"));
        harness.advance(kFrame);
    }
    EXPECT_EQ(GrownUpSettings::bedtimeMinutes(), 0);
    // Back to the menu; the puppy is up, and play opens the choices again.
    ASSERT_TRUE(harness.tap("cornerHome"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<MainMenu>());
    pressPlay();
    EXPECT_FALSE(showing<Goodnight>());
    EXPECT_EQ(count(R"("kind":"bedtime","event":"awake","reason":"off")"), 1);
}

} // namespace
