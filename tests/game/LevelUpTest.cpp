// The level-up popup over a small host scene, played through the harness:
// the reward keeps the buttons asleep, then home, replay and next lead on.
#include "services/LevelUp.h"

#include "GameTestSupport.h"
#include "activities/cleaning/CleaningLevel.h"
#include "activities/grooming/GroomingLevel.h"
#include "activities/playground/PlaygroundLevel.h"
#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Calendar.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "menus/Goodnight.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace snugglevale;
using engine::Vec2;

namespace {

// Every touch the awake popup takes plays this effect once, so counting its plays counts the
// touches the popup acted on.
const char* const kTapSound = "sounds/selection.mp3";
const char* const kFanfare = "sounds/congratulation.mp3";
// Seconds from boot until the buttons wake. The tests stay a tenth clear of it: at 1.38 s the
// buttons must still sleep, at 1.58 s they must answer.
constexpr double kReward = 1.48;
constexpr double kFade = 0.5;
// A spot of the popup that no button covers.
constexpr Vec2 kCardPoint{480, 300};

// The activity scene's side, as the frame's finale does it: a picture, its own
// swallowing touch listener, and the popup added at z-order 20 and shown.
class HostLayer : public engine::Layer {
public:
    // Returns false as soon as the base layer fails, so nothing is added to a layer that did not
    // initialise.
    bool init() override {
        if (!Layer::init())
            return false;
        auto* picture = engine::Sprite::create("selection/bg.png");
        picture->setPosition(480, 320);
        addChild(picture, 0);
        auto* listener = engine::TouchOneByOneListener::create();
        // The popup sits above this layer and is offered a touch first. A touch it claimed and
        // swallowed would never get here, so touchesHeard shows what the popup let through.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesHeard;
            return true;
        };
        engine::SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(
            listener, this);
        return true;
    }
    // The popup is built here and not in init() because activityNumber and rewardPicture are read
    // at this point. A test has until the layer enters the stage to set them.
    void onEnter() override {
        Layer::onEnter();
        popup = LevelUp::createLevelUp(nullptr, this, activityNumber, rewardPicture);
        addChild(popup, 20);
        popup->showLevel();
    }

    // These defaults stand when no prepare hook is set: activity 1 and no reward picture of its
    // own.
    int activityNumber = 1;
    const char* rewardPicture = nullptr;
    int touchesHeard = 0;
    // Not owned here. The pointer is kept so that a test can call the popup directly, and it is
    // null until onEnter().
    LevelUp* popup = nullptr;
};

// Each test boots the host scene with an activity number, taps nodes by name or by point, then
// judges the result from three records: the effects played, the scenes traced and the stored
// HandPointerPosition.
class LevelUpTest : public ::testing::Test {
protected:
    void boot(int activityNumber, const char* rewardPicture = nullptr) {
        // Starts the stored position at 0, which no activity uses, so a later value other than 0
        // can only have been written during the test.
        data.remember([] { write(keys::HandPointerPosition, 0); });
        // Captures by value because the hook is stored in app and must not refer to this
        // function's parameters after it returns.
        app.prepare = [activityNumber, rewardPicture](HostLayer* layer) {
            layer->activityNumber = activityNumber;
            layer->rewardPicture = rewardPicture;
        };
        engine::HarnessOptions options;
        options.dataDir = data.string();
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
    }
    // Boots and lets the reward animation run out.
    void bootReady(int activityNumber, const char* rewardPicture = nullptr) {
        boot(activityNumber, rewardPicture);
        harness.advance(kReward + 0.1);
    }
    // Members are destroyed in reverse order, data and app before harness, so the harness is shut
    // down here while both still exist.
    void TearDown() override { harness.shutdown(); }

