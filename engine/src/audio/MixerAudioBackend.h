#pragma once

#include "engine/audio/AudioBackend.h"

#include <SDL_mixer.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class PeakLimiter;

// The real sound device, on SDL_mixer: 44100 Hz stereo, MP3 and Ogg Vorbis.
// SDL_mixer's state is global, so at most one of these is open at a time.
//
// Music is decoded whole into a chunk and looped on a reserved channel
// instead of streamed with Mix_PlayMusic. A channel loop restarts the chunk
// inside the same mixing callback, so the seam is sample-exact by
// construction and does not depend on how a decoder seeks back to the start;
// nothing is decoded on the audio thread while the child plays; and the PCM
// that loops is the PCM a test can inspect. The cost is memory (a minute of
// music is about 10 MB) and one decode when a new piece starts.
// Neither way can mend a bad file, so music must be MP3 with its LAME header
// (encoder delay and padding; mpg123 trims by it) or Ogg, at 44100 Hz.
// Without the header ~2100 frames (~50 ms) of codec delay and padding play at
// every seam; a file at another rate loses its last ~700 frames when decoded
// into a chunk. decodeMusic logs both cases.
class MixerAudioBackend : public AudioBackend {
public:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    static constexpr int kFrequency = 44100;
    static constexpr int kMusicChannel = 0;

    // Opens the default output device; null, with the reason in `error`, when
    // it cannot (no device, no MP3 decoder, another mixer already open).
    static std::unique_ptr<MixerAudioBackend> open(std::string* error);
    // What the device opened without (a decoder), for the caller to log: open() may
    // run off the main thread, where nothing is logged.
    const std::string& shortcoming() const { return shortcoming_; }
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void pause() override;
    void resume() override;

    // True while the effect with this id is still sounding on its channel.
    bool isEffectPlaying(unsigned id) const;
    bool isMusicPlaying() const;
    int channelCount() const { return static_cast<int>(owners_.size()); }

    // The decode used for music (a file path); logs the file when its loop
    // cannot be seamless. Null when the file does not decode.
    static ChunkPtr decodeMusic(const std::string& file);

private:
    std::string shortcoming_;
    MixerAudioBackend() = default;
    bool init(std::string* error);
    Mix_Chunk* effectChunk(const std::string& path);
    int freeEffectChannel();
    int channelOf(unsigned id) const;
    void warnPitchOnce(float pitch);
    static void limitOutput(void* self, Uint8* stream, int bytes);

public:
    // Hands every mixed and limited callback's samples (interleaved S16) to `tap`, on
    // the audio thread; null stops it. For tests that listen to the real output.
    using OutputTap = void (*)(void* arg, const Sint16* samples, int bytes);
    void setOutputTap(OutputTap tap, void* arg);

private:
    bool sdlAudio_ = false;
    bool mixInit_ = false;
    bool deviceOpen_ = false;

    std::string musicPath_;
    ChunkPtr music_;
    float musicVolume_ = 1.0f;

    // Decoded effects by asset name; null for a file that failed, so a broken
    // asset is reported once and not decoded again at every play.
    std::unordered_map<std::string, ChunkPtr> effects_;
    // The id of the effect last started on each channel. Ids are never
    // reused, so an old id no longer matches once its channel plays another.
    std::vector<unsigned> owners_;
    unsigned nextId_ = 1;
    bool pitchWarned_ = false;
    // The mix's last stage (PeakLimiter.h), run by SDL_mixer's post-mix hook.
    std::unique_ptr<PeakLimiter> limiter_;
    std::vector<float> limiterBuffer_;
    OutputTap tap_ = nullptr;
    void* tapArg_ = nullptr;
};

} // namespace engine
