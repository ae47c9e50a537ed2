#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioCall {
    PlayMusic,
    StopMusic,
    MusicVolume,
    PlayEffect,
    StopEffect,
    StopAll,
    Preload,
    Pause,
    Resume
};

// One call the game made, stamped with the simulated time.
struct AudioRecord {
    double time = 0.0;
    AudioCall kind = AudioCall::PlayMusic;
    std::string path;
    bool loop = false;
    // Music volume for MusicVolume, gain for PlayEffect.
    float volume = 0.0f;
    // The id handed out by PlayEffect, or the one asked for by StopEffect.
    unsigned id = 0;
    float pitch = 1.0f;
    float pan = 0.0f;
};

// The silent backend: plays nothing and remembers every call with the time
// from FrameClock, for headless runs and tests. It knows no sound lengths, so
// a one-shot effect is "played at t" and never "ended".
class RecordingAudioBackend : public AudioBackend {
public:
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }
    // Ids count up from 1 and are never reused.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void pause() override;
    void resume() override;

    const std::vector<AudioRecord>& records() const { return records_; }
    // Forgets the records; the music state and the id counter stay.
    void clearRecords() { records_.clear(); }
    // Times at which `path` was started as an effect, in order.
    std::vector<double> effectsPlayed(std::string_view path) const;
    // Times of every call of one kind, in order.
    std::vector<double> callTimes(AudioCall kind) const;
    std::size_t count(AudioCall kind) const;

    // The music last asked for; empty after stopBackgroundMusic.
    const std::string& musicPath() const { return musicPath_; }
    bool musicPlaying() const { return !musicPath_.empty(); }
    bool musicLoops() const { return musicLoops_; }
    // Between pause() and resume(): what was sounding holds.
    bool paused() const { return paused_; }
    // Looped effects that have not been stopped, in the order started.
    std::vector<unsigned> loopingEffects() const;

private:
    AudioRecord& record(AudioCall kind);

    std::vector<AudioRecord> records_;
    std::string musicPath_;
    bool musicLoops_ = false;
    bool paused_ = false;
    float musicVolume_ = 1.0f;
    unsigned nextId_ = 1;
    std::vector<unsigned> loops_;
};

} // namespace engine
