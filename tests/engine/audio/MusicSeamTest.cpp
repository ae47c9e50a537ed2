// The background music loops without a gap: first in the PCM the backend
// decodes (the seam is the end of the chunk followed by its start), then in
// what the mixer really puts out, captured after mixing while the "disk"
// driver runs faster than real time.
//
// Every fixture is a 0.5 s, 440 Hz sine at half scale: 220 whole cycles, so
// a seamless loop is one unbroken tone, with no quiet run and no phase jump.

#include "audio/MixerAudioBackend.h"
#include "audio/PeakLimiter.h"
#include "engine/audio/AudioTestSupport.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {
namespace {

using test::audioFile;
using test::TraceCapture;

constexpr std::size_t kLoopFrames = 22050;
constexpr double kPeriodFrames = 44100.0 / 440.0;
// Well below one step of the tone near a zero crossing (~1000 at half scale).
constexpr int kQuiet = 64;
constexpr int kHalfScale = 16384;

// Left channel of interleaved stereo; the fixtures are mono, played on both sides.
std::vector<int> leftChannel(const Sint16* stereo, std::size_t frames) {
    std::vector<int> left(frames);
    for (std::size_t i = 0; i < frames; ++i)
        left[i] = stereo[2 * i];
    return left;
}

std::size_t longestQuietRun(const std::vector<int>& pcm) {
    std::size_t longest = 0, run = 0;
    for (int sample : pcm) {
        run = std::abs(sample) < kQuiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int largestStep(const std::vector<int>& pcm, std::size_t from, std::size_t to) {
    int largest = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
    return largest;
}

// Largest distance from the tone's period between two rising zero crossings
// (interpolated to a fraction of a frame); a dropped or added sample shows
// as a crossing out of place.
double worstCrossingError(const std::vector<int>& pcm, std::size_t* crossings) {
    std::optional<double> previous;
    double worst = 0.0;
    *crossings = 0;
    for (std::size_t i = 1; i < pcm.size(); ++i) {
        if (pcm[i - 1] >= 0 || pcm[i] < 0)
            continue;
        const double at = static_cast<double>(i - 1) + static_cast<double>(-pcm[i - 1]) /
                                                           static_cast<double>(pcm[i] - pcm[i - 1]);
        if (previous)
            worst = std::max(worst, std::abs(at - *previous - kPeriodFrames));
        previous = at;
        ++*crossings;
    }
    return worst;
}

class MusicSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useDummyAudioDriverUnlessSet();
        std::string why;
        mixer = MixerAudioBackend::open(&why);
        ASSERT_NE(mixer, nullptr) << why;
    }
    std::unique_ptr<MixerAudioBackend> mixer;
};

TEST_F(MusicSeamTest, DecodedMusicJoinsItsEndToItsStart) {
    struct Case {
        const char* file;
        bool seamless;
        const char* warning; // logged by the decode when the loop cannot be seamless
    };
    const Case cases[] = {
        {"loop.mp3", true, nullptr},
        {"loop.ogg", true, nullptr},
        // The two ways an MP3 asset breaks the loop, which the decode reports.
        {"loop-untagged.mp3", false, "no LAME header"},
        {"loop-32k.mp3", false, "32000 Hz"},
    };
    constexpr std::size_t kEdge = 2048;
    for (const Case& c : cases) {
        TraceCapture trace;
        const MixerAudioBackend::ChunkPtr chunk = MixerAudioBackend::decodeMusic(audioFile(c.file));
        ASSERT_NE(chunk, nullptr) << c.file;
        const std::size_t frames = chunk->alen / (2 * sizeof(Sint16));
        const std::vector<int> pcm =
            leftChannel(reinterpret_cast<const Sint16*>(chunk->abuf), frames);
        ASSERT_GT(frames, 2 * kEdge) << c.file;

        std::vector<int> seam(pcm.end() - kEdge, pcm.end());
        seam.insert(seam.end(), pcm.begin(), pcm.begin() + kEdge);
        const std::size_t quietRun = longestQuietRun(seam);
        const int jump = std::abs(seam[kEdge] - seam[kEdge - 1]);
        const int normalStep = largestStep(pcm, kEdge, frames - kEdge);
        std::size_t crossings = 0;
        const double phaseError = worstCrossingError(seam, &crossings);
        const bool seamless = frames == kLoopFrames && quietRun <= 2 &&
                              jump <= normalStep * 3 / 2 && phaseError < 1.0;

        if (c.seamless) {
            EXPECT_EQ(frames, kLoopFrames) << c.file;
            EXPECT_LE(quietRun, 2u) << c.file;
            EXPECT_LE(jump, normalStep * 3 / 2) << c.file;
            EXPECT_LT(phaseError, 1.0) << c.file;
            EXPECT_EQ(trace.logLines(), 0) << c.file;
        } else {
            EXPECT_FALSE(seamless) << c.file << ": " << frames << " frames, quiet run " << quietRun;
            EXPECT_EQ(trace.logLinesWith(c.warning), 1) << c.file;
        }
    }
}

// Collects the final mix of every callback (interleaved stereo, S16), as it leaves
// the limiter for the speaker.
class MixCapture {
public:
    explicit MixCapture(MixerAudioBackend& mixer) : mixer_(mixer) {
        mixer_.setOutputTap(&MixCapture::collect, this);
    }
    // The tap is changed with the post-mix hook off, so none runs after this.
    ~MixCapture() { mixer_.setOutputTap(nullptr, nullptr); }
    MixCapture(const MixCapture&) = delete;
    MixCapture& operator=(const MixCapture&) = delete;

