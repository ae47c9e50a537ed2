#pragma once

#include "base/SceneId.h"
#include "base/loadAd.h"
#include "engine/scene/Layer.h"
#include "promotion/PromotionGate.h"
#include "services/Music.h"

#include <vector>

namespace engine {
class Event;
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Timeline;
class Touch;
class TouchOneByOneListener;
struct Acceleration;
} // namespace engine

namespace snugglevale {

class exitMenu;

// The screen on which the child picks one of the activities. Entering it
// lays the waiting overlay and the big banner over it; touches are refused
// until the banner has been closed, and the choices wake up one second after
// the fade-in with the intro sound and their blinking.
class GamePlaySceneSelection : public engine::Layer {
public:
    // One choice per activity of the scene registry: "select"+K (with its blink from
    // "Select"+K+".csb") opens activity K.
    int choiceCount() const { return static_cast<int>(choices_.size()); }

    // A plain scene (no physics) holding a new selection layer.
    static engine::Scene* createScene();
    static GamePlaySceneSelection* create();
    ~GamePlaySceneSelection() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onAcceleration(const engine::Acceleration& acceleration, engine::Event* event);

private:
    void goHome();
    void takeChoice(int k);
    // Every way out: listeners, chains and sounds go, then the fade to the new scene.
    void leaveFor(SceneId scene);
    engine::Vec2 touchPoint(const engine::Touch* touch) const;

    Music music_;
    loadAd ad_;
    // The big banner and the more-apps screen, and the refusal of touches while one is open.
    PromotionGate promotion_{*this, music_};
    // Borrowed: listeners belong to the dispatcher, nodes to this layer's tree.
    engine::TouchOneByOneListener* touchListener_ = nullptr;
    engine::Node* root_ = nullptr;
    engine::Timeline* rootTimeline_ = nullptr;
    engine::Node* apppromotionbtn_ = nullptr;
    std::vector<engine::Node*> choices_;
    std::vector<engine::Timeline*> choiceTimelines_;
    engine::Sprite* home_ = nullptr;
    exitMenu* exitMenu_ = nullptr;
    engine::ParticleSystem* touchTrail_ = nullptr;

    std::vector<bool> choiceReady;
};

} // namespace snugglevale
