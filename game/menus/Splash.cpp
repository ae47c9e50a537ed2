/*
 * Empties the texture cache, puts the stored promotion keys back to their starting values, then
 * runs one fixed sequence of timed steps on the layer. Control goes from init() through
 * showLoading() and makeLoad() to handOver(), the last step. The scene-touch gate ties the two
 * ends together: showLoading() closes it and handOver() opens it, so a path that skipped
 * handOver() would leave touches off.
 */
#include "menus/Splash.h"

#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kLoadingFile = "promotion/loadingSc.csb";
constexpr int kLoadingZ = 20;
constexpr double kLoopSeconds = 3.0;
constexpr double kStillSeconds = 0.5;
} // namespace

Scene* Splash::createScene() {
    Scene* scene = Scene::create();
    if (Splash* layer = create())
        scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    return createObject<Splash>();
}

bool Splash::init() {
    if (!Layer::init())
        return false;
    TextureCache::instance().removeAllTextures();
    for (const StringKey* key : {&keys::rulesMetaResponce, &keys::rulesExitMetaResponce,
                                 &keys::exitImagePath, &keys::adImagePath, &keys::newImagePath})
        write(*key, keys::kNull);
    write(keys::laodingImages, true);
    write(keys::downloadAdImageComplete, false);
    write(keys::downloadExitImageComplete, false);
    write(keys::downloadThumbImageComplete, false);
    write(keys::status, false);
    showLoading();
    return true;
}

Timeline* Splash::addLoadingAnimation(Node* parent) {
    const RequiredTree loading = RequiredTree::load(kLoadingFile);
    Node* root = loading.root();
    Timeline* timeline = loading.timeline();
    // The timeline runs on the tree's own root, so a later play() on the returned pointer moves
    // this tree, whichever parent it was added to.
    root->runAction(timeline);
    parent->addChild(root, kLoadingZ);
    return timeline;
}

void Splash::showLoading() {
    music_.disableSceneTouch(); // no scene handles touches while loading
    loadingTimeline_ = addLoadingAnimation(this);
    makeLoad();
}

void Splash::makeLoad() {
    runAction(Sequence::create({
        CallFunc::create([this] { loadingTimeline_->play("loadingAni", true); }),
        DelayTime::create(kLoopSeconds),
        CallFunc::create([this] { loadingTimeline_->play("Empty", false); }),
        DelayTime::create(kStillSeconds),
        CallFunc::create([this] { handOver(); }),
    }));
}

void Splash::handOver() {
    music_.enableSceneTouch();
    // The dispatcher is shared, so this drops more than this scene's listeners. It must stay ahead
    // of makeScene(): listeners registered while the menu is being built would otherwise go too.
    dispatcher().removeAllEventListeners();
    music_.runScene(makeScene(SceneId::MainMenu));
}

} // namespace snugglevale
