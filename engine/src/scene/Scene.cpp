/*
 * A tree node that takes the scene manager's visible size as its content size.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"

namespace engine {

Scene* Scene::create() {
    return createObject<Scene>();
}

bool Scene::init() {
    setContentSize(SceneManager::instance().visibleSize());
    return true;
}

} // namespace engine
