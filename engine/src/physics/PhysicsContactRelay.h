#pragma once

#include <box2d/box2d.h>
#include <unordered_set>

namespace engine {

class PhysicsWorld;

// Box2D's contact callbacks turned into PhysicsContact events on the event
// dispatcher. It also remembers the contacts refused at their beginning, since
// Box2D re-enables every contact at each step.
class PhysicsContactRelay : public b2ContactListener {
public:
    explicit PhysicsContactRelay(PhysicsWorld* world) : world_(world) {}

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    PhysicsWorld* world_;
    std::unordered_set<const b2Contact*> refused_;
};

} // namespace engine
