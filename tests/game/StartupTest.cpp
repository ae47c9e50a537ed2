// Start-up and the splash, played through the headless harness.
#include "GameStoreFixture.h"
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "base/StoredKeys.h"
#include "engine/base/FrameClock.h"
#include "engine/director/FadeTransition.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/settings/StoredSettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace snugglevale;

namespace {

// Gives the running layer's class name as typeid spells it, or "" when no layer runs. The spelling
// depends on the compiler and may carry extra characters around the class name, so callers look
// for a class name inside the result with find and do not compare for equality. The null check
// must come first, because typeid on a dereferenced null pointer to a polymorphic type throws.
std::string layerClass(engine::Harness& harness) {
    engine::Layer* layer = harness.runningLayer();
    if (!layer)
        return "";
    std::string name = typeid(*layer).name();
    return name;
}

// A plain substring search over the trace lines, with no parsing. The text must match the recorded
// key order and number format exactly, as in "t":3.500.
bool traceHas(engine::Harness& harness, const std::string& text) {
    for (const auto& line : harness.trace())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Set options, or call prefill, before boot, since boot hands them to the harness. Members are
// destroyed in reverse order, so dir goes before harness; shutting down in TearDown ends the run
// while the directory object still exists.
class StartupTest : public ::testing::Test {
protected:
    // The ASSERT leaves only this helper when booting fails; the calling test carries on with its
    // next line.
    void boot() {
        app = nativeInit();
        ASSERT_TRUE(harness.boot(*app, options)) << harness.lastError();
    }
    // A data directory with a store that already holds values, as after earlier runs.
    void prefill(const std::function<void()>& writes) {
        dir.remember(writes);
        // Set only here, so a test that does not call prefill boots with the default data
        // directory option.
        options.dataDir = dir.string();
    }
    void TearDown() override { harness.shutdown(); }

    engine::Harness harness;
    engine::HarnessOptions options;
    // Not owned by the fixture: the next nativeInit call destroys the object, so the pointer must
    // not be used after that.
    GameApplication* app = nullptr;
    TestDataDir dir{"startup"};
};

} // namespace

TEST_F(StartupTest, EveryLaunchResetsThePerRunKeysWhateverWasStored) {
    // Each per-run key is stored with a value other than the one launch must give it, so a reset
    // that is left out shows up as a failed check.
    prefill([] {
        for (const StringKey* key : {&keys::rulesMetaResponce, &keys::rulesExitMetaResponce,
                                     &keys::exitImagePath, &keys::adImagePath, &keys::newImagePath})
            write(*key, "left over");
        for (const BoolKey* key :
             {&keys::downloadAdImageComplete, &keys::downloadExitImageComplete,
              &keys::downloadThumbImageComplete, &keys::status, &keys::downloadBigBanner,
              &keys::downloadmoreapps, &keys::dDone, &keys::exitVisible})
            write(*key, true);
        // This flag resets to true, unlike the flags above, so its leftover value is false.
        write(keys::laodingImages, false);
        // These two hold the opposite of what a fresh install reads (true and false), so a launch
        // that wiped the whole store would fail the last checks as well.
        write(keys::soundState, false);
        write(keys::cookiesShow, true);
    });
    boot();
    for (const StringKey* key : {&keys::rulesMetaResponce, &keys::rulesExitMetaResponce,
                                 &keys::exitImagePath, &keys::adImagePath, &keys::newImagePath})
        EXPECT_EQ(read(*key), "NULL") << key->name;
    EXPECT_TRUE(read(keys::laodingImages));
    for (const BoolKey* key :
         {&keys::downloadAdImageComplete, &keys::downloadExitImageComplete,
          &keys::downloadThumbImageComplete, &keys::status, &keys::downloadBigBanner,
          &keys::downloadmoreapps, &keys::dDone, &keys::exitVisible})
        EXPECT_FALSE(read(*key)) << key->name;
    // What the child chose in earlier runs is remembered.
    EXPECT_FALSE(read(keys::soundState));
    EXPECT_TRUE(read(keys::cookiesShow));
}

TEST_F(StartupTest, FreshInstallReadsItsDefaults) {
    boot();
    EXPECT_TRUE(read(keys::soundState));
    EXPECT_FALSE(read(keys::cookiesShow));
    EXPECT_TRUE(read(keys::firstLoad));
    EXPECT_EQ(read(keys::useCase), 2);
    EXPECT_EQ(read(keys::show), 1);
    // A key with nothing stored reads as an empty string, whereas the per-run strings read "NULL"
    // after launch.
    EXPECT_EQ(read(keys::moregameName(7)), "");
    EXPECT_FALSE(read(keys::downloadCompletemoregameName(7)));
}

TEST_F(StartupTest, LaunchAsksForBothFeedsThenShowsTheSplash) {
    boot();
    const auto& trace = harness.trace();
    // Index of the first trace line holding the text, or -1. The first one matters, because a key
    // can be written more than once during a launch.
    auto position = [&](const std::string& text) {
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].find(text) != std::string::npos)
                return static_cast<long>(i);
        return -1L;
    };
    const long resetFlags = position(R"("key":"exitVisible")");
    const long moreApps = position("mobileGameAd2.xml");
    const long banner = position("mobileGameAd.xml\"");
    const long splash = position(R"("kind":"scene","class":"Splash")");
    // Once this index is known to be 0 or more, the rising chain below also proves that both feeds
    // and the splash were found: a missing one would give -1 and break it.
    ASSERT_GE(resetFlags, 0);
    EXPECT_LT(position(R"("key":"status")"), resetFlags); // the splash initialiser writes first
    EXPECT_LT(resetFlags, moreApps);
    EXPECT_LT(moreApps, banner);
    EXPECT_LT(banner, splash);
}

