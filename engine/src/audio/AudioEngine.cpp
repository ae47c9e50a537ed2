/*
 * Passes the game's music and effect calls to one backend, either the device mixer or a silent
 * recorder, and emits a trace event for most of them. initDefault() begins opening the device and
 * leaves the result in opening_; active() collects it on first need and puts the mixer in place of
 * the recorder. Code that replaces backend_ calls active() first, so that no pending result is
 * left to overwrite the new choice.
 */
#include "engine/audio/AudioEngine.h"

#include "audio/MixerAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>

namespace engine {

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

// Starting with the recorder means there is a backend to call even before initDefault().
AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::initDefault(bool headless) {
    // Only one mixer may be open at a time: close ours before opening anew.
    active();
    backend_ = std::make_unique<RecordingAudioBackend>();
    // active() has already used up any earlier opening_, so returning here leaves the recorder in
    // place.
    if (headless) {
        Log::write("audio", "headless run: using the silent recorder");
        return;
    }
    // The thread only opens the device; what it found is logged (and traced) here,
    // on the main thread, when the backend is first needed.
#ifdef __EMSCRIPTEN__
    // A page has one thread: the device opens when the backend is first needed.
    constexpr auto kOpenOn = std::launch::deferred;
#else
    // Asks for a thread of its own; without a policy, std::async may put the work off until get().
    constexpr auto kOpenOn = std::launch::async;
#endif
    // The lambda captures nothing and leaves the engine's members alone; its findings travel back
    // through the future, so no lock is needed.
    opening_ = std::async(kOpenOn, [] {
        OpenedDevice opened;
        std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::open(&opened.why);
        if (mixer)
            opened.shortcoming = mixer->shortcoming();
        // Moved only after shortcoming() was read, since the move leaves the local pointer null.
        opened.mixer = std::move(mixer);
        SDL_TLSCleanup(); // SDL's error text for this thread, which SDL frees only on its own
        return opened;
    });
}

AudioBackend& AudioEngine::active() const {
    // get() makes the future invalid, so the swap and its log lines happen once for each opening.
    if (!opening_.valid())
        return *backend_;
    // Waits here if the device is still opening; a deferred opening runs now, on the calling
    // thread.
    OpenedDevice opened = opening_.get();
    if (!opened.shortcoming.empty())
        Log::write("audio", opened.shortcoming);
    if (opened.mixer)
        backend_ = std::move(opened.mixer);
    else
        Log::format("audio", "no sound device (%s): using the silent recorder", opened.why.c_str());
    return *backend_;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Without this, a pending opening would replace the backend given here at the next call.
    active();
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

RecordingAudioBackend* AudioEngine::recorder() {
    // Null while the mixer is in use. The engine owns the recorder, so the pointer is good only
    // until the backend is replaced.
    return dynamic_cast<RecordingAudioBackend*>(&active());
}

void AudioEngine::shutdown() {
    // Collects a mixer still being opened, so that it is destroyed on the next line and not kept
    // in opening_.
    active();
    backend_ = std::make_unique<RecordingAudioBackend>();
}

bool AudioEngine::exists(const std::string& name) const {
    if (!FileSystem::instance().fullPathForFilename(name).empty())
        return true;
    Log::format("audio", "missing sound file: %s", name.c_str());
    return false;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    if (exists(name))
        active().playBackgroundMusic(name, loop);
    // Emitted even when the file is missing and nothing plays.
    Trace::instance().emit("music", {{"path", name}, {"loop", loop}});
}

void AudioEngine::stopBackgroundMusic() {
    active().stopBackgroundMusic();
    Trace::instance().emit("stop_music", {});
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before both uses, so a request for 1.5 is played and traced as 1.
    volume = std::clamp(volume, 0.0f, 1.0f);
    active().setBackgroundMusicVolume(volume);
    Trace::instance().emit("music_volume", {{"volume", static_cast<double>(volume)}});
}

float AudioEngine::backgroundMusicVolume() const {
    return active().backgroundMusicVolume();
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan,
                                 float gain) {
    // A missing file gives the id 0 without asking the backend, and the event carries that 0.
    const unsigned id = exists(name) ? active().playEffect(name, loop, pitch, pan, gain) : 0;
    Trace::instance().emit("effect",
                           {{"path", name}, {"loop", loop}, {"id", static_cast<std::int64_t>(id)}});
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    active().stopEffect(id);
    Trace::instance().emit("stop_effect", {{"id", static_cast<std::int64_t>(id)}});
}

void AudioEngine::stopAllEffects() {
    active().stopAllEffects();
    Trace::instance().emit("stop_effects", {});
}

void AudioEngine::preloadEffect(const std::string& name) {
    if (exists(name))
        active().preloadEffect(name);
}

void AudioEngine::pause() {
    backend().pause();
    Trace::instance().emit("pause_sound", {});
}

void AudioEngine::resume() {
    backend().resume();
    Trace::instance().emit("resume_sound", {});
}

} // namespace engine
