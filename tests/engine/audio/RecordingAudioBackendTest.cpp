/*
 * Checks the backend that plays nothing and instead keeps a list of the calls it receives, each
 * stamped with the frame clock, along with the music and looping effects that would be sounding.
 * The clock is shared, so it is reset before each test; the recorder is a fixture member, so each
 * test starts with an empty list and ids from 1.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/base/FrameClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override { FrameClock::instance().reset(); }
    RecordingAudioBackend recorder;
};

TEST_F(RecordingAudioBackendTest, StampsEffectsWithTheFrameClockAndCountsIdsFromOne) {
    FrameClock& clock = FrameClock::instance();
    EXPECT_EQ(recorder.playEffect("sounds/selection.mp3", false, 1.0f, 0.0f, 1.0f), 1u);
    clock.advance(1.5);
    EXPECT_EQ(recorder.playEffect("sounds/completion.mp3", true, 1.0f, -0.5f, 0.25f), 2u);
    // The third effect lands at 1.5 + 0.25 = 1.75. These steps are exact in binary, so the times
    // below can be compared for plain equality.
    clock.advance(0.25);
    EXPECT_EQ(recorder.playEffect("sounds/selection.mp3", false, 1.0f, 0.0f, 1.0f), 3u);

    EXPECT_THAT(recorder.effectsPlayed("sounds/selection.mp3"), ElementsAre(0.0, 1.75));
    // A name that was never played gives an empty list, not an error.
    EXPECT_THAT(recorder.effectsPlayed("sounds/missing.mp3"), IsEmpty());
    ASSERT_EQ(recorder.records().size(), 3u);
    const AudioRecord& second = recorder.records()[1];
    EXPECT_EQ(second.kind, AudioCall::PlayEffect);
    EXPECT_DOUBLE_EQ(second.time, 1.5);
    EXPECT_EQ(second.path, "sounds/completion.mp3");
    EXPECT_TRUE(second.loop);
    EXPECT_EQ(second.id, 2u);
    // The record keeps the last argument of playEffect, the gain, in the same `volume` field that
    // music volume uses.
    EXPECT_FLOAT_EQ(second.volume, 0.25f);
    EXPECT_FLOAT_EQ(second.pan, -0.5f);
}

TEST_F(RecordingAudioBackendTest, TracksMusicPathLoopAndVolume) {
    EXPECT_FALSE(recorder.musicPlaying());
    // Full volume is the state before any call sets it.
    EXPECT_FLOAT_EQ(recorder.backgroundMusicVolume(), 1.0f);

    recorder.playBackgroundMusic("bg.mp3", true);
    FrameClock::instance().advance(2.0);
    // Volume 0 silences the music but leaves it running.
    recorder.setBackgroundMusicVolume(0.0f);
    EXPECT_EQ(recorder.musicPath(), "bg.mp3");
    EXPECT_TRUE(recorder.musicLoops());
    EXPECT_TRUE(recorder.musicPlaying());
    EXPECT_FLOAT_EQ(recorder.backgroundMusicVolume(), 0.0f);
    // The music began at 0.0 and the clock then moved by 2.0, so this stamp belongs to the volume
    // call alone.
    EXPECT_THAT(recorder.callTimes(AudioCall::MusicVolume), ElementsAre(2.0));

    recorder.stopBackgroundMusic();
    EXPECT_FALSE(recorder.musicPlaying());
    // Stopping adds a record and leaves the earlier ones, so the start can still be counted
    // afterwards.
    EXPECT_EQ(recorder.count(AudioCall::PlayMusic), 1u);
    EXPECT_EQ(recorder.count(AudioCall::StopMusic), 1u);
}

TEST_F(RecordingAudioBackendTest, LoopingEffectsLastUntilStopped) {
    const unsigned brushing = recorder.playEffect("sounds/brush.mp3", true, 1, 0, 1);
    // This effect does not loop, so it never shows up in loopingEffects, yet it uses up id 2 and
    // `water` gets 3.
    recorder.playEffect("sounds/selection.mp3", false, 1, 0, 1);
    const unsigned water = recorder.playEffect("sounds/water.mp3", true, 1, 0, 1);
    // ElementsAre also checks the order, here the one in which the loops were started.
    EXPECT_THAT(recorder.loopingEffects(), ElementsAre(brushing, water));

    recorder.stopEffect(brushing);
    recorder.stopEffect(999); // unknown ids are recorded and change nothing
    EXPECT_THAT(recorder.loopingEffects(), ElementsAre(water));
    EXPECT_EQ(recorder.records().back().id, 999u);

    recorder.stopAllEffects();
    EXPECT_THAT(recorder.loopingEffects(), IsEmpty());
    EXPECT_EQ(recorder.count(AudioCall::StopAll), 1u);

    // Clearing the records keeps the id counter: ids are never reused.
    recorder.clearRecords();
    // Ids 1 to 3 went to the brush, selection and water sounds, so the next is 4, although it is
    // the only record in the emptied list.
    EXPECT_EQ(recorder.playEffect("sounds/selection.mp3", false, 1, 0, 1), 4u);
    EXPECT_EQ(recorder.records().size(), 1u);
}

} // namespace
} // namespace engine