TEST_F(StartupTest, SplashHoldsTheGateClosedForThreeAndAHalfSecondsThenFades) {
    boot();
    EXPECT_NE(layerClass(harness).find("Splash"), std::string::npos);
    EXPECT_FALSE(read(keys::touchState));
    harness.advance(3.4);
    EXPECT_FALSE(read(keys::touchState));
    EXPECT_NE(layerClass(harness).find("Splash"), std::string::npos);
    // 3.4 + 0.1 reaches 3.5 s, the moment at which the gate opens, the main menu is traced and the
    // fade becomes the running scene.
    harness.advance(0.1);
    EXPECT_TRUE(read(keys::touchState));
    EXPECT_TRUE(traceHas(harness, R"({"t":3.500,"kind":"scene","class":"MainMenu")"));
    EXPECT_NE(
        dynamic_cast<engine::FadeTransition*>(engine::SceneManager::instance().runningScene()),
        nullptr);
    // The fade lasts half a second, so at 4.0 s the menu's own scene has taken its place.
    harness.advance(0.5);
    EXPECT_EQ(
        dynamic_cast<engine::FadeTransition*>(engine::SceneManager::instance().runningScene()),
        nullptr);
    EXPECT_NE(layerClass(harness).find("MainMenu"), std::string::npos);
}

TEST_F(StartupTest, BackgroundHoldsTheSplashStill) {
    boot();
    harness.advance(1.0);
    app->applicationDidEnterBackground();
    const double stoppedAt = engine::FrameClock::instance().now();
    // At the launch hook's interval of about 0.0333 s these frames would add up to some 10 s, well
    // past the 2.5 s the splash still has to run, if the clock were not stopped.
    harness.advanceFrames(300);
    EXPECT_DOUBLE_EQ(engine::FrameClock::instance().now(), stoppedAt);
    EXPECT_NE(layerClass(harness).find("Splash"), std::string::npos);
    app->applicationWillEnterForeground();
    // 1.0 s before the pause and 2.6 s after it make 3.6 s, just past the 3.5 s mark. The fade is
    // still under way then, so the running layer is expected to be the incoming menu already.
    harness.advance(2.6);
    EXPECT_TRUE(read(keys::touchState));
    EXPECT_NE(layerClass(harness).find("MainMenu"), std::string::npos);
}

