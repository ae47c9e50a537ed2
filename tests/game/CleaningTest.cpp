// House cleaning, played through the headless harness the way a child plays it:
// one finger that taps, presses, rubs and lets go, and time passing. Each test
// plays the real level up to the stage it looks at.
#include "StageQueries.h"
#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "app/GameApplication.h"
#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr double kBannerSeen = 3.5;  // the 2 s poll has seen the cross, the opening is done
constexpr double kButtonChain = 2.1; // button tapped: its tool or bin has come in
constexpr double kDropChain = 1.6;   // an item thrown or put back: the next one offered
constexpr double kStageBreak = 4.1;  // the two 2 s pauses after the last of a group
constexpr double kAfterTool = 2.0;   // a tool done: the next step offered
constexpr double kGermChain = 2.8;
constexpr double kFade = 0.5;
constexpr int kFullBar = 251; // moves in contact that fill the bar and complete the step
const char* const kDustLoop = "sounds/tool/dust-clean.mp3";
const char* const kCompletion = "sounds/completion.mp3";

// The stages in the order the level offers them.
enum class Stage { Bin, Brush, Wiper, PutBack, Germs, Tv, Pot, Soap, Shower, Towel, Belt, Done };

class CleaningTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::HarnessOptions options;
        options.scene = "GamePlaySceneCleaning";
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
        write(keys::BigBannerCross, true);
        harness.advance(kBannerSeen);
    }
    void TearDown() override { harness.shutdown(); }

    GamePlaySceneCleaning* scene() const {
        return dynamic_cast<GamePlaySceneCleaning*>(harness.runningLayer());
    }
    engine::Node* node(const std::string& path) const { return scene()->node(path); }
    std::size_t played(const char* sound) const {
        return harness.recorder()->effectsPlayed(sound).size();
    }
    bool gateOpen() const { return scene()->music().isSceneTouchEnable(); }
    std::string mainAnimation() const { return scene()->mainTimeline()->currentAnimation(); }

    void tap(const std::string& target, double then) {
        ASSERT_TRUE(harness.tap(target)) << harness.lastError();
        harness.advance(then);
    }
    void carry(const std::string& item, const std::string& place) {
        ASSERT_TRUE(harness.press(item)) << harness.lastError();
        ASSERT_TRUE(harness.moveTo(place, 8, 0.3)) << harness.lastError();
        ASSERT_TRUE(harness.release());
    }
    // Takes a tool (or the button it comes out of) and rubs it on its target.
    void scrub(const std::string& take, const std::string& target, int moves) {
        ASSERT_TRUE(harness.press(take)) << harness.lastError();
        ASSERT_TRUE(harness.rub(target, moves, moves / 30.0)) << harness.lastError();
        ASSERT_TRUE(harness.release());
    }

    // Plays every stage before `stage`, so that it is the one on offer.
    void playTo(Stage stage) {
        for (int s = 0; s < static_cast<int>(stage) && !HasFatalFailure(); ++s)
            play(static_cast<Stage>(s));
    }
    void play(Stage stage) {
        switch (stage) {
        case Stage::Bin:
            tap("btn1", kButtonChain);
            for (int k = 1; k <= 4; ++k) {
                carry("item" + std::to_string(k), "binBack");
                harness.advance(kDropChain);
            }
            harness.advance(kStageBreak);
            break;
        case Stage::Brush:
            tap("btn2", kButtonChain);
            scrub("brush", "dummyCarpet", kFullBar);
            harness.advance(kAfterTool);
            break;
        case Stage::Wiper:
            tap("btn3", kButtonChain);
            scrub("wiper", "dummyCarpet", kFullBar);
            harness.advance(kAfterTool);
            break;
        case Stage::PutBack:
            for (int k = 1; k <= 3; ++k) {
                carry("replaceItem" + std::to_string(k), "itemShadow" + std::to_string(k));
                harness.advance(kDropChain);
            }
            harness.advance(kStageBreak);
            break;
        case Stage::Germs:
            for (int k = 0; k < 3; ++k)
                tap("germDummy", kGermChain);
            break;
        case Stage::Tv:
            scrub("btn4", "tv", kFullBar);
            harness.advance(kAfterTool);
            break;
        case Stage::Pot:
            tap("btn5", kButtonChain);
            break;
        case Stage::Soap:
            scrub("potBtn1", "potSoap", kFullBar);
            harness.advance(kAfterTool);
            break;
        case Stage::Shower:
            scrub("potBtn2", "potSoap", kFullBar);
            harness.advance(kAfterTool);
            break;
        case Stage::Towel:
            scrub("potBtn3", "potSoap", kFullBar);
            harness.advance(kAfterTool + 5.1); // the tub goes, the table comes
            break;
        case Stage::Belt:
            for (int k = 1; k <= 3; ++k) {
                carry("beltItem" + std::to_string(k), "shadow" + std::to_string(k));
                harness.advance(kDropChain);
            }
            harness.advance(kStageBreak);
            break;
        case Stage::Done:
            break;
        }
    }

    GameApplication app;
    engine::Harness harness;
};

