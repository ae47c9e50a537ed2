// One frame of update of a busy scene: 2,000 nodes each running an action.
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Times one pass of the scene manager's main loop over 2,000 nodes that all run endless actions.
// busyScene() puts the nodes in a single layer and deals out three action mixes by index. The
// benchmark hands that scene to the shared SceneManager, steps it once per iteration, and purges
// the manager before and after.
Scene* busyScene(int nodes) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int counter = 0;
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setPosition(float(i % 960), float(i % 640));
        layer->addChild(node, i % 7);
        // A mix like the game's: shakes, pulses and polling chains.
        switch (i % 3) {
        case 0:
            // The second move undoes the first, so a node is back at its start every 0.6 s and
            // does not drift however long the run lasts.
            node->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.3, {0, 5}), MoveBy::create(0.3, {0, -5})})));
            break;
        case 1:
            node->runAction(RepeatForever::create(EaseAction::bounceInOut(
                Sequence::create({DelayTime::create(0.3), ScaleTo::create(0.3, 1.1f),
                                  DelayTime::create(0.3), ScaleTo::create(0.3, 1.0f)}))));
            break;
        default:
            node->runAction(RepeatForever::create(Sequence::create(
                {DelayTime::create(2.0), CallFunc::create([&counter] { ++counter; })})));
        }
    }
    return scene;
}

void BM_FrameUpdate2000NodesAndActions(benchmark::State& state) {
    Log::setEcho(false);
    auto& manager = SceneManager::instance();
    manager.purge();
    manager.setAnimationInterval(1.0f / 30.0f);
    manager.runWithScene(busyScene(2000));
    // Building the nodes and their actions happens before this loop, so only the main loop's
    // passes are timed.
    for (auto _ : state)
        manager.mainLoop();
    manager.purge();
}
BENCHMARK(BM_FrameUpdate2000NodesAndActions)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
