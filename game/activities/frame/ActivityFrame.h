#pragma once

#include "activities/frame/ActivityLevel.h"
#include "activities/frame/EasyHold.h"
#include "activities/frame/IdleHint.h"
#include "activities/frame/StageRow.h"
#include "activities/frame/StepHint.h"
#include "base/loadAd.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "promotion/PromotionGate.h"
#include "services/Music.h"

#include <span>
#include <string_view>

namespace engine {
class Event;
class Node;
class ParticleSystem;
class PhysicsWorld;
class Sprite;
class Timeline;
class Touch;
struct Acceleration;
struct PhysicsContact;
} // namespace engine

namespace snugglevale {

class exitMenu;

// What a scene's own touch tests decided about a touch that began.
enum class TouchAnswer {
    Continue, // nothing took it: the frame restarts the touch trail and claims it
    Claim,    // a drag started: moves and the end follow
    Decline,  // refused: no moves or end follow
};

// The one frame the activity scenes stand on: set-up and entering, the
// promotion polls, the home / next / sound buttons, the way touches are taken,
// the pointer hand, the star burst, the touch trail, the progress bar and the
// finale. What differs between the scenes is their ActivityLevel row; a scene
// adds its own members, set-up and chains through the virtuals below.
class ActivityFrame : public engine::Layer {
public:
    static constexpr const char* kTapSound = "sounds/selection.mp3";
    static constexpr const char* kCompletionSound = "sounds/completion.mp3";
    static constexpr const char* kReactionFolder = "sounds/expressions/";
    static constexpr const char* kToolReactionFolder = "sounds/tool/expressions/";

    ~ActivityFrame() override;

    // Keeps the world's bodies on screen with an edge box, and hears (and ignores) contacts.
    void setPhyWorld(engine::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // The touch listener's four hooks; a cancelled touch is handled as an end.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onAcceleration(const engine::Acceleration& acceleration, engine::Event* event);
    bool onContactBegin(engine::PhysicsContact& contact);
    bool onContactPreSolve(engine::PhysicsContact& contact);
    void onContactPostSolve(engine::PhysicsContact& contact);

    bool isPromoOverlayOpen() const { return promotion_.isOpen(); }

    // The pieces a scene's chains and its tool steps use.
    Music& music() { return music_; }
    engine::Node* root() const { return root_; }
    engine::Timeline* mainTimeline() const { return mainTimeline_; }
    // A node of the tree by a slash path from the root ("bg/germs/germ1"). Never null: a
    // node the tree lacks is reported as a damaged installation and stood in for.
    engine::Node* node(std::string_view path) const;
    // The contact test: the two nodes' boxes (in their parents' spaces) meet.
    static bool touches(const engine::Node* a, const engine::Node* b);
    engine::Sprite* hand() const { return hand_; }
    // How the pointer hand moves where it is shown: still (its wiggle), or rubbing
    // back and forth where the step asks the child to rub.
    enum class HandMotion { Still, Rub };
    void showHandAt(engine::Vec2 point, HandMotion motion = HandMotion::Still);
    void hideHand();
    // The pulse that offers a button or an item: scaleUpDown(node, 0.3, 1.1, 1.0).
    void pulse(engine::Node* node);
    // Shows what offers a stage; `items` are the stage's items, `side` the scene's
    // second timeline (null when it has none).
    void showOffer(const StageOffer& offer, std::span<const DraggedItemRow> items = {},
                   engine::Timeline* side = nullptr);
    engine::ParticleSystem* starBurst() const { return starBurst_; }
    engine::ParticleSystem* touchTrail() const { return touchTrail_; }
    void restartStarBurst();
    void stopTouchTrail();
    // Plays folder + N + ".mp3" with N a pseudo-random number modulo 9.
    void playReaction(const char* folder = kReactionFolder);

    // The progress bar of the tree: "bar" and its child "inner" (null when the tree has none).
    engine::Node* bar() const { return bar_; }
    engine::Node* barInner() const { return barInner_; }
    bool barFull() const;
    // One step of the bar: 0.004 more, formed in double precision and stored as a float.
    void advanceBar();
    void resetBar();

    engine::Sprite* homeSprite() const { return home_; }
    engine::Sprite* nextSprite() const { return next_; }
    engine::Sprite* cameraSprite() const { return camera_; }

    // The end of the level: the popup over the scene, the scene's own buttons away.
    void finale();

    // The activity's current step: what the child touches and how (Timed when there is none).
    virtual StepHint currentStep() const { return {}; }
    const IdleHint& idleHint() const { return idleHint_; }
    // Easy touch's tool or item that stays taken between taps.
    EasyHold& easyHold() { return easyHold_; }

protected:
    // Set-up of the frame from the scene's row; `world` is null on a plain scene.
    // Calls setUpScene() once the tree is loaded; fails when the layer does.
    bool initFrame(const ActivityLevel& row, engine::PhysicsWorld* world);

    // The scene's own set-up, after the frame has loaded the tree; false fails the layer.
    virtual bool setUpScene() { return true; }
    // Run once the big banner has been closed (each scene's banner-closed action).
    virtual void onBannerClosed() {}
    // The scene's opening chain, when the enter transition has finished.
    virtual void startOpening() {}
    // The scene's own targets for a touch that passed the gate and the frame's buttons.
    virtual TouchAnswer touchBeganOnTargets(engine::Vec2 /*point*/) {
        return TouchAnswer::Continue;
    }
    // After the touch trail has followed the finger: move whatever is held.
    virtual void touchMovedOnTargets(engine::Vec2 /*point*/) {}
    // After the touch trail has stopped: release whatever is held.
    virtual void touchEndedOnTargets(engine::Vec2 /*point*/) {}

    engine::Vec2 touchPoint(const engine::Touch* touch) const;
    bool hits(const engine::Node* node, engine::Vec2 point) const;

    // The scene's service object: sound, gate, node effects, scene changes.
    Music music_;

private:
    void addListeners();
    void loadTree();
    void makeEffects();
    void makeButtons();
    void makeHand();
    void restartTrailAt(engine::Vec2 point);
    // False when the touch must be declined here.
    bool testFrameButton(FrameButton button, engine::Vec2 point);
    void leave(const SceneExit& exit);

    // The advertisement's waiting overlay, laid over the scene as it enters.
    loadAd ad_;
    // The big banner and the more-apps screen, and the refusal of touches while one is open.
    PromotionGate promotion_{*this, music_};
    const ActivityLevel* row_ = nullptr;
    // Borrowed: the world belongs to the scene, the nodes to this layer's tree.
    engine::PhysicsWorld* world_ = nullptr;
    engine::Node* root_ = nullptr;
    engine::Timeline* mainTimeline_ = nullptr;
    engine::Node* bg_ = nullptr;
    engine::Timeline* backgroundTimeline_ = nullptr;
    engine::Node* apppromotionbtn_ = nullptr;
    engine::Node* bar_ = nullptr;
    engine::Node* barInner_ = nullptr;
    engine::Sprite* home_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* camera_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::ParticleSystem* starBurst_ = nullptr;
    engine::ParticleSystem* touchTrail_ = nullptr;
    exitMenu* exitMenu_ = nullptr;
    // Shows a stuck child the current step's touch after a quiet while.
    IdleHint idleHint_{*this};
    EasyHold easyHold_{*this};
};

} // namespace snugglevale
