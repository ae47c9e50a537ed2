#pragma once

namespace engine {

class Node;
class PhysicsBody;
class PhysicsWorld;

// What a physics world sends through EventDispatcher::dispatchCustom under
// kEventName for each contact event; PhysicsContactListener unpacks it.
struct PhysicsContact {
    static constexpr const char* kEventName = "engine.physics.contact";
    enum class Phase { Begin, PreSolve, PostSolve };

    Phase phase = Phase::Begin;
    PhysicsWorld* world = nullptr;
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    // Begin and pre-solve: any listener returning false clears it. A contact refused at
    // its beginning is ignored until the bodies separate; one refused in pre-solve is
    // ignored for that step only.
    bool accepted = true;
    // Post-solve: the largest normal impulse of the step, in Box2D units (N·s).
    float normalImpulse = 0.0f;

    Node* nodeA() const;
    Node* nodeB() const;
};

} // namespace engine
