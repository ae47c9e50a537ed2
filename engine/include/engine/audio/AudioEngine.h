#pragma once

#include "engine/audio/AudioBackend.h"

#include <future>
#include <memory>
#include <string>

namespace engine {

class RecordingAudioBackend;

// The one audio engine of the application: looped background music with a
// volume, and effects with ids. It checks that each asset exists, writes a
// trace record for every call (with the name the game passed, never the
// resolved path, so traces are the same on every machine) and forwards the
// call to its backend. Until a backend is chosen it holds a silent recorder.
class AudioEngine {
public:
    static AudioEngine& instance();

    // The SDL_mixer device, unless `headless` or no device opens; then the
    // silent recorder, with one log line saying so. The device is opened on a
    // thread of its own (probing for one can take 100 ms where there is none), so
    // the first frames are drawn meanwhile; the first call that needs the backend
    // waits for it.
    void initDefault(bool headless);
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return active(); }
    // The backend when it is the silent recorder, else null.
    RecordingAudioBackend* recorder();
    // Closes the sound device (back to a fresh recorder); call before SDL_Quit.
    void shutdown();

    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    // Clamped to 0.0 .. 1.0.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const;

    // Returns 0 (and logs the name) when the file is missing or cannot be played.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& name);

    // While the application is in the background nothing sounds; the runtime calls these.
    void pause();
    void resume();

private:
    AudioEngine();
    bool exists(const std::string& name) const;
    // The backend, once the device being opened is there (or has failed).
    AudioBackend& active() const;

    mutable std::unique_ptr<AudioBackend> backend_;
    struct OpenedDevice {
        std::unique_ptr<AudioBackend> mixer; // null when none opened
        std::string why;                     // why not
        std::string shortcoming;             // what it opened without
    };
    mutable std::future<OpenedDevice> opening_;
};

} // namespace engine
