#pragma once

#include <string>

namespace engine {

// What the audio engine asks of a sound device. Paths are the asset names the
// game passed (a backend that opens files resolves them through FileSystem),
// so a recording backend sees the same names the game uses.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces whatever music is playing and starts `path` from its beginning.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    // 0.0 (silent, the music keeps running) to 1.0.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;

    // pan: -1.0 left to 1.0 right; gain: 0.0 to 1.0. Returns an id for
    // stopEffect, or 0 when the effect could not be played.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    // Does nothing for 0, for an effect that has ended, or for an id whose
    // sound was already replaced by a newer one.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Decodes an effect ahead of its first use, so that first play is not late.
    virtual void preloadEffect(const std::string& path) { (void)path; }

    // The application went to the background: the music and every effect hold where they
    // are, and resume() carries them on from there.
    virtual void pause() = 0;
    virtual void resume() = 0;
};

} // namespace engine
