#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Ref;
} // namespace engine

namespace snugglevale {

class TouchGate;

// Music, effects and the sound on/off button. Sound on or off is the stored
// "soundState"; turning it off silences the music, not the effects.
class Sound {
public:
    // `gate`: a press of the button while it is closed only bounces the button.
    explicit Sound(const TouchGate& gate);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays looped music only while sound is on.
    void playMusic(const std::string& path);
    void setMusicVolume(float volume);
    // Lowers the music under a tune of the scene's own (the dance) and brings it back;
    // with sound off the music stays silent either way.
    void duckMusic(bool ducked);
    bool isMusicDucked() const { return ducked_; }
    // The music's volume while a tune plays over it.
    static constexpr float kDuckedVolume = 0.15f;
    // Effects play whether sound is on or off; returns the engine's effect id.
    unsigned playEffect(const std::string& path, bool loop);
    void stopAllEffects();

    // The button, alone in a menu added to `layer` at z-order 1.
    void addButton(engine::Vec2 position, engine::Layer* layer);
    void onButton(engine::Ref* sender);
    void toggle();
    void showButton();
    void hideButton();

    bool isOn() const { return on_; }
    engine::MenuItemImage* buttonItem() const { return item_; }
    engine::Menu* buttonMenu() const { return menu_; }

private:
    static const char* picture(bool on);
    float musicVolume() const;

    const TouchGate& gate_;
    bool on_;
    bool ducked_ = false;
    // Both belong to the layer the button was added to.
    engine::MenuItemImage* item_ = nullptr;
    engine::Menu* menu_ = nullptr;
};

} // namespace snugglevale
