// The playground (level 3) played through the headless harness the way a child
// plays it: the grid's buttons, the toys, play again and done, the radio and the
// last done button, with time passing between the touches.
#include "GameTestSupport.h"
#include "StageQueries.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "activities/playground/PlayStations.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "services/LevelUp.h"
#include "services/Sound.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr double kPoll = 2.0;
constexpr double kFade = 0.5;
constexpr double kOpening = 4.0;     // button 1 touchable after the transition
constexpr double kStationIn = 2.3;   // the toy touchable after the button
constexpr double kStationOut = 1.8;  // the next button touchable after done
constexpr double kStationOut5 = 2.8; // the radio touchable after the last done
constexpr double kDanceToDone = 5.3; // the last done button after the radio
constexpr double kFinishToPopup = 2.8;
constexpr float kHandBob = 5.01f;
const char* const kTap = "sounds/selection.mp3";
const char* const kDanceMusic = "sounds/tool/music.mp3";

// What each station must show, as the child meets it.
struct StationCase {
    int k;
    const char* toy;
    bool pausesMainTimeline; // at the grid's rest frame 90; station 3 leaves it running
    Vec2 handOnOpen;
    Vec2 handOnPlayAgain;
    double touchToButtons; // play again and done appear this long after the toy
    bool playAgainResets;  // the station's timeline back to 0 and a flash
    std::vector<const char*> loopsDuringRide;
};

const StationCase kCases[] = {
    {1, "slideFront", true, {320, 410}, {320, 410}, 6.3, false, {"sounds/tool/slide.mp3"}},
    {2, "swing", true, {385, 275}, {385, 275}, 4.8, true, {"sounds/tool/seesaw.mp3"}},
    {3,
     "dummy",
     false,
     {635, 330},
     {635, 330},
     6.8,
     true,
     {"sounds/tool/toy1.mp3", "sounds/tool/frispey.mp3"}},
    {4,
     "dummy1",
     true,
     {635, 330},
     {625, 440},
     6.8,
     true,
     {"sounds/tool/toy1.mp3", "sounds/tool/frispey.mp3"}},
    {5, "plane", true, {810, 500}, {810, 500}, 11.6, true, {}},
};

class PlaygroundTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(harness.boot(app)) << harness.lastError();
        // The child has closed the big banner; the scene's first poll sees it.
        harness.advanceFrames(1);
        write(keys::BigBannerCross, true);
        harness.advance(kPoll);
    }
    void TearDown() override { harness.shutdown(); }

    GamePlayScenePlay* scene() const {
        return dynamic_cast<GamePlayScenePlay*>(harness.runningLayer());
    }
    engine::Node* node(const std::string& path) const { return scene()->node(path); }
    bool shown(const std::string& path) const { return node(path)->isVisible(); }
    std::size_t played(const char* sound) const {
        return harness.recorder()->effectsPlayed(sound).size();
    }
    std::size_t loops() const { return harness.recorder()->loopingEffects().size(); }
    // Where the pointer hand stands; it bobs up to 5 units below that point.
    void expectHandAt(Vec2 point) const {
        const Vec2 at = scene()->hand()->position();
        EXPECT_EQ(at.x, point.x);
        EXPECT_NEAR(at.y, point.y, kHandBob);
    }
    void tap(const std::string& name) { ASSERT_TRUE(harness.tap(name)) << harness.lastError(); }
    // Seconds since the test's boot, as the scene's opening counts them.
    void advanceTo(double t) { harness.advance(t - harness.now()); }

    // From where the previous station left off: button k, its toy ready.
    void openStation(int k) {
        tap("btn" + std::to_string(k));
        harness.advance(kStationIn + 0.1);
    }
    void rideToButtons(const StationCase& c) {
        tap(c.toy);
        harness.advance(c.touchToButtons + 0.1);
    }
    void closeStation(int k) {
        tap("doneBtn");
        harness.advance((k == 5 ? kStationOut5 : kStationOut) + 0.1);
    }
    void playUpTo(int station) {
        advanceTo(kOpening + 0.1);
        for (int k = 1; k < station; ++k) {
            openStation(k);
            rideToButtons(kCases[k - 1]);
            closeStation(k);
        }
    }

    SceneApp app{&GamePlayScenePlay::createScene};
    engine::Harness harness;
};

