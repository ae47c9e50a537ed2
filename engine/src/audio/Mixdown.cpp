#include "engine/audio/Mixdown.h"

#include "audio/PeakLimiter.h"
#include "engine/files/FileSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr int kMixMaxVolume = MIX_MAX_VOLUME;

// The true-peak reading: four times oversampled by a windowed sinc that reaches
// kTaps samples to each side.
constexpr int kOversampling = 4;
constexpr int kTaps = 12;
constexpr std::int64_t kBlock = Mixdown::kFrequency;
// Between two samples a band-limited signal rises at most a few dB above them, well
// under 6: only where a sample comes within 6 dB of the loudest point found so far is
// the space around it read more closely.
constexpr float kCloserLook = 0.5f;

std::int64_t frameAt(double seconds) {
    return std::llround(seconds * Mixdown::kFrequency);
}

// The device's own rounding of a 0..1 volume to SDL_mixer's 0..128 steps, taken with the
// limiter's headroom and raised again by it.
float mixVolume(float volume) {
    const float steps =
        std::round(std::clamp(volume, 0.0f, 1.0f) * PeakLimiter::kHeadroom * kMixMaxVolume);
    return steps / kMixMaxVolume / PeakLimiter::kHeadroom;
}

// The device's pan: -1 keeps only the left side, +1 only the right, in 255 steps.
float sideLevel(float towardOtherSide) {
    return static_cast<float>(std::lround(255.0f * std::min(1.0f, 1.0f - towardOtherSide))) /
           255.0f;
}

// SDL_mixer opened for decoding, when nothing else has it open.
class MixerForDecoding {
public:
    bool open(std::string* error) {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0)
            return check(frequency, format, channels, error);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *error = SDL_GetError();
            return false;
        }
        sdl_ = true;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        mix_ = true;
        if (Mix_OpenAudio(Mixdown::kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
            *error = Mix_GetError();
            return false;
        }
        opened_ = true;
        Mix_QuerySpec(&frequency, &format, &channels);
        return check(frequency, format, channels, error);
    }
    ~MixerForDecoding() {
        if (opened_)
            Mix_CloseAudio();
        if (mix_)
            Mix_Quit();
        if (sdl_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    static bool check(int frequency, Uint16 format, int channels, std::string* error) {
        if (frequency == Mixdown::kFrequency && format == AUDIO_S16SYS && channels == 2)
            return true;
        *error = "SDL_mixer is open at another format than 44100 Hz, 16-bit stereo";
        return false;
    }
    bool sdl_ = false;
    bool mix_ = false;
    bool opened_ = false;
};

struct Kernel {
    // taps[phase][k]: the weight of sample i + k - kTaps + 1 for the point phase/4 past i.
    float taps[kOversampling][2 * kTaps]{};
    Kernel() {
        for (int phase = 1; phase < kOversampling; ++phase) {
            const double at = static_cast<double>(phase) / kOversampling;
            for (int k = 0; k < 2 * kTaps; ++k) {
                const double x = (k - kTaps + 1) - at;
                const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
                const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / (kTaps + 1));
                taps[phase][k] = static_cast<float>(sinc * window);
            }
        }
    }
};

} // namespace

struct Mixdown::Sound {
    std::string path;
    std::vector<float> stereo; // interleaved, 1.0 = full scale
    std::int64_t frames() const { return static_cast<std::int64_t>(stereo.size() / 2); }
};

struct Mixdown::Voice {
    const Sound* sound = nullptr;
    std::int64_t start = 0;
    std::int64_t end = kNever; // the first frame it no longer sounds
    std::int64_t offset = 0;   // the sound's frame at `start`
    bool loop = false;
    bool music = false;
    unsigned id = 0;
    float left = 1.0f;
    float right = 1.0f;
};

Mixdown::~Mixdown() = default;

std::unique_ptr<Mixdown> Mixdown::make(const std::vector<AudioRecord>& records, double endSeconds,
                                       std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    std::vector<AudioRecord> until;
    for (const AudioRecord& record : records)
        if (record.time <= endSeconds)
            until.push_back(record);
    std::unique_ptr<Mixdown> mix(new Mixdown);
    mix->frames_ = frameAt(endSeconds);
    MixerForDecoding mixer;
    if (!mixer.open(&why) || !mix->decode(until, &why))
        return nullptr;
    mix->schedule(until);
    return mix;
}

bool Mixdown::decode(const std::vector<AudioRecord>& records, std::string* error) {
    for (const AudioRecord& record : records) {
        if ((record.kind != AudioCall::PlayMusic && record.kind != AudioCall::PlayEffect) ||
            sound(record.path))
            continue;
        const std::string file = FileSystem::instance().fullPathForFilename(record.path);
        Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
        if (!chunk) {
            *error = "cannot decode " + record.path;
            return false;
        }
        auto decoded = std::make_unique<Sound>();
        decoded->path = record.path;
        const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
        decoded->stereo.resize(chunk->alen / sizeof(Sint16));
        for (std::size_t i = 0; i < decoded->stereo.size(); ++i)
            decoded->stereo[i] = static_cast<float>(pcm[i]) / 32768.0f;
        Mix_FreeChunk(chunk);
        sounds_.push_back(std::move(decoded));
    }
    return true;
}

const Mixdown::Sound* Mixdown::sound(const std::string& path) const {
    for (const auto& s : sounds_)
        if (s->path == path)
            return s.get();
    return nullptr;
}

