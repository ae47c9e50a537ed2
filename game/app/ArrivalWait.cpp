#include "app/ArrivalWait.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kLoadingFile = "promotion/loadingSc.csb";
constexpr int kLoadingZ = 20;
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
    const RequiredTree loading = RequiredTree::load(kLoadingFile);
    Node* root = loading.root();
    Timeline* timeline = loading.timeline();
    root->runAction(timeline);
    addChild(root, kLoadingZ);
    timeline->play("loadingAni", true);
    runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(kCheckSeconds), CallFunc::create([this] { goOnWhenArrived(); })})));
    return true;
}

void ArrivalWait::goOnWhenArrived() {
    if (leaving_ || !Runtime::assetsArrived())
        return;
    leaving_ = true;
    music_.enableSceneTouch();
    music_.runScene(makeScene(next_));
}

} // namespace snugglevale