TEST_F(StartupTest, ASceneAskedForStartsInsteadOfTheSplashWithTheGateOpen) {
    const char* const scenes[] = {"MainMenu",
                                  "GamePlaySceneSelection",
                                  "GamePlaySceneCleaning",
                                  "GamePlaySceneHairSpa",
                                  "GamePlayScenePlay",
                                  "GamePlaySceneDressUp"};
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        options.scene = scene;
        // One harness serves all six rounds, so each round ends with a shutdown before the next
        // boot.
        boot();
        const std::string first = std::string(R"({"t":0.000,"kind":"scene","class":")") + scene;
        EXPECT_TRUE(traceHas(harness, first));
        EXPECT_FALSE(traceHas(harness, R"("class":"Splash")"));
        // After a start with the splash the gate is still closed at this point.
        EXPECT_TRUE(read(keys::touchState));
        // The launch hook's other steps still run: the per-run flags and both feeds.
        EXPECT_TRUE(traceHas(harness, R"("key":"exitVisible","type":"bool","value":false)"));
        EXPECT_TRUE(traceHas(harness, "mobileGameAd2.xml"));
        EXPECT_TRUE(traceHas(harness, "mobileGameAd.xml\""));
        // No splash hands over to the main menu later on.
        harness.advance(4.0);
        EXPECT_NE(layerClass(harness).find(scene), std::string::npos) << layerClass(harness);
        harness.shutdown();
    }
}

TEST_F(StartupTest, AnUnknownSceneIsRefusedWithTheListOfScenes) {
    options.scene = "GamePlaySceneBath";
    // Boots by hand because the fixture's boot asserts success.
    app = nativeInit();
    EXPECT_FALSE(harness.boot(*app, options));
    EXPECT_EQ(harness.lastError(),
              "unknown scene 'GamePlaySceneBath'; the scenes are: MainMenu GamePlaySceneSelection "
              "GamePlaySceneCleaning GamePlaySceneHairSpa GamePlayScenePlay GamePlaySceneDressUp");
}

TEST(NativeInitTest, SecondCallReplacesTheApplicationObject) {
    GameApplication* first = nativeInit();
    GameApplication* second = nativeInit();
    EXPECT_EQ(currentApplication(), second);
    EXPECT_EQ(engine::Application::instance(), second);
    (void)first; // destroyed by the second call; ASan would catch a later use
}

// The hook called by hand, as the platform glue would, without a runtime.
class LaunchHookTest : public GameStoreFixture {
protected:
    // The scene manager and the file system are singletons that outlive the test, so the views and
    // search paths the hook sets are cleared here, before the base fixture's own teardown.
    void TearDown() override {
        engine::SceneManager::instance().purge();
        engine::FileSystem::instance().clearSearchPaths();
        GameStoreFixture::TearDown();
    }
};

TEST_F(LaunchHookTest, MakesTheThisGameViewOnlyWhenThereIsNone) {
    auto& manager = engine::SceneManager::instance();
    for (bool platformView : {false, true}) {
        SCOPED_TRACE(platformView ? "platform view" : "no view");
        manager.purge();
        // Put in place before the hook runs: a null view makes it create "thisGame", while an
        // existing one keeps its name. The frame interval, design size and policy must come out
        // the same both ways.
        manager.setView(platformView ? engine::View::create("platform") : nullptr);
        GameApplication* app = nativeInit();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        EXPECT_EQ(manager.view()->name(), platformView ? "platform" : "thisGame");
        EXPECT_FLOAT_EQ(manager.animationInterval(), 0.033333335f);
        EXPECT_EQ(manager.view()->designResolutionSize(), engine::Size(960, 640));
        EXPECT_EQ(manager.view()->resolutionPolicy(), engine::ResolutionPolicy::ShowAll);
        EXPECT_EQ(engine::FileSystem::instance().searchPaths(),
                  (std::vector<std::string>{"Armatures", "misc", "scenes", "sounds", "starsPop",
                                            "promotion"}));
        // Emptied between rounds so that the exact, ordered list checked in the second round comes
        // from that round's launch alone.
        engine::FileSystem::instance().clearSearchPaths();
        manager.purge();
        manager.setView(nullptr);
    }
}