    std::size_t taps() const { return harness.recorder()->effectsPlayed(kTapSound).size(); }
    // The "scene" records of the trace, one per scene that came on stage.
    std::vector<std::string> scenes() const {
        std::vector<std::string> found;
        for (const auto& line : harness.trace())
            if (line.find("\"kind\":\"scene\"") != std::string::npos)
                found.push_back(line);
        return found;
    }
    // The class of the scene that runs once the fade is over.
    std::string sceneAfterFade() {
        harness.advance(kFade + 0.1);
        const std::vector<std::string> shown = scenes();
        return shown.empty() ? "" : shown.back();
    }
    // Builds two neighbouring fields exactly as the trace writes them, for example
    // "class":"GamePlaySceneHairSpa","fade":true. One search therefore checks both the scene and
    // that it came with a fade.
    static std::string record(const std::string& className, bool fade) {
        return "\"class\":\"" + className + "\",\"fade\":" + (fade ? "true" : "false");
    }
    engine::Node* node(const std::string& name) const { return harness.find(name); }
    // Moves a button under home's spot, so a tap there reaches it only through home.
    void moveUnderHome(const std::string& name) {
        node(name)->setPosition(node("home")->position());
    }

    engine::Harness harness;
    OneLayerApp<HostLayer> app;
    TestDataDir data{"levelup"};
};

// Each finished activity has its own reward on the card, in the trophy's node: the
// picture its level row names.
TEST_F(LevelUpTest, EachActivityShowsItsOwnRewardOnTheCard) {
    const std::pair<const ActivityLevel*, const char*> cases[] = {
        {&kCleaningLevel, "levelup/reward1.png"},
        {&kGroomingLevel, "levelup/reward2.png"},
        {&kPlaygroundLevel, "levelup/reward3.png"}};
    // Number and picture both come from the level row itself, so the test covers the rows as well
    // as the popup that shows them.
    for (const auto& [level, picture] : cases) {
        SCOPED_TRACE(level->level);
        bootReady(level->levelUp, level->reward);
        auto* reward = dynamic_cast<engine::Sprite*>(harness.find("popup/reward"));
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->picture(), picture);
        EXPECT_TRUE(reward->texture() != nullptr);
        EXPECT_EQ(reward->contentSize().width, 220);
        // Each row needs a fresh boot. After the last row TearDown shuts down once more, so
        // shutdown() has to bear being called twice.
        harness.shutdown();
    }
}

TEST_F(LevelUpTest, TheRewardPlaysOutBeforeAnyButtonWakes) {
    boot(1);
    // The first of three taps during the reward. This one goes by name right after boot, the other
    // two by point just before the buttons wake.
    ASSERT_TRUE(harness.tap("next_btn"));
    harness.advance(0.5);
    EXPECT_EQ(harness.recorder()->effectsPlayed(kFanfare).size(), 1u);
    // Advances to a moment, not by a length: with the clock at 0.5 the step is 1.48 - 0.1 - 0.5 =
    // 0.88, which ends at 1.38 s.
    harness.advance(kReward - 0.1 - harness.now());
    ASSERT_TRUE(harness.tap(Vec2{630, 130})); // where next stands once it has popped up
    ASSERT_TRUE(harness.tap(kCardPoint));
    // Runs past the reward's end and a whole fade, so a tap that had merely been queued would show
    // up as a sound or a second scene.
    harness.advance(kFade + 0.2);
    EXPECT_EQ(taps(), 0u);
    EXPECT_EQ(scenes().size(), 1u) << "still on the host scene";
    EXPECT_EQ(app.layer->touchesHeard, 3) << "the popup never claims a touch";
    EXPECT_EQ(harness.recorder()->effectsPlayed(kFanfare).size(), 1u);
}

TEST_F(LevelUpTest, StarsBurstThenHeartsRiseWithTheFanfareAndHeart0StaysStill) {
    boot(1);
    auto particles = [this](const char* name) {
        return dynamic_cast<engine::ParticleSystem*>(node(name))->particleCount();
    };
    harness.advance(0.3);
    EXPECT_EQ(particles("star"), 0u);
    harness.advance(0.1); // 0.33 s
    EXPECT_GT(particles("star"), 0u);
    EXPECT_EQ(particles("heart1"), 0u);
    EXPECT_TRUE(harness.recorder()->effectsPlayed(kFanfare).empty());
    harness.advance(0.15); // 0.48 s
    EXPECT_GT(particles("heart1"), 0u);
    EXPECT_EQ(harness.recorder()->effectsPlayed(kFanfare).size(), 1u);
    // A full second after the reward ends, heart1 has long been emitting while heart0 still has no
    // particles.
    harness.advance(kReward + 1.0 - harness.now());
    EXPECT_EQ(particles("heart0"), 0u);
    // The caption keeps bobbing: it is somewhere else a quarter of a second later.
    const Vec2 caption = node("popup/Text")->position();
    harness.advance(0.25);
    EXPECT_NE(node("popup/Text")->position(), caption);
}

