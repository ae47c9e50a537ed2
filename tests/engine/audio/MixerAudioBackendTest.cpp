/*
 * Runs the SDL_mixer backend on real sound files and checks the ids it gives to effects, how music
 * and effects share the channels, pausing, and what is logged. SetUp opens a new mixer for each
 * test and the fixture's destructor releases it, which must happen before the next test because a
 * second open fails while one is alive.
 */
#include "audio/MixerAudioBackend.h"

#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace engine {
namespace {

using test::audioFile;
using test::TraceCapture;

// Under the dummy driver the mixer runs without hardware. Effects here loop,
// so "still playing" never depends on how fast the test runs.
class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useDummyAudioDriverUnlessSet();
        std::string why;
        mixer = MixerAudioBackend::open(&why);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `mixer`
        // without checking it for null.
        ASSERT_NE(mixer, nullptr) << why;
    }

    // Starts an endless effect, centred and at full gain, and returns its id, or 0 if the file
    // cannot be played.
    unsigned loop(const char* file, float pitch = 1.0f) {
        return mixer->playEffect(audioFile(file), true, pitch, 0.0f, 1.0f);
    }

    std::unique_ptr<MixerAudioBackend> mixer;
};

TEST_F(MixerAudioBackendTest, PlaysMp3AndOggAsEffectsAndAsMusic) {
    for (const char* file : {"loop.mp3", "loop.ogg"}) {
        const unsigned id = loop(file);
        EXPECT_NE(id, 0u) << file;
        EXPECT_TRUE(mixer->isEffectPlaying(id)) << file;

        mixer->playBackgroundMusic(audioFile(file), true);
        EXPECT_TRUE(mixer->isMusicPlaying()) << file;
        mixer->stopBackgroundMusic();
        // The effect started above is still looping, so this also shows that the music's state is
        // kept apart from the effects'.
        EXPECT_FALSE(mixer->isMusicPlaying()) << file;
    }
}

// In the background the music and the effects hold, and go on where they were.
TEST_F(MixerAudioBackendTest, PauseHoldsTheMusicAndEveryEffectUntilResume) {
    mixer->playBackgroundMusic(audioFile("loop.ogg"), true);
    const unsigned effect = loop("loop.mp3");
    mixer->pause();
    // With -1 SDL_mixer returns the number of paused channels: one for the music and one for the
    // effect, as the music plays on a mixer channel too.
    EXPECT_EQ(Mix_Paused(-1), 2);
    EXPECT_EQ(Mix_Paused(MixerAudioBackend::kMusicChannel), 1);
    mixer->resume();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(mixer->isMusicPlaying());
    EXPECT_TRUE(mixer->isEffectPlaying(effect));
}

TEST_F(MixerAudioBackendTest, UnplayableFilesGiveIdZeroAndOneLogLine) {
    for (const char* file : {"no-such-file.mp3", "not-audio.mp3"}) {
        TraceCapture trace;
        EXPECT_EQ(loop(file), 0u) << file;
        EXPECT_EQ(loop(file), 0u) << file;
        // A file that fails to decode is remembered, so it is reported once.
        const int expected = std::string(file) == "not-audio.mp3" ? 1 : 2;
        // The missing file is reported by both calls, giving 2 lines.
        EXPECT_EQ(trace.logLinesWith(file), expected) << file;
    }
}

TEST_F(MixerAudioBackendTest, ABurstOfFortyEffectsAllGetChannels) {
    // The music starts first so that the burst has to find channels without taking the music's.
    mixer->playBackgroundMusic(audioFile("loop.ogg"), true);
    std::set<unsigned> ids;
    for (int i = 0; i < 40; ++i) {
        const unsigned id = loop(i % 2 ? "loop.mp3" : "loop.ogg");
        ASSERT_NE(id, 0u) << "effect " << i;
        ids.insert(id);
    }
    // A set drops duplicates, so 40 entries mean that no id was given twice.
    EXPECT_EQ(ids.size(), 40u);
    // The music needs a channel besides the 40 effects, so at least 41 must exist.
    EXPECT_GT(mixer->channelCount(), 40);
    for (unsigned id : ids)
        EXPECT_TRUE(mixer->isEffectPlaying(id)) << id;

    mixer->stopAllEffects();
    for (unsigned id : ids)
        EXPECT_FALSE(mixer->isEffectPlaying(id)) << id;
    EXPECT_TRUE(mixer->isMusicPlaying()) << "stopping effects must leave the music";
}

TEST_F(MixerAudioBackendTest, AStaleIdNeverStopsANewerSound) {
    const unsigned first = loop("loop.mp3");
    const unsigned second = loop("loop.mp3");
    const unsigned third = loop("loop.mp3");
    mixer->stopEffect(second);
    EXPECT_FALSE(mixer->isEffectPlaying(second));
    // The lowest free channel is the one `second` had: the new sound takes it.
    const unsigned fourth = loop("loop.ogg");

    // `fourth` now plays on the channel that `second` had. If an id named just the channel, this
    // call would silence the wrong sound.
    mixer->stopEffect(second);
    // 0 is what a failed playEffect returns, so callers may pass it on and nothing must stop.
    mixer->stopEffect(0);
    for (unsigned id : {first, third, fourth})
        EXPECT_TRUE(mixer->isEffectPlaying(id)) << id;
    EXPECT_NE(fourth, second);
}

TEST_F(MixerAudioBackendTest, WarnsOnceAboutPitch) {
    TraceCapture trace;
    // Two changed pitches share a single warning, and a pitch other than 1 does not keep the sound
    // from starting.
    EXPECT_NE(loop("loop.mp3", 1.5f), 0u);
    EXPECT_NE(loop("loop.mp3", 0.5f), 0u);
    EXPECT_NE(loop("loop.mp3", 1.0f), 0u);
    EXPECT_EQ(trace.logLinesWith("pitch"), 1);
}

TEST_F(MixerAudioBackendTest, OnlyOneMixerOpensAtATime) {
    std::string why;
    EXPECT_EQ(MixerAudioBackend::open(&why), nullptr);
    EXPECT_EQ(why, "the mixer is already open");
    // Destroying the fixture's mixer is what lets the next open succeed; TearDown needs nothing
    // more, as the pointer is then empty.
    mixer.reset();
    EXPECT_NE(MixerAudioBackend::open(&why), nullptr) << why;
}

} // namespace
} // namespace engine
