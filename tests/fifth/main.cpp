// The game with one more activity, the tests' own: fetching the ball (level 5). It is
// added to the scene registry before the game starts, so the selection screen offers
// it and dress-up's next leads to it; otherwise this is the game's own entry.
#include "FetchLevel.h"
#include "GamePlaySceneFetch.h"
#include "app/GameApplication.h"
#include "app/SceneRegistry.h"
#include "engine/base/Log.h"
#include "engine/runtime/Runtime.h"

int main(int argc, char** argv) {
    snugglevale::addActivityScene("GamePlaySceneFetch",
                                  &snugglevale::GamePlaySceneFetch::createScene,
                                  snugglevale::kFetchLevel);
    if (engine::RuntimeOptions::asksForTextOnly(argc, argv))
        engine::Log::setEcho(false);
    snugglevale::GameApplication* app = snugglevale::nativeInit();
    return engine::Runtime::runApplication(*app, argc, argv);
}
