#include "services/LevelUp.h"

#include "engine/base/Create.h"

namespace snugglevale {

LevelUp* LevelUp::createLevelUp(engine::Menu* menu, engine::Layer* host, int activityNumber) {
    return create(menu, host, activityNumber);
}

LevelUp* LevelUp::create(engine::Menu* menu, engine::Layer* host, int activityNumber) {
    return engine::createObject<LevelUp>(menu, host, activityNumber);
}

bool LevelUp::init(engine::Menu*, engine::Layer*, int activityNumber) {
    activityNumber_ = activityNumber;
    return Layer::init();
}

void LevelUp::showLevel() {}

void LevelUp::runSceneNumber(int) {}

} // namespace snugglevale