// Activity 2 is used so that a wrongly stored number would differ from the 0 written at boot.
TEST_F(LevelUpTest, OnceReadyEveryTouchPlaysTheTapSoundEvenOffTheButtons) {
    bootReady(2);
    ASSERT_TRUE(harness.tap(kCardPoint));
    ASSERT_TRUE(harness.tap(Vec2{40, 600}));
    EXPECT_EQ(taps(), 2u);
    harness.advance(kFade + 0.2);
    EXPECT_EQ(scenes().size(), 1u);
    EXPECT_EQ(app.layer->touchesHeard, 2);
    EXPECT_EQ(read(keys::HandPointerPosition), 0) << "only home stores it";
}

struct FlowCase {
    int activity;
    const char* button;
    const char* scene;
};

// Joins the fixture's helpers with GetParam(), so each row below runs as a test of its own with
// its own boot.
class LevelUpFlowTest : public LevelUpTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(LevelUpFlowTest, EachButtonFadesToItsScene) {
    const FlowCase& c = GetParam();
    bootReady(c.activity);
    // Picks a button other than the one under test, and reads its place before the press so the
    // second tap can go by point.
    const Vec2 other = node(std::string(c.button) == "replay" ? "home" : "replay")->position();
    ASSERT_TRUE(harness.tap(c.button));
    EXPECT_EQ(taps(), 1u);
    // Every listener went with the press: another button does nothing now.
    ASSERT_TRUE(harness.tap(other));
    EXPECT_EQ(taps(), 1u);
    EXPECT_NE(sceneAfterFade().find(record(c.scene, true)), std::string::npos);
    // The host scene and the target make two. A third would mean the second tap had led somewhere
    // as well.
    EXPECT_EQ(scenes().size(), 2u);
    const bool home = std::string(c.button) == "home";
    // Home stores the number of the activity just finished, for example 3 after activity 3, while
    // replay and next leave the 0 from boot.
    EXPECT_EQ(read(keys::HandPointerPosition), home ? c.activity : 0);
}

// Replay leads to the activity's own scene and next to the following one, so next after 1 and
// replay after 2 both expect GamePlaySceneHairSpa. Home leads to the selection whatever the
// activity.
INSTANTIATE_TEST_SUITE_P(Buttons, LevelUpFlowTest,
                         ::testing::Values(FlowCase{1, "next_btn", "GamePlaySceneHairSpa"},
                                           FlowCase{2, "next_btn", "GamePlayScenePlay"},
                                           FlowCase{3, "next_btn", "GamePlaySceneDressUp"},
                                           FlowCase{1, "replay", "GamePlaySceneCleaning"},
                                           FlowCase{2, "replay", "GamePlaySceneHairSpa"},
                                           FlowCase{3, "replay", "GamePlayScenePlay"},
                                           FlowCase{1, "home", "GamePlaySceneSelection"},
                                           FlowCase{2, "home", "GamePlaySceneSelection"},
                                           FlowCase{3, "home", "GamePlaySceneSelection"}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, such as activity1_next_btn.
                             return "activity" + std::to_string(info.param.activity) + "_" +
                                    info.param.button;
                         });

// Only next is moved under the hidden home. For activity 1 replay would give
// GamePlaySceneCleaning, so GamePlaySceneHairSpa proves that next answered.
TEST_F(LevelUpTest, AHiddenHomeLetsTheTapFallThroughToReplayThenNext) {
    bootReady(1);
    const Vec2 homeSpot = node("home")->position();
    node("home")->setVisible(false);
    moveUnderHome("next_btn");
    ASSERT_TRUE(harness.tap(homeSpot));
    EXPECT_NE(sceneAfterFade().find(record("GamePlaySceneHairSpa", true)), std::string::npos);
    EXPECT_EQ(read(keys::HandPointerPosition), 0);
}

