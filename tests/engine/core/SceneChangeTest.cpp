/*
 * Records when each layer hook runs during a scene change, with and without a fade, and checks
 * that a stopped loop adds no time. Layers write label, hook and simulated time into a list owned
 * by the fixture, reached through a global pointer because a layer's destructor writes there too.
 * The tests compare the whole list, so both order and frame times are fixed.
 */
#include "CoreFixture.h"
#include "engine/director/FadeTransition.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Null outside a running test; note() then drops the line instead of writing to a list that is
// gone.
std::vector<std::string>* gHooks = nullptr;

// A layer that writes its lifecycle hooks, with the time they came at.
class HookLayer : public Layer {
public:
    static HookLayer* create(std::string label) {
        auto* layer = createObject<HookLayer>();
        layer->label_ = std::move(label);
        return layer;
    }
    void onEnter() override {
        Layer::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        note("entered");
    }
    void onExitTransitionDidStart() override {
        Layer::onExitTransitionDidStart();
        note("leaving");
    }
    void onExit() override {
        Layer::onExit();
        note("exit");
    }
    ~HookLayer() override { note("freed"); }

private:
    void note(const char* hook) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %s %.3f", label_.c_str(), hook,
                      FrameClock::instance().now());
        if (gHooks)
            gHooks->push_back(buf);
    }
    std::string label_;
};

Scene* sceneWith(Layer* layer) {
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

} // namespace

class SceneChangeTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        gHooks = &hooks;
    }
    // The base teardown goes first because it purges scenes, and the layers freed there still
    // write to the list. The pointer is cleared before the fixture's list is destroyed.
    void TearDown() override {
        CoreFixture::TearDown();
        gHooks = nullptr;
    }
    std::vector<std::string> hooks;
};

TEST_F(SceneChangeTest, FadeLastsHalfASecondAndCallsHooksInOrder) {
    auto& manager = SceneManager::instance();
    // Drops the fixture's own scene so that A is the first to run. No frame has passed yet, hence
    // A's hooks at 0.000.
    manager.purge();
    manager.runWithScene(sceneWith(HookLayer::create("A")));
    frames(3); // t = 0.1
    manager.replaceSceneWithFade(sceneWith(HookLayer::create("B")), 0.5f);
    frames(1); // the change starts after this frame's update, at t = 0.133
    EXPECT_NE(dynamic_cast<FadeTransition*>(manager.runningScene()), nullptr);
    EXPECT_FALSE(manager.eventDispatcher().isEnabled());
    // The change starts at 0.133 and lasts 0.5 s, so it ends at 0.633, which is frame 19. Two more
    // frames leave room for rounding.
    runUntil(0.1 + 0.5 + 1.0 / 30);
    frames(2);
    EXPECT_TRUE(manager.eventDispatcher().isEnabled());
    // With a fade both scenes are on stage together: B enters before A exits, and B's "entered"
    // waits for the end of the fade.
    const std::vector<std::string> expected = {
        "A enter 0.000", "A entered 0.000", "A leaving 0.133", "B enter 0.133",
        "A exit 0.633",  "B entered 0.633", "A freed 0.633",
    };
    EXPECT_EQ(hooks, expected);
}

TEST_F(SceneChangeTest, ReplaceWithoutFadeSwitchesAfterTheFrame) {
    auto& manager = SceneManager::instance();
    manager.purge();
    manager.runWithScene(sceneWith(HookLayer::create("A")));
    Scene* next = sceneWith(HookLayer::create("B"));
    manager.replaceScene(next);
    // The call only asks for the change; the old scene stays running until the next frame has been
    // stepped.
    EXPECT_NE(manager.runningScene(), next);
    frames(1);
    EXPECT_EQ(manager.runningScene(), next);
    // Without a fade the scenes never overlap: A exits before B enters, all at the first frame's
    // time.
    const std::vector<std::string> expected = {
        "A enter 0.000", "A entered 0.000", "A leaving 0.033", "A exit 0.033",
        "B enter 0.033", "B entered 0.033", "A freed 0.033"};
    EXPECT_EQ(hooks, expected);
}

TEST_F(SceneChangeTest, StoppedLoopHoldsTimeStill) {
    auto& manager = SceneManager::instance();
    frames(10);
    manager.stopAnimation();
    frames(100);
    EXPECT_NEAR(now(), 10 * kFrame, 1e-6);
    manager.startAnimation();
    // The first frame after the restart adds one frame interval, not the time spent stopped.
    frames(1);
    EXPECT_NEAR(now(), 11 * kFrame, 1e-6);
}
