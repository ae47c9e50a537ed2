#include "app/GameApplication.h"

#include "SnugglevaleVersion.h"
#include "app/SceneRegistry.h"
#include "base/GameConfig.h"
#include "base/GrownUpSettings.h"
#include "base/Root.h"
#include "base/StoredKeys.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/JavaHost.h"
#include "promotion/Promotion.h"
#include "services/Bedtime.h"
#include "services/Music.h"
#include "services/ParentalGate.h"

#include <memory>

namespace snugglevale {

using namespace engine;

namespace {

std::unique_ptr<GameApplication>& heldApplication() {
    static std::unique_ptr<GameApplication> app;
    return app;
}

constexpr float kDesignWidth = 960;
constexpr float kDesignHeight = 640;
constexpr float kFrameInterval = 1.0f / 30; // stored as the float 0.033333335
const char* const kSearchPaths[] = {"Armatures", "misc",     "scenes",
                                    "sounds",    "starsPop", "promotion"};

} // namespace

GameApplication* nativeInit() {
    Log::write("main", "native init: creating the application");
    heldApplication().reset(); // the earlier object goes first: there is only ever one
    // On Android main() runs again when SDL's activity is started anew in a process
    // that lives on: this run starts as the first did, with nothing of the last
    // run's in the game's own singletons (the engine's are reset by the runtime's
    // shutdown). The ads bridge lives as long as the process, as the host may call.
    GameConfig::instance() = GameConfig{};
    Promotion::startRun();
    ParentalGate::forgetLastQuestion();
    heldApplication() = std::make_unique<GameApplication>();
    return heldApplication().get();
}

GameApplication* currentApplication() {
    return heldApplication().get();
}

void libraryLoaded(void* javaVM) {
    Root::setJavaVM(javaVM);
    JavaHost(javaVM).preload(GameConfig{}.hostActivityClass);
}

void GameApplication::applicationAssetsReady() {
    GameConfig::load();
    // A host class of game.conf's own; the built-in one was found at library load.
    JavaHost::process().preload(GameConfig::instance().hostActivityClass);
}

void GameApplication::initGLContextAttrs() {
    setGLContextAttrs({.red = 8,
                       .green = 8,
                       .blue = 8,
                       .alpha = 8,
                       .depth = 24,
                       .stencil = 8,
                       .multisamplingCount = 0});
}

bool GameApplication::applicationDidFinishLaunching() {
    SceneManager& manager = SceneManager::instance();
    // The view, the frame rate, the design space. The design area keeps its shape on
    // every screen (a round sun stays round); where the screen is wider or taller, the
    // scene's background goes on beside it, and nothing there takes a touch.
    if (!manager.view())
        manager.setView(View::create("thisGame"));
    manager.setDisplayStats(false);
    manager.setAnimationInterval(kFrameInterval);
    manager.view()->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ShowAll);
    // Where assets are looked for when a name is not found directly.
    for (const char* folder : kSearchPaths)
        FileSystem::instance().addSearchPath(folder);
    // The splash; its initialiser already resets its own per-run keys. A
    // run asked to start elsewhere has no splash at all.
    const bool straight = !startScene().empty();
    Scene* splash = straight ? nullptr : makeScene(SceneId::Splash);
    // The per-run flags.
    write(keys::downloadBigBanner, false);
    write(keys::downloadmoreapps, false);
    write(keys::dDone, false);
    write(keys::exitVisible, false);
    // Both feeds, on every launch, since the per-run flags above cleared their guards.
    Promotion::instance()->callforMoreApps();
    Promotion::instance()->callForLinks();
    // The first scene, without a transition; a start scene finds the gate
    // open, as the splash's hand-over leaves it.
    if (straight) {
        Scene* first = createStartScene(startScene());
        if (!first)
            return false;
        Music gate;
        gate.enableSceneTouch();
        manager.runWithScene(first);
    } else {
        manager.runWithScene(splash);
    }
    return true;
}

std::vector<std::string> GameApplication::startSceneNames() const {
    return snugglevale::startSceneNames();
}

Scene* GameApplication::createStartScene(const std::string& name) {
    const std::optional<SceneId> id = startSceneNamed(name);
    return id ? makeScene(*id) : nullptr;
}

void GameApplication::applicationDidEnterBackground() {
    Bedtime::instance().setInBackground(true);
    SceneManager::instance().stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    Bedtime::instance().setInBackground(false);
    SceneManager::instance().startAnimation();
}

void GameApplication::applicationTimePassed(double seconds) {
    Bedtime::instance().timePassed(seconds);
}

std::string GameApplication::versionText() const {
    return std::string("Snugglevale ") + kSnugglevaleVersion + " (commit " + kSnugglevaleCommit +
           ")";
}

bool GameApplication::prefersFullscreen() const {
    return GrownUpSettings::fullscreen();
}

} // namespace snugglevale