// The current step is a tap: the station's button, then after its ride play again
// and done together.
TEST_F(PlaygroundTest, TheCurrentStepNamesItsTargets) {
    advanceTo(kOpening + 0.1);
    StepHint step = scene()->currentStep();
    EXPECT_EQ(step.gesture, Gesture::Tap);
    EXPECT_TRUE(step.offered);
    EXPECT_STREQ(step.targets[0], "btn1");
    EXPECT_EQ(step.targets[1], nullptr);

    openStation(1);
    rideToButtons(kCases[0]);
    step = scene()->currentStep();
    EXPECT_TRUE(step.offered);
    EXPECT_STREQ(step.targets[0], "playAgain");
    EXPECT_STREQ(step.targets[1], "doneBtn");
}

TEST_F(PlaygroundTest, ButtonOneWakesFourSecondsAfterTheTransitionAndButtonTwoOnlyAfterStationOne) {
    advanceTo(kOpening - 0.3);
    const std::size_t taps = played(kTap);
    tap("btn1");
    tap("btn2");
    harness.advance(0.2);
    EXPECT_FALSE(shown("working1"));
    EXPECT_EQ(played(kTap), taps);

    advanceTo(kOpening + 0.1);
    EXPECT_EQ(scene()->mainTimeline()->currentAnimation(), "btn1");
    tap("btn2");
    harness.advance(0.5);
    EXPECT_FALSE(shown("working2"));
    openStation(1);
    EXPECT_TRUE(shown("working1"));
    tap("btn2"); // under the open station, still not touchable
    rideToButtons(kCases[0]);
    EXPECT_FALSE(shown("working2"));
    EXPECT_FALSE(offers(*scene(), "btn2"));

    closeStation(1);
    EXPECT_FALSE(shown("working1"));
    EXPECT_TRUE(offers(*scene(), "btn2"));
    EXPECT_EQ(scene()->mainTimeline()->currentAnimation(), "btn2");
}

// Every station in turn, each ride played twice: where the hand points, what
// opening does to the main timeline, how long the ride takes to offer its
// buttons, that they are dead while the ride runs again, and what play again resets.
TEST_F(PlaygroundTest, EveryStationOpensRidesPlaysAgainAndCloses) {
    playUpTo(1);
    for (const StationCase& c : kCases) {
        SCOPED_TRACE("station " + std::to_string(c.k));
        const std::string station = "working" + std::to_string(c.k);
        engine::Timeline* main = scene()->mainTimeline();
        openStation(c.k);
        ASSERT_TRUE(shown(station));
        const std::string toy = station + "/" + c.toy;
        EXPECT_TRUE(offers(*scene(), toy));
        expectHandAt(c.handOnOpen);
        EXPECT_TRUE(scene()->hand()->isVisible());
        if (c.pausesMainTimeline) {
            EXPECT_FALSE(main->isPlaying());
            EXPECT_EQ(main->currentFrame(), 90);
        } else {
            EXPECT_TRUE(main->isPlaying());
            EXPECT_EQ(main->currentAnimation(), "btn3");
        }

        // The ride: the buttons come exactly when the tail has run.
        tap(c.toy);
        EXPECT_FALSE(scene()->hand()->isVisible());
        harness.advance(c.touchToButtons - 0.15);
        EXPECT_FALSE(shown("playAgain"));
        EXPECT_FALSE(offers(*scene(), "playAgain"));
        harness.advance(0.2);
        EXPECT_TRUE(shown("playAgain"));
        EXPECT_TRUE(shown("doneBtn"));
        EXPECT_TRUE(offers(*scene(), "playAgain")); // with done beside it
        EXPECT_EQ(main->currentAnimation(), "blink");
        EXPECT_EQ(scene()->dogTimeline(c.k)->currentFrame(), 0);

        // Play again: the slide stays where it stopped, the others go back to 0 and flash.
        engine::Timeline* own = scene()->stationTimeline(c.k);
        const int endFrame = own->currentFrame();
        auto* flash = dynamic_cast<engine::ParticleSystem*>(node("flashPart"));
        ASSERT_TRUE(flash->isFinished()); // the opening's flash is long over
        tap("playAgain");
        expectHandAt(c.handOnPlayAgain);
        EXPECT_TRUE(offers(*scene(), toy));
        EXPECT_EQ(own->currentFrame(), c.playAgainResets ? 0 : endFrame);
        EXPECT_EQ(flash->particleCount() > 0, c.playAgainResets);

        // While the ride runs again, the buttons on screen do nothing.
        tap(c.toy);
        harness.advance(1.0);
        const std::size_t taps = played(kTap);
        tap("doneBtn");
        tap("playAgain");
        harness.advance(0.5);
        EXPECT_EQ(played(kTap), taps);
        EXPECT_TRUE(shown(station));
        EXPECT_TRUE(isDone(*scene(), toy));
        harness.advance(c.touchToButtons);

        closeStation(c.k);
        EXPECT_EQ(shown(station), c.k == 5); // the last one stays for the dance
    }
    EXPECT_TRUE(offers(*scene(), "radio"));
    EXPECT_FALSE(shown("working5/plane"));
    expectHandAt({485, 210});
}

