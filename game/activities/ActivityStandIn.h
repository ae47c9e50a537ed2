#pragma once

#include "app/loadAd.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class PhysicsWorld;
class Scene;
class Touch;
struct Acceleration;
struct PhysicsContact;
} // namespace engine

namespace snugglevale {

class exitMenu;

// What differs between the four activity screens while they are stand-ins.
struct ActivityStandInRow {
    static constexpr int kNoHandPointer = -1;

    const char* picture; // the activity's card from the selection screen
    engine::Vec2 home;
    engine::Vec2 soundButton;
    engine::Scene* (*homeScene)();
    void (Music::*homeTransition)(engine::Scene*);
    bool homeClosesGate;
    int handPointerPosition; // stored by home; kNoHandPointer: left alone
    bool homeRefusesTouch;
};

// The activities themselves are not built yet. Until they are, each activity
// scene is this screen: its card big in the middle, so a child sees where they
// are, with the scene's home and sound buttons where they will stay, the exit
// menu on the back key, and, on the scenes with physics, the world's edge box
// round the screen.
class ActivityStandIn : public engine::Layer {
public:
    ~ActivityStandIn() override;

    // Keeps the world and walls in the visible area with an edge box.
    void setPhyWorld(engine::PhysicsWorld* world);
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onAcceleration(const engine::Acceleration& acceleration, engine::Event* event);
    // Contacts are heard and ignored: begin and pre-solve refuse them.
    bool onContactBegin(engine::PhysicsContact& contact);
    bool onContactPreSolve(engine::PhysicsContact& contact);
    void onContactPostSolve(engine::PhysicsContact& contact);

protected:
    // `world` is null on the scene without physics.
    bool initStandIn(const ActivityStandInRow& row, engine::PhysicsWorld* world);

    loadAd ad_;

private:
    void goHome();

    const ActivityStandInRow* row_ = nullptr;
    // Borrowed: the world belongs to the scene, the nodes to this layer's tree.
    engine::PhysicsWorld* world_ = nullptr;
    engine::Node* home_ = nullptr;
    exitMenu* exitMenu_ = nullptr;
};

} // namespace snugglevale
