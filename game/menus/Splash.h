#pragma once

#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Node;
class Scene;
class Timeline;
} // namespace engine

namespace snugglevale {

// The first scene: clears this run's promotion state, plays the loading
// animation for 3.5 s with the touch gate closed, then fades to the main menu.
// It waits for nothing: no download, no advertisement.
class Splash : public engine::Layer {
public:
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;

    // The loading animation (its tree, with its timeline running on it) added to `parent`
    // above the rest; returns the timeline, to play "loadingAni" or "Empty". A scene that
    // waits for the assets still arriving shows the same animation.
    static engine::Timeline* addLoadingAnimation(engine::Node* parent);

    void showLoading();
    void makeLoad();
    // Kept for the hand-over's name; the hand-over itself is the last step of makeLoad().
    void loadNextScene() {}

private:
    void handOver();

    Music music_; // used only for the touch gate and the scene change
    engine::Timeline* loadingTimeline_ = nullptr; // runs on the loading animation, a child
};

} // namespace snugglevale
