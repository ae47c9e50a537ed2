// The activity selection screen and the activity scenes' stand-ins, played
// through the headless harness the way a child would.
#include "GameTestSupport.h"
#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/MainMenu.h"
#include "promotion/GamePlay.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

const char* const kTapSound = "sounds/selection.mp3";
const char* const kIntroSound = "sounds/game-mode-choose.mp3";
constexpr double kPoll = 2.0;
constexpr double kFade = 0.5;

// A scene that can hold back "enter transition finished" from its layer, so a
// test can stand inside the second before the intro for as long as it likes.
class HeldScene : public engine::Scene {
public:
    void onEnterTransitionDidFinish() override {
        if (held)
            return;
        Scene::onEnterTransitionDidFinish();
    }
    void letGo() {
        held = false;
        Scene::onEnterTransitionDidFinish();
    }
    bool held = true;
};

class SelectionTest : public ::testing::Test {
protected:
    void boot(std::function<engine::Scene*()> make = &GamePlaySceneSelection::createScene) {
        app = std::make_unique<SceneApp>(std::move(make));
        ASSERT_TRUE(harness.boot(*app)) << harness.lastError();
    }
    // The child taps the banner's cross: the banner stores the flag, the screen finds it at its
    // next poll.
    void closeBanner() { write(keys::BigBannerCross, true); }
    std::size_t taps() const { return harness.recorder()->effectsPlayed(kTapSound).size(); }
    bool tap(const std::string& name) { return harness.tap(name); }
    void TearDown() override { harness.shutdown(); }

    engine::Harness harness;
    std::unique_ptr<SceneApp> app;
};

