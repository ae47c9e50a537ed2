/*
 * Checks who keeps nodes alive when creation fails, when a node or scene goes away with actions
 * pending, and when a picture is missing. The tests build counting layers, give them chains that
 * refer back to them, step the main loop and then expect the count of live layers to be zero. The
 * frames stepped after a removal matter too: they carry time past the moment a surviving chain
 * would have fired.
 */
#include "CoreFixture.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Carries over from test to test without a reset, so a probe leaked by one test also fails the
// later ones that expect zero.
int gLiveProbes = 0;

class Probe : public Layer {
public:
    Probe() { ++gLiveProbes; }
    ~Probe() override { --gLiveProbes; }
    using Layer::init;
    // The base init runs first even when failure is asked for, so the failing case gives up a
    // layer that is already initialised.
    bool init(bool succeed) { return Layer::init() && succeed; }
    int touched = 0;
};

} // namespace

class LifetimeTest : public CoreFixture {};

TEST_F(LifetimeTest, FailedInitialiserYieldsNothingAndLeaksNothing) {
    EXPECT_EQ(createObject<Probe>(false), nullptr);
    EXPECT_EQ(gLiveProbes, 0);
    Probe* probe = createObject<Probe>(true);
    ASSERT_NE(probe, nullptr);
    frames(1); // nobody kept it: the release pool frees it
    EXPECT_EQ(gLiveProbes, 0);
}

// The chain's call refers to the node; removing the node cancels the chain, so
// the call never reaches freed memory (ASan checks this in the sanitizer build).
TEST_F(LifetimeTest, NodeRemovedWhileItsChainIsPending) {
    Probe* probe = createObject<Probe>(true);
    layer->addChild(probe);
    probe->runAction(Sequence::create(
        {DelayTime::create(0.5), CallFunc::create([probe] { ++probe->touched; })}));
    // Five frames are about 0.17 s, so the 0.5 s delay is still running when the node goes.
    frames(5);
    probe->removeFromParent();
    EXPECT_EQ(gLiveProbes, 0);
    frames(30);
}

TEST_F(LifetimeTest, SceneReplacedWhileChainsAndListenersArePending) {
    Probe* probe = createObject<Probe>(true);
    layer->addChild(probe);
    probe->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1), CallFunc::create([probe] { ++probe->touched; })})));
    Scene* next = Scene::create();
    SceneManager::instance().replaceSceneWithFade(next, 0.5f);
    // 40 frames are about 1.33 s, well past the 0.5 s fade, so the old scene must be gone by then.
    frames(40);
    EXPECT_EQ(SceneManager::instance().runningScene(), next);
    EXPECT_EQ(gLiveProbes, 0);
    frames(10);
}

TEST_F(LifetimeTest, NodeRemovingItselfFromItsOwnChain) {
    Probe* probe = createObject<Probe>(true);
    layer->addChild(probe);
    probe->runAction(
        Sequence::create({DelayTime::create(0.2), CallFunc::create([probe] {
                              probe->removeFromParent();
                              ++probe->touched; // still alive: the action manager holds it
                          }),
                          CallFunc::create([probe] { ++probe->touched; })}));
    frames(10);
    EXPECT_EQ(gLiveProbes, 0);
}

TEST_F(LifetimeTest, MissingPictureGivesAnEmptySprite) {
    Sprite* sprite = Sprite::create("no/such/picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    layer->addChild(sprite);
    frames(1);
}
