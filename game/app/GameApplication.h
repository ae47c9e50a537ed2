#pragma once

#include "engine/runtime/Application.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace snugglevale {

// The application object the platform drives: it configures the view, the
// search paths and the per-run stored flags at launch, asks for the promotion
// feeds and runs the splash scene; in the background the frame loop stops.
// Asked for a start scene (--scene), the launch hook runs that scene in the
// splash's place, with the scene-touch gate open as the splash leaves it.
class GameApplication : public engine::Application {
public:
    // Reads game.conf (GameConfig::load) and finds the host class it names.
    void applicationAssetsReady() override;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Bedtime's clock hears of time that went by without frames.
    void applicationTimePassed(double seconds) override;
    // "MainMenu", "GamePlaySceneSelection" and the activity scenes.
    std::vector<std::string> startSceneNames() const override;
    // "Snugglevale VERSION (commit HASH)".
    std::string versionText() const override;
    // game.conf's "fullscreen", or SNUGGLE_FULLSCREEN.
    bool prefersFullscreen() const override;
    std::string windowIconFile() const override { return "appicon.png"; }
    // A new scene of the start scene called `name` (the scene registry's rows), or nullptr.
    static engine::Scene* createStartScene(const std::string& name);
};

// The native initialisation entry: makes the one application object, replacing
// (and destroying) an earlier one. The platform glue calls it once when the
// library is loaded; on the desktop main() does.
GameApplication* nativeInit();
// The application object made by nativeInit, or nullptr.
GameApplication* currentApplication();
// The library was loaded into `javaVM` (JNI_OnLoad; nullptr without one): the VM
// goes to the ads bridge and the built-in host class is found on this thread,
// which sees the app's classes. No setting is read: no asset source is chosen yet.
void libraryLoaded(void* javaVM);

} // namespace snugglevale
