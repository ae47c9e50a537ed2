// The grooming and feeding level played through the headless harness the way a
// child plays it: taps, drags that rub the puppy, fingers lifted too early, and
// time passing; what is checked is what a child or a parent would notice.
#include "StageQueries.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/nodetree/Timeline.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "menus/GamePlaySceneSelection.h"
#include "services/LevelUp.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr double kPoll = 2.0;
constexpr double kFade = 0.5;
constexpr double kOpening = 4.0; // from the enter transition to button 1 blinking
constexpr int kFullBar = 251;    // moves in contact that complete a scrubbing step
const char* const kSoap = "bg/Dog/centerBone/bodyBone/faceBone/hairBone/soap";
const char* const kDrops = "bg/Dog/centerBone/bodyBone/faceBone/hairBone/drops";
const char* const kRoughHair = "bg/Dog/centerBone/bodyBone/faceBone/hairBone/roughHair";
const char* const kCompletion = "sounds/completion.mp3";
constexpr Vec2 kAwayFromDog{200, 300}; // the wall by the towels: no tool touches the dog there

// The drag tools in the order they are offered: where a finger takes each one and
// the node that must be rubbed.
struct ToolCase {
    const char* pickUp;
    const char* tool;
    const char* target;
    const char* blink;
    bool scrubs; // false: done at the first contact
};
constexpr ToolCase kTools[] = {
    {"btn1", "shampo1", "dummy", "btn1", true},
    {"btn2", "towel", "dummy", "btn2", true},
    {"btn3", "steamer", "dummy", "btn3", true},
    {"btn4", "spray", "dummy", "btn4", false},
    {"btn5", "scessor", "dummy", "btn5", false},
    {"btn6", "dryer", "dummy", "btn6", true},
    {"teethBrush", "teethBrush1", "teethDummy", "brushBlink", true},
};

// Starts straight on the grooming scene, as the game does after its fade.
class GroomingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::SceneManager::instance().setAnimationInterval(1.0f / 30);
        engine::SceneManager::instance().runWithScene(GamePlaySceneHairSpa::createScene());
        return true;
    }
};

template <class T> bool showing(const engine::Harness& harness) {
    return dynamic_cast<T*>(harness.runningLayer()) != nullptr;
}

class GroomingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.boot(app)) << harness.lastError();
        // the child closes the big banner at once; the scene's poll sees it at 2 s
        write(keys::BigBannerCross, true);
        harness.advance(kPoll + 0.1);
    }
    void TearDown() override { harness.shutdown(); }

    GamePlaySceneHairSpa* spa() const {
        return dynamic_cast<GamePlaySceneHairSpa*>(harness.runningLayer());
    }
    engine::Node* node(const std::string& path) const { return spa()->node(path); }
    Vec2 centre(const std::string& path) const {
        const engine::Rect box = node(path)->boundingBox();
        return {box.midX(), box.midY()};
    }
    std::size_t played(const char* sound) const {
        return harness.recorder()->effectsPlayed(sound).size();
    }
    std::string mainAnimation() const { return spa()->mainTimeline()->currentAnimation(); }

    // One finger that stays down: each call is one frame.
    void press(Vec2 at) { input(&engine::View::handleTouchBegan, at); }
    void moveTo(Vec2 at) { input(&engine::View::handleTouchMoved, at); }
    void release(Vec2 at) { input(&engine::View::handleTouchEnded, at); }
    void tapAt(const std::string& path) {
        press(centre(path));
        release(centre(path));
    }
    // Moves that stay on the target, a hair to and fro.
    void rub(const std::string& target, int moves) {
        const Vec2 at = centre(target);
        for (int i = 0; i < moves; ++i)
            moveTo({at.x + static_cast<float>(i % 2), at.y});
    }
    void scrubToTheEnd(const ToolCase& tool) {
        press(centre(tool.pickUp));
        rub(tool.target, tool.scrubs ? kFullBar : 1);
        release(centre(tool.target));
    }

    // The next drag tool of the level, as soon as it is offered, and the taps that
    // follow it before the next tool (the shower; the teeth and the paste).
    void doNextTool() {
        if (done_ == 0)
            harness.advance(kOpening - kPoll);
        const ToolCase& tool = kTools[done_++];
        waitForOffer(tool.pickUp);
        scrubToTheEnd(tool);
        afterTool(tool);
    }
    void afterTool(const ToolCase& tool) {
        if (tool.pickUp == std::string_view("btn1")) {
            waitForOffer("bg/shower");
            tapAt("bg/shower");
        } else if (tool.pickUp == std::string_view("btn6")) {
            tapStep("btn7");
            tapStep("paste");
        }
    }
    // The level up to (not including) the drag tool taken at `stop`, or up to the done
    // tick (stop = null).
    void playUntil(const char* stop) {
        while (done_ < static_cast<int>(std::size(kTools)) &&
               (!stop || kTools[done_].pickUp != std::string_view(stop)))
            doNextTool();
        if (stop)
            return;
        tapStep("btn8");
        tapStep("earCleaner");
        waitForOffer("tickBtn");
    }
    void tapStep(const std::string& path) {
        waitForOffer(path);
        tapAt(path);
    }
    // Time passes until the chain has offered the stage on `target` (a step's chain is
    // under 10 s).
    void waitForOffer(const std::string& target) {
        for (int frame = 0; !offers(*spa(), target) && frame < 300; ++frame)
            harness.advanceFrames(1);
        ASSERT_TRUE(offers(*spa(), target)) << target;
    }
    // A dish from the mat to the puppy's mouth.
    void feed(int k) {
        waitForOffer("Fruits/item" + std::to_string(k + 1));
        press(centre("Fruits/item" + std::to_string(k + 1)));
        rub("teethDummy", 1);
        release(centre("teethDummy"));
    }

    engine::Harness harness;
    GroomingApp app;
    int done_ = 0; // drag tools finished by doNextTool()

private:
    void input(void (engine::View::*phase)(int, float, float), Vec2 design) {
        engine::View* view = engine::SceneManager::instance().view();
        const Vec2 at = view->convertToView(design);
        (view->*phase)(1, at.x, at.y);
        harness.advanceFrames(1);
    }
};

// The current step names what the child is to touch and how: first the shampoo's
// button with the tool and the dog, at the end of the spa the done tick.
TEST_F(GroomingTest, TheCurrentStepNamesItsTargetsAndGesture) {
    waitForOffer("btn1");
    StepHint step = spa()->currentStep();
    EXPECT_EQ(step.gesture, Gesture::ToolScrub);
    EXPECT_TRUE(step.offered);
    EXPECT_STREQ(step.targets[0], "btn1");
    EXPECT_STREQ(step.targets[1], "shampo1");
    EXPECT_STREQ(step.targets[2], "dummy");
    EXPECT_EQ(step.targets[3], nullptr);

    playUntil(nullptr);
    step = spa()->currentStep();
    EXPECT_EQ(step.gesture, Gesture::Tap);
    EXPECT_TRUE(step.offered);
    EXPECT_STREQ(step.targets[0], "tickBtn");
    EXPECT_EQ(step.targets[1], nullptr);
    tapAt("tickBtn");
    EXPECT_FALSE(spa()->currentStep().offered); // the fruit comes with a chain
}

TEST_F(GroomingTest, TheShampooIsOfferedFourSecondsAfterTheTransitionAndNotBefore) {
    harness.advance(kOpening - kPoll - 0.2);
    press(centre("btn1"));
    release(centre("btn1"));
    EXPECT_FALSE(holds(*spa(), "btn1"));
    EXPECT_EQ(mainAnimation(), "");
    EXPECT_EQ(played("sounds/tool/startHair.mp3"), 1u);

    harness.advance(0.3);
    EXPECT_EQ(mainAnimation(), "btn1");
    press(centre("btn1"));
    EXPECT_TRUE(holds(*spa(), "btn1"));
    EXPECT_TRUE(node("shampo1")->isVisible());
    EXPECT_FALSE(node("btn1/item")->isVisible());
    EXPECT_EQ(spa()->mainTimeline()->currentFrame(), 60); // the blink is over
}

