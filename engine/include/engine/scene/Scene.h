#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen; its size is the visible size. A scene with a
// physics world is a PhysicsScene (the physics module).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
