// The sound button, the touch gate and the node effects, played through the harness.
#include "services/Music.h"

#include "GameTestSupport.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/settings/StoredSettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace snugglevale;
using engine::Vec2;

namespace {

// The button's place and the tap's target are the same constant, so the tests keep hitting the
// button if it moves.
constexpr Vec2 kButton{100, 100};

// A layer that holds its Music by value, as every scene does, with the sound button.
class SoundLayer : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init())
            return false;
        // The button is added once the base layer is ready. The tests reach it through soundItem
        // and soundMenu, so it must exist before boot returns.
        music.addSoundButton(kButton.x, kButton.y, this);
        return true;
    }
    Music music;
};

class MusicTest : public ::testing::Test {
protected:
    // Both values are stored before boot because the layer builds its Music during start-up, and
    // the first test expects the stored sound state to apply at once.
    void boot(bool soundOn, bool gateOpen) {
        dir.remember([&] {
            write(keys::soundState, soundOn);
            write(keys::touchState, gateOpen);
        });
        engine::HarnessOptions options;
        options.dataDir = dir.string();
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
    }
    void TearDown() override { harness.shutdown(); }
    // Valid only after boot, which creates the layer that owns this Music.
    Music& music() { return app.layer->music; }
    // The picture on the button's normal image is what tells the player whether sound is on.
    std::string face() { return music().soundItem()->normalImage()->picture(); }
    engine::RecordingAudioBackend& audio() { return *harness.recorder(); }

    engine::Harness harness;
    OneLayerApp<SoundLayer> app;
    TestDataDir dir{"music"};
};

} // namespace

TEST_F(MusicTest, StoredSoundOffSilencesANewScene) {
    boot(false, true);
    EXPECT_FALSE(music().isSoundOn());
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
    // Asking for music while sound is off does not start it. This differs from switching sound off
    // during a tune, where the next test finds the music still playing at volume 0.
    music().playbackGroundMusic("bg.mp3");
    EXPECT_FALSE(audio().musicPlaying());
    EXPECT_EQ(face(), "soundOff.png");
}

TEST_F(MusicTest, ToggleOffKeepsTheMusicRunningSilentlyAndOnAsksForItAgain) {
    boot(true, true);
    music().playbackGroundMusic("bg.mp3");
    ASSERT_TRUE(harness.tap(kButton));
    // Half a second outlasts the press animation, which is over by 0.45 s, so the button is at
    // rest before the next tap.
    harness.advance(0.5);
    EXPECT_FALSE(read(keys::soundState));
    EXPECT_TRUE(audio().musicPlaying());
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(face(), "soundOff.png");
    music().playEffect("sounds/selection.mp3", false); // effects ignore the button
    EXPECT_EQ(audio().effectsPlayed("sounds/selection.mp3").size(), 1u);

    ASSERT_TRUE(harness.tap(kButton));
    harness.advance(0.5);
    EXPECT_TRUE(read(keys::soundState));
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
    // The path and the loop flag show that the same tune is in place after the toggle, not just
    // that the volume came back.
    EXPECT_EQ(audio().musicPath(), "bg.mp3");
    EXPECT_TRUE(audio().musicLoops());
    EXPECT_EQ(face(), "soundOn.png");
}

// A tune of the scene's own lowers the music and brings it back; sound off stays
// silent through it, and the button turned on under the tune gives the lowered music.
TEST_F(MusicTest, DuckingLowersTheMusicUnderATuneAndSoundOffStaysSilent) {
    // The volume goes through full, ducked, 0, ducked and full again. Ducking and the sound switch
    // are separate states, and turning one back must not cancel the other.
    boot(true, true);
    music().playbackGroundMusic("bg.mp3");
    music().duckbackGroundMusic(true);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), Sound::kDuckedVolume);
    EXPECT_TRUE(audio().musicPlaying());
    ASSERT_TRUE(harness.tap(kButton)); // off under the tune: silent
    harness.advance(0.5);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
    ASSERT_TRUE(harness.tap(kButton)); // on again: still under the tune
    harness.advance(0.5);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), Sound::kDuckedVolume);
    music().duckbackGroundMusic(false);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);

    ASSERT_TRUE(harness.tap(kButton));
    harness.advance(0.5);
    // With sound off, ending the duck must not restore full volume: the last check still finds 0.
    music().duckbackGroundMusic(true);
    music().duckbackGroundMusic(false);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
}

TEST_F(MusicTest, ClosedGatePlaysThePressButChangesNothing) {
    boot(true, false);
    ASSERT_TRUE(harness.tap(kButton));
    // The button is near its smallest, 0.8, after 0.2 s and back at full size by 0.45 s, so the
    // press is played in full even though the toggle is refused.
    harness.advance(0.2);
    EXPECT_NEAR(music().soundItem()->scaleX(), 0.8f, 0.02f);
    harness.advance(0.25);
    EXPECT_FLOAT_EQ(music().soundItem()->scaleX(), 1.0f);
    EXPECT_TRUE(read(keys::soundState));
    EXPECT_EQ(face(), "soundOn.png");
    // The logged gate value shows that the tap reached the button's callback and was turned down
    // there, rather than missing the button.
    bool logged = false;
    for (const auto& line : harness.trace())
        logged |= line.find("is touch :: 0") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MusicTest, ButtonlessObjectsAndOtherSendersAreLeftAlone) {
    boot(true, true);
    // This Music never had addSoundButton called, so it has no menu or item. Showing, hiding and
    // the callback must all cope with that.
    Music plain;
    plain.showSoundBtn();
    plain.hideSoundBtn();
    plain.menuSoundCallback(music().soundItem()); // not its item
    // Here the button exists but the sender is the layer, so the callback has to compare the
    // sender with its own item before toggling.
    music().menuSoundCallback(app.layer);         // not a sound item
    // Waiting before the check gives a delayed toggle time to appear.
    harness.advance(0.5);
    EXPECT_TRUE(read(keys::soundState));
    music().hideSoundBtn();
    // Hiding must also disable the menu, so that an unseen button is both invisible and inactive.
    EXPECT_FALSE(music().soundMenu()->isVisible());
    EXPECT_FALSE(music().soundMenu()->isEnabled());
}

TEST_F(MusicTest, NodeEffectsEndEachCycleWhereTheyStarted) {
    boot(true, true);
    engine::Node* shaken = engine::Node::create();
    engine::Node* pulsed = engine::Node::create();
    // The start position is set before the shake begins, because the movement is measured from it:
    // up to 305 and back to 300.
    shaken->setPosition(200, 300);
    app.layer->addChild(shaken);
    app.layer->addChild(pulsed);
    // An offset of 5 at 0.3 s each way gives a 0.6 s cycle, with the peak at 0.3 s.
    music().shakeNode(shaken, 0, 5, 0.3f);
    music().scaleUpDown(pulsed, 0.3f, 1.1f, 1.0f);
    harness.advance(0.3);
    EXPECT_NEAR(shaken->position().y, 305.0f, 0.01f);
    for (int cycle = 0; cycle < 20; ++cycle) {
        // The first 0.3 s has already passed, so the first step completes that cycle and the later
        // ones add a whole 0.6 s. The checks fall at 0.6, 1.2 and so on to 12.0 s, where a small
        // error left by each cycle would have added up and shown.
        harness.advance(cycle == 0 ? 0.3 : 0.6);
        EXPECT_NEAR(shaken->position().y, 300.0f, 0.01f) << cycle;
    }
    // 12 s are ten whole 1.2 s pulse cycles: back at the second scale.
    EXPECT_NEAR(pulsed->scaleX(), 1.0f, 0.01f);
}
