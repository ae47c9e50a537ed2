#pragma once

#include "engine/input/CustomListener.h"
#include "engine/physics/PhysicsContact.h"

#include <functional>

namespace engine {

// Hears the contacts of physics worlds. Register it with the event dispatcher like
// any listener; at scene-graph priority it hears contacts only while its node is on
// stage and goes away with the node.
class PhysicsContactListener : public CustomListener {
public:
    static PhysicsContactListener* create();
    bool init();

    // Return false to ignore the contact (see PhysicsContact::accepted).
    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    std::function<void(PhysicsContact&)> onContactPostSolve;

private:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    PhysicsContactListener() = default;
    void handle(PhysicsContact& contact);
};

} // namespace engine