// Every other target of the level while only the shampoo is offered: hidden or not,
// a node whose step is not ready takes nothing.
class InertTargetTest : public GroomingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InertTargetTest, DoesNothingWhileItsStepIsNotOffered) {
    harness.advance(kOpening - kPoll + 0.1);
    const std::size_t taps = played("sounds/selection.mp3");
    press(centre(GetParam()));
    rub("dummy", 3);
    release(centre("dummy"));
    harness.advance(1.0);
    GamePlaySceneHairSpa& s = *spa();
    EXPECT_EQ(played("sounds/selection.mp3"), taps);
    EXPECT_TRUE(offers(s, "btn1")); // still the shampoo, and nothing in the hand
    EXPECT_FALSE(node("Fruits")->isVisible());
    EXPECT_EQ(mainAnimation(), "btn1");
    EXPECT_EQ(s.workingTimeline()->currentFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Grooming, InertTargetTest,
                         // (the second page of the bar, the paste, the brush, the ear cleaner, the
                         // pot and the juice wait off screen)
                         ::testing::Values("btn2", "btn3", "btn4", "btn5", "bg/shower", "tickBtn",
                                           "Fruits/fruit1", "Fruits/fruit4", "Fruits/fruit5",
                                           "Fruits/item1", "Fruits/item4"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '/')
                                     c = '_';
                             return name;
                         });

TEST_F(GroomingTest, TheShampooLetGoMidwayKeepsItsFoamAndBarAndFinishesOnTheSameBar) {
    harness.advance(kOpening - kPoll + 0.1);
    press(centre("btn1"));
    rub("dummy", 100);
    EXPECT_TRUE(node("shampo2")->isVisible()); // it pours while it touches the dog
    EXPECT_FALSE(node("shampo1")->isVisible());
    release(centre("dummy"));
    EXPECT_EQ(node(kSoap)->opacity(), 100);
    EXPECT_NEAR(node("bar/inner")->scaleX(), 0.4f, 1e-5f);
    EXPECT_TRUE(node("bar")->isVisible());
    EXPECT_FALSE(node("shampo2")->isVisible());

    harness.advance(0.75); // back on the bar, blinking again, the gate open
    EXPECT_EQ(mainAnimation(), "btn1");
    press(centre("btn1"));
    rub("dummy", kFullBar - 100 - 1);
    EXPECT_TRUE(holds(*spa(), "btn1"));
    const std::size_t chimes = played(kCompletion);
    rub("dummy", 1);
    EXPECT_TRUE(isDone(*spa(), "btn1"));
    EXPECT_EQ(played(kCompletion), chimes + 1);
    EXPECT_EQ(played("sounds/tool/speak/shampo.mp3"), 1u);
    EXPECT_EQ(node(kSoap)->opacity(), 255);
    EXPECT_FALSE(node("bar")->isVisible());
}

// Each drag tool, taken and let go away from the dog, flies back to the bar and is
// offered again; spray and scissors are done at their first touch and then stay put.
TEST_F(GroomingTest, EveryToolLetGoAwayFromTheDogGoesHomeAndBlinksAgain) {
    harness.advance(kOpening - kPoll);
    for (const ToolCase& tool : kTools) {
        SCOPED_TRACE(tool.tool);
        waitForOffer(tool.pickUp);
        const Vec2 home = node(tool.tool)->position();
        press(centre(tool.pickUp));
        moveTo(kAwayFromDog);
        EXPECT_EQ(node(tool.tool)->position(), kAwayFromDog);
        release(kAwayFromDog);
        harness.advance(0.75);
        EXPECT_EQ(node(tool.tool)->position(), home);
        EXPECT_FALSE(node(tool.tool)->isVisible());
        EXPECT_EQ(mainAnimation(), tool.blink);
        EXPECT_TRUE(offers(*spa(), tool.pickUp));
        EXPECT_TRUE(spa()->music().isSceneTouchEnable());

        press(centre(tool.pickUp));
        rub(tool.target, tool.scrubs ? kFullBar : 1);
        EXPECT_TRUE(isDone(*spa(), tool.pickUp));
        if (!tool.scrubs) { // done where it touched: lifting the finger does not move it
            const Vec2 where = node(tool.tool)->position();
            moveTo(kAwayFromDog);
            release(kAwayFromDog);
            harness.advance(0.5);
            EXPECT_EQ(node(tool.tool)->position(), where);
        } else {
            release(centre(tool.target));
        }
        afterTool(tool);
    }
    waitForOffer("btn8");
}

