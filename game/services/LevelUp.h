#pragma once

#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Event;
class Menu;
class ParticleSystem;
class Timeline;
class Touch;
class TouchOneByOneListener;
} // namespace engine

namespace snugglevale {

// The reward popup laid over an activity scene once the activity is done: a
// trophy comes in with stars, hearts and a fanfare, then home (the selection
// screen), replay (the same activity) and next (the following one) take taps.
// The creating scene adds it at z-order 20 and calls showLevel().
class LevelUp : public engine::Layer {
public:
    // `menu` may be null; a given one is disabled and hidden. `layer` is the
    // scene that adds the popup. `activityNumber`: the finished activity's number
    // (replay opens it again, next the one after it). `rewardPicture`: the
    // activity's cup on the card, from its level row (null: the tree's own trophy).
    static LevelUp* createLevelUp(engine::Menu* menu, engine::Layer* layer, int activityNumber,
                                  const char* rewardPicture = nullptr);
    static LevelUp* create(engine::Menu* menu, engine::Layer* layer, int activityNumber,
                           const char* rewardPicture = nullptr);
    bool init(engine::Menu* menu, engine::Layer* layer, int activityNumber,
              const char* rewardPicture);

    // The reward animation; the buttons take taps once it is over (1.48 s).
    void showLevel();
    // Fades to a new scene of activity n; a number no activity has does nothing.
    void runSceneNumber(int n);

    bool buttonsReady = false;

private:
    void goToBed();
    // Made only through its own initialiser: the plain one stays out of reach.
    using engine::Layer::init;

    void loadPopup(const char* rewardPicture);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // True when the point (in the popup root's space) is on the visible button.
    static bool pressed(const engine::Node* button, engine::Vec2 point);

    Music music_;
    int activityNumber_ = 0;
    // Borrowed: the listener belongs to the dispatcher, the nodes to the popup's tree.
    engine::TouchOneByOneListener* touchListener_ = nullptr;
    engine::Node* popupRoot_ = nullptr;
    engine::Timeline* popupTimeline_ = nullptr;
    engine::Node* home_ = nullptr;
    engine::Node* replay_ = nullptr;
    engine::Node* next_ = nullptr;
    engine::Node* capture_ = nullptr;
    engine::Node* text_ = nullptr;
    engine::ParticleSystem* heart0_ = nullptr;
    engine::ParticleSystem* heart1_ = nullptr;
    engine::ParticleSystem* star_ = nullptr;
};

} // namespace snugglevale
