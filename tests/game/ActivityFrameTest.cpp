// The frame the four activities stand on, played through the headless harness:
// on a small fixture activity (one scrubbing tool, one dragged item) and on the
// four real activity scenes.
#include "activities/frame/ActivityFrame.h"

#include "GameTestSupport.h"
#include "activities/cleaning/CleaningLevel.h"
#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/frame/ActivityLevels.h"
#include "activities/frame/DraggedItem.h"
#include "activities/frame/ScrubTool.h"
#include "activities/frame/StageSequence.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/files/FileSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/MainMenu.h"
#include "promotion/GamePlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr const char* kLoopSound = "sounds/star-particles-2.mp3"; // any shipped sound will do
const char* const kCompletionSound = "sounds/completion.mp3";
// Seconds between two looks of the scene at the stored flags; a flag written in between takes
// effect at the next look.
constexpr double kPoll = 2.0;
constexpr double kFade = 0.5;
constexpr Vec2 kToolRest{200, 400};
constexpr Vec2 kOnTarget{600, 400};
constexpr Vec2 kItemHome{200, 150};

// The fixture runs on level 1's row with its own node trees.
const ActivityLevel& fixtureRow() {
    // Built on the first call and kept until the program ends, so the reference given to the frame
    // stays valid across scenes and tests.
    static const ActivityLevel row = [] {
        // The copy keeps the cleaning level's exits, which is why home leads from the fixture to
        // the main menu and stores hand position 1.
        ActivityLevel r = kCleaningLevel;
        r.treeFile = "FixtureLevel.csb";
        r.backgroundFile = "FixtureLevelBg.csb";
        return r;
    }();
    return row;
}

// A move in contact takes 1 off the dirt's opacity and fills the bar by 1/250. From 255, 100 moves
// leave 155 and a bar of 0.4; 250 moves leave 5 and a full bar, and the next move completes the
// step.
constexpr ScrubToolRow kTool{
    .tool = "tool",
    .contactNode = nullptr,
    .contactTarget = "target",
    .alsoFollows = nullptr,
    .particles = {"toolParticles", nullptr},
    .loopSound = kLoopSound,
    .perMove = {OpacityStep{"dirt", -1, 0}, OpacityStep{}},
    .handAt = {600, 300},
    .pauseFrame = ScrubToolRow::kNoPause,
    .returnNode = nullptr,
    .rest = kToolRest,
    .reofferAfter = 0.2,
    .stopsSceneActionsOnContact = false,
    .releaseStopsParticles = true,
    .extraSound = nullptr,
};

// With this drop test the item counts as placed once its box meets the target's, while the finger
// is still down.
constexpr DraggedItemRow kItem{
    .item = "item",
    .target = "itemTarget",
    .dropTest = DropTest::BoxesMeet,
    .handAt = {700, 250},
    .raisedZ = 1,
    .stopsTrail = true,
};

// One stage of each kind, the tool's and the item's in sequences of their own, so that
// both are offered together as soon as the opening runs.
struct NoChain {};
using FixtureStage = StageRow<NoChain>;
const FixtureStage kToolStage[] = {
    {.gesture = Gesture::ToolScrub, .target = "tool", .tool = &kTool}};
const FixtureStage kItemStage[] = {{.gesture = Gesture::DraggedItem, .items = {&kItem, 1}}};

// One tool and one item, both offered as soon as the opening runs.
class FixtureActivity : public ActivityFrame {
public:
    // The physics scene comes first, because the layer's init needs the world that the scene owns.
    // If the layer cannot be made, the scene is returned empty.
    static engine::Scene* createScene() {
        engine::PhysicsScene* scene = engine::PhysicsWorld::createScene();
        if (auto* layer = engine::createObject<FixtureActivity>(scene->physicsWorld()))
            scene->addChild(layer);
        return scene;
    }
    using ActivityFrame::init;
    // This overload would hide the inherited init functions without the using declaration above
    // it.
    bool init(engine::PhysicsWorld* world) { return initFrame(fixtureRow(), world); }

