/*
 * Wraps each Box2D callback in a PhysicsContact on the stack, dispatches it by pointer and, for
 * begin and pre-solve, reads accepted back afterwards. Listeners must not keep that pointer. A
 * refusal at begin lasts until EndContact, while one at pre-solve covers that step only.
 */
#include "PhysicsContactRelay.h"

#include "engine/director/SceneManager.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"

#include <algorithm>

namespace engine {

namespace {

// Relies on PhysicsWorld::createBox2dBody having stored the PhysicsBody pointer as user data.
PhysicsBody* bodyOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
}

PhysicsContact describe(PhysicsWorld* world, b2Contact* contact, PhysicsContact::Phase phase) {
    PhysicsContact event;
    event.phase = phase;
    event.world = world;
    event.bodyA = bodyOf(contact->GetFixtureA());
    event.bodyB = bodyOf(contact->GetFixtureB());
    return event;
}

void dispatch(PhysicsContact& event) {
    SceneManager::instance().eventDispatcher().dispatchCustom(PhysicsContact::kEventName, &event);
}

} // namespace

void PhysicsContactRelay::BeginContact(b2Contact* contact) {
    PhysicsContact event = describe(world_, contact, PhysicsContact::Phase::Begin);
    dispatch(event);
    if (!event.accepted)
        refused_.insert(contact);
}

void PhysicsContactRelay::EndContact(b2Contact* contact) {
    // Box2D may reuse a destroyed contact's memory, so an entry left behind could disable an
    // unrelated later contact.
    refused_.erase(contact);
}

void PhysicsContactRelay::PreSolve(b2Contact* contact, const b2Manifold*) {
    // A contact refused at begin is disabled again here each step, and listeners get no pre-solve
    // event for it.
    if (refused_.contains(contact)) {
        contact->SetEnabled(false);
        return;
    }
    PhysicsContact event = describe(world_, contact, PhysicsContact::Phase::PreSolve);
    dispatch(event);
    if (!event.accepted)
        contact->SetEnabled(false);
}

void PhysicsContactRelay::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    PhysicsContact event = describe(world_, contact, PhysicsContact::Phase::PostSolve);
    // Takes the largest impulse among the contact points, not their sum: 2 then 5 leaves 5, not 7.
    for (int i = 0; i < impulse->count; ++i)
        event.normalImpulse = std::max(event.normalImpulse, impulse->normalImpulses[i]);
    dispatch(event);
}

} // namespace engine
