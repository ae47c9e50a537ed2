#include "menus/MainMenu.h"

#include "engine/base/Create.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

Scene* MainMenu::createScene() {
    Scene* scene = Scene::create();
    if (MainMenu* layer = create()) scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() { return createObject<MainMenu>(); }

bool MainMenu::init() { return Layer::init(); }

} // namespace snugglevale
