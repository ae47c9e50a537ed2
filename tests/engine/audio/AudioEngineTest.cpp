/*
 * Drives the AudioEngine singleton with a recording backend in place of a sound device and checks
 * what each call leaves behind: trace lines on one side, backend records on the other. The engine,
 * the frame clock and the file system are shared by the whole process, so the fixture sets them up
 * anew before each test and shuts the engine down after it. The last test swaps the fixture's
 * backend for the ones initDefault picks.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/FrameClock.h"
#include "engine/files/FileSystem.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using test::TraceCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::instance().reset();
        FileSystem& files = FileSystem::instance();
        files.setAssetRoot(SNUGGLE_TEST_DATA_DIR);
        files.clearSearchPaths();
        files.addSearchPath("audio");
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The engine takes over ownership in the next line, so this raw pointer is only good while
        // that backend stays installed. The initDefault test therefore asks audio.recorder()
        // instead.
        recorder = backend.get();
        audio.setBackend(std::move(backend));
    }
    void TearDown() override { audio.shutdown(); }

    AudioEngine& audio = AudioEngine::instance();
    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioEngineTest, TracesEveryCallWithTheNameTheGamePassed) {
    TraceCapture trace;
    // One name found through a search path, one directly under the asset root.
    audio.playBackgroundMusic("loop.mp3");
    audio.setBackgroundMusicVolume(0.25f);
    // Half a second between the calls shows that each record takes its time from the frame clock:
    // the first two are stamped 0.000, the other four 0.500.
    FrameClock::instance().advance(0.5);
    const unsigned id = audio.playEffect("audio/loop.ogg", true);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    EXPECT_THAT(
        trace.lines(),
        ElementsAre(R"({"t":0.000,"kind":"music","path":"loop.mp3","loop":true})",
                    R"({"t":0.000,"kind":"music_volume","volume":0.2500})",
                    R"({"t":0.500,"kind":"effect","path":"audio/loop.ogg","loop":true,"id":1})",
                    R"({"t":0.500,"kind":"stop_effect","id":1})",
                    R"({"t":0.500,"kind":"stop_effects"})", R"({"t":0.500,"kind":"stop_music"})"));
    // The backend gets the same names, so headless tests can ask for them.
    EXPECT_THAT(recorder->effectsPlayed("audio/loop.ogg"), ElementsAre(0.5));
    EXPECT_EQ(recorder->count(AudioCall::PlayMusic), 1u);
    EXPECT_EQ(recorder->records().front().path, "loop.mp3");
}

TEST_F(AudioEngineTest, MissingFileLogsItsNameOnceAndPlaysNothing) {
    TraceCapture trace;
    // Id 0 means that nothing was started. The call is still traced, with that id, but never
    // reaches the backend.
    EXPECT_EQ(audio.playEffect("sounds/missing.mp3"), 0u);
    audio.playBackgroundMusic("missing-bg.mp3");

    // One line for each of the two names; the total also rules out extra lines that mention
    // neither.
    EXPECT_EQ(trace.logLines(), 2);
    EXPECT_EQ(trace.logLinesWith("sounds/missing.mp3"), 1);
    EXPECT_EQ(trace.logLinesWith("missing-bg.mp3"), 1);
    EXPECT_THAT(trace.lines(),
                ::testing::Contains(HasSubstr(
                    R"("kind":"effect","path":"sounds/missing.mp3","loop":false,"id":0)")));
    EXPECT_TRUE(recorder->records().empty());
    EXPECT_FALSE(recorder->musicPlaying());
}

TEST_F(AudioEngineTest, ClampsMusicVolume) {
    struct Case {
        float asked, kept;
    };
    // The range is 0 to 1: -0.5 is raised to 0, 1.5 is cut to 1 and 0.3 passes as it is. The
    // backend must be handed the kept value, not the asked one.
    for (const Case c : {Case{-0.5f, 0.0f}, Case{1.5f, 1.0f}, Case{0.3f, 0.3f}}) {
        audio.setBackgroundMusicVolume(c.asked);
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(recorder->records().back().volume, c.kept) << c.asked;
    }
}

TEST_F(AudioEngineTest, InitDefaultPicksTheMixerOrSaysOnceWhyNot) {
    test::useDummyAudioDriverUnlessSet();
    {
        TraceCapture trace;
        audio.initDefault(false);
        // A null recorder() shows that the engine chose the mixer, since only the recording
        // backend is reachable this way.
        EXPECT_EQ(audio.recorder(), nullptr) << "the dummy driver should open";
        EXPECT_NE(audio.playEffect("loop.mp3"), 0u);
        EXPECT_EQ(trace.logLines(), 0);
    }
    {
        TraceCapture trace;
        // The driver still works here, so it is the argument alone that brings the recorder, and
        // the log has to say so.
        audio.initDefault(true);
        EXPECT_NE(audio.recorder(), nullptr);
        EXPECT_EQ(trace.logLines(), 1);
        EXPECT_EQ(trace.logLinesWith("silent recorder"), 1);
    }
    {
        TraceCapture trace;
        // Override priority is needed because SDL otherwise lets the SDL_AUDIODRIVER environment
        // variable, set at the top of this test, win over a hint.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
        audio.initDefault(false);
        // The device opens on its own thread: the hint holds until the first call waits for it.
        EXPECT_NE(audio.recorder(), nullptr);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        EXPECT_EQ(trace.logLines(), 1);
        EXPECT_EQ(trace.logLinesWith("no sound device"), 1);
        // The recorder still answers every call.
        EXPECT_EQ(audio.playEffect("loop.mp3"), 1u);
    }
}

} // namespace
} // namespace engine