TEST_F(GroomingTest, ThePuppyIsFoamyThenWetThenDryThenTrimmedAndItsTeethComeClean) {
    EXPECT_EQ(node(kRoughHair)->opacity(), 255);
    EXPECT_EQ(node(kSoap)->opacity(), 0);
    doNextTool();         // the shampoo, and the shower tapped
    harness.advance(2.1); // the foam rinses off while the drops come
    EXPECT_EQ(node(kSoap)->opacity(), 0);
    EXPECT_EQ(node(kDrops)->opacity(), 255);
    EXPECT_TRUE(node("showerPart")->isVisible());
    doNextTool(); // the towel
    EXPECT_EQ(node(kDrops)->opacity(), 0);
    doNextTool();         // the steamer
    doNextTool();         // the spray
    doNextTool();         // the scissors
    harness.advance(3.7); // the rough hair fades while they snip
    EXPECT_EQ(node(kRoughHair)->opacity(), 0);
    EXPECT_EQ(node("teethWork/dirtyTeeth")->opacity(), 255);
    playUntil(nullptr);
    EXPECT_EQ(node("teethWork/dirtyTeeth")->opacity(), 0);
    EXPECT_TRUE(node("tickBtn")->isVisible());
}

TEST_F(GroomingTest, TheBrushNeitherStopsTheScenesActionsNorMovesTheDog) {
    playUntil("teethBrush");
    waitForOffer("teethBrush");
    const std::size_t running = spa()->numberOfRunningActions(); // the idle loop
    ASSERT_GT(running, 0u);
    press(centre("teethBrush"));
    rub("teethDummy", 10);
    EXPECT_NE(spa()->dogTimeline()->currentAnimation(), "ani2");
    EXPECT_EQ(spa()->numberOfRunningActions(), running);
    EXPECT_EQ(node("teethWork/dirtyTeeth")->opacity(), 245);
    EXPECT_EQ(played("sounds/tool/teeth-brush.mp3"), 1u);
    release(centre("teethDummy"));
}

TEST_F(GroomingTest, TheDoneTickTappedTwiceCountsOnce) {
    playUntil(nullptr);
    const std::size_t chimes = played(kCompletion);
    tapAt("tickBtn");
    tapAt("tickBtn");
    harness.advance(2.3);
    EXPECT_EQ(played(kCompletion), chimes + 1);
    EXPECT_TRUE(node("Fruits")->isVisible());
    EXPECT_FALSE(node("tickBtn")->isVisible());
    EXPECT_TRUE(offers(*spa(), "Fruits/fruit1"));
}

