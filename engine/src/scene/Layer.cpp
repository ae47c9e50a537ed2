/*
 * A node that takes the scene manager's visible size as its content size at init.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"

namespace engine {

Layer* Layer::create() {
    return createObject<Layer>();
}

bool Layer::init() {
    setContentSize(SceneManager::instance().visibleSize());
    return true;
}

} // namespace engine