// With both buttons on one spot the order decides. For activity 2 replay gives
// GamePlaySceneHairSpa and next GamePlayScenePlay, so the scene tells which was asked first.
TEST_F(LevelUpTest, AHiddenHomeOverReplayAndNextIsReplay) {
    bootReady(2);
    const Vec2 homeSpot = node("home")->position();
    node("home")->setVisible(false);
    moveUnderHome("replay");
    moveUnderHome("next_btn");
    ASSERT_TRUE(harness.tap(homeSpot));
    EXPECT_NE(sceneAfterFade().find(record("GamePlaySceneHairSpa", true)), std::string::npos);
    EXPECT_EQ(read(keys::HandPointerPosition), 0);
}

TEST_F(LevelUpTest, AHiddenHomeWithNothingUnderItIsJustATap) {
    bootReady(3);
    node("home")->setVisible(false);
    ASSERT_TRUE(harness.tap(node("home")->position()));
    // The tap sound still comes, since an awake popup plays it wherever the touch lands. Only the
    // scene change is absent.
    EXPECT_EQ(taps(), 1u);
    harness.advance(kFade + 0.2);
    EXPECT_EQ(scenes().size(), 1u);
    EXPECT_EQ(read(keys::HandPointerPosition), 0);
}

// There is no activity after the last one: next leaves the popup as it was,
// still listening, so replay takes the child on.
TEST_F(LevelUpTest, TheLastActivitysNextChangesNothing) {
    bootReady(4);
    ASSERT_TRUE(harness.tap("next_btn"));
    EXPECT_EQ(taps(), 1u);
    harness.advance(kFade + 0.2);
    EXPECT_EQ(scenes().size(), 1u);
    // This works only because the fruitless next kept the listeners, whereas a press that leads on
    // removes them.
    ASSERT_TRUE(harness.tap("replay"));
    EXPECT_NE(sceneAfterFade().find(record("GamePlaySceneDressUp", true)), std::string::npos);
}

// Calls the popup directly, with the numbers just outside both ends of the range and a negative
// one. The wait afterwards outlasts a fade, so a scene change could not go unseen.
TEST_F(LevelUpTest, RunSceneNumberOutsideOneToFourDoesNothing) {
    bootReady(1);
    for (int n : {0, 5, -1})
        app.layer->popup->runSceneNumber(n);
    harness.advance(kFade + 0.2);
    EXPECT_EQ(scenes().size(), 1u);
}

} // namespace

// Bedtime came while the child played: the reward plays out in full, no button wakes,
// and then the puppy goes to bed.
TEST(LevelUpBedtimeTest, WhenBedtimeHasComeTheRewardLeadsToBedInsteadOfItsButtons) {
    GameConfig& config = GameConfig::instance();
    // A copy, not a reference, so setting bedtimeMinutes on the next line leaves it untouched.
    const GameConfig saved = config;
    config.bedtimeMinutes = 10;
    TestDataDir data{"levelup-bedtime"};
    data.remember([] {
        write(keys::bedtimeDay, engine::Calendar::kHeadlessDay);
        // Ten minutes times 60 is 600, so the limit set above is already used up at boot. The day
        // stored beside it is the headless calendar's own, so the play counts as today's.
        write(keys::bedtimePlayed, 600);
    });
    OneLayerApp<HostLayer> app;
    engine::Harness harness;
    engine::HarnessOptions options;
    options.dataDir = data.string();
    ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
    // At this point next would answer on any other evening, so the silent tap below is down to
    // bedtime and not to the reward still playing.
    harness.advance(kReward + 0.1);
    ASSERT_TRUE(harness.tap("next_btn"));
    harness.advance(1.0 / 30);
    EXPECT_EQ(harness.recorder()->effectsPlayed(kTapSound).size(), 0u) << "no button is ready";
    harness.advance(2.0 + kFade + 0.1);
    EXPECT_NE(dynamic_cast<Goodnight*>(harness.runningLayer()), nullptr);
    harness.shutdown();
    config = saved;
}