    // Declared above the tool, whose constructor is handed it: members are built in order of
    // declaration. The same holds for the two stage sequences.
    bool toolSoundOn = false;
    const StageSequence<NoChain>& toolStage() const { return toolStage_; }
    const StageSequence<NoChain>& itemStage() const { return itemStage_; }
    int toolOffers = 0;
    int completions = 0;
    int itemOffers = 0;
    int drops = 0;

protected:
    bool setUpScene() override {
        tool_.bind();
        item_.bind();
        return true;
    }
    // Each sequence has a single row, so index 0 offers the tool and the item side by side.
    void startOpening() override {
        toolStage_.offer(0);
        itemStage_.offer(0);
    }
    // The tool is asked first, so it wins where both could be taken at one point. A touch on
    // neither is passed on with Continue.
    TouchAnswer touchBeganOnTargets(Vec2 point) override {
        if (tool_.ready() && hits(tool_.toolNode(), point)) {
            tool_.take();
            return TouchAnswer::Claim;
        }
        if (item_.canPick(point)) {
            item_.pick();
            return TouchAnswer::Claim;
        }
        return TouchAnswer::Continue;
    }
    // Moves go to both helpers without asking which one is held, so each has to ignore a move
    // while it is not in the hand. The release below relies on the same.
    void touchMovedOnTargets(Vec2 point) override {
        tool_.drag(point);
        item_.drag(point);
    }
    void touchEndedOnTargets(Vec2) override {
        tool_.release();
        item_.release();
    }

private:
    // Both callbacks are empty: offering a row shows nothing by way of the sequence, and its end
    // opens no popup, so the tests can look at the finished step in peace.
    StageSequence<NoChain> toolStage_{kToolStage, [](const FixtureStage&) {}, [] {}};
    StageSequence<NoChain> itemStage_{kItemStage, [](const FixtureStage&) {}, [] {}};
    // The 0 is the tool's row in its sequence. The callbacks just count, which lets a test tell a
    // step offered again from a step completed.
    ScrubTool tool_{kTool,
                    *this,
                    toolStage_,
                    0,
                    toolSoundOn,
                    {.reoffer = [this] { ++toolOffers; }, .onComplete = [this] { ++completions; }}};
    DraggedItem item_{
        kItem, *this, itemStage_,
        0,     0,     {.onDrop = [this] { ++drops; }, .reoffer = [this] { ++itemOffers; }}};
};

class ActivityFrameTest : public ::testing::Test {
protected:
    // A failed assertion in here leaves this helper but not the test that called it, so the test's
    // own checks still run afterwards.
    void boot(std::function<engine::Scene*()> make = &FixtureActivity::createScene) {
        app = std::make_unique<SceneApp>(std::move(make), SNUGGLE_FIXTURE_ASSETS);
        ASSERT_TRUE(harness.boot(*app)) << harness.lastError();
    }
    // The child has closed the big banner, and the scene's next poll has seen it.
    void bannerClosed() {
        // Waiting a little longer than one poll interval makes sure that a poll falls into the
        // wait, wherever in the interval the flag was written.
        write(keys::BigBannerCross, true);
        harness.advance(kPoll + 0.1);
    }
    // Counts the trace records that store false for the touch gate. The number runs from the start
    // of the trace, so callers compare the counts before and after a step.
    std::size_t gateClosings() const {
        std::size_t n = 0;
        for (const std::string& record : harness.trace())
            n += record.find(R"("key":"touchState","type":"bool","value":false)") !=
                 std::string::npos;
        return n;
    }
    // Null once another scene is running, so node() and the counters may be used only while the
    // fixture's own layer is up.
    FixtureActivity* fixture() const {
        return dynamic_cast<FixtureActivity*>(harness.runningLayer());
    }
    engine::Node* node(const std::string& path) const { return fixture()->node(path); }
    std::size_t played(const char* sound) const {
        return harness.recorder()->effectsPlayed(sound).size();
    }

