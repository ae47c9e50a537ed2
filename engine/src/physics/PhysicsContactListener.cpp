/*
 * Routes a contact event to the callback for its phase; a begin or pre-solve callback refuses the
 * contact by returning false, and an unset callback leaves the event unchanged.
 */
#include "engine/physics/PhysicsContactListener.h"

#include "engine/base/Create.h"

namespace engine {

PhysicsContactListener* PhysicsContactListener::create() {
    return createObject<PhysicsContactListener>();
}

bool PhysicsContactListener::init() {
    name_ = PhysicsContact::kEventName;
    // The cast is unchecked, so events of this name must carry a PhysicsContact; it is changed in
    // place for the sender to read.
    onEvent = [this](void* payload, Event*) { handle(*static_cast<PhysicsContact*>(payload)); };
    return true;
}

void PhysicsContactListener::handle(PhysicsContact& contact) {
    switch (contact.phase) {
    case PhysicsContact::Phase::Begin:
        if (onContactBegin && !onContactBegin(contact))
            contact.accepted = false;
        break;
    case PhysicsContact::Phase::PreSolve:
        if (onContactPreSolve && !onContactPreSolve(contact))
            contact.accepted = false;
        break;
    case PhysicsContact::Phase::PostSolve:
        if (onContactPostSolve)
            onContactPostSolve(contact);
        break;
    }
}

} // namespace engine
