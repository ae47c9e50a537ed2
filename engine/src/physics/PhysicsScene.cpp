/*
 * A scene that creates its own physics world in init, which fails if the base scene or the world
 * does.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsScene* PhysicsScene::create() {
    return createObject<PhysicsScene>();
}

PhysicsScene::PhysicsScene() = default;
PhysicsScene::~PhysicsScene() = default;

bool PhysicsScene::init() {
    if (!Scene::init())
        return false;
    world_ = PhysicsWorld::create();
    return world_ != nullptr;
}

PhysicsWorld* PhysicsScene::worldOf(const Node* node) {
    // The cast gives null for a null node or one that is not a PhysicsScene, so callers need not
    // check first.
    const auto* scene = dynamic_cast<const PhysicsScene*>(node);
    return scene ? scene->physicsWorld() : nullptr;
}

} // namespace engine
