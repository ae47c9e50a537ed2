#include "engine/nodetree/Timeline.h"

#include "NodeTreeFixture.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/scene/Sprite.h"

#include <optional>
#include <vector>

using namespace engine;

// ExitDialog.csb: "text" rises from y -200 (frame 0, eased out) to 320 (frame 20) and falls back
// by frame 40 (linear), fading in and out with it; "text/no" is shown from frame 10 to 40;
// "text/yes" swells to (1.2, 1.4) at frame 50 (eased in-out) and switches picture at 45.
// Animations: exitIn 0..20, exitOut 20..40, blink 40..60.
class TimelineTest : public NodeTreeFixture {
protected:
    void SetUp() override {
        NodeTreeFixture::SetUp();
        root = NodeTreeLoader::load("ExitDialog.csb");
        layer->addChild(root);
        timeline = NodeTreeLoader::loadTimeline("ExitDialog.csb");
        root->runAction(timeline);
        text = root->getChildByName("text");
        yes = dynamic_cast<Sprite*>(text->getChildByName("yes"));
        no = text->getChildByName("no");
    }

    Node* root = nullptr;
    Timeline* timeline = nullptr;
    Node* text = nullptr;
    Sprite* yes = nullptr;
    Node* no = nullptr;
};

TEST_F(TimelineTest, OneShotAnimationEndsOnItsLastFrameAndStaysThere) {
    std::vector<std::string> ended;
    timeline->setLastFrameCallback([&](const std::string& name) { ended.push_back(name); });
    timeline->play("exitIn", false);
    EXPECT_EQ(timeline->currentFrame(), 0);
    EXPECT_EQ(text->position(), Vec2(480, -200));

    frames(10); // 30 game frames per second: 2 timeline frames each
    EXPECT_EQ(timeline->currentFrame(), 20);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(ended, std::vector<std::string>{"exitIn"});

    frames(30);
    EXPECT_EQ(timeline->currentFrame(), 20);
    EXPECT_EQ(text->position(), Vec2(480, 320));
    EXPECT_EQ(text->opacity(), 255);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(TimelineTest, LoopedAnimationWrapsToItsFirstFrame) {
    timeline->play("exitOut", true);
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        seen.push_back(timeline->currentFrame());
    }
    // Period 20 frames: 22 … 38, then 20 again (frame 40 is the next cycle's frame 20).
    EXPECT_EQ(seen, (std::vector<int>{22, 24, 26, 28, 30, 32, 34, 36, 38, 20, 22, 24}));
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_FLOAT_EQ(text->position().y, 320 - 520 * 4 / 20.0f);
}

struct PoseCase {
    int frame;
    Vec2 textPosition;
    std::uint8_t textOpacity;
    bool noVisible;
    Vec2 yesScale;
    const char* yesPicture;
    float rootRotation;
};

TEST_F(TimelineTest, PausingAtAFrameShowsThatFramesPose) {
    const PoseCase cases[] = {
        {0, {480, -200}, 0, false, {1, 1}, "yes.png", 0},
        {10, {480, -200 + 520 * 0.75f}, 128, true, {1, 1}, "yes.png", 0}, // ease out at half way:
                                                                          // 3/4
        {20, {480, 320}, 255, true, {1, 1}, "yes.png", 0},
        {30, {480, 60}, 128, true, {1, 1}, "yes.png", 0},
        {45, {480, -200}, 0, false, {1.1f, 1.2f}, "yes_lit.png", 0}, // ease in-out at half way: 1/2
        {50, {480, -200}, 0, false, {1.2f, 1.4f}, "yes_lit.png", 90}, // a step key jumps at its end
        {60, {480, -200}, 0, false, {1, 1}, "yes_lit.png", 0},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.frame);
        timeline->gotoFrameAndPause(c.frame);
        frames(3);
        EXPECT_EQ(timeline->currentFrame(), c.frame);
        EXPECT_FLOAT_EQ(text->position().x, c.textPosition.x);
        EXPECT_FLOAT_EQ(text->position().y, c.textPosition.y);
        EXPECT_EQ(text->opacity(), c.textOpacity);
        EXPECT_EQ(no->isVisible(), c.noVisible);
        EXPECT_FLOAT_EQ(yes->scaleX(), c.yesScale.x);
        EXPECT_FLOAT_EQ(yes->scaleY(), c.yesScale.y);
        EXPECT_EQ(yes->picture(), c.yesPicture);
        EXPECT_FLOAT_EQ(root->rotation(), c.rootRotation);
    }
}

// An animation drives only the tracks with a keyframe in its range: "exitIn" (0..20)
// leaves the swell of "yes" and the turn of the root (keyed from 40 on) as the game set them.
TEST_F(TimelineTest, AnimationLeavesTracksWithoutKeysInItsRangeAlone) {
    yes->setScale(2);
    root->setRotation(5);
    timeline->play("exitIn", false);
    frames(5);
    EXPECT_EQ(yes->scaleX(), 2);
    EXPECT_EQ(root->rotation(), 5);
    EXPECT_NE(text->position(), Vec2(480, -200));
}