// The device's rules, call by call: one music channel, effects until they end.
void Mixdown::schedule(const std::vector<AudioRecord>& records) {
    float musicVolume = 1.0f;
    Voice* music = nullptr;
    auto endMusic = [&](std::int64_t at) {
        if (music && music->end > at)
            music->end = at;
        music = nullptr;
    };
    // A music voice is cut where its volume changes and goes on as a new one.
    voices_.reserve(records.size());
    for (const AudioRecord& record : records) {
        const std::int64_t now = frameAt(record.time);
        switch (record.kind) {
        case AudioCall::PlayMusic: {
            endMusic(now);
            const float level = mixVolume(musicVolume);
            voices_.push_back({.sound = sound(record.path),
                               .start = now,
                               .loop = record.loop,
                               .music = true,
                               .left = level,
                               .right = level});
            music = &voices_.back();
            break;
        }
        case AudioCall::StopMusic:
            endMusic(now);
            break;
        case AudioCall::MusicVolume:
            musicVolume = record.volume;
            if (music) {
                Voice rest = *music;
                endMusic(now);
                rest.offset += now - rest.start;
                rest.start = now;
                rest.left = rest.right = mixVolume(musicVolume);
                voices_.push_back(rest);
                music = &voices_.back();
            }
            break;
        case AudioCall::PlayEffect: {
            const float gain = mixVolume(record.volume);
            const float side = std::clamp(record.pan, -1.0f, 1.0f);
            // A reserve keeps `music` valid: no push_back reallocates.
            voices_.push_back({.sound = sound(record.path),
                               .start = now,
                               .loop = record.loop,
                               .id = record.id,
                               .left = gain * sideLevel(side),
                               .right = gain * sideLevel(-side)});
            break;
        }
        case AudioCall::StopEffect:
            for (Voice& voice : voices_)
                if (!voice.music && voice.id == record.id && voice.end > now)
                    voice.end = now;
            break;
        case AudioCall::StopAll:
            for (Voice& voice : voices_)
                if (!voice.music && voice.end > now)
                    voice.end = now;
            break;
        case AudioCall::Preload:
        case AudioCall::Pause: // the clock stands still in the background
        case AudioCall::Resume:
            break;
        }
    }
    for (Voice& voice : voices_)
        if (!voice.loop)
            voice.end = std::min(voice.end, voice.start + voice.sound->frames() - voice.offset);
}

void Mixdown::render(std::int64_t first, std::size_t count, float* stereo) const {
    std::fill(stereo, stereo + 2 * count, 0.0f);
    const std::int64_t last = first + static_cast<std::int64_t>(count);
    for (const Voice& voice : voices_) {
        const std::int64_t from = std::max({first, voice.start, std::int64_t{0}});
        const std::int64_t to = std::min({last, voice.end, frames_});
        const std::int64_t length = voice.sound->frames();
        if (from >= to || length == 0)
            continue;
        const float* pcm = voice.sound->stereo.data();
        std::int64_t at = (voice.offset + from - voice.start) % length;
        for (std::int64_t frame = from; frame < to; ++frame) {
            float* out = stereo + 2 * (frame - first);
            out[0] += pcm[2 * at] * voice.left;
            out[1] += pcm[2 * at + 1] * voice.right;
            if (++at == length)
                at = 0;
        }
    }
}

Mixdown::Peak Mixdown::truePeak() const {
    static const Kernel kernel;
    PeakLimiter limiter(kFrequency);
    Peak peak;
    float loudest = 0.0f;
    // The limited mix, block by block, behind kTaps frames of the block before, so the
    // space between two samples is read with kTaps samples on each side. The limiter
    // delays by its look-ahead: the mix is rendered that much longer.
    const std::int64_t total = frames_ + PeakLimiter::kLookahead;
    const std::int64_t keep = 2 * kTaps;
    std::vector<float> window(2 * (keep + kBlock), 0.0f);
    std::int64_t windowFirst = -keep; // the frame window[0] holds
    for (std::int64_t first = 0; first < total + kTaps; first += kBlock) {
        const std::int64_t count = std::min(kBlock, total + kTaps - first);
        float* block = window.data() + 2 * keep;
        render(first, static_cast<std::size_t>(count), block);
        limiter.process(block, static_cast<std::size_t>(count));
        auto at = [&](std::int64_t frame, int side) {
            return window[static_cast<std::size_t>(2 * (frame - windowFirst) + side)];
        };
        // Frames whose neighbourhood is all in the window now.
        const std::int64_t from = std::max<std::int64_t>(windowFirst + kTaps - 1, 0);
        const std::int64_t to = first + count - kTaps;
        for (int side = 0; side < 2; ++side) {
            for (std::int64_t i = from; i < to; ++i) {
                const float here = std::fabs(at(i, side));
                if (here > loudest) {
                    loudest = here;
                    peak.seconds = static_cast<double>(i - PeakLimiter::kLookahead) / kFrequency;
                }
                if (std::max(here, std::fabs(at(i + 1, side))) < kCloserLook * loudest)
                    continue;
                for (int phase = 1; phase < kOversampling; ++phase) {
                    float between = 0.0f;
                    for (int k = 0; k < 2 * kTaps; ++k)
                        between += kernel.taps[phase][k] * at(i + k - kTaps + 1, side);
                    if (std::fabs(between) > loudest) {
                        loudest = std::fabs(between);
                        peak.seconds =
                            static_cast<double>(i - PeakLimiter::kLookahead) / kFrequency;
                    }
                }
            }
        }
        // Keep the last `keep` frames for the next block's first reads.
        const auto unused = static_cast<std::ptrdiff_t>(2 * (kBlock - count));
        const auto kept = static_cast<std::ptrdiff_t>(2 * keep);
        std::copy(window.end() - kept - unused, window.end() - unused, window.begin());
        windowFirst = first + count - keep;
    }
    if (loudest > 0.0f)
        peak.dbtp = 20.0 * std::log10(loudest);
    return peak;
}

} // namespace engine
