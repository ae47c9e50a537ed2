#pragma once

#include "engine/base/Create.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

// A scene manager at 30 frames per second on a 960 × 640 view, with a running
// scene, torn down after each test so tests do not see each other's nodes.
class CoreFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override {
        engine::Log::setEcho(false);
        auto& manager = engine::SceneManager::instance();
        manager.purge();
        engine::FrameClock::instance().reset();
        manager.setView(engine::View::create("test", {960, 640}));
        manager.view()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
        manager.setAnimationInterval(kFrame);
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        manager.runWithScene(scene);
    }

    void TearDown() override {
        engine::SceneManager::instance().purge();
        engine::SceneManager::instance().setView(nullptr);
        engine::ReleasePool::instance().drain();
        engine::Log::setEcho(true);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::SceneManager::instance().mainLoop();
    }
    // Frames until simulated time reaches `seconds` (within a frame).
    static void runUntil(double seconds) {
        while (engine::FrameClock::instance().now() + 1e-6 < seconds)
            frames(1);
    }
    static double now() { return engine::FrameClock::instance().now(); }

    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};
