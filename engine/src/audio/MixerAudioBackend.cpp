/*
 * Plays music and effects through SDL_mixer as fully decoded chunks, with music on channel 0 and
 * effects on the channels above it. Channel volumes are lowered by the limiter's headroom, and
 * limitOutput, run on the audio thread after mixing, passes the sum through the limiter.
 * playEffect returns an id and records it in owners_ under the channel's index, which is how later
 * stop and query calls find the channel. A playing channel reads its chunk's memory, so it must be
 * halted before that chunk is freed.
 */
#include "audio/MixerAudioBackend.h"

#include "audio/AudioFileInfo.h"
#include "audio/PeakLimiter.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The music channel and 32 effects. A burst that needs more doubles the
// count (up to kMaxChannels) rather than dropping a sound.
constexpr int kInitialChannels = 33;
constexpr int kMaxChannels = 256;
// ~23 ms per mixing callback: short enough that a tap and its sound feel together.
constexpr int kCallbackFrames = 1024;
// A pitch of 1.0005 passes silently; 1.01 is reported.
constexpr float kPitchTolerance = 1e-3f;

bool gMixerOpen = false;

// Every channel plays the limiter's headroom down; the limiter raises the sum again.
int toMixVolume(float volume) {
    // The clamp matters below 0 too: Mix_Volume takes a negative volume as a query and would leave
    // the old one in place.
    return static_cast<int>(
        std::lround(std::clamp(volume, 0.0f, 1.0f) * PeakLimiter::kHeadroom * MIX_MAX_VOLUME));
}

// pan -1 keeps only the left side, +1 only the right; 0 leaves both at full.
Uint8 sideLevel(float towardOtherSide) {
    // At pan 0.5 the left side gets lround(127.5) = 128 and the right, called with -0.5, is capped
    // at 255.
    return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - towardOtherSide)));
}

std::string resolve(const std::string& path) {
    std::string file = FileSystem::instance().fullPathForFilename(path);
    if (file.empty())
        Log::format("audio", "missing sound file: %s", path.c_str());
    return file;
}

} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    if (gMixerOpen) {
        why = "the mixer is already open";
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend);
    // On failure the unique_ptr destroys the half-built backend, and the destructor undoes just
    // the steps whose flags were set.
    if (!backend->init(&why))
        return nullptr;
    return backend;
}

bool MixerAudioBackend::init(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    sdlAudio_ = true;
    const int decoders = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    mixInit_ = true;
    // A missing MP3 decoder fails the whole open, while a missing Ogg decoder is only noted in
    // shortcoming_.
    if ((decoders & MIX_INIT_MP3) == 0) {
        *error = std::string("no MP3 decoder: ") + Mix_GetError();
        return false;
    }
    if ((decoders & MIX_INIT_OGG) == 0) {
        shortcoming_ = std::string("no Ogg Vorbis decoder: ") + Mix_GetError();
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kCallbackFrames) != 0) {
        *error = Mix_GetError();
        return false;
    }
    deviceOpen_ = true;
    gMixerOpen = true;
    limiter_ = std::make_unique<PeakLimiter>(kFrequency, 1.0f / PeakLimiter::kHeadroom);
    limiterBuffer_.resize(2 * kCallbackFrames);
    // The limiter and its buffer must exist before this call, as the audio thread may enter the
    // hook at once.
    Mix_SetPostMix(&MixerAudioBackend::limitOutput, this);
    // Sized by the count SDL_mixer returned, not the one asked for, because channelCount() reports
    // this size. An entry of 0 means no effect owns the channel.
    owners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    // Mix_PlayChannel(-1, ...) never picks a reserved channel, so music keeps channel 0.
    Mix_ReserveChannels(1);
    Mix_Volume(kMusicChannel, toMixVolume(musicVolume_));
    return true;
}

