/*
 * Answers what a grown-up setting is right now by weighing GameConfig's value against the choice
 * kept in the stored settings. Each getter looks its value up anew, so a change shows at the next
 * call with nothing to refresh. The bool and int settings go through chosen() and store(), which
 * ask pinned() first; the photo folder makes the same test inline, as its text also needs
 * checking. Music stands apart: it reads and writes soundState without asking pinned(). Setters
 * for music, effects and fullscreen also act on the running engine after storing.
 */
#include "base/GrownUpSettings.h"

#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Runtime.h"

namespace snugglevale {

namespace {

const char* const kMusic = "bg.mp3";

const GameConfig& config() {
    return GameConfig::instance();
}

// The corner's stored choice over the configured default, unless the configuration
// pins it.
bool chosen(const char* confName, const BoolKey& key, bool configured) {
    if (GrownUpSettings::pinned(confName))
        return configured;
    // A copy of the key carries the configured default in place of the built-in fallback. With
    // idle hints configured off and nothing stored, this gives false, although keys::idleHints
    // itself falls back to true.
    return read(BoolKey{key.name, configured});
}

int chosen(const char* confName, const IntKey& key, int configured) {
    if (GrownUpSettings::pinned(confName))
        return configured;
    return read(IntKey{key.name, configured});
}

// A pinned setting keeps its configured value: the corner does not offer it.
bool store(const char* confName, const BoolKey& key, bool on) {
    // The false result tells setEffects and setFullscreen to leave the running game alone as well.
    if (GrownUpSettings::pinned(confName))
        return false;
    write(key, on);
    return true;
}

bool store(const char* confName, const IntKey& key, int value) {
    if (GrownUpSettings::pinned(confName))
        return false;
    write(key, value);
    return true;
}

} // namespace

bool GrownUpSettings::pinned(const char* confName) {
    // The name is the game.conf one, which often differs from the stored key: "keep_photos" here,
    // "keepPhotos" in StoredKeys. Asking with the stored spelling would miss the pin.
    return config().pinned.contains(confName);
}

bool GrownUpSettings::music() {
    return read(keys::soundState);
}

bool GrownUpSettings::effects() {
    return chosen("effects", keys::effectsOn, config().effects);
}

bool GrownUpSettings::idleHints() {
    return chosen("idle_hints", keys::idleHints, config().idleHints);
}

bool GrownUpSettings::keepPhotos() {
    return chosen("keep_photos", keys::keepPhotos, config().keepPhotos);
}

std::string GrownUpSettings::photoFolder() {
    if (pinned("photo_folder"))
        return config().photoFolder;
    const std::string stored = read(StringKey{keys::photoFolder.name, config().photoFolder});
    // Only the three names are ever stored; anything else is not ours to follow.
    if (stored == "pictures" || stored == "desktop" || stored == "documents")
        return stored;
    // A stored "downloads", for instance, fails the test above and ends here with the configured
    // folder.
    return config().photoFolder;
}

bool GrownUpSettings::parentalGate() {
    return chosen("parental_gate", keys::parentalGate, config().parentalGate);
}

bool GrownUpSettings::fullscreen() {
    return chosen("fullscreen", keys::fullscreen, config().fullscreen);
}

bool GrownUpSettings::easyTouch() {
    return chosen("easy_touch", keys::easyTouch, config().easyTouch);
}

int GrownUpSettings::bedtimeMinutes() {
    return chosen("bedtime", keys::bedtimeMinutes, config().bedtimeMinutes);
}

int GrownUpSettings::bedtimeRestMinutes() {
    return chosen("bedtime_rest", keys::bedtimeRestMinutes, config().bedtimeRestMinutes);
}

void GrownUpSettings::setMusic(bool on) {
    // What the sound button does, without a button: off, the music keeps running
    // silently; on, it plays at full volume.
    write(keys::soundState, on);
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackgroundMusicVolume(on ? 1.0f : 0.0f);
    if (on)
        audio.playBackgroundMusic(kMusic, true);
}

void GrownUpSettings::setEffects(bool on) {
    // The choice is stored first, and only an accepted switch-off cuts the sounds now playing. If
    // effects are pinned, store() returns false and they play on.
    if (store("effects", keys::effectsOn, on) && !on)
        engine::AudioEngine::instance().stopAllEffects();
}

void GrownUpSettings::setIdleHints(bool on) {
    store("idle_hints", keys::idleHints, on);
}

void GrownUpSettings::setKeepPhotos(bool on) {
    store("keep_photos", keys::keepPhotos, on);
}

void GrownUpSettings::setPhotoFolder(const std::string& folder) {
    // A pinned setting or an unknown name returns before the write, so the earlier choice stays.
    if (pinned("photo_folder") ||
        (folder != "pictures" && folder != "desktop" && folder != "documents"))
        return;
    write(keys::photoFolder, folder);
}

void GrownUpSettings::setParentalGate(bool on) {
    store("parental_gate", keys::parentalGate, on);
}

void GrownUpSettings::setFullscreen(bool on) {
    if (!store("fullscreen", keys::fullscreen, on))
        return;
    // Without a current runtime there is no window to switch; the choice is already stored and
    // fullscreen() will report it.
    if (engine::Runtime* runtime = engine::Runtime::current())
        runtime->setFullscreen(on);
}

void GrownUpSettings::setEasyTouch(bool on) {
    store("easy_touch", keys::easyTouch, on);
}

void GrownUpSettings::setBedtimeMinutes(int minutes) {
    store("bedtime", keys::bedtimeMinutes, minutes);
}

void GrownUpSettings::setBedtimeRestMinutes(int minutes) {
    store("bedtime_rest", keys::bedtimeRestMinutes, minutes);
}

} // namespace snugglevale