    // The finger that stays down, one move a frame.
    void press(Vec2 at) { ASSERT_TRUE(harness.press(at)) << harness.lastError(); }
    void moveTo(Vec2 at) { ASSERT_TRUE(harness.moveTo(at, 1, 0)) << harness.lastError(); }
    void release() { ASSERT_TRUE(harness.release()) << harness.lastError(); }
    // `moves` moves that stay on the target, a hair to and fro.
    void rubOnTarget(int moves) {
        // Thirty moves a second: 100 moves take about 3.3 s. Dividing by 30.0 matters, since an
        // integer division would turn a single move into a duration of 0.
        ASSERT_TRUE(harness.rub(kOnTarget, moves, moves / 30.0, 2)) << harness.lastError();
    }

    // The app is declared after the harness and so destroyed before it; shutting down here ends
    // the game while the app still exists.
    void TearDown() override { harness.shutdown(); }

    engine::Harness harness;
    std::unique_ptr<SceneApp> app;
};

TEST_F(ActivityFrameTest, TouchesAreRefusedUntilTheBannerIsClosedAndTheNextPollHasSeenIt) {
    boot();
    harness.advance(1.0);
    // A true result means that the touch was sent, not that the scene took it. The proof of
    // refusal is that the fixture still shows after the time a fade would need.
    ASSERT_TRUE(harness.tap("home"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<FixtureActivity>(harness));

    write(keys::BigBannerCross, true); // at 1.7 s; the poll runs at 2 s
    ASSERT_TRUE(harness.tap("home"));
    EXPECT_TRUE(fixture()->isPromoOverlayOpen());
    harness.advance(0.4);
    ASSERT_FALSE(fixture()->isPromoOverlayOpen());
    ASSERT_TRUE(harness.tap("home"));
    // The hand position is stored at the tap itself, before the fade to the menu has run.
    EXPECT_EQ(read(keys::HandPointerPosition), 1);
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<MainMenu>(harness));
}

TEST_F(ActivityFrameTest, MoreAppsKeepsTouchesRefusedUntilItHasStoredItsClick) {
    boot();
    bannerClosed();
    // Set beforehand so that the button's own write of false can be seen; without it the check
    // below could pass on a flag that was false from the start.
    write(keys::MoreAppClick, true);
    ASSERT_TRUE(harness.tap("apppromotionbtn"));
    EXPECT_FALSE(read(keys::MoreAppClick));
    EXPECT_TRUE(fixture()->isPromoOverlayOpen());
    press(kToolRest); // the tool is offered, but nothing is taken while the screen is up
    release();
    EXPECT_EQ(fixture()->toolStage().phase(), StagePhase::Offered);

    write(keys::MoreAppClick, true);
    harness.advance(kPoll);
    EXPECT_FALSE(fixture()->isPromoOverlayOpen());
    press(kToolRest);
    EXPECT_EQ(fixture()->toolStage().phase(), StagePhase::Held);
}

