#pragma once

#include "engine/base/Geometry.h"
#include "services/NodeEffects.h"
#include "services/SceneChanger.h"
#include "services/Sound.h"
#include "services/TouchGate.h"

#include <string>

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Scene;
} // namespace engine

namespace snugglevale {

// The service object every scene, popup and overlay holds by value, made of four
// parts: sound (music, effects, the sound button), the scene-touch gate, scene
// changes and the repeating node effects. Each call below is one line on the part
// that does it. Instances share state only through the stored settings and the
// audio engine.
class Music {
public:
    Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Sound.
    void playbackGroundMusic(const std::string& path) { sound_.playMusic(path); }
    void setbackGroundMusicVolume(float volume) { sound_.setMusicVolume(volume); }
    unsigned playEffect(const std::string& path, bool loop) {
        return sound_.playEffect(path, loop);
    }
    void stopAllEffect() { sound_.stopAllEffects(); }
    void duckbackGroundMusic(bool ducked) { sound_.duckMusic(ducked); }
    void addSoundButton(engine::Vec2 position, engine::Layer* layer) {
        sound_.addButton(position, layer);
    }
    void addSoundButton(float x, float y, engine::Layer* layer) {
        sound_.addButton(engine::Vec2{x, y}, layer);
    }
    void menuSoundCallback(engine::Ref* sender) { sound_.onButton(sender); }
    void toggleSound() { sound_.toggle(); }
    void showSoundBtn() { sound_.showButton(); }
    void hideSoundBtn() { sound_.hideButton(); }
    bool isSoundOn() const { return sound_.isOn(); }
    engine::MenuItemImage* soundItem() const { return sound_.buttonItem(); }
    engine::Menu* soundMenu() const { return sound_.buttonMenu(); }

    // The touch gate.
    void enableSceneTouch() { gate_.open(); }
    void disableSceneTouch() { gate_.close(); }
    bool isSceneTouchEnable() const { return gate_.isOpen(); }

    // Scene changes; both are the same fade.
    void runScene(engine::Scene* scene) { scenes_.fadeTo(scene); }
    void runWithInterScene(engine::Scene* scene) { scenes_.fadeTo(scene); }

    // Node effects.
    void shakeNodeEase(engine::Node* node, float dx, float dy, float duration) {
        effects_.shakeEased(node, dx, dy, duration);
    }
    void shakeNode(engine::Node* node, float dx, float dy, float duration) {
        effects_.shake(node, dx, dy, duration);
    }
    void scaleUpDown(engine::Node* node, float duration, float firstScale, float secondScale) {
        effects_.pulse(node, duration, firstScale, secondScale);
    }

private:
    TouchGate gate_; // before sound_, which holds on to it
    Sound sound_{gate_};
    SceneChanger scenes_;
    NodeEffects effects_;
};

} // namespace snugglevale