// The feeding order: fruit 1 → dish 1 → fruit 2 → dish 2 → fruit 3 → dish 3 → dishes 4 and 5
// (without a fruit) → the milk → the juice → the popup, whose next opens the playground.
TEST_F(GroomingTest, TheFeedingTableLeadsFromTheFruitsThroughTheDishesToThePopup) {
    playUntil(nullptr);
    tapAt("tickBtn");
    for (int k = 0; k < 3; ++k) {
        waitForOffer("Fruits/fruit" + std::to_string(k + 1));
        tapAt("Fruits/fruit" + std::to_string(k + 1));
        feed(k);
        EXPECT_EQ(spa()->workingTimeline()->currentAnimation(), "itemMove" + std::to_string(k + 1));
    }
    harness.advance(2.1);
    EXPECT_TRUE(offers(*spa(), "Fruits/item4")); // no fruit asked for
    feed(3);
    feed(4);
    tapStep("Fruits/fruit4");
    tapStep("Fruits/pot");
    EXPECT_EQ(spa()->eatingDogTimeline()->currentAnimation(), "milk");
    tapStep("Fruits/fruit5");
    tapStep("Fruits/juice");
    EXPECT_EQ(played("sounds/congratulation.mp3"), 0u);
    harness.advance(5.8);
    EXPECT_EQ(played("sounds/congratulation.mp3"), 1u);
    EXPECT_EQ(played("sounds/star-particles-2.mp3"), 1u);
    EXPECT_EQ(spa()->homeSprite()->scaleX(), 0.0f);
    bool popup = false;
    for (const auto& child : spa()->children())
        popup = popup || dynamic_cast<LevelUp*>(child.get()) != nullptr;
    EXPECT_TRUE(popup);
}

TEST_F(GroomingTest, ADishLetGoOutsideTheMouthGoesHomeAndOneWithTheFingerInTheMouthIsEaten) {
    playUntil(nullptr);
    tapAt("tickBtn");
    waitForOffer("Fruits/fruit1");
    tapAt("Fruits/fruit1");
    waitForOffer("Fruits/item1");
    const Vec2 home = node("Fruits/item1")->position();
    const engine::Rect mouth = node("teethDummy")->boundingBox();
    // just below the mouth: the dish's own box reaches into it, the finger does not
    const Vec2 below{mouth.midX(), mouth.minY() - 10};
    press(centre("Fruits/item1"));
    moveTo(below);
    EXPECT_TRUE(node("Fruits/item1")->boundingBox().intersectsRect(mouth));
    EXPECT_TRUE(holds(*spa(), "Fruits/item1"));
    release(below);
    harness.advance(0.25);
    EXPECT_EQ(node("Fruits/item1")->position(), home);
    EXPECT_TRUE(offers(*spa(), "Fruits/item1"));
    EXPECT_EQ(spa()->workingTimeline()->currentAnimation(), "item1");

    press(centre("Fruits/item1"));
    moveTo({mouth.midX(), mouth.minY() + 2});
    EXPECT_TRUE(isDone(*spa(), "Fruits/item1"));
    EXPECT_EQ(played("sounds/tool/eat.mp3"), 1u);
}

// Home and next leave at once whatever the level is doing, as long as the gate is open.
struct LeaveCase {
    const char* name;
    int stage; // 0: the opening, 1: while the shower runs, 2: at the feeding table
    const char* button;
    bool (*arrived)(const engine::Harness&);
};

class LeaveTest : public GroomingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, HomeAndNextLeaveAtOnce) {
    const LeaveCase& c = GetParam();
    if (c.stage == 1) {
        doNextTool();
        harness.advance(1.0);
        ASSERT_TRUE(node("showerPart")->isVisible());
    } else if (c.stage == 2) {
        playUntil(nullptr);
        tapAt("tickBtn");
        waitForOffer("Fruits/fruit1");
    }
    ASSERT_TRUE(harness.tap(c.button));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(c.arrived(harness));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, LeaveTest,
    ::testing::Values(LeaveCase{"openingHome", 0, "home", &showing<GamePlaySceneSelection>},
                      LeaveCase{"openingNext", 0, "next", &showing<GamePlayScenePlay>},
                      LeaveCase{"showerHome", 1, "home", &showing<GamePlaySceneSelection>},
                      LeaveCase{"showerNext", 1, "next", &showing<GamePlayScenePlay>},
                      LeaveCase{"feedingHome", 2, "home", &showing<GamePlaySceneSelection>},
                      LeaveCase{"feedingNext", 2, "next", &showing<GamePlayScenePlay>}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
