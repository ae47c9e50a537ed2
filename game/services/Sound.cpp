/*
 * Drives the shared audio engine and keeps the sound button in step with the stored sound state.
 * That state is read once, at construction; from then on toggle flips the instance's own copy and
 * writes it back. The music's volume follows from two flags, sound on and ducked, while effects
 * depend on the grown-ups' setting instead. A press travels from the menu item through onButton to
 * toggle, which asks the touch gate before it changes anything.
 */
#include "services/Sound.h"

#include "base/GrownUpSettings.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "services/TouchGate.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr float kPressScale = 0.8f;
constexpr float kPressStepSeconds = 0.2f;
const char* const kBackgroundMusic = "bg.mp3";
// The log lines keep the service's name, which the traces and their readers know.
const char* const kLogTag = "Music";
} // namespace

// The gate is kept by reference and must outlive this object. Constructing one also sets the
// engine's music volume, which ends a lowering left by an earlier instance.
Sound::Sound(const TouchGate& gate) : gate_(gate), on_(read(keys::soundState)) {
    setMusicVolume(on_ ? 1.0f : 0.0f);
}

void Sound::playMusic(const std::string& path) {
    Log::format(kLogTag, "sound is on?? %d", on_ ? 1 : 0);
    if (on_)
        AudioEngine::instance().playBackgroundMusic(path, true);
}

void Sound::setMusicVolume(float volume) {
    AudioEngine::instance().setBackgroundMusicVolume(volume);
}

float Sound::musicVolume() const {
    // Sound off wins over ducking: off gives 0 even while ducked, on gives 0.15 or 1.
    if (!on_)
        return 0.0f;
    return ducked_ ? kDuckedVolume : 1.0f;
}

void Sound::duckMusic(bool ducked) {
    if (ducked_ == ducked)
        return;
    // Remembered with sound off too, so switching it on during a tune starts the music at the
    // lowered volume.
    ducked_ = ducked;
    setMusicVolume(musicVolume());
}

unsigned Sound::playEffect(const std::string& path, bool loop) {
    // A grown-up can silence the effects in the corner; the music keeps its button.
    if (!GrownUpSettings::effects())
        return 0;
    return AudioEngine::instance().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Sound::stopAllEffects() {
    AudioEngine::instance().stopAllEffects();
}

const char* Sound::picture(bool on) {
    return on ? "soundOn.png" : "soundOff.png";
}

void Sound::addButton(Vec2 position, Layer* layer) {
    const char* face = picture(on_);
    // The callback holds this object, so it must still exist whenever the button can be pressed.
    item_ = MenuItemImage::create(face, face, [this](Ref* sender) { onButton(sender); });
    item_->setPosition(position);
    menu_ = Menu::create({item_});
    menu_->setPosition(0, 0);
    layer->addChild(menu_, 1);
}

void Sound::onButton(Ref* sender) {
    // Only the button added last counts, since addButton overwrites `item_`.
    if (sender && sender == item_)
        toggle();
}

void Sound::toggle() {
    if (!item_)
        return;
    // The bounce runs before the gate is consulted, so a press on a closed gate still gets a
    // visible answer.
    const bool gateOpen = gate_.isOpen();
    item_->runAction(
        Sequence::create({EaseAction::cubicInOut(ScaleTo::create(kPressStepSeconds, kPressScale)),
                          EaseAction::cubicInOut(ScaleTo::create(kPressStepSeconds, 1.0f))}));
    Log::format(kLogTag, "is touch :: %d", gateOpen ? 1 : 0);
    if (!gateOpen)
        return;
    // Flipped first: the volume, the music and the picture below are all worked out from the new
    // value.
    on_ = !on_;
    write(keys::soundState, on_);
    // Off, the music keeps running silently; on, it stays lowered under the dance tune.
    setMusicVolume(musicVolume());
    Log::write(kLogTag, on_ ? "sound on call" : "sound off call");
    // playMusic starts nothing while sound is off, so a scene entered in silence has no track
    // running until this call.
    if (on_)
        playMusic(kBackgroundMusic);
    item_->setNormalImage(picture(on_));
    item_->setSelectedImage(picture(on_));
}

void Sound::showButton() {
    if (!menu_)
        return;
    menu_->setVisible(true);
    menu_->setEnabled(true);
}

void Sound::hideButton() {
    if (!menu_)
        return;
    menu_->setVisible(false);
    menu_->setEnabled(false);
}

} // namespace snugglevale
