/*
 * Runs the frame loop and changes scenes. While a scene is running, replaceScene() just stores the
 * new one in next_; mainLoop() switches after the scheduler has finished, so the old scene is not
 * torn down beneath its own scheduled callbacks. Rendering and the release pool's drain follow.
 * When a fade is involved, setNextScene() leaves part of the life-cycle calls to it.
 */
#include "engine/director/SceneManager.h"

#include "engine/base/FrameClock.h"
#include "engine/base/ReleasePool.h"
#include "engine/director/FadeTransition.h"

namespace engine {

SceneManager& SceneManager::instance() {
    // Never destroyed: nodes freed during process exit still reach the dispatcher.
    static auto* manager = new SceneManager();
    return *manager;
}

void SceneManager::setView(View* view) {
    view_ = view;
}

Size SceneManager::visibleSize() const {
    return view_ ? view_->visibleSize() : Size{960, 640};
}

Vec2 SceneManager::visibleOrigin() const {
    return view_ ? view_->visibleOrigin() : Vec2{};
}

void SceneManager::runWithScene(Scene* scene) {
    if (!scene || running_)
        return;
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void SceneManager::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // A second request before the switch overwrites the first, so the last one wins.
    next_ = scene;
}

void SceneManager::replaceSceneWithFade(Scene* scene, float duration) {
    if (!scene)
        return;
    if (FadeTransition* fade = FadeTransition::create(duration, scene))
        replaceScene(fade);
}

// From plain scene to fade, the old scene is not exited, as the fade still draws it. From a fade
// to its incoming scene, only the fade leaves. From fade to fade, the old fade leaves first and
// turns events on before the new one turns them off.
void SceneManager::setNextScene() {
    RefPtr<Scene> next = std::move(next_);
    const bool runningIsFade = dynamic_cast<FadeTransition*>(running_.get()) != nullptr;
    const bool nextIsFade = dynamic_cast<FadeTransition*>(next.get()) != nullptr;
    // A fade hands its incoming scene over already entered; anything else leaves now.
    if (running_ && (!nextIsFade || runningIsFade)) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
    }
    running_ = next;
    if (!runningIsFade || nextIsFade) {
        running_->onEnter();
        if (!nextIsFade)
            running_->onEnterTransitionDidFinish();
    }
}

bool SceneManager::mainLoop() {
    if (ended_)
        return false;
    if (ending_) {
        purge();
        // Set after purge(), which resets this flag.
        ended_ = true;
        return false;
    }
    if (!animating_)
        return true;
    // The clock moves first, so that callbacks in this frame read its new time.
    FrameClock::instance().advance(interval_);
    scheduler_.update(interval_);
    if (next_)
        setNextScene();
    renderNow();
    // Drained last, so an object autoreleased during the updates lasts through this frame's
    // rendering.
    ReleasePool::instance().drain();
    return true;
}

void SceneManager::renderNow() {
    if (render_ && running_)
        render_(running_.get());
}

void SceneManager::purge() {
    if (running_) {
        // The local reference keeps the scene alive through its three closing calls.
        RefPtr<Scene> scene = std::move(running_);
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
    }
    next_.reset();
    dispatcher_.removeAllEventListeners();
    dispatcher_.setEnabled(true);
    scheduler_.removeAll();
    ReleasePool::instance().drain();
    animating_ = true;
    ending_ = false;
    ended_ = false;
}

} // namespace engine
