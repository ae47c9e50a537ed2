#pragma once

#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen; its size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // Only scenes made with a physics world have one; see the physics module.
    // The scene keeps its world alive, and the world its bodies.
    PhysicsWorld* physicsWorld() const { return physicsWorld_.get(); }
    void setPhysicsWorld(PhysicsWorld* world) { physicsWorld_ = world; }

private:
    RefPtr<PhysicsWorld> physicsWorld_;
};

} // namespace engine