// 1/30 s is stored as the float 0.033333335: more than 1/30, so a naive sum of
// seconds would gain a frame after a few days; counting in steps never does.
TEST_F(TimelineTest, ThirtyFramesPerSecondAdvanceExactlyTwoFramesEachForHours) {
    timeline->play("exitOut", true);
    const int hour = 30 * 3600;
    frames(hour + 3);
    EXPECT_EQ(timeline->currentFrame(), 20 + (2 * (hour + 3)) % 20);
    timeline->gotoFrameAndPlay(0);
    frames(7);
    EXPECT_EQ(timeline->currentFrame(), 14);
}

// Started from a callback, an animation shows its first frame in that frame and
// moves on in the next, whether its node's actions run before or after the callback's.
TEST_F(TimelineTest, AnimationStartedInACallbackFirstAdvancesInTheNextFrame) {
    Node* early = Node::create(); // its actions are stepped before the new timeline's
    layer->addChild(early);
    early->runAction(RepeatForever::create(DelayTime::create(1.0)));
    Node* tree = NodeTreeLoader::load("ExitDialog.csb");
    layer->addChild(tree);
    Timeline* second = NodeTreeLoader::loadTimeline("ExitDialog.csb");
    tree->runAction(second);
    Node* late = Node::create(); // and these after
    layer->addChild(late);

    for (Node* caller : {early, late}) {
        SCOPED_TRACE(caller == early ? "called before the timeline's step" : "called after it");
        std::optional<int> sameFrame;
        caller->runAction(CallFunc::create([&] {
            second->play("exitIn", false);
            sameFrame = second->currentFrame();
        }));
        frames(1); // the call
        EXPECT_EQ(second->currentFrame(), 0);
        frames(1);
        EXPECT_EQ(sameFrame, 0);
        EXPECT_EQ(second->currentFrame(), 2);
    }
}

TEST_F(TimelineTest, UnknownAnimationLogsOneLineAndChangesNothing) {
    timeline->play("exitIn", false);
    frames(2);
    clearLog();
    timeline->play("exitSideways", true);
    frames(2);
    EXPECT_EQ(nodetreeLog().size(), 1u);
    EXPECT_NE(nodetreeLog().at(0).find("exitSideways"), std::string::npos);
    EXPECT_EQ(timeline->currentAnimation(), "exitIn");
    EXPECT_EQ(timeline->currentFrame(), 8);
    EXPECT_FALSE(timeline->isLooping());
}

// A timeline made and posed while the frame's actions run gets its node only at the
// end of that update; the pose asked for before is applied then.
TEST_F(TimelineTest, PoseAskedForBeforeTheTimelineHasItsNodeIsApplied) {
    Node* other = nullptr;
    layer->runAction(CallFunc::create([&] {
        other = NodeTreeLoader::load("ExitDialog.csb");
        layer->addChild(other);
        Timeline* late = NodeTreeLoader::loadTimeline("ExitDialog.csb");
        other->runAction(late);
        late->gotoFrameAndPause(20);
    }));
    frames(2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getChildByName("text")->position(), Vec2(480, 320));
}

// Wag.csb keys "head" and "tail"; Host.csb has a "head" at its root and two dogs with
// a head and a tail each. Run on dogA, the timeline moves dogA's nodes only.
TEST_F(TimelineTest, TimelineFromAnotherFileDrivesOnlyTheSubtreeOfItsNode) {
    Node* host = NodeTreeLoader::load("Host.csb");
    layer->addChild(host);
    Node* dogA = host->getChildByName("dogA");
    Node* dogB = host->getChildByName("dogB");
    Timeline* wag = NodeTreeLoader::loadTimeline("Wag.csb");
    dogA->runAction(wag);
    wag->play("wag", false);
    frames(15);
    EXPECT_FLOAT_EQ(dogA->getChildByName("head")->rotation(), 30);
    EXPECT_EQ(dogA->getChildByName("tail")->position(), Vec2(-40, 30));
    EXPECT_EQ(dogB->getChildByName("head")->rotation(), 0);
    EXPECT_EQ(dogB->getChildByName("tail")->position(), Vec2(-40, 0));
    EXPECT_EQ(host->getChildByName("head")->rotation(), 0);
    EXPECT_TRUE(nodetreeLog().empty());
}

TEST_F(TimelineTest, PauseAndResumeHoldTheFrame) {
    timeline->play("exitOut", false);
    frames(3);
    timeline->pause();
    frames(5);
    EXPECT_EQ(timeline->currentFrame(), 26);
    EXPECT_FALSE(timeline->isPlaying());
    timeline->resume();
    frames(1); // resumed outside the loop: advances in the next frame
    EXPECT_EQ(timeline->currentFrame(), 28);
    EXPECT_TRUE(timeline->hasAnimation("blink"));
    EXPECT_FALSE(timeline->hasAnimation("Blink"));
}