// The banner plays the tap sound for every touch it hears as well, so what the
// screen did is read from where the child ends up, not from the sounds.
TEST_F(SelectionTest, TouchesAreRefusedUntilTheBannerIsClosedAndTheNextPollHasSeenIt) {
    boot();
    harness.advance(4.5); // the intro has run, the banner is still open
    ASSERT_TRUE(tap("select1"));
    ASSERT_TRUE(tap("home"));
    harness.advance(kFade + 0.2);
    EXPECT_TRUE(showing<GamePlaySceneSelection>(harness));

    closeBanner(); // at 5.3 s; the poll runs at 6 s
    ASSERT_TRUE(tap("home"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<GamePlaySceneSelection>(harness));

    harness.advance(0.2);
    ASSERT_TRUE(tap("home"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<MainMenu>(harness));
}

TEST_F(SelectionTest, AChoiceBeforeTheIntroDoesNothingAndWorksOnceTheIntroHasRun) {
    HeldScene* held = nullptr;
    boot([&held] {
        held = engine::createObject<HeldScene>();
        held->addChild(GamePlaySceneSelection::create());
        return held;
    });
    closeBanner();
    harness.advance(kPoll + 0.1);
    ASSERT_TRUE(tap("select2"));
    harness.advance(1.0);
    ASSERT_TRUE(showing<GamePlaySceneSelection>(harness));
    EXPECT_TRUE(harness.recorder()->effectsPlayed(kIntroSound).empty());
    EXPECT_EQ(harness.find("duck")->position(), (Vec2{136, 118})) << "the screen stands on frame 0";

    held->letGo();
    harness.advance(0.9);
    ASSERT_TRUE(tap("select2"));
    harness.advance(0.2);
    ASSERT_TRUE(showing<GamePlaySceneSelection>(harness))
        << "the intro comes one second after the transition";
    EXPECT_EQ(harness.recorder()->effectsPlayed(kIntroSound).size(), 1u);
    // The duck bobs and the first card's halo glows up.
    const Vec2 duckAtRest = harness.find("duck")->position();
    harness.advance(0.3);
    EXPECT_NE(harness.find("duck")->position(), duckAtRest);
    EXPECT_GT(harness.find("select1/glow")->opacity(), 200);
    ASSERT_TRUE(tap("select2"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<GamePlaySceneHairSpa>(harness));
}

struct ChoiceCase {
    const char* node;
    std::function<bool(const engine::Harness&)> opened;
    bool physics;
};

class SelectionChoiceTest : public SelectionTest,
                            public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SelectionChoiceTest, EachChoiceOpensItsActivity) {
    boot();
    closeBanner();
    harness.advance(kPoll + 0.1);
    ASSERT_TRUE(tap(GetParam().node));
    harness.advance(kFade + 0.1);
    ASSERT_TRUE(GetParam().opened(harness));

    // The scenes with physics keep their bodies inside the screen with one edge box.
    engine::PhysicsWorld* world =
        engine::PhysicsScene::worldOf(engine::SceneManager::instance().runningScene());
    ASSERT_EQ(world != nullptr, GetParam().physics);
    if (!world)
        return;
    ASSERT_EQ(world->bodies().size(), 1u);
    const engine::PhysicsBody& walls = *world->bodies().front();
    EXPECT_EQ(walls.shape(), engine::PhysicsBody::Shape::EdgeBox);
    EXPECT_EQ(walls.size().width, 960);
    EXPECT_EQ(walls.size().height, 640);
    EXPECT_EQ(walls.borderWidth(), 3);
    EXPECT_EQ(walls.material(), (engine::PhysicsMaterial{0.1f, 0.5f, 0.5f}));
    EXPECT_EQ(walls.node()->position(), (Vec2{480, 320}));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SelectionChoiceTest,
    ::testing::Values(ChoiceCase{"select1", &showing<GamePlaySceneCleaning>, true},
                      ChoiceCase{"select2", &showing<GamePlaySceneHairSpa>, true},
                      ChoiceCase{"select3", &showing<GamePlayScenePlay>, true},
                      ChoiceCase{"select4", &showing<GamePlaySceneDressUp>, false}),
    [](const auto& info) { return std::string(info.param.node); });

// Two fingers land on two cards in the same frame: only the first one counts.
TEST_F(SelectionTest, ASecondChoiceAfterOneWasTakenDoesNothing) {
    boot();
    closeBanner();
    harness.advance(kPoll + 0.1);
    engine::View* view = engine::SceneManager::instance().view();
    const auto viewPoint = [&](const char* name) {
        const engine::Node* card = harness.find(name);
        return Vec2{card->position().x, 640 - card->position().y}; // view pixels run down
    };
    const Vec2 first = viewPoint("select3");
    const Vec2 second = viewPoint("select4");
    view->handleTouchBegan(1, first.x, first.y);
    view->handleTouchBegan(2, second.x, second.y);
    harness.advanceFrames(1);
    view->handleTouchEnded(1, first.x, first.y);
    view->handleTouchEnded(2, second.x, second.y);
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<GamePlayScenePlay>(harness));
    EXPECT_EQ(taps(), 1u);
}

TEST_F(SelectionTest, ThePromotionButtonOpensMoreAppsAndBlocksTouchesUntilItIsClosed) {
    boot();
    closeBanner();
    harness.advance(kPoll + 0.1);
    ASSERT_TRUE(tap("apppromotionbtn")); // at 2.1 s: polls at 4.1 s, 6.1 s...
    EXPECT_FALSE(read(keys::MoreAppClick));
    bool moreApps = false;
    for (const auto& child : harness.runningLayer()->children())
        moreApps = moreApps || (dynamic_cast<GamePlay*>(child.get()) && child->localZOrder() == 31);
    EXPECT_TRUE(moreApps);

    harness.advance(1.0);
    ASSERT_TRUE(tap("select1"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<GamePlaySceneSelection>(harness));

    write(keys::MoreAppClick, true); // the more-apps screen was closed at 3.7 s
    ASSERT_TRUE(tap("select1"));
    harness.advance(0.3);
    EXPECT_TRUE(showing<GamePlaySceneSelection>(harness));
    harness.advance(0.2);
    ASSERT_TRUE(tap("select1"));
    harness.advance(kFade + 0.1);
    EXPECT_TRUE(showing<GamePlaySceneCleaning>(harness));
}

} // namespace

// A child who waits on the selection screen is shown the banner's cross while the
// banner is up, then a card: the first at the start, the next activity after a visit.
TEST_F(SelectionTest, TheIdleHintShowsTheBannersCrossThenACard) {
    boot();
    harness.advance(4.5 + 6.5);
    const auto* screen = dynamic_cast<GamePlaySceneSelection*>(harness.runningLayer());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->idleHint().showing());
    auto hinted = [&](const std::string& target) {
        for (const std::string& line : harness.trace())
            if (line.find(R"("kind":"hint","event":"shown","gesture":"tap","target":")" + target +
                          "\"") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(hinted("bigBanner:cross"));
    // the hand is above the banner, so the child sees it
    EXPECT_GT(screen->idleHint().hand()->localZOrder(), 31);
    closeBanner();
    harness.advance(2.1 + 6.5);
    EXPECT_TRUE(hinted("select1"));
}

TEST_F(SelectionTest, AfterAVisitTheIdleHintShowsTheNextActivitysCard) {
    boot();
    write(keys::HandPointerPosition, 2); // home from the dress-up, or the grooming's popup
    closeBanner();
    harness.advance(4.5 + 2.1 + 6.5);
    for (const std::string& line : harness.trace())
        if (line.find(R"("kind":"hint","event":"shown")") != std::string::npos) {
            EXPECT_NE(line.find(R"("target":"select3")"), std::string::npos) << line;
            return;
        }
    ADD_FAILURE() << "no hint";
}