TEST_F(ActivityFrameTest, AClosedGateRefusesHomeAndNext) {
    boot();
    bannerClosed();
    // Closes the gate directly, with the banner already gone, so that the gate alone can be what
    // refuses the buttons.
    fixture()->music().disableSceneTouch();
    ASSERT_TRUE(harness.tap("home"));
    ASSERT_TRUE(harness.tap("next"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<FixtureActivity>(harness));
    // An accepted home would have stored 1 here.
    EXPECT_EQ(read(keys::HandPointerPosition), 0);
}

TEST_F(ActivityFrameTest, AReleasedToolKeepsItsProgressAndThe251stMoveInContactCompletes) {
    boot();
    bannerClosed();
    press(kToolRest);
    rubOnTarget(100);
    release();
    // 255 less 100 moves in contact. The bar stands at 100/250, which is 0.4.
    EXPECT_EQ(node("dirt")->opacity(), 155);
    EXPECT_NEAR(node("bar/inner")->scaleX(), 0.4f, 1e-5f);
    EXPECT_TRUE(node("bar")->isVisible());
    EXPECT_FALSE(fixture()->toolSoundOn);
    EXPECT_FALSE(fixture()->music().isSceneTouchEnable()); // closed while it flies back

    harness.advance(0.45); // 0.2 s back to its rest, 0.2 s before it is offered again
    EXPECT_EQ(node("tool")->position(), kToolRest);
    EXPECT_EQ(fixture()->toolOffers, 1);
    EXPECT_TRUE(fixture()->music().isSceneTouchEnable());

    press(kToolRest);
    // Together with the first hold this makes 250 moves: the bar is full and the opacity is 5, yet
    // the step is not complete until one more move.
    rubOnTarget(150);
    EXPECT_EQ(fixture()->completions, 0);
    EXPECT_EQ(node("dirt")->opacity(), 5);
    EXPECT_GE(node("bar/inner")->scaleX(), 1.0f);
    const std::size_t chimes = played(kCompletionSound);
    rubOnTarget(1);
    EXPECT_EQ(fixture()->completions, 1);
    EXPECT_EQ(played(kCompletionSound), chimes + 1);
    // Completion clears the rest of the dirt: counting down alone would leave 255 - 251 = 4.
    EXPECT_EQ(node("dirt")->opacity(), 0);
    EXPECT_EQ(node("bar/inner")->scaleX(), 0.0f);
    EXPECT_FALSE(node("bar")->isVisible());
    EXPECT_EQ(fixture()->toolStage().phase(), StagePhase::Done);

    rubOnTarget(5); // a done step takes no more moves
    release();
    EXPECT_EQ(fixture()->completions, 1);
    // Still the one offer from the first release: letting go of a finished tool does not offer it
    // again.
    EXPECT_EQ(fixture()->toolOffers, 1);
}

TEST_F(ActivityFrameTest, ARubOverTheTargetFillsTheBarAndCompletesTheStep) {
    boot();
    bannerClosed();
    ASSERT_TRUE(harness.press("tool"));
    ASSERT_TRUE(harness.moveTo("target"));
    // 120 moves can fill the bar to 0.48, so the check for more than 0.4 leaves room for some that
    // miss. With the 200 that follow there are 320, well over the 251 needed.
    ASSERT_TRUE(harness.rub("target", 120, 4.0));
    EXPECT_TRUE(node("bar")->isVisible());
    EXPECT_GT(node("bar/inner")->scaleX(), 0.4f);
    ASSERT_TRUE(harness.rub("target", 200, 6.0));
    ASSERT_TRUE(harness.release());
    EXPECT_EQ(fixture()->completions, 1);
    EXPECT_EQ(node("dirt")->opacity(), 0);
    EXPECT_FALSE(node("bar")->isVisible());
}

TEST_F(ActivityFrameTest, LeavingTheTargetAndComingBackKeepsTheOneLoopingSound) {
    boot();
    bannerClosed();
    press(kToolRest);
    moveTo({400, 400}); // held, not yet on the target: the tool only follows
    EXPECT_EQ(played(kLoopSound), 0u);
    EXPECT_EQ(node("tool")->position(), Vec2(400, 400));
    rubOnTarget(3);
    moveTo({300, 400});
    rubOnTarget(3);
    EXPECT_EQ(played(kLoopSound), 1u);
    // Three moves before leaving the target and three after it make six: 255 - 6 = 249. The moves
    // off the target take nothing away.
    EXPECT_EQ(node("dirt")->opacity(), 249);
    release();
    press(kToolRest);
    EXPECT_EQ(fixture()->toolStage().phase(),
              StagePhase::Offered); // the gate is closed while it flies back
    release();
    harness.advance(0.45);
    press(kToolRest);
    rubOnTarget(1);
    EXPECT_EQ(played(kLoopSound), 2u); // a new hold starts its sound again
}

TEST_F(ActivityFrameTest, AnItemLetGoAwayFromItsPlaceGoesHomeAndIsOfferedAgain) {
    boot();
    bannerClosed();
    press(kItemHome);
    moveTo({400, 300});
    EXPECT_EQ(node("item")->position(), Vec2(400, 300));
    release();
    // The stage is back on offer at the release, but the gate stays closed until the item has
    // flown home, so it cannot be picked up on its way.
    EXPECT_EQ(fixture()->itemStage().phase(), StagePhase::Offered);
    EXPECT_FALSE(fixture()->music().isSceneTouchEnable());
    harness.advance(0.25);
    EXPECT_EQ(node("item")->position(), kItemHome);
    EXPECT_EQ(fixture()->itemOffers, 1);
    EXPECT_TRUE(fixture()->music().isSceneTouchEnable());

    press(kItemHome);
    moveTo({650, 150}); // its box now meets its place's
    // The drop is counted before the finger is lifted.
    EXPECT_EQ(fixture()->drops, 1);
    EXPECT_EQ(fixture()->itemStage().phase(), StagePhase::Done);
    release();
    // The count stays at 1 from the first miss: a placed item is not sent home by the release.
    EXPECT_EQ(fixture()->itemOffers, 1);
}

// Home and next of the four activities: where they lead, what they store, whether
// they close the gate on the way.
struct ExitCase {
    const char* name;
    engine::Scene* (*make)();
    const char* button;
    // An instance of showing for the scene expected after the fade, kept as a plain function
    // pointer so that the cases fit in one table.
    bool (*arrived)(const engine::Harness&);
    int handPointer;
    bool gateClosed;
};

class ActivityExitTest : public ActivityFrameTest,
                         public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ActivityExitTest, LeadsWhereTheLevelsRowSays) {
    const ExitCase& c = GetParam();
    boot(c.make);
    bannerClosed();
    // Taken after the banner is closed, so that gate closings during the start do not count
    // towards the button's.
    const std::size_t before = gateClosings();
    ASSERT_TRUE(harness.tap(c.button));
    // Read before the fade ends, so the value comes from the exit and not from the scene it leads
    // to.
    EXPECT_EQ(read(keys::HandPointerPosition), c.handPointer);
    EXPECT_EQ(gateClosings() - before, c.gateClosed ? 1u : 0u);
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(c.arrived(harness));
}