MixerAudioBackend::~MixerAudioBackend() {
    if (deviceOpen_) {
        // The hook goes first so that no callback reaches a dying object. Then the channels are
        // halted, and only after that are their chunks freed, while the mixer is still open; left
        // to the member destructors, they would be freed after it closed.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        effects_.clear();
        music_.reset();
        Mix_CloseAudio();
        gMixerOpen = false;
    }
    if (mixInit_)
        Mix_Quit();
    if (sdlAudio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::ChunkPtr MixerAudioBackend::decodeMusic(const std::string& path) {
    const std::string file = resolve(path);
    if (file.empty())
        return nullptr;
    ChunkPtr chunk(Mix_LoadWAV(file.c_str()));
    if (!chunk) {
        Log::format("audio", "cannot decode %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // The probe only decides what is logged; the chunk is returned either way. A rate of 0 means
    // none was found, so it raises no rate warning.
    const AudioFileInfo info = AudioFileInfo::probeFile(file);
    if (info.format == AudioFileInfo::Format::Mp3 && !info.exactLength) {
        Log::format("audio", "%s has no LAME header: its loop will have a gap", path.c_str());
    } else if (info.sampleRate != 0 && info.sampleRate != kFrequency) {
        Log::format("audio", "%s is at %d Hz, not %d: its loop will click", path.c_str(),
                    info.sampleRate, kFrequency);
    }
    return chunk;
}

// On the audio thread, after SDL_mixer has summed the channels: the only place the
// limiter and its buffer are touched.
void MixerAudioBackend::limitOutput(void* self, Uint8* stream, int bytes) {
    auto& backend = *static_cast<MixerAudioBackend*>(self);
    auto* pcm = reinterpret_cast<Sint16*>(stream);
    // Counts both sides: 4096 bytes are 2048 samples, or 1024 frames for the limiter.
    const std::size_t samples = static_cast<std::size_t>(bytes) / sizeof(Sint16);
    std::vector<float>& buffer = backend.limiterBuffer_;
    // init sized the buffer for the requested callback length, so this allocates only if a longer
    // one arrives.
    if (buffer.size() < samples)
        buffer.resize(samples);
    for (std::size_t i = 0; i < samples; ++i)
        buffer[i] = static_cast<float>(pcm[i]) / 32768.0f;
    backend.limiter_->process(buffer.data(), samples / 2);
    // The upper bound is one step below 1.0, since 1.0 * 32768 does not fit a Sint16; -1.0 gives
    // -32768, which does.
    for (std::size_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<Sint16>(
            std::lround(std::clamp(buffer[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    if (backend.tap_)
        backend.tap_(backend.tapArg_, pcm, bytes);
}

void MixerAudioBackend::setOutputTap(OutputTap tap, void* arg) {
    // Mix_SetPostMix locks the device: with the hook off, no callback reads the tap.
    Mix_SetPostMix(nullptr, nullptr);
    // Function and argument change together while the hook is off, so no callback pairs a new tap
    // with an old argument.
    tap_ = tap;
    tapArg_ = arg;
    Mix_SetPostMix(&MixerAudioBackend::limitOutput, this);
}

void MixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    // The same piece is not decoded again, but it does restart from the beginning.
    if (path != musicPath_ || !music_) {
        // Must precede the assignment below, which frees the old chunk.
        Mix_HaltChannel(kMusicChannel);
        music_ = decodeMusic(path);
        // After a failed decode the path is cleared, and the next call tries again.
        musicPath_ = music_ ? path : std::string();
        if (!music_)
            return;
    }
    Mix_Volume(kMusicChannel, toMixVolume(musicVolume_));
    if (Mix_PlayChannel(kMusicChannel, music_.get(), loop ? -1 : 0) < 0) {
        Log::format("audio", "cannot play music %s: %s", path.c_str(), Mix_GetError());
    }
}

void MixerAudioBackend::stopBackgroundMusic() {
    // The decoded chunk stays in music_, so playing the same path again needs no decode.
    Mix_HaltChannel(kMusicChannel);
}

void MixerAudioBackend::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(kMusicChannel, toMixVolume(musicVolume_));
}

bool MixerAudioBackend::isMusicPlaying() const {
    // Mix_Playing counts a paused channel as playing, so this stays true during pause().
    return Mix_Playing(kMusicChannel) != 0;
}

Mix_Chunk* MixerAudioBackend::effectChunk(const std::string& path) {
    if (auto found = effects_.find(path); found != effects_.end())
        return found->second.get();
    const std::string file = resolve(path);
    // A missing file is not remembered: it may still arrive.
    if (file.empty())
        return nullptr;
    ChunkPtr chunk(Mix_LoadWAV(file.c_str()));
    if (!chunk)
        Log::format("audio", "cannot decode %s: %s", path.c_str(), Mix_GetError());
    // Entries are not removed before the destructor, so the pointer stays valid for a channel that
    // is still playing it.
    return effects_.emplace(path, std::move(chunk)).first->second.get();
}

// Returns the lowest idle channel above the music, growing the pool when all are busy, or -1 when
// it cannot grow. Paused effects count as busy and keep their channels.
int MixerAudioBackend::freeEffectChannel() {
    const int count = channelCount();
    for (int channel = kMusicChannel + 1; channel < count; ++channel) {
        if (Mix_Playing(channel) == 0)
            return channel;
    }
    if (count >= kMaxChannels)
        return -1;
    // The pool grows 33, 66, 132, 256, the last step capped from 264. The old count is the index
    // of the first new channel.
    const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    owners_.resize(static_cast<std::size_t>(grown), 0);
    return grown > count ? count : -1;
}

void MixerAudioBackend::warnPitchOnce(float pitch) {
    if (pitchWarned_ || std::fabs(pitch - 1.0f) <= kPitchTolerance)
        return;
    pitchWarned_ = true;
    Log::format("audio", "pitch %.2f is not supported: effects play at pitch 1.0",
                static_cast<double>(pitch));
}

unsigned MixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    warnPitchOnce(pitch);
    // Looked up before a channel is sought, so a missing or broken file never grows the pool.
    Mix_Chunk* chunk = effectChunk(path);
    if (!chunk)
        return 0;
    const int channel = freeEffectChannel();
    if (channel < 0) {
        Log::format("audio", "all %d channels busy: %s not played", channelCount(), path.c_str());
        return 0;
    }
    // Without the clamp a pan of 2 would give a left level of -255, which wraps to 1 as a Uint8.
    const float side = std::clamp(pan, -1.0f, 1.0f);
    // Volume and panning are set before the start, so the first mixed block already has them.
    Mix_Volume(channel, toMixVolume(gain));
    // Set on every start: the channel may still carry the last effect's panning.
    Mix_SetPanning(channel, sideLevel(side), sideLevel(-side));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::format("audio", "cannot play %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned id = nextId_++;
    // The unsigned counter wraps to 0 after its largest value, and 0 is also the mark of an
    // unowned channel in owners_.
    if (nextId_ == 0)
        nextId_ = 1; // 0 means "not played"
    owners_[static_cast<std::size_t>(channel)] = id;
    return id;
}

int MixerAudioBackend::channelOf(unsigned id) const {
    // Must be refused before the search, or 0 would match the first unowned channel.
    if (id == 0)
        return -1;
    // Skips the music entry, while the distance is still taken from begin(), so the result is the
    // channel number itself.
    const auto found = std::find(owners_.begin() + 1, owners_.end(), id);
    return found == owners_.end() ? -1 : static_cast<int>(found - owners_.begin());
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    // An effect that ended by itself leaves its id in owners_, so a match alone does not prove
    // that it still sounds.
    return channel > 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    // With the id cleared, a second stop with it finds no channel and does nothing.
    owners_[static_cast<std::size_t>(channel)] = 0;
}

void MixerAudioBackend::stopAllEffects() {
    // Halts channel by channel, because Mix_HaltChannel(-1) would silence the music as well.
    for (int channel = kMusicChannel + 1; channel < channelCount(); ++channel) {
        Mix_HaltChannel(channel);
        owners_[static_cast<std::size_t>(channel)] = 0;
    }
}

void MixerAudioBackend::preloadEffect(const std::string& path) {
    // Fills the cache that playEffect reads, so the first play needs no decode; a failure is
    // logged there.
    effectChunk(path);
}

// The music is a chunk on its own channel, so pausing every channel holds it too.
void MixerAudioBackend::pause() {
    Mix_Pause(-1);
}

void MixerAudioBackend::resume() {
    Mix_Resume(-1);
}

} // namespace engine
