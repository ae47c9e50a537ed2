/*
 * Logs audio calls in place of playing anything. Each call goes through record(), which appends an
 * entry stamped with the frame clock's time; the caller then fills in the fields its kind needs.
 * Beside this log the class keeps the present state, such as the current music and the loops still
 * sounding, so a query can ask what happened or what holds now.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/base/FrameClock.h"

#include <algorithm>

namespace engine {

// Callers fill in the returned entry before they record anything else, so the reference is not
// held while the list grows.
AudioRecord& RecordingAudioBackend::record(AudioCall kind) {
    AudioRecord& entry = records_.emplace_back();
    entry.time = FrameClock::instance().now();
    entry.kind = kind;
    return entry;
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    AudioRecord& entry = record(AudioCall::PlayMusic);
    entry.path = path;
    entry.loop = loop;
    musicPath_ = path;
    musicLoops_ = loop;
}

void RecordingAudioBackend::stopBackgroundMusic() {
    record(AudioCall::StopMusic);
    musicPath_.clear();
    musicLoops_ = false;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    record(AudioCall::MusicVolume).volume = volume;
    musicVolume_ = volume;
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch,
                                           float pan, float gain) {
    AudioRecord& entry = record(AudioCall::PlayEffect);
    entry.path = path;
    entry.loop = loop;
    entry.volume = gain;
    entry.pitch = pitch;
    entry.pan = pan;
    entry.id = nextId_++;
    // Just loops are tracked as sounding. A one-shot also takes an id, but nothing here marks its
    // end, so it would stay in the list for good.
    if (loop)
        loops_.push_back(entry.id);
    return entry.id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record(AudioCall::StopEffect).id = id;
    // An id that is not looping changes nothing here, yet the call still shows in the log.
    std::erase(loops_, id);
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioCall::StopAll);
    loops_.clear();
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record(AudioCall::Preload).path = path;
}

void RecordingAudioBackend::pause() {
    record(AudioCall::Pause);
    paused_ = true;
}

void RecordingAudioBackend::resume() {
    record(AudioCall::Resume);
    paused_ = false;
}

std::vector<double> RecordingAudioBackend::effectsPlayed(std::string_view path) const {
    std::vector<double> times;
    for (const AudioRecord& entry : records_) {
        // The path must match exactly. Two plays in one frame give the same time twice.
        if (entry.kind == AudioCall::PlayEffect && entry.path == path)
            times.push_back(entry.time);
    }
    return times;
}

std::vector<double> RecordingAudioBackend::callTimes(AudioCall kind) const {
    std::vector<double> times;
    for (const AudioRecord& entry : records_) {
        if (entry.kind == kind)
            times.push_back(entry.time);
    }
    return times;
}

std::size_t RecordingAudioBackend::count(AudioCall kind) const {
    return static_cast<std::size_t>(std::count_if(
        records_.begin(), records_.end(), [kind](const AudioRecord& e) { return e.kind == kind; }));
}

std::vector<unsigned> RecordingAudioBackend::loopingEffects() const {
    return loops_;
}

} // namespace engine
