#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Scheduler.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <functional>

namespace engine {

// Runs the scenes: the view and design resolution, the frame interval, the
// running scene and scene changes, pause and resume of the frame loop, and
// the end. One frame (mainLoop) advances the frame clock by one interval,
// updates the scheduler, switches scenes if one is waiting, renders, and
// empties the release pool: structural changes happen between those steps.
class SceneManager {
public:
    static SceneManager& instance();

    View* view() const { return view_.get(); }
    void setView(View* view);

    // The frame interval in seconds; 1/30 s is stored as the float 0.033333335.
    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float animationInterval() const { return interval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    Size visibleSize() const;
    Vec2 visibleOrigin() const;
    Size winSize() const { return visibleSize(); }

    // The first scene: shown at once, with no transition.
    void runWithScene(Scene* scene);
    // Takes effect after the current frame's update; the old scene is released then.
    void replaceScene(Scene* scene);
    // A replacement through a fade to black and back (half out, half in).
    void replaceSceneWithFade(Scene* scene, float duration);
    Scene* runningScene() const { return running_.get(); }
    Scene* nextScene() const { return next_.get(); }

    // The frame loop: stopped while the application is in the background.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Ends the running scene at the next frame; the platform then ends the process.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // One frame. Does nothing while the loop is stopped. Returns false once the manager ended.
    bool mainLoop();
    // Called with the running scene after each frame's update, to draw it.
    void setRenderCallback(std::function<void(Scene*)> render) { render_ = std::move(render); }
    // Draws without advancing time (a screen capture asks for this).
    void renderNow();

    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return dispatcher_; }

    // Tears everything down: the scene exits and is released, actions, timers and
    // listeners go. Used at the end and between tests.
    void purge();

private:
    SceneManager() = default;
    void setNextScene();

    RefPtr<View> view_;
    float interval_ = 1.0f / 60.0f;
    bool displayStats_ = false;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool animating_ = true;
    bool ending_ = false;
    bool ended_ = false;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    std::function<void(Scene*)> render_;
};

} // namespace engine
