/*
 * Finds the node behind each contact body, or null when the body is null.
 */
#include "engine/physics/PhysicsContact.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {

Node* PhysicsContact::nodeA() const {
    return bodyA ? bodyA->node() : nullptr;
}
Node* PhysicsContact::nodeB() const {
    return bodyB ? bodyB->node() : nullptr;
}

} // namespace engine
