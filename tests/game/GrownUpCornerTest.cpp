// The grown-ups' corner, played through the headless harness: the way in (the
// held padlock, then the grown-up gate), what a child's tapping can and cannot
// reach, and each setting changing the running game at once.
#include "menus/GrownUpCorner.h"

#include "GameTestSupport.h"
#include "GateAnswer.h"
#include "activities/dressup/PhotoAlbum.h"
#include "app/GameApplication.h"
#include "base/GrownUpSettings.h"
#include "base/StoredKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/runtime/Harness.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "menus/MainMenu.h"
#include "services/ParentalGate.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kFade = 0.5;
const char* const kTapSound = "sounds/selection.mp3";

class GrownUpCornerTest : public ::testing::Test {
protected:
    void TearDown() override {
        harness.shutdown();
        ::unsetenv("SNUGGLE_IDLE_HINTS");
        ::unsetenv("SNUGGLE_EFFECTS");
    }

    // The real game at its main menu, the cookies notice answered long ago.
    void bootToMenu() {
        dir.remember([] { write(keys::cookiesShow, true); });
        app = nativeInit();
        engine::HarnessOptions options;
        options.dataDir = dir.string();
        options.scene = "MainMenu";
        ASSERT_TRUE(harness.boot(*app, options)) << harness.lastError();
        harness.advance(3.5); // the menu's intro
        ASSERT_NE(dynamic_cast<MainMenu*>(harness.runningLayer()), nullptr);
    }
    // A finger on the grown-ups' padlock for `seconds`, then lifted.
    void hold(double seconds) {
        ASSERT_TRUE(harness.press("grownUpButton")) << harness.lastError();
        harness.advance(seconds);
        ASSERT_TRUE(harness.release());
        harness.advance(kFrame);
    }
    void answer(bool right) {
        ASSERT_TRUE(answerGate(harness, right));
        harness.advance(kFade + 2 * kFrame);
    }
    void enterCorner() {
        hold(2.1);
        ASSERT_NE(ParentalGate::shown(), nullptr);
        answer(true);
        ASSERT_NE(corner(), nullptr);
    }
    GrownUpCorner* corner() const { return dynamic_cast<GrownUpCorner*>(harness.runningLayer()); }
    bool traced(const std::string& text) const {
        for (const auto& line : harness.trace())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    void tapTile(const std::string& name) {
        ASSERT_TRUE(harness.tap(name)) << harness.lastError();
        harness.advance(kFrame);
    }
    std::string badge(const std::string& tile) const {
        auto* card = harness.find(tile);
        for (const auto& child : card->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                sprite &&
                (sprite->picture() == "corner/on.png" || sprite->picture() == "corner/off.png"))
                return sprite->picture();
        return {};
    }

    engine::Harness harness;
    GameApplication* app = nullptr;
    TestDataDir dir{"corner"};
};

TEST_F(GrownUpCornerTest, OnlyAHoldOfTwoSecondsAndTheRightAnswerOpenTheCorner) {
    bootToMenu();
    // A tap, and a hold a little too short, ask nothing.
    ASSERT_TRUE(harness.tap("grownUpButton"));
    harness.advance(0.5);
    hold(1.8);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    // A finger that slides off the padlock lets go of it.
    ASSERT_TRUE(harness.press("grownUpButton"));
    ASSERT_TRUE(harness.moveTo(Vec2{300, 300}, 5, 0.5));
    harness.advance(2.0);
    ASSERT_TRUE(harness.release());
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    // Two seconds held: the gate; a wrong answer leaves the menu as it was.
    hold(2.1);
    ASSERT_NE(ParentalGate::shown(), nullptr);
    answer(false);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_NE(dynamic_cast<MainMenu*>(harness.runningLayer()), nullptr);
    EXPECT_FALSE(traced(R"("class":"GrownUpCorner")"));
    // The right one opens the corner; its home button leads back to the menu.
    enterCorner();
    ASSERT_TRUE(harness.tap("cornerHome"));
    harness.advance(kFade + 3.5);
    EXPECT_NE(dynamic_cast<MainMenu*>(harness.runningLayer()), nullptr);
    // The back key leaves the corner too.
    enterCorner();
    harness.key(engine::KeyCode::Back);
    harness.advance(kFade + kFrame);
    EXPECT_NE(dynamic_cast<MainMenu*>(harness.runningLayer()), nullptr);
}

// Ten minutes of a child's tapping all over the game, wherever it leads: the corner
// never opens.
TEST_F(GrownUpCornerTest, TenMinutesOfRandomTappingNeverOpenTheCorner) {
    bootToMenu();
    std::mt19937 random(20261226);
    std::uniform_real_distribution<float> x(0, 960), y(0, 640);
    std::uniform_real_distribution<double> pause(0.05, 1.2);
    int padlockTaps = 0;
    while (harness.now() < 600 && !harness.ended()) {
        // Now and then straight on the padlock, the way a curious finger goes, now and
        // then home, which brings the padlock back, and on the big banner's cross, which
        // a scene waits for before it takes any other touch.
        const unsigned pick = random() % 20;
        if (pick < 3 && harness.find("grownUpButton")) {
            ASSERT_TRUE(harness.tap("grownUpButton"));
            ++padlockTaps;
        } else if (pick == 3 && harness.find("home")) {
            ASSERT_TRUE(harness.tap("home"));
        } else if (pick == 4 && harness.find("cross")) {
            ASSERT_TRUE(harness.tap("cross"));
        } else {
            ASSERT_TRUE(harness.tap(Vec2{x(random), y(random)}));
        }
        harness.advance(pause(random));
    }
    EXPECT_GT(padlockTaps, 20);
    EXPECT_FALSE(traced(R"("class":"GrownUpCorner")"));
}

// One row per tile: what a tap on it changes in the running game, seen at once.
struct SettingCase {
    const char* tile;
    std::function<bool()> before;
    std::function<bool()> after;
};

TEST_F(GrownUpCornerTest, EachSettingChangesTheRunningGameAtOnce) {
    bootToMenu();
    enterCorner();
    auto* recorder = harness.recorder();
    const SettingCase cases[] = {
        {"cornerMusic", [&] { return recorder->backgroundMusicVolume() == 1.0f; },
         [&] { return recorder->backgroundMusicVolume() == 0.0f && !read(keys::soundState); }},
        {"cornerHints", [] { return GrownUpSettings::idleHints(); },
         [] { return !GrownUpSettings::idleHints() && !read(keys::idleHints); }},
        {"cornerPhotos", [] { return GrownUpSettings::keepPhotos(); },
         [] { return !GrownUpSettings::keepPhotos() && !PhotoAlbum::keep("x.png"); }},
        {"cornerFolder", [] { return GrownUpSettings::photoFolder() == "pictures"; },
         [] { return GrownUpSettings::photoFolder() == "desktop"; }},
        {"cornerGate", [] { return ParentalGate::isOn(); }, [] { return !ParentalGate::isOn(); }},
        {"cornerFullscreen", [&] { return !harness.runtime().fullscreen(); },
         [&] { return harness.runtime().fullscreen() && read(keys::fullscreen); }},
        {"cornerEasyTouch", [] { return !GrownUpSettings::easyTouch(); },
         [] { return GrownUpSettings::easyTouch(); }},
        {"cornerBedtime", [] { return GrownUpSettings::bedtimeMinutes() == 0; },
         [] { return GrownUpSettings::bedtimeMinutes() == 10; }},
        {"cornerRest", [] { return GrownUpSettings::bedtimeRestMinutes() == 60; },
         [] { return GrownUpSettings::bedtimeRestMinutes() == 120; }},
        // Last: with the sounds off, the tap on it is the last sound the corner makes.
        {"cornerEffects", [&] { return !recorder->effectsPlayed(kTapSound).empty(); },
         [&] {
             const auto before = recorder->effectsPlayed(kTapSound).size();
             harness.tap("cornerRest"); // a tap after it plays nothing (2 h -> 15 min)
             harness.advance(kFrame);
             return recorder->effectsPlayed(kTapSound).size() == before && !read(keys::effectsOn);
         }},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_TRUE(c.before());
        tapTile(c.tile);
        EXPECT_TRUE(c.after());
    }
    // The switches show what they are now.
    EXPECT_EQ(badge("cornerMusic"), "corner/off.png");
    EXPECT_EQ(badge("cornerEasyTouch"), "corner/on.png");
    // And the choices come round again.
    for (int k = 0; k < 4; ++k)
        tapTile("cornerBedtime");
    EXPECT_EQ(GrownUpSettings::bedtimeMinutes(), 0);
}

// A setting that game.conf or the environment names wins over the corner: its tile
// is fixed and a tap changes nothing.
TEST_F(GrownUpCornerTest, ASettingGameConfNamesStaysAsGameConfSaysIt) {
    // Named in the environment, which the game reads over game.conf as it starts.
    ::setenv("SNUGGLE_IDLE_HINTS", "off", 1);
    ::setenv("SNUGGLE_EFFECTS", "off", 1);
    dir.remember([] {
        write(keys::idleHints, true); // an earlier choice in the corner
        write(keys::effectsOn, true);
    });
    bootToMenu();
    EXPECT_FALSE(GrownUpSettings::idleHints());
    EXPECT_FALSE(GrownUpSettings::effects());
    enterCorner();
    tapTile("cornerHints");
    tapTile("cornerEffects");
    EXPECT_FALSE(GrownUpSettings::idleHints());
    EXPECT_FALSE(GrownUpSettings::effects());
    EXPECT_TRUE(read(keys::idleHints)) << "the stored choice is left alone";
}

} // namespace