// The ride's looping sounds play until the tail's reaction stops them all.
TEST_F(PlaygroundTest, RideSoundsLoopUntilTheTail) {
    playUpTo(1);
    for (const StationCase& c : kCases) {
        SCOPED_TRACE("station " + std::to_string(c.k));
        openStation(c.k);
        tap(c.toy);
        const double tail = c.touchToButtons - 1.0;
        harness.advance(tail - 0.1);
        EXPECT_EQ(loops(), c.loopsDuringRide.size());
        for (const char* sound : c.loopsDuringRide)
            EXPECT_EQ(played(sound), 1u) << sound;
        harness.advance(0.15);
        EXPECT_EQ(loops(), 0u);
        harness.advance(1.0);
        closeStation(c.k);
        harness.recorder()->clearRecords();
    }
}

TEST_F(PlaygroundTest, TheDanceLoopsUnderThePopupAfterTheFinishStoppedItsMusic) {
    playUpTo(6);
    ASSERT_TRUE(offers(*scene(), "radio"));
    tap("radio");
    harness.advance(0.4);
    EXPECT_EQ(scene()->mainTimeline()->currentAnimation(), "radio");
    EXPECT_EQ(loops(), 1u);
    EXPECT_EQ(played(kDanceMusic), 1u);
    // one tune at a time: the park's music steps back under the dance tune
    EXPECT_FLOAT_EQ(harness.recorder()->backgroundMusicVolume(), Sound::kDuckedVolume);
    EXPECT_EQ(scene()->dogTimeline(5)->currentAnimation(), "dance");
    EXPECT_EQ(scene()->girlTimeline(5)->currentAnimation(), "dance");
    harness.advance(kDanceToDone - 0.5);
    EXPECT_FALSE(offers(*scene(), "doneBtn"));
    EXPECT_FALSE(shown("doneBtn"));
    harness.advance(0.2);
    ASSERT_TRUE(offers(*scene(), "doneBtn"));
    EXPECT_TRUE(shown("doneBtn"));

    tap("doneBtn");
    EXPECT_EQ(loops(), 0u); // the music stops at the touch, before the reaction
    EXPECT_FLOAT_EQ(harness.recorder()->backgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(shown("doneBtn"));
    harness.advance(kFinishToPopup + 0.1);
    LevelUp* popup = nullptr;
    for (const auto& child : scene()->children())
        if (auto* p = dynamic_cast<LevelUp*>(child.get()))
            popup = p;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(scene()->homeSprite()->scale(), 0.f);
    EXPECT_EQ(scene()->nextSprite()->scale(), 0.f);
    EXPECT_TRUE(scene()->dogTimeline(5)->isPlaying() && scene()->dogTimeline(5)->isLooping());
    EXPECT_TRUE(scene()->girlTimeline(5)->isPlaying() && scene()->girlTimeline(5)->isLooping());
    EXPECT_EQ(scene()->dogTimeline(5)->currentAnimation(), "dance");
}

// Next leaves for dress-up from any stage of the level, even in the middle of a ride.
struct LeaveCase {
    const char* name;
    std::function<void(PlaygroundTest&)> reach;
};

class PlaygroundNextTest : public PlaygroundTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PlaygroundNextTest, NextOpensDressUp) {
    GetParam().reach(*this);
    tap("next");
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<GamePlaySceneDressUp>(harness));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, PlaygroundNextTest,
    ::testing::Values(LeaveCase{"opening", [](PlaygroundTest& t) { t.advanceTo(3.0); }},
                      LeaveCase{"stationOpen",
                                [](PlaygroundTest& t) { t.playUpTo(1), t.openStation(1); }},
                      LeaveCase{"midSlide",
                                [](PlaygroundTest& t) {
                                    t.playUpTo(1), t.openStation(1), t.tap("slideFront");
                                    t.harness.advance(2.0);
                                }},
                      LeaveCase{"midPlane",
                                [](PlaygroundTest& t) {
                                    t.playUpTo(5), t.openStation(5), t.tap("plane");
                                    t.harness.advance(6.0);
                                }},
                      LeaveCase{"dance",
                                [](PlaygroundTest& t) {
                                    t.playUpTo(6), t.tap("radio");
                                    t.harness.advance(2.0);
                                }}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

} // namespace
