#include "engine/audio/AudioEngine.h"

#include "audio/MixerAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"

#include <algorithm>
#include <cstdint>

namespace engine {

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::initDefault(bool headless) {
    // Only one mixer may be open at a time: close ours before opening anew.
    backend_ = std::make_unique<RecordingAudioBackend>();
    if (headless) {
        Log::write("audio", "headless run: using the silent recorder");
        return;
    }
    std::string why;
    if (auto mixer = MixerAudioBackend::open(&why)) {
        backend_ = std::move(mixer);
        return;
    }
    Log::format("audio", "no sound device (%s): using the silent recorder", why.c_str());
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

RecordingAudioBackend* AudioEngine::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void AudioEngine::shutdown() {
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
        backend_->playBackgroundMusic(name, loop);
    Trace::instance().emit("music", {{"path", name}, {"loop", loop}});
}

void AudioEngine::stopBackgroundMusic() {
    backend_->stopBackgroundMusic();
    Trace::instance().emit("stop_music", {});
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    backend_->setBackgroundMusicVolume(volume);
    Trace::instance().emit("music_volume", {{"volume", static_cast<double>(volume)}});
}

float AudioEngine::backgroundMusicVolume() const {
    return backend_->backgroundMusicVolume();
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan,
                                 float gain) {
    const unsigned id = exists(name) ? backend_->playEffect(name, loop, pitch, pan, gain) : 0;
    Trace::instance().emit("effect",
                           {{"path", name}, {"loop", loop}, {"id", static_cast<std::int64_t>(id)}});
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
    Trace::instance().emit("stop_effect", {{"id", static_cast<std::int64_t>(id)}});
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
    Trace::instance().emit("stop_effects", {});
}

void AudioEngine::preloadEffect(const std::string& name) {
    if (exists(name))
        backend_->preloadEffect(name);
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
