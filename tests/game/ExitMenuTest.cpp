// The exit menu on a stand-in scene: the back key, the gate, yes and no.
#include "OverlayHost.h"
#include "engine/input/KeyCode.h"

using namespace overlay_test;
using engine::KeyCode;
using engine::Vec2;

namespace {

// Where the buttons sit while the dialog is open (design space).
constexpr Vec2 kOpenYes{520, 172};
constexpr Vec2 kOpenNo{660, 172};
// A spot of the scene that no part of the dialog covers.
constexpr Vec2 kScenePoint{80, 580};
constexpr double kDialogMoves = 0.5; // exitIn and exitOut take a third of a second

class ExitMenuTest : public OverlayFixture {
protected:
    void SetUp() override { boot({}); }
    exitMenu* menu() const { return app.layer->exitLayer; }
    bool gate() const { return read(keys::touchState); }
    // Whether the scene takes a tap at a spot the dialog does not cover.
    bool sceneTakesTap() {
        const int before = app.layer->acceptedTouches;
        EXPECT_TRUE(harness.tap(kScenePoint));
        return app.layer->acceptedTouches > before;
    }
};

using ExitMenuBootTest = OverlayFixture;

TEST_F(ExitMenuBootTest, CreatingTheExitMenuOpensTheGate) {
    boot({}, [] { write(keys::touchState, false); });
    EXPECT_TRUE(read(keys::touchState));
}

TEST_F(ExitMenuTest, BackTwiceClosesAtTheSecondKeyAndKeepsTheSceneFrozenForOneAndAHalfSeconds) {
    EXPECT_TRUE(sceneTakesTap());
    harness.key(KeyCode::Back);
    EXPECT_TRUE(menu()->isDialogOpen());
    EXPECT_TRUE(read(keys::exitVisible));
    EXPECT_FALSE(gate());
    harness.advance(kDialogMoves);
    EXPECT_TRUE(onScreen(harness.find("exitMenu/text/yes")));
    EXPECT_FALSE(sceneTakesTap());

    harness.key(KeyCode::Back);
    const double closedAt = harness.now();
    EXPECT_FALSE(menu()->isDialogOpen());
    EXPECT_FALSE(read(keys::exitVisible));
    harness.advance(kDialogMoves);
    EXPECT_TRUE(offScreen(harness.find("exitMenu/text/yes")));
    harness.advance(1.4 - (harness.now() - closedAt));
    EXPECT_FALSE(gate());
    EXPECT_FALSE(sceneTakesTap());
    harness.advance(1.6 - (harness.now() - closedAt));
    EXPECT_TRUE(gate());
    EXPECT_TRUE(sceneTakesTap());
}

TEST_F(ExitMenuTest, ThirdBackKeyReopensButTheSecondKeysGateOpeningStillComes) {
    harness.key(KeyCode::Back);
    harness.advance(0.5);
    harness.key(KeyCode::Back);
    const double closedAt = harness.now();
    harness.advance(0.5);
    harness.key(KeyCode::Back);
    EXPECT_TRUE(menu()->isDialogOpen());
    EXPECT_FALSE(gate());
    harness.advance(1.4 - (harness.now() - closedAt));
    EXPECT_FALSE(gate());
    harness.advance(1.6 - (harness.now() - closedAt));
    // Open again, yet the gate opened 1.5 s after the second key.
    EXPECT_TRUE(menu()->isDialogOpen());
    EXPECT_TRUE(read(keys::exitVisible));
    EXPECT_TRUE(gate());
}

TEST_F(ExitMenuTest, ClosingOpensAGateThatWasClosedBeforeTheDialog) {
    write(keys::touchState, false); // a timed chain of the scene is running
    harness.key(KeyCode::Backspace);
    harness.advance(kDialogMoves);
    harness.key(KeyCode::Backspace);
    harness.advance(1.6);
    EXPECT_TRUE(gate());
}

TEST_F(ExitMenuTest, OtherKeysDoNothing) {
    for (KeyCode key : {KeyCode::Enter, KeyCode::Space, KeyCode::Other})
        harness.key(key);
    EXPECT_FALSE(menu()->isDialogOpen());
    EXPECT_FALSE(read(keys::exitVisible));
    EXPECT_TRUE(gate());
}

TEST_F(ExitMenuTest, ClosedButtonsAreOutOfReach) {
    engine::Node* yes = harness.find("exitMenu/text/yes");
    engine::Node* no = harness.find("exitMenu/text/no");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(offScreen(yes));
    EXPECT_TRUE(offScreen(no));
    write(keys::touchState, false);
    ASSERT_TRUE(harness.tap(kOpenYes));
    ASSERT_TRUE(harness.tap(kOpenNo));
    harness.advance(2);
    EXPECT_FALSE(harness.ended());
    EXPECT_FALSE(gate()); // "no" did not run: nothing opened the gate
}

TEST_F(ExitMenuTest, ButtonsAreTestedEvenWhileTheDialogIsClosed) {
    // A touch where the closed "no" lies (below the screen, which no finger
    // reaches) still runs it: the gate opens 1.5 s later.
    write(keys::touchState, false);
    ASSERT_TRUE(harness.tap(worldCentre(harness.find("exitMenu/text/no"))));
    harness.advance(1.4);
    EXPECT_FALSE(gate());
    harness.advance(0.2);
    EXPECT_TRUE(gate());
}

TEST_F(ExitMenuTest, NoClosesTheDialogAndTheGateOpensLater) {
    harness.key(KeyCode::Back);
    harness.advance(kDialogMoves);
    ASSERT_TRUE(harness.tap("exitMenu/text/no"));
    const double tappedAt = harness.now();
    EXPECT_FALSE(menu()->isDialogOpen());
    EXPECT_EQ(app.layer->acceptedTouches, 0); // the scene saw the tap and refused it
    harness.advance(0.2);
    EXPECT_FALSE(read(keys::exitVisible));
    harness.advance(1.4 - (harness.now() - tappedAt));
    EXPECT_TRUE(offScreen(harness.find("exitMenu/text/no")));
    EXPECT_FALSE(gate());
    harness.advance(1.6 - (harness.now() - tappedAt));
    EXPECT_TRUE(gate());
    EXPECT_FALSE(harness.ended());
}

TEST_F(ExitMenuTest, YesEndsTheRunWithStatusZero) {
    harness.key(KeyCode::Back);
    harness.advance(kDialogMoves);
    ASSERT_TRUE(harness.tap(kOpenYes));
    harness.advanceFrames(1);
    EXPECT_TRUE(harness.ended());
    EXPECT_EQ(harness.exitStatus(), 0);
    EXPECT_FALSE(read(keys::exitVisible));
}

TEST_F(ExitMenuTest, KeyListenerGoesAwayWithItsScene) {
    engine::SceneManager::instance().replaceScene(engine::Scene::create());
    harness.advance(0.2);
    ASSERT_EQ(harness.find("exitMenu"), nullptr);
    write(keys::touchState, false);
    harness.key(KeyCode::Back);
    harness.advance(2);
    EXPECT_FALSE(read(keys::exitVisible));
    EXPECT_FALSE(gate());
}

} // namespace