TEST_F(CleaningTest, TheWholeLevelEndsInThePopupWhoseNextOpensGrooming) {
    playTo(Stage::Done);
    ASSERT_NE(harness.find("next_btn"), nullptr);
    EXPECT_EQ(node("florDust")->opacity(), 0);
    EXPECT_EQ(node("florWater")->opacity(), 0);
    EXPECT_EQ(node("tvDust")->opacity(), 0);
    EXPECT_EQ(node("potSoap")->opacity(), 0);
    EXPECT_EQ(node("potDrop")->opacity(), 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(node("bg/germs/germ" + std::to_string(k))->opacity(), 0);
    // Nothing is left on offer or in the hand.
    EXPECT_TRUE(isDone(*scene(), "working/beltItem3")); // the last stage, and no other after it
    EXPECT_EQ(scene()->homeSprite()->scaleX(), 0);

    harness.advance(1.5); // the popup's reward animation
    tap("next_btn", kFade + 0.1);
    EXPECT_NE(dynamic_cast<GamePlaySceneHairSpa*>(harness.runningLayer()), nullptr);
}

// The four things go into the bin in any order; only the fourth takes the bin away.
class BinOrderTest : public CleaningTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(BinOrderTest, OnlyTheFourthThrowStartsBinOut) {
    tap("btn1", kButtonChain);
    const std::vector<int>& order = GetParam();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t completions = played(kCompletion);
        carry("item" + std::to_string(order[i]), "binBack");
        EXPECT_FALSE(gateOpen()); // closed by the throw
        EXPECT_EQ(node("item" + std::to_string(order[i]))->scaleX(), 0);
        harness.advance(kDropChain);
        if (i + 1 < order.size()) {
            EXPECT_EQ(mainAnimation(), "itemDrop");
            EXPECT_EQ(played(kCompletion), completions);
            EXPECT_TRUE(gateOpen());
        } else {
            EXPECT_EQ(played(kCompletion), completions + 1);
            harness.advance(2.1);
            EXPECT_EQ(mainAnimation(), "binOut");
            EXPECT_FALSE(offers(*scene(), "btn2"));
            harness.advance(2.0);
            EXPECT_TRUE(offers(*scene(), "btn2"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, BinOrderTest,
                         ::testing::Values(std::vector<int>{1, 2, 3, 4},
                                           std::vector<int>{4, 3, 2, 1},
                                           std::vector<int>{2, 4, 1, 3}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& info) {
                             std::string name = "order";
                             for (int item : info.param)
                                 name += std::to_string(item);
                             return name;
                         });

TEST_F(CleaningTest, ABinItemLetGoAwayFromTheBinGoesHomeAndPulsesAgain) {
    tap("btn1", kButtonChain);
    engine::Node* item = node("item2");
    const Vec2 home = scene()->binItemHomes[1];
    ASSERT_TRUE(harness.press("item2"));
    EXPECT_EQ(item->numberOfRunningActions(), 0u);       // its pulse stopped when picked up
    ASSERT_TRUE(harness.moveTo(Vec2{860, 420}, 5, 0.2)); // up, away from the bin
    EXPECT_EQ(item->position(), Vec2(860, 420));
    ASSERT_TRUE(harness.release());
    EXPECT_FALSE(gateOpen());
    harness.advance(0.3);
    EXPECT_EQ(item->position(), home);
    EXPECT_GT(item->numberOfRunningActions(), 0u);
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(itemOffered(*scene(), "item2"));
    EXPECT_FALSE(itemHeld(*scene(), "item2"));
    carry("item2", "binBack"); // still offered, so it can go in now
    EXPECT_EQ(scene()->binnedCount, 1);
}

TEST_F(CleaningTest, ReleasedBrushKeepsItsProgressAndThe251stMoveOverAllHoldsCompletes) {
    playTo(Stage::Brush);
    tap("btn2", kButtonChain);
    scrub("brush", "dummyCarpet", 100);
    EXPECT_EQ(node("florDust")->opacity(), 155);
    EXPECT_NEAR(node("bar/inner")->scaleX(), 0.4, 1e-5);
    EXPECT_TRUE(node("bar")->isVisible());
    harness.advance(0.5); // back at its rest and blinking
    EXPECT_EQ(mainAnimation(), "brushBlink");

    ASSERT_TRUE(harness.press("brush"));
    ASSERT_TRUE(harness.rub("dummyCarpet", 150, 5.0));
    EXPECT_EQ(node("florDust")->opacity(), 5);
    EXPECT_TRUE(holds(*scene(), "brush"));
    const std::size_t completions = played(kCompletion);
    ASSERT_TRUE(harness.rub("dummyCarpet", 1, 0.04));
    EXPECT_EQ(node("florDust")->opacity(), 0);
    EXPECT_EQ(node("bar/inner")->scaleX(), 0);
    EXPECT_FALSE(node("bar")->isVisible());
    EXPECT_TRUE(isDone(*scene(), "brush"));
    EXPECT_EQ(played(kCompletion), completions + 1);
    EXPECT_EQ(played("sounds/tool/flor.mp3"), 1u);
    ASSERT_TRUE(harness.release());
    harness.advance(kAfterTool);
    EXPECT_TRUE(offers(*scene(), "btn3"));
}

TEST_F(CleaningTest, LeavingTheCarpetAndComingBackKeepsTheOneLoopingSound) {
    playTo(Stage::Brush);
    tap("btn2", kButtonChain);
    ASSERT_TRUE(harness.press("brush"));
    ASSERT_TRUE(harness.rub("dummyCarpet", 10, 0.34));
    ASSERT_TRUE(harness.moveTo(Vec2{700, 560}, 5, 0.2)); // up by the shelf, off the carpet
    ASSERT_TRUE(harness.rub("dummyCarpet", 10, 0.34));
    EXPECT_EQ(played(kDustLoop), 1u);
    EXPECT_EQ(harness.recorder()->loopingEffects().size(), 1u);
    ASSERT_TRUE(harness.release());
    EXPECT_TRUE(harness.recorder()->loopingEffects().empty());
    harness.advance(0.5);
    ASSERT_TRUE(harness.press("brush"));
    ASSERT_TRUE(harness.rub("dummyCarpet", 3, 0.1));
    EXPECT_EQ(played(kDustLoop), 2u); // a new hold starts it again
}

// Dropping a thing on its place leaves the gate open, and the next thing is offered
// only at the end of the chain.
class PlaceTest : public CleaningTest,
                  public ::testing::WithParamInterface<std::tuple<const char*, Stage>> {};

TEST_P(PlaceTest, DroppingOnItsPlaceKeepsTheGateOpen) {
    const auto [group, stage] = GetParam();
    playTo(stage);
    const bool belt = stage == Stage::Belt;
    const std::string item = belt ? "beltItem1" : "replaceItem1";
    const std::string place = belt ? "shadow1" : "itemShadow1";
    const char* next = belt ? "working/beltItem2" : "replaceItem2";
    ASSERT_TRUE(harness.press(item));
    EXPECT_TRUE(node(belt ? "working/shadow1" : "itemShadow1")->isVisible());
    ASSERT_TRUE(harness.moveTo(place, 8, 0.3));
    EXPECT_FALSE(node(belt ? "working/shadow1" : "itemShadow1")->isVisible());
    ASSERT_TRUE(harness.release());
    EXPECT_TRUE(gateOpen());
    harness.advance(1.0);
    EXPECT_TRUE(gateOpen());
    EXPECT_FALSE(offers(*scene(), next));
    harness.advance(0.6);
    EXPECT_TRUE(offers(*scene(), next)) << group;
}

INSTANTIATE_TEST_SUITE_P(Groups, PlaceTest,
                         ::testing::Values(std::make_tuple("replace", Stage::PutBack),
                                           std::make_tuple("belt", Stage::Belt)),
                         [](const auto& info) { return std::string(std::get<0>(info.param)); });

TEST_F(CleaningTest, AGermTapIsClaimedAndATapDuringItsChainDoesNothing) {
    playTo(Stage::Germs);
    ASSERT_TRUE(offers(*scene(), "germDummy"));
    ASSERT_TRUE(harness.press("germDummy"));
    EXPECT_TRUE(isDone(*scene(), "germDummy"));
    // The tests went on past the germ and the touch was claimed: its moves arrive.
    ASSERT_TRUE(harness.moveTo(Vec2{600, 300}, 3, 0.1));
    EXPECT_EQ(scene()->touchTrail()->position(), Vec2(600, 300));
    ASSERT_TRUE(harness.release());

    harness.advance(0.5);
    tap("germDummy", 0.1); // germ 2 is not offered yet
    EXPECT_EQ(node("bg/germs/germ2")->opacity(), 255);
    harness.advance(kGermChain - 0.7);
    EXPECT_TRUE(offers(*scene(), "germDummy")); // the second germ
    EXPECT_EQ(node("bg/germs/germ2")->opacity(), 255);
    tap("germDummy", 1.1);
    EXPECT_EQ(node("bg/germs/germ2")->opacity(), 0);
}

TEST_F(CleaningTest, ThePotsTurnCleanWhenTheSoapStepEnds) {
    playTo(Stage::Soap);
    scrub("potBtn1", "potSoap", 200);
    EXPECT_TRUE(node("plateWorking/Pot1")->isVisible());
    EXPECT_FALSE(node("foodPot2")->isVisible());
    EXPECT_EQ(node("potSoap")->opacity(), 200);
    harness.advance(0.5);
    scrub("potBtn1", "potSoap", kFullBar - 200);
    EXPECT_FALSE(node("plateWorking/Pot1")->isVisible());
    EXPECT_TRUE(node("plateWorking/Pot2")->isVisible());
    EXPECT_FALSE(node("foodPot1")->isVisible());
    EXPECT_TRUE(node("foodPot2")->isVisible());
    EXPECT_EQ(node("potSoap")->opacity(), 255);
}

// A tap on next leaves at once for grooming, whatever has been done.
class NextTest : public CleaningTest, public ::testing::WithParamInterface<Stage> {};

TEST_P(NextTest, LeavesForGrooming) {
    playTo(GetParam());
    tap("next", kFade + 0.1);
    EXPECT_NE(dynamic_cast<GamePlaySceneHairSpa*>(harness.runningLayer()), nullptr);
}

// The stage's name in a test's name.
std::string stageName(const ::testing::TestParamInfo<Stage>& info) {
    static const char* const kNames[] = {"bin", "brush", "wiper",  "putBack", "germs", "tv",
                                         "pot", "soap",  "shower", "towel",   "belt",  "done"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Stages, NextTest,
                         ::testing::Values(Stage::Bin, Stage::Brush, Stage::Germs, Stage::Soap,
                                           Stage::Belt),
                         stageName);

// Stray touches in every stage: tools, buttons and items picked up, carried off and
// the touch cancelled, a finger lifted at once in an empty corner. None of it may hang the level.
TEST_F(CleaningTest, StrayAndCancelledTouchesInEveryStageLeaveItPlayableToTheEnd) {
    for (int s = 0; s < static_cast<int>(Stage::Done) && !HasFatalFailure(); ++s) {
        // Where button 4, the shower's button, the juice box and the floor tools rest.
        for (const Vec2 target : {Vec2{50, 162}, Vec2{655, 135}, Vec2{900, 215}, Vec2{560, 151}}) {
            ASSERT_TRUE(harness.press(target)) << harness.lastError();
            ASSERT_TRUE(harness.moveTo(Vec2{480, 560}, 4, 0.15)) << harness.lastError();
            ASSERT_TRUE(harness.cancel()) << harness.lastError();
            harness.advance(0.5);
        }
        ASSERT_TRUE(harness.press(Vec2{20, 620}));
        ASSERT_TRUE(harness.release());
        harness.advance(0.5);
        play(static_cast<Stage>(s));
    }
    EXPECT_NE(harness.find("next_btn"), nullptr);
}

// The current step says what the child is to touch and how, and whether it is on
// offer yet; each target is a node of the tree.
TEST_F(CleaningTest, TheCurrentStepNamesItsTargetsAndGesture) {
    struct Case {
        Stage stage;
        const char* tapFirst; // a button whose chain brings the step in, or null
        Gesture gesture;
        std::vector<std::string> targets;
    };
    const std::vector<Case> cases = {
        {Stage::Bin, nullptr, Gesture::Tap, {"btn1"}},
        {Stage::Bin, "btn1", Gesture::DraggedItem, {"item1", "item2", "item3", "item4", "binBack"}},
        {Stage::Brush, "btn2", Gesture::ToolScrub, {"brush", "brush", "dummyCarpet"}},
        {Stage::PutBack, nullptr, Gesture::DraggedItem, {"replaceItem1", "itemShadow1"}},
        {Stage::Germs, nullptr, Gesture::Tap, {"germDummy"}},
        {Stage::Tv, nullptr, Gesture::ToolScrub, {"btn4", "duster", "bg/tv"}},
        {Stage::Belt, nullptr, Gesture::DraggedItem, {"working/beltItem1", "working/shadow1"}},
    };
    Stage reached = Stage::Bin;
    for (const Case& c : cases) {
        for (; reached < c.stage && !HasFatalFailure();
             reached = static_cast<Stage>(static_cast<int>(reached) + 1))
            play(reached);
        SCOPED_TRACE(c.targets.front());
        if (c.tapFirst) {
            ASSERT_TRUE(harness.tap(c.tapFirst));
            EXPECT_FALSE(scene()->currentStep().offered); // its chain is still running
            harness.advance(kButtonChain);
        }
        const StepHint step = scene()->currentStep();
        EXPECT_EQ(step.gesture, c.gesture);
        EXPECT_TRUE(step.offered);
        std::vector<std::string> targets;
        for (const char* target : step.targets)
            if (target)
                targets.push_back(target);
        EXPECT_EQ(targets, c.targets);
        for (const std::string& target : targets)
            EXPECT_NE(harness.find(target), nullptr) << target;
        if (c.tapFirst) { // the step is played from here on, its button already tapped
            play(reached);
            reached = static_cast<Stage>(static_cast<int>(reached) + 1);
        }
    }
}

} // namespace

// --- the idle hint ---------------------------------------------------------------------------

class CleaningIdleHintTest : public CleaningTest {
protected:
    const IdleHint& hint() const { return scene()->idleHint(); }
    engine::Vec2 handAt() const { return hint().hand()->position(); }
    // The centre of a node of the tree, in the scene's space.
    engine::Vec2 centre(const std::string& path) const {
        const engine::Node* n = node(path);
        const engine::Rect box = n->boundingBox();
        return scene()->convertToNodeSpace(n->parent()->convertToWorldSpace(
            {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    }
    std::vector<std::string> hintRecords() const {
        std::vector<std::string> found;
        for (const std::string& line : harness.trace())
            if (line.find(R"("kind":"hint")") != std::string::npos)
                found.push_back(line);
        return found;
    }
    void waitUntilOffered() {
        for (int i = 0; i < 100 && !scene()->currentStep().offered; ++i)
            harness.advance(0.1);
        ASSERT_TRUE(scene()->currentStep().offered);
    }
    static float distance(engine::Vec2 a, engine::Vec2 b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    }
};

// Six quiet seconds while a step is offered: the hand shows the tap on the pulsing
// button; the next touch hides it (and changes nothing else); quiet again, it comes back.
TEST_F(CleaningIdleHintTest, AfterSixQuietSecondsTheHandShowsTheTapAndTheNextTouchHidesIt) {
    waitUntilOffered();
    tap("bg/room", 0); // the quiet time starts here
    harness.advance(5.5);
    EXPECT_FALSE(hint().showing());
    EXPECT_TRUE(hintRecords().empty());
    harness.advance(0.75);
    ASSERT_TRUE(hint().showing());
    EXPECT_TRUE(hint().hand()->isVisible());
    EXPECT_LT(distance(handAt(), centre("btn1")), 1.0f);
    ASSERT_EQ(hintRecords().size(), 1u);
    EXPECT_NE(hintRecords()[0].find(R"("event":"shown","gesture":"tap","target":"btn1")"),
              std::string::npos);
    EXPECT_TRUE(offers(*scene(), "btn1")); // the step itself is untouched
    EXPECT_TRUE(gateOpen());

    const std::size_t taps = played("sounds/selection.mp3");
    tap("bg/room", 0.1); // a touch on nothing
    EXPECT_FALSE(hint().showing());
    EXPECT_FALSE(hint().hand()->isVisible());
    ASSERT_EQ(hintRecords().size(), 2u);
    EXPECT_NE(hintRecords()[1].find(R"("event":"hidden")"), std::string::npos);
    EXPECT_TRUE(offers(*scene(), "btn1"));
    EXPECT_EQ(played("sounds/selection.mp3"), taps);

    harness.advance(5.5);
    EXPECT_FALSE(hint().showing());
    harness.advance(0.75);
    EXPECT_TRUE(hint().showing());
}

// A dragged item: the hand rests on the first item still to throw away and carries it
// to the bin; a rubbing tool: it carries the brush to the rug and rubs there. No hint
// while the chain that offers a step runs.
TEST_F(CleaningIdleHintTest, TheHandCarriesTheItemToItsPlaceAndRubsTheToolOnItsTarget) {
    waitUntilOffered();
    tap("btn1", 0.1);
    harness.advance(kButtonChain + 5.0); // the chain, then 5 quiet seconds of the items
    EXPECT_FALSE(hint().showing());
    carry("item1", "binBack");
    harness.advance(kDropChain);
    waitUntilOffered();
    harness.advance(6.25);
    ASSERT_TRUE(hint().showing());
    EXPECT_NE(hintRecords().back().find(R"("gesture":"drag","target":"item2")"), std::string::npos)
        << hintRecords().back();
    EXPECT_LT(distance(handAt(), centre("item2")), 1.0f);
    float nearest = 1e9f; // over one round of the motion: a press, a rest, the carry
    for (int i = 0; i < 50; ++i) {
        harness.advance(0.05);
        nearest = std::min(nearest, distance(handAt(), centre("binBack")));
    }
    EXPECT_LT(nearest, 2.0f);
    EXPECT_TRUE(itemOffered(*scene(), "item2")); // nothing was picked up or dropped
    EXPECT_FALSE(itemHeld(*scene(), "item2"));

    harness.shutdown();
    SetUp();
    playTo(Stage::Brush);
    tap("btn2", kButtonChain);
    waitUntilOffered();
    harness.advance(6.25);
    ASSERT_TRUE(hint().showing());
    EXPECT_NE(hintRecords().back().find(R"("gesture":"rub","target":"brush")"), std::string::npos);
    // over one round (the carry, then the rubbing), where the hand is over the rug
    const engine::Vec2 rug = centre("dummyCarpet");
    float left = rug.x, right = rug.x;
    for (int i = 0; i < 80; ++i) {
        harness.advance(0.05);
        if (std::abs(handAt().y - rug.y) < 1 && std::abs(handAt().x - rug.x) < 40) {
            left = std::min(left, handAt().x);
            right = std::max(right, handAt().x);
        }
    }
    EXPECT_LT(left, rug.x - 15);
    EXPECT_GT(right, rug.x + 15);
    EXPECT_EQ(node("florDust")->opacity(), 255); // showing is not rubbing
    EXPECT_TRUE(offers(*scene(), "brush"));
}

// idle_hints = off: no hand and no record, however long the child waits.
TEST_F(CleaningIdleHintTest, TurnedOffItNeverShows) {
    harness.shutdown();
    // The game reads its settings afresh when it starts: the environment over game.conf.
    ::setenv("SNUGGLE_IDLE_HINTS", "off", 1);
    SetUp();
    ::unsetenv("SNUGGLE_IDLE_HINTS");
    waitUntilOffered();
    harness.advance(20);
    EXPECT_FALSE(hint().showing());
    EXPECT_TRUE(hintRecords().empty());
}

// On by default; "idle_hints = off" in game.conf, and SNUGGLE_IDLE_HINTS over it.
TEST(IdleHintConfigTest, GameConfAndTheEnvironmentSwitchTheHint) {
    struct Case {
        const char* conf;
        const char* environment; // SNUGGLE_IDLE_HINTS, or null for unset
        bool on;
    };
    const Case cases[] = {
        {"", nullptr, true},
        {"idle_hints = off\n", nullptr, false},
        {"idle_hints=on\n", nullptr, true},
        {"", "off", false},
        {"idle_hints = off\n", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conf) + " / " + (c.environment ? c.environment : "unset"));
        if (c.environment)
            ::setenv("SNUGGLE_IDLE_HINTS", c.environment, 1);
        else
            ::unsetenv("SNUGGLE_IDLE_HINTS");
        GameConfig config;
        config.apply(c.conf);
        config.applyEnvironment();
        EXPECT_EQ(config.idleHints, c.on);
    }
    ::unsetenv("SNUGGLE_IDLE_HINTS");
}
