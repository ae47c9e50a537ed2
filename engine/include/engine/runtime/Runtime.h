#pragma once

#include "engine/base/Geometry.h"
#include "engine/runtime/RuntimeOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Application;
class DataDirectoryLock;
class FontLibrary;
class InputPlayer;
class Renderer;
class Scene;
class SceneTracer;
class SdlInput;

// The desktop platform: SDL, the window, the renderer, the services and the
// frame loop. The game's main() hands its application to Runtime::runApplication; the
// test harness drives the same object one frame at a time.
//
// A frame (step): completions of last frame's screen captures, SDL events
// (touches, keys, window), injected input that is due, then the scene
// manager's frame: clock tick, scheduler (actions, updates, then the network
// poll), scene switch, render (and pictures asked for), release pool.
class Runtime {
public:
    // A scripted or headless run that fails says how in its status (listed in --help);
    // a signal gives 128 + its number, as a shell reports it.
    enum ExitStatus {
        kExitOk = 0,
        kExitBootFailed = 1,
        kExitUsage = 2,
        kExitScriptError = 3,
        kExitShotFailed = 4,
        kExitTraceFailed = 5,
        kExitInUse = 6,
        kExitSignalBase = 128,
    };

    // Parses the command line, boots `app` and runs it; returns the exit status.
    static int runApplication(Application& app, int argc, char** argv);

    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that is booted, if any.
    static Runtime* current();
    const RuntimeOptions& options() const { return options_; }

    // Reads a script before boot; false with `error` naming the bad line.
    bool loadScript(const std::string& text, std::string& error);
    // Checks the asset root's manifest, starts SDL, the window and the services, gives
    // the scene manager a view bound to the window, then calls the application's hooks.
    // False (with errorMessage()) when the installation is damaged, the platform cannot
    // start or the launch hook fails.
    bool boot(Application& app);
    // Frames until the run is over; returns the exit status.
    int run();
    // One frame; false once the run is over.
    bool step();
    // Simulated seconds since the launch hook, the time spent in the background included
    // (the frame clock stands still there): script lines and --until read this.
    double elapsed() const;
    // Dispatches the injected input that is due at the current simulated time;
    // false (with errorMessage()) when a line names a node that is not there.
    bool pumpInput();
    // Ends the game (captures failed, network settled, scene manager purged)
    // and closes SDL. `settleNetwork` waits for transfers still running.
    void shutdown(bool settleNetwork = false);

    // Ends the scene manager; the loop stops at the next frame with status 0.
    static void endApplication();
    // False in a web page: a page cannot close its own tab, so a game that
    // offers to leave goes somewhere else instead.
    static bool canEndApplication();
    // False while some assets are still on their way (a web page loads the
    // activities' after the menus'); a scene that needs them waits for this.
    static bool assetsArrived();

    bool finished() const { return finished_; }
    // The application ended itself (SceneManager::end()).
    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }
    const std::string& errorMessage() const { return error_; }

    // A picture of the next drawn frame at `path`; traced under `name`.
    void requestShot(const std::string& path, const std::string& name);
    bool hasPendingShots() const { return !shots_.empty(); }
    // Draws the current state now (time does not move) into a picture.
    bool shootNow(const std::string& path, const std::string& name);
    bool lastShotSucceeded() const { return lastShotOk_; }

    InputPlayer& input() { return *input_; }
    // The renderer, made now if no frame has been drawn yet (a fast run makes it
    // at its first shot); nullptr when it cannot be made (the run then ends).
    Renderer* renderer();
    SDL_Window* window() const { return window_; }
    // The window fills the screen or goes back to its own size, at once (a headless
    // run has no screen to fill and only remembers the wish).
    void setFullscreen(bool full);
    bool fullscreen() const { return fullscreen_; }
    // The cores this process may run on; with one, pictures are decoded by the loop.
    static int availableCores();
    // How many pictures are decoded side by side with that many cores: those left once
    // the main thread and the GL driver's own work have one each, one to three.
    static int pictureDecodersFor(int cores);
    // Called with the renderer after each frame is drawn, just before it is presented:
    // a test reads back what the screen was given.
    void setFrameWatcher(std::function<void(Renderer&)> watch) { frameWatcher_ = std::move(watch); }
    Size windowSize() const;

private:
    friend class BrowserLoop; // a hidden tab is the page's background
    struct PendingShot {
        std::string path;
        std::string name;
    };

    bool prepareAssets();
    void chooseWritablePath();
    bool startSdl();
    bool createWindow();
    bool drawsOnDemand() const;
    bool makeRenderer();
    bool wantsFullscreen() const;
    void setWindowIcon();
    bool handleWindowKey(const SDL_Event& event);
    bool startServices();
    void scheduleServices();
    void bindView();
    void handleEvent(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void passTime(double seconds);
    void startCalendar();
    void keepCalendar(double frameSeconds);
    void resetRenderDevice();
    void renderFrame(Scene* scene);
    void writeShots();
    void afterFrame();
    void finish(int status, const char* reason);
    // RuntimeOutcome.cpp: how a run ends and what its status says.
    bool lockDataDirectory();
    bool askedForARun() const;
    bool stopOnSignal();
    int failedRunStatus(int status) const;
    const char* settingsState() const;
    void endTrace();
    bool stopOnAssetFault();
    void pace();

    RuntimeOptions options_;
    Application* app_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<FontLibrary> fonts_; // measures labels whether or not anything is drawn
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<InputPlayer> input_;
    std::unique_ptr<SceneTracer> tracer_;
    std::unique_ptr<SdlInput> sdlInput_;
    std::vector<PendingShot> shots_;
    std::unique_ptr<DataDirectoryLock> dataLock_;
    bool lastShotOk_ = false;
    std::function<void(Renderer&)> frameWatcher_;
    // The first frame of a run waits for its pictures, and is the driver's first real
    // work (watched as the making of the renderer is).
    bool presentedAFrame_ = false;
    bool shotFailed_ = false;
    bool signalled_ = false;
    bool sdlStarted_ = false;
    bool allowGL_ = true;
    bool booted_ = false;
    bool hasScript_ = false;
    bool background_ = false;
    bool finished_ = false;
    bool ended_ = false;
    int exitStatus_ = kExitOk;
    std::string error_;
    unsigned long long nextFrameTicks_ = 0;
    double stoppedSeconds_ = 0.0; // simulated time spent with the frame loop stopped
    bool fullscreen_ = false;
    double backgroundSince_ = 0.0;      // stoppedSeconds_ when the application last left
    std::uint64_t backgroundTicks_ = 0; // the performance counter then (a real run)
    unsigned long long stoppedFrames_ = 0;
};

} // namespace engine
