/*
 * Runs the background music and its on/off button, plays effects, and gives scenes their fades,
 * touch gate and looping node movements. The sound choice and the touch gate are kept under stored
 * keys, while soundOn_ is this object's own copy, read at construction and changed by toggleSound.
 * A tap on the button goes through menuSoundCallback to toggleSound, which updates the store, the
 * copy, the volume and the picture together. Until addSoundButton has run, toggling, showing and
 * hiding the button do nothing.
 */
#include "services/Music.h"

#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr float kSceneFadeSeconds = 0.5f;
constexpr float kPressScale = 0.8f;
constexpr float kPressStepSeconds = 0.2f;
const char* const kBackgroundMusic = "bg.mp3";
} // namespace

// Constructing a Music sets the shared engine's music volume, even while a track is playing.
Music::Music() : soundOn_(read(keys::soundState)) {
    setbackGroundMusicVolume(soundOn_ ? 1.0f : 0.0f);
}

void Music::playbackGroundMusic(const std::string& path) {
    Log::format("Music", "sound is on?? %d", soundOn_ ? 1 : 0);
    if (soundOn_)
        AudioEngine::instance().playBackgroundMusic(path, true);
}

void Music::setbackGroundMusicVolume(float volume) {
    AudioEngine::instance().setBackgroundMusicVolume(volume);
}

// soundOn_ is not consulted here: it governs the background music only.
unsigned Music::playEffect(const std::string& path, bool loop) {
    return AudioEngine::instance().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() {
    AudioEngine::instance().stopAllEffects();
}

const char* Music::soundPicture(bool on) {
    return on ? "soundOn.png" : "soundOff.png";
}

void Music::addSoundButton(Vec2 position, Layer* layer) {
    const char* picture = soundPicture(soundOn_);
    // The callback captures this object, so it must live as long as the button can be tapped. Both
    // states use one picture; the press shows as a change of scale.
    soundItem_ =
        MenuItemImage::create(picture, picture, [this](Ref* sender) { menuSoundCallback(sender); });
    soundItem_->setPosition(position);
    soundMenu_ = Menu::create({soundItem_});
    soundMenu_->setPosition(0, 0);
    layer->addChild(soundMenu_, 1);
}

void Music::addSoundButton(float x, float y, Layer* layer) {
    addSoundButton(Vec2{x, y}, layer);
}

void Music::menuSoundCallback(Ref* sender) {
    if (sender && sender == soundItem_)
        toggleSound();
}

void Music::toggleSound() {
    if (!soundItem_)
        return;
    // The gate is read after the item check but before the animation, so a press with the gate
    // closed still bounces the button yet leaves the sound as it was.
    const bool gateOpen = isSceneTouchEnable();
    soundItem_->runAction(
        Sequence::create({EaseAction::cubicInOut(ScaleTo::create(kPressStepSeconds, kPressScale)),
                          EaseAction::cubicInOut(ScaleTo::create(kPressStepSeconds, 1.0f))}));
    Log::format("Music", "is touch :: %d", gateOpen ? 1 : 0);
    if (!gateOpen)
        return;
    if (soundOn_) {
        write(keys::soundState, false);
        soundOn_ = false;
        setbackGroundMusicVolume(0.0f); // the music keeps running, silently
        Log::write("Music", "sound off call");
    } else {
        write(keys::soundState, true);
        // Must be set before playbackGroundMusic below, which does nothing while soundOn_ is
        // false.
        soundOn_ = true;
        setbackGroundMusicVolume(1.0f);
        Log::write("Music", "sound on call");
        // If the sound was off when the scene asked for its music, no track was started, so
        // raising the volume alone would not be enough.
        playbackGroundMusic(kBackgroundMusic);
    }
    soundItem_->setNormalImage(soundPicture(soundOn_));
    soundItem_->setSelectedImage(soundPicture(soundOn_));
}

void Music::showSoundBtn() {
    if (!soundMenu_)
        return;
    soundMenu_->setVisible(true);
    soundMenu_->setEnabled(true);
}

void Music::hideSoundBtn() {
    if (!soundMenu_)
        return;
    // Hidden and disabled together; showSoundBtn must undo both.
    soundMenu_->setVisible(false);
    soundMenu_->setEnabled(false);
}

void Music::enableSceneTouch() {
    write(keys::touchState, true);
}
void Music::disableSceneTouch() {
    write(keys::touchState, false);
}
bool Music::isSceneTouchEnable() const {
    return read(keys::touchState);
}

void Music::runScene(Scene* scene) {
    SceneManager::instance().replaceSceneWithFade(scene, kSceneFadeSeconds);
}
void Music::runWithInterScene(Scene* scene) {
    runScene(scene);
}

// The easing wraps the whole out-and-back pair, not each move. The two moves cancel out, so the
// node does not drift however long it repeats.
void Music::shakeNodeEase(Node* node, float dx, float dy, float duration) {
    node->runAction(RepeatForever::create(EaseAction::exponentialInOut(Sequence::create(
        {MoveBy::create(duration, {dx, dy}), MoveBy::create(duration, {-dx, -dy})}))));
}

void Music::shakeNode(Node* node, float dx, float dy, float duration) {
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(duration, {dx, dy}), MoveBy::create(duration, {-dx, -dy})})));
}

// One cycle lasts four times the duration: 0.5 gives 2 seconds. It repeats until the node's
// actions are stopped.
void Music::scaleUpDown(Node* node, float duration, float firstScale, float secondScale) {
    // The bounce spans the whole cycle, so the pulse has its pauses built in.
    node->runAction(RepeatForever::create(EaseAction::bounceInOut(
        Sequence::create({DelayTime::create(duration), ScaleTo::create(duration, firstScale),
                          DelayTime::create(duration), ScaleTo::create(duration, secondScale)}))));
}

} // namespace snugglevale
