#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
} // namespace engine

namespace snugglevale {

// The reward popup over a finished activity (being built: until then it shows nothing).
class LevelUp : public engine::Layer {
public:
    static LevelUp* createLevelUp(engine::Menu* menu, engine::Layer* host, int activityNumber);
    static LevelUp* create(engine::Menu* menu, engine::Layer* host, int activityNumber);
    bool init(engine::Menu* menu, engine::Layer* host, int activityNumber);
    void showLevel();
    void runSceneNumber(int n);

private:
    int activityNumber_ = 0;
};

} // namespace snugglevale
