#pragma once

#include <string>
#include <vector>

namespace engine {

// Bits of the drawing surface the application asks for before the window exists.
struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    // Samples per pixel; 0 turns multisampling off.
    int multisamplingCount = 0;
};

// The platform's application base: the game derives from it and the runtime
// calls its hooks. The most recently constructed application is the one
// instance() returns; destroying it clears the slot.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    // Called first, once the runtime has chosen where the assets come from and
    // checked them (the folder, or the package installed into storage), before the
    // window and every other hook: the one place to read configuration kept with
    // the assets. Every platform calls it at this point of each run.
    virtual void applicationAssetsReady() {}
    // Called before the window exists; an override calls setGLContextAttrs.
    virtual void initGLContextAttrs() {}
    // Called once the window, the view and the services are up. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised or the app went to the background. By default
    // the frame loop stops.
    virtual void applicationDidEnterBackground();
    // Back from the background. By default the frame loop restarts.
    virtual void applicationWillEnterForeground();
    // Time went by without the frame clock: a script's "later S" line (the game as
    // it is, for S seconds in an instant), or, just before
    // applicationWillEnterForeground, the time the application spent in the background.
    virtual void applicationTimePassed(double /*seconds*/) {}

    // The scenes a run can start at instead of the usual first one (--scene
    // NAME, HarnessOptions::scene). The runtime refuses any other name before
    // anything starts. None by default.
    virtual std::vector<std::string> startSceneNames() const { return {}; }
    // The start scene asked for, or empty for the usual start. The runtime sets
    // it before the launch hook, which then runs that scene instead of its
    // usual first one, with touches open as they would be on arriving there.
    const std::string& startScene() const { return startScene_; }
    void setStartScene(std::string name) { startScene_ = std::move(name); }

    // What --version prints: the name, the version and the build's commit.
    virtual std::string versionText() const { return "unknown version"; }
    // Whether the window fills the screen when the command line does not say.
    virtual bool prefersFullscreen() const { return false; }
    // The picture the window manager shows for the window (an asset name), or empty.
    virtual std::string windowIconFile() const { return {}; }

    // Stored for the runtime, which sets the SDL GL attributes from them.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs glContextAttrs();

private:
    std::string startScene_;
};

} // namespace engine
