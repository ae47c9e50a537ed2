#pragma once

#include "engine/base/Geometry.h"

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

// The service object every scene, popup and overlay holds by value: sound,
// the sound on/off button, the scene-touch gate, scene changes and the
// repeating node effects. Instances share state only through the stored
// settings and the audio engine.
class Music {
public:
    Music();
    virtual ~Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Plays looped music only while sound is on.
    void playbackGroundMusic(const std::string& path);
    void setbackGroundMusicVolume(float volume);
    // Effects play whether the sound button is on or off; returns the engine's effect id.
    unsigned playEffect(const std::string& path, bool loop);
    void stopAllEffect();

    // The sound button, alone in a menu added to `layer` at z-order 1.
    void addSoundButton(engine::Vec2 position, engine::Layer* layer);
    void addSoundButton(float x, float y, engine::Layer* layer);
    void menuSoundCallback(engine::Ref* sender);
    void toggleSound();
    void showSoundBtn();
    void hideSoundBtn();

    // The scene-touch gate, kept in the stored settings so it outlives scenes.
    void enableSceneTouch();
    void disableSceneTouch();
    bool isSceneTouchEnable() const;

    // Scene changes: a 0.5 s fade through black; the replaced scene is released.
    void runScene(engine::Scene* scene);
    void runWithInterScene(engine::Scene* scene);

    // Repeating node effects; they run until the node's actions are stopped.
    void shakeNodeEase(engine::Node* node, float dx, float dy, float duration);
    void shakeNode(engine::Node* node, float dx, float dy, float duration);
    void scaleUpDown(engine::Node* node, float duration, float firstScale, float secondScale);

    bool isSoundOn() const { return soundOn_; }
    engine::MenuItemImage* soundItem() const { return soundItem_; }
    engine::Menu* soundMenu() const { return soundMenu_; }

private:
    static const char* soundPicture(bool on);

    bool soundOn_ = true;
    // Both belong to the layer the button was added to.
    engine::MenuItemImage* soundItem_ = nullptr;
    engine::Menu* soundMenu_ = nullptr;
};

} // namespace snugglevale
