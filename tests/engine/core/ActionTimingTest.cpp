#include "CoreFixture.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/ProgressBar.h"

#include <cmath>
#include <vector>

using namespace engine;

class ActionTimingTest : public CoreFixture {};

// Each call lands on the first frame at or after its time: 3 s is frame 90, 3.5 s frame 105.
TEST_F(ActionTimingTest, ChainOfDelaysFiresOnTheRightFrames) {
    std::vector<std::uint64_t> firedAt;
    auto mark = [&] { firedAt.push_back(FrameClock::instance().frames()); };
    layer->runAction(
        Sequence::create({DelayTime::create(3.0), CallFunc::create(mark), DelayTime::create(0.5),
                          CallFunc::create(mark), DelayTime::create(1.5), CallFunc::create(mark)}));
    frames(200);
    EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{90, 105, 150}));
}

// A chain started by a callback counts its time from the next frame, like one started by a touch.
TEST_F(ActionTimingTest, ChainStartedInsideACallbackDoesNotGetThatFramesTime) {
    double second = -1;
    layer->runAction(Sequence::create(
        {DelayTime::create(1.0), CallFunc::create([&] {
             layer->runAction(Sequence::create(
                 {DelayTime::create(0.5), CallFunc::create([&] { second = now(); })}));
         })}));
    frames(60);
    EXPECT_NEAR(second, 1.5, 1e-4);
}

// Repeating a 2 s poll for ten simulated hours stays on the 2 s grid.
TEST_F(ActionTimingTest, RepeatingPollDoesNotDriftOverHours) {
    std::uint64_t count = 0, lastFrame = 0;
    layer->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(2.0), CallFunc::create([&] {
                                                    ++count;
                                                    lastFrame = FrameClock::instance().frames();
                                                })})));
    const int hourFrames = 30 * 3600;
    frames(10 * hourFrames);
    EXPECT_EQ(count, 10u * 1800u);
    EXPECT_EQ(lastFrame, 10u * hourFrames);
}

struct EndValueCase {
    const char* name;
    std::function<Action*()> make;
    std::function<void(Node*)> check;
};

TEST_F(ActionTimingTest, IntervalActionsEndExactlyOnTheirTarget) {
    const std::vector<EndValueCase> cases = {
        {"moveTo",
         [] {
             return MoveTo::create(0.5, {100, 200});
         },
         [](Node* n) { EXPECT_EQ(n->position(), Vec2(100, 200)); }},
        {"moveBy",
         [] {
             return MoveBy::create(0.3, {0, 5});
         },
         [](Node* n) { EXPECT_EQ(n->position(), Vec2(10, 25)); }},
        {"scaleTo eased", [] { return EaseAction::cubicInOut(ScaleTo::create(0.2, 0.8f)); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->scaleX(), 0.8f); }},
        {"fadeOut", [] { return FadeOut::create(0.25); },
         [](Node* n) { EXPECT_EQ(n->opacity(), 0); }},
        {"fadeTo eased", [] { return EaseAction::exponentialInOut(FadeTo::create(0.4, 128)); },
         [](Node* n) { EXPECT_EQ(n->opacity(), 128); }},
        {"bounce sequence",
         [] {
             return EaseAction::bounceInOut(
                 Sequence::create({ScaleTo::create(0.3, 1.1f), ScaleTo::create(0.3, 1.0f)}));
         },
         [](Node* n) { EXPECT_FLOAT_EQ(n->scaleX(), 1.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(10, 20);
        layer->addChild(node);
        node->runAction(c.make());
        frames(31);
        c.check(node);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTimingTest, ProgressBarFillsBetweenOneAndTwoSeconds) {
    ProgressBar* bar = ProgressBar::create("missing-bar.png");
    layer->addChild(bar);
    bar->runAction(Sequence::create({DelayTime::create(1.0), ProgressTo::create(1.0, 100)}));
    runUntil(1.0);
    EXPECT_NEAR(bar->percentage(), 0.0f, 0.01f);
    runUntil(1.5);
    EXPECT_NEAR(bar->percentage(), 50.0f, 0.5f);
    runUntil(2.0);
    EXPECT_FLOAT_EQ(bar->percentage(), 100.0f);
}

TEST(EasingTest, CurvesStartAtZeroAndEndAtOne) {
    for (auto curve :
         {easing::cubicInOut, easing::exponentialInOut, easing::bounceInOut, easing::sineInOut}) {
        EXPECT_NEAR(curve(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(curve(0.5f), 0.5f, 1e-3f);
        EXPECT_NEAR(curve(1.0f), 1.0f, 1e-6f);
    }
}

// A shake that moves out and back in each cycle ends every cycle where it started.
TEST_F(ActionTimingTest, ShakeCyclesReturnToTheStart) {
    Node* plain = Node::create();
    Node* eased = Node::create();
    for (Node* n : {plain, eased}) {
        n->setPosition(630, 330);
        layer->addChild(n);
    }
    plain->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.3, {0, 5}), MoveBy::create(0.3, {0, -5})})));
    eased->runAction(RepeatForever::create(EaseAction::exponentialInOut(
        Sequence::create({MoveBy::create(0.3, {2, -5}), MoveBy::create(0.3, {-2, 5})}))));
    for (int cycle = 0; cycle < 300; ++cycle) {
        frames(18); // 0.6 s
        // The float frame interval is a hair over 1/30 s, so the sample after 18 frames
        // lands a few microseconds into the next cycle: close, and never farther.
        ASSERT_NEAR(plain->position().y, 330.0f, 1e-3f) << "cycle " << cycle;
        ASSERT_EQ(plain->position().x, 630.0f);
        // The exponential curve leaves 0 with a small jump, which the next cycle's
        // first step already shows; it never accumulates.
        ASSERT_NEAR(eased->position().y, 330.0f, 0.01f) << "cycle " << cycle;
        ASSERT_NEAR(eased->position().x, 630.0f, 0.01f) << "cycle " << cycle;
    }
}

TEST_F(ActionTimingTest, StoppingActionsCancelsThePendingChain) {
    bool fired = false;
    layer->runAction(
        Sequence::create({DelayTime::create(1.0), CallFunc::create([&] { fired = true; })}));
    frames(10);
    layer->stopAllActions();
    frames(60);
    EXPECT_FALSE(fired);
}

// A call that stops its own node's actions ends the chain there, within the same step.
TEST_F(ActionTimingTest, CallThatStopsItsChainEndsItAtOnce) {
    int calls = 0;
    layer->runAction(Sequence::create({CallFunc::create([&] {
                                           ++calls;
                                           layer->stopAllActions();
                                       }),
                                       CallFunc::create([&] { ++calls; })}));
    frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTimingTest, ActionsWaitWhileTheirNodeIsOffStage) {
    Node* node = Node::create();
    bool fired = false;
    node->runAction(
        Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { fired = true; })}));
    node->retain();
    frames(30);
    EXPECT_FALSE(fired);
    layer->addChild(node);
    node->release();
    frames(14);
    EXPECT_FALSE(fired);
    frames(1);
    EXPECT_TRUE(fired);
}
