#pragma once

#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Scene;
class Sprite;
} // namespace engine

namespace snugglevale {

class exitMenu;

// Bedtime's scene: the puppy yawns, curls up in its basket, the room dims and a soft
// tune plays. Touches do nothing here (the grown-ups' button in the corner still opens
// the gate, and the back key the exit dialog). The puppy's sleep counts as it goes;
// every 2 s the scene looks whether the rest is over, and then the puppy wakes up
// and the main menu comes back.
class Goodnight : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool sleeping() const { return sleeping_; }

private:
    void addRoom();
    void goToSleep();
    void floatDreams();
    void countRest();
    void lookAtTheClock();
    void wakeUp();

    Music music_;
    // Borrowed: the layer holds them.
    engine::Sprite* puppy_ = nullptr;
    engine::Sprite* shade_ = nullptr;
    engine::Node* dreams_ = nullptr;
    exitMenu* exitMenu_ = nullptr;
    bool sleeping_ = false;
    bool waking_ = false;
};

} // namespace snugglevale