    // Forgets what was mixed so far and collects the next `frames` frames.
    // The mixer locks the device while a call changes what plays, so every
    // callback after that call reflects it, once the limiter's look-ahead (what
    // was mixed before the call) has come out.
    std::vector<Sint16> next(std::size_t frames) {
        std::unique_lock lock(mutex_);
        samples_.clear();
        const std::size_t lookahead = 2 * PeakLimiter::kLookahead;
        wanted_ = 2 * frames + lookahead;
        // Generous: the disk driver mixes a second of sound in a few ms.
        const bool full = filled_.wait_for(lock, std::chrono::seconds(30),
                                           [&] { return samples_.size() >= wanted_; });
        EXPECT_TRUE(full) << "the mixer stopped producing sound";
        if (!full)
            return {};
        std::vector<Sint16> taken(samples_.begin() + static_cast<std::ptrdiff_t>(lookahead),
                                  samples_.end());
        samples_.clear();
        wanted_ = 0;
        return taken;
    }

private:
    static void collect(void* self, const Sint16* samples, int bytes) {
        auto* capture = static_cast<MixCapture*>(self);
        std::lock_guard lock(capture->mutex_);
        if (capture->samples_.size() >= capture->wanted_)
            return;
        capture->samples_.insert(capture->samples_.end(), samples,
                                 samples + static_cast<std::size_t>(bytes) / sizeof(Sint16));
        if (capture->samples_.size() >= capture->wanted_)
            capture->filled_.notify_one();
    }

    MixerAudioBackend& mixer_;
    std::mutex mutex_;
    std::condition_variable filled_;
    std::vector<Sint16> samples_;
    std::size_t wanted_ = 0;
};

// The "disk" driver writes the mix to a file (here nowhere) with no delay,
// so seconds of output are mixed in milliseconds, without a sound card.
class MixerOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
        std::string why;
        mixer = MixerAudioBackend::open(&why);
        ASSERT_NE(mixer, nullptr) << why;
        capture.emplace(*mixer);
    }
    void TearDown() override {
        capture.reset();
        mixer.reset();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }

    std::unique_ptr<MixerAudioBackend> mixer;
    std::optional<MixCapture> capture;
};

TEST_F(MixerOutputTest, LoopedMusicPlaysAsOneUnbrokenTone) {
    for (const char* file : {"loop.mp3", "loop.ogg"}) {
        mixer->playBackgroundMusic(audioFile(file), true);
        // Four loops: at least three seams wherever the capture starts.
        const std::vector<Sint16> mixed = capture->next(4 * kLoopFrames);
        mixer->stopBackgroundMusic();
        const std::vector<int> pcm = leftChannel(mixed.data(), mixed.size() / 2);

        std::size_t crossings = 0;
        const double phaseError = worstCrossingError(pcm, &crossings);
        EXPECT_LE(longestQuietRun(pcm), 2u) << file;
        EXPECT_LT(phaseError, 1.0) << file;
        EXPECT_GE(crossings, 4 * 220 - 1) << file;
    }
}

TEST_F(MixerOutputTest, PanAndGainShapeAnEffect) {
    struct Case {
        float pan, gain;
        int left, right; // expected peaks
    };
    const Case cases[] = {
        {-1.0f, 1.0f, kHalfScale, 0},
        {1.0f, 1.0f, 0, kHalfScale},
        {0.0f, 0.5f, kHalfScale / 2, kHalfScale / 2},
    };
    for (const Case& c : cases) {
        mixer->stopAllEffects();
        ASSERT_NE(mixer->playEffect(audioFile("loop.ogg"), true, 1.0f, c.pan, c.gain), 0u);
        const std::vector<Sint16> mixed = capture->next(8192);
        int left = 0, right = 0;
        for (std::size_t i = 0; i + 1 < mixed.size(); i += 2) {
            left = std::max(left, std::abs(int{mixed[i]}));
            right = std::max(right, std::abs(int{mixed[i + 1]}));
        }
        EXPECT_NEAR(left, c.left, kHalfScale / 10) << "pan " << c.pan << " gain " << c.gain;
        EXPECT_NEAR(right, c.right, kHalfScale / 10) << "pan " << c.pan << " gain " << c.gain;
    }
}

} // namespace
} // namespace engine
