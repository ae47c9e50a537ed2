#pragma once

#include "engine/audio/RecordingAudioBackend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a run would have sounded like: the calls the silent recorder kept, played
// again offline through the same decoding and the same rules as the SDL_mixer
// device (44100 Hz stereo; the music on its own channel at its volume, restarted by
// every play; each effect at its gain and pan until it ends, is stopped, or all are
// stopped), then through the device's peak limiter. The channels are summed in
// floating point, as the device's headroom keeps them whole.
//
// Decoding needs SDL_mixer open: when it is not (a headless run holds the recorder),
// the mixdown opens it on SDL's current audio driver (tests run with "dummy") and
// closes it again. Not for use while a MixerAudioBackend is open.
class Mixdown {
public:
    static constexpr int kFrequency = 44100;

    // The loudest moment of the mix, as a true peak: between the samples too, from
    // the mix oversampled four times (the way a meter reads dBTP).
    struct Peak {
        double dbtp = -200.0; // relative to full scale
        double seconds = 0.0; // when it happens
    };

    // Reads the records up to `endSeconds` and decodes every file they name (looked
    // up through FileSystem). Null, with the reason in `error`, when SDL_mixer cannot
    // open or a file cannot be decoded.
    static std::unique_ptr<Mixdown> make(const std::vector<AudioRecord>& records, double endSeconds,
                                         std::string* error = nullptr);
    ~Mixdown();
    Mixdown(const Mixdown&) = delete;
    Mixdown& operator=(const Mixdown&) = delete;

    std::int64_t frames() const { return frames_; }
    // The loudest moment of what the speaker gets, after the limiter.
    Peak truePeak() const;

private:
    struct Sound;
    struct Voice;
    Mixdown() = default;
    bool decode(const std::vector<AudioRecord>& records, std::string* error);
    void schedule(const std::vector<AudioRecord>& records);
    const Sound* sound(const std::string& path) const;
    // Interleaved left/right samples of frames [first, first + count) before the limiter,
    // 1.0 = full scale; silence outside the mix.
    void render(std::int64_t first, std::size_t count, float* stereo) const;

    std::vector<std::unique_ptr<Sound>> sounds_;
    std::vector<Voice> voices_;
    std::int64_t frames_ = 0;
};

} // namespace engine
