/*
 * Polls four times a second until the assets are in, then replaces itself with the scene it was
 * given. makeScene sends an activity here while assets are missing, so the same call, made again
 * at the end, builds the real one.
 */
#include "app/ArrivalWait.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/nodetree/Timeline.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "menus/Splash.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr double kCheckSeconds = 0.25;
} // namespace

Scene* ArrivalWait::createScene(SceneId next) {
    Scene* scene = Scene::create();
    if (ArrivalWait* layer = createObject<ArrivalWait>(next))
        scene->addChild(layer);
    return scene;
}

bool ArrivalWait::init(SceneId next) {
    if (!Layer::init())
        return false;
    next_ = next;
    music_.disableSceneTouch();
    Splash::addLoadingAnimation(this)->play("loadingAni", true);
    runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(kCheckSeconds), CallFunc::create([this] { goOnWhenArrived(); })})));
    return true;
}

void ArrivalWait::goOnWhenArrived() {
    if (leaving_ || !Runtime::assetsArrived())
        return;
    // Set before the scene changes, so a further tick of the endless action cannot start the
    // activity twice.
    leaving_ = true;
    music_.enableSceneTouch();
    music_.runScene(makeScene(next_));
}

} // namespace snugglevale
