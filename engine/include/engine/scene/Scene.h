#pragma once

#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

// The root of what is on screen; its size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // Only scenes made with a physics world have one; see the physics module.
    PhysicsWorld* physicsWorld() const { return physicsWorld_; }
    void setPhysicsWorld(PhysicsWorld* world) { physicsWorld_ = world; }

private:
    PhysicsWorld* physicsWorld_ = nullptr;
};

} // namespace engine
