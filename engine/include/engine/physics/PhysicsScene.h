#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

class PhysicsWorld;

// A scene with a physics world in it. The scene keeps its world alive, and the
// world its bodies; the world steps while this scene is the running one. A plain
// Scene knows nothing of physics: the tie runs from this module to the scene
// module only.
class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    bool init() override;

    PhysicsWorld* physicsWorld() const { return world_.get(); }
    // The world of `node` when it is a physics scene, else nullptr.
    static PhysicsWorld* worldOf(const Node* node);

private:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    PhysicsScene();
    ~PhysicsScene() override;

    RefPtr<PhysicsWorld> world_;
};

} // namespace engine