INSTANTIATE_TEST_SUITE_P(
    FourLevels, ActivityExitTest,
    ::testing::Values(ExitCase{"cleaningHome", &GamePlaySceneCleaning::createScene, "home",
                               &showing<MainMenu>, 1, true},
                      ExitCase{"cleaningNext", &GamePlaySceneCleaning::createScene, "next",
                               &showing<GamePlaySceneHairSpa>, 0, false},
                      ExitCase{"groomingHome", &GamePlaySceneHairSpa::createScene, "home",
                               &showing<GamePlaySceneSelection>, 0, true},
                      ExitCase{"groomingNext", &GamePlaySceneHairSpa::createScene, "next",
                               &showing<GamePlayScenePlay>, 0, true},
                      ExitCase{"playgroundHome", &GamePlayScenePlay::createScene, "home",
                               &showing<MainMenu>, 1, true},
                      ExitCase{"playgroundNext", &GamePlayScenePlay::createScene, "next",
                               &showing<GamePlaySceneDressUp>, 0, false},
                      ExitCase{"dressupHome", &GamePlaySceneDressUp::createScene, "home",
                               &showing<MainMenu>, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityFrameTest, TheBackKeyOpensTheExitDialogOnEveryActivity) {
    for (engine::Scene* (*make)() :
         {&GamePlaySceneCleaning::createScene, &GamePlaySceneHairSpa::createScene,
          &GamePlayScenePlay::createScene, &GamePlaySceneDressUp::createScene}) {
        boot(make);
        bannerClosed();
        // The round before left the flag true, so this makes sure that the check after the key
        // does not pass on an old value.
        EXPECT_FALSE(read(keys::exitVisible));
        harness.key(engine::KeyCode::Back);
        harness.advanceFrames(1);
        EXPECT_TRUE(read(keys::exitVisible));
        // Ends this game before the next round replaces the app. Teardown shuts down once more
        // after the last round.
        harness.shutdown();
    }
}

} // namespace

// The round buttons take a touch inside their circle only: a corner of the box,
// visibly beside the disc, is a touch on nothing (not the more-apps screen, not home).
TEST_F(ActivityFrameTest, RoundButtonsAreHitInsideTheirCircleNotInTheirBoxCorners) {
    boot();
    bannerClosed();
    // Home has to come last: its accepted tap leaves the fixture's scene, and fixture() would then
    // be null for the other button.
    for (const char* button : {"apppromotionbtn", "home"}) {
        SCOPED_TRACE(button);
        const engine::Rect box = harness.find(button)->boundingBox();
        const Vec2 centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        const float r = std::min(box.size.width, box.size.height) / 2;
        // Two units in from the box's corner. In a box of 60 x 60 that is 28 across and 28 up from
        // the centre, about 39.6 away, while the radius is 30.
        const Vec2 corner{box.origin.x + box.size.width - 2, box.origin.y + box.size.height - 2};
        ASSERT_TRUE(box.containsPoint(corner));
        ASSERT_TRUE(harness.tap(corner));
        harness.advance(kFade + 0.1);
        EXPECT_FALSE(fixture()->isPromoOverlayOpen());
        EXPECT_TRUE(showing<FixtureActivity>(harness));
        // just inside the circle, on the same diagonal
        const Vec2 inside{centre.x + 0.68f * r, centre.y + 0.68f * r};
        if (std::string(button) == "home") {
            ASSERT_TRUE(harness.tap(inside));
            harness.advance(kFade + 0.1);
            EXPECT_TRUE(showing<MainMenu>(harness));
        } else {
            write(keys::MoreAppClick, true);
            ASSERT_TRUE(harness.tap(inside));
            EXPECT_TRUE(fixture()->isPromoOverlayOpen());
            // The click flag is what the poll waits for; setting it again closes the screen, so
            // the next button starts with touches accepted.
            write(keys::MoreAppClick, true);
            harness.advance(kPoll);
            ASSERT_FALSE(fixture()->isPromoOverlayOpen());
        }
    }
}

// The pointer hand's fingertip is the point it shows: the hand lies beside it, and
// while a tool that fills the bar is held it rubs back and forth there.
TEST_F(ActivityFrameTest, ThePointerHandTouchesItsPointWithItsFingertipAndRubsForAScrub) {
    boot();
    bannerClosed();
    // Taking the tool brings up the hand at the place where the tool is to be used.
    press(kToolRest);
    engine::Sprite* hand = fixture()->hand();
    ASSERT_TRUE(hand->isVisible());
    const engine::Rect box = hand->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, kTool.handAt.x - 27);                  // the tip is 27 in
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, kTool.handAt.y + 5); // and 5 down
    float furthest = 0;
    // Samples 0.6 s in steps of 0.05 s and keeps the widest sideways distance, since a single look
    // could catch the hand near the middle of its stroke.
    for (int i = 0; i < 12; ++i) {
        harness.advance(0.05);
        furthest = std::max(furthest, std::abs(hand->position().x - kTool.handAt.x));
    }
    EXPECT_GT(furthest, 15.0f); // rubbing sideways, not only the still wiggle
    release();
    EXPECT_FALSE(hand->isVisible());
}
