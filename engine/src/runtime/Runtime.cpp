#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/BrowserPage.h"
#include "engine/base/Calendar.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/base/SeededRandom.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/files/AssetFault.h"
#include "engine/files/AssetFolder.h"
#include "engine/files/AssetInstaller.h"
#include "engine/files/AssetManifest.h"
#include "engine/files/FileSystem.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/HttpClient.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/scene/Label.h"
#include "engine/settings/StoredSettings.h"
#include "engine/textures/TextureCache.h"
#include "runtime/AssetPackage.h"
#include "runtime/BrowserLoop.h"
#include "runtime/DataDirectoryLock.h"
#include "runtime/GlDriverPin.h"
#include "runtime/HeapPolicy.h"
#include "runtime/InputPlayer.h"
#include "runtime/NodeFinder.h"
#include "runtime/ProcessSignals.h"
#include "runtime/RendererGuard.h"
#include "runtime/SceneTracer.h"
#include "runtime/ScriptFile.h"
#include "runtime/SdlInput.h"
#include "runtime/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

Runtime* gCurrent = nullptr;

constexpr const char* kServiceTimer = "engine.runtime.services";
constexpr float kFrameInterval = 1.0f / 30.0f;
constexpr Size kDesignSize{960, 640};
// Frame times accumulate a float interval; "until 2" must not wait one frame more.
constexpr double kTimeSlack = 1e-6;
// Where the package's assets are installed, inside the writable directory.
constexpr const char* kInstalledAssets = "assets";
// How long a harness shutdown waits for transfers already on the wire.
constexpr double kSettleSeconds = 3.0;

// What boot changed in the net services, so that shutdown can put it back.
struct NetState {
    bool offline = false;
    bool spawn = true;
};
NetState gNetBefore;

std::string shotFile(const std::string& dir, const std::string& name) {
    const bool hasPng = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return (std::filesystem::path(dir.empty() ? "." : dir) / (hasPng ? name : name + ".png"))
        .string();
}

// A start scene must be one the application offers; the message lists them.
bool knownStartScene(const Application& app, const std::string& name, std::string& error) {
    if (name.empty())
        return true;
    const std::vector<std::string> names = app.startSceneNames();
    if (std::find(names.begin(), names.end(), name) != names.end())
        return true;
    error = "unknown scene '" + name + "'";
    if (names.empty()) {
        error += " (this application starts only at its own first scene)";
        return false;
    }
    error += "; the scenes are:";
    for (const std::string& known : names)
        error += " " + known;
    return false;
}

} // namespace

int Runtime::runApplication(Application& app, int argc, char** argv) {
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("snugglevale");
    RuntimeOptions options;
    std::string error;
    const std::string usage = RuntimeOptions::usage(program, app.startSceneNames());
    if (!RuntimeOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), usage.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(usage.c_str(), stdout);
        std::fflush(stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("%s\n", app.versionText().c_str());
        std::fflush(stdout);
        return kExitOk;
    }
    if (!knownStartScene(app, options.scene, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return kExitUsage;
    }
#ifndef __ANDROID__
    ProcessSignals::install();
#endif
#ifdef __EMSCRIPTEN__
    // The page's frame loop goes on after main() has returned to the browser.
    Runtime& runtime = *new Runtime(options);
#else
    Runtime runtime(options);
#endif
    if (!options.scriptFile.empty()) {
        std::string text;
        if (!ScriptFile::read(options.scriptFile, text, error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return kExitUsage;
        }
        // A bad line stops the run before anything starts.
        if (!runtime.loadScript(text, error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return kExitUsage;
        }
    }
    int status = kExitBootFailed;
    if (runtime.boot(app))
        status = runtime.run();
    else
        status = runtime.exitStatus() != kExitOk ? runtime.exitStatus() : kExitBootFailed;
    if (!runtime.errorMessage().empty())
        std::fprintf(stderr, "%s: %s\n", program.c_str(), runtime.errorMessage().c_str());
    runtime.shutdown();
#ifdef __ANDROID__
    // Returning from SDL_main makes SDLActivity finish itself; exit() here would
    // pull the process out from under the activity.
    (void)status;
    return 0;
#else
    return status;
#endif
}

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), input_(std::make_unique<InputPlayer>()),
      tracer_(std::make_unique<SceneTracer>()), sdlInput_(std::make_unique<SdlInput>()) {
    input_->setResolver([](const std::string& path) { return NodeFinder::centreOf(path); });
    input_->setShotHandler(
        [this](const std::string& name) { requestShot(shotFile(options_.shotsDir, name), name); });
    input_->setLifecycleHandler([this](const ScriptCommand& command) {
        if (command.kind == ScriptCommand::Kind::Background)
            enterBackground();
        else if (command.kind == ScriptCommand::Kind::Foreground)
            enterForeground();
        else if (command.kind == ScriptCommand::Kind::Later)
            passTime(command.later);
        else
            resetRenderDevice();
    });
}

Runtime::~Runtime() {
    shutdown();
}

Runtime* Runtime::current() {
    return gCurrent;
}

void Runtime::endApplication() {
    SceneManager::instance().end();
}

bool Runtime::assetsArrived() {
#ifdef __EMSCRIPTEN__
    return BrowserPage::laterAssetsArrived();
#else
    return true;
#endif
}

bool Runtime::canEndApplication() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

bool Runtime::loadScript(const std::string& text, std::string& error) {
    Script::Result script = Script::parse(text);
    if (!script.ok) {
        error = script.error;
        return false;
    }
    for (ScriptCommand& command : script.commands)
        input_->add(std::move(command));
    hasScript_ = true;
    return true;
}

Size Runtime::windowSize() const {
    int w = options_.windowWidth, h = options_.windowHeight;
    if (window_)
        SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Runtime::startSdl() {
    SDL_SetMainReady();
    // The Android back button arrives as a key (AC_BACK) instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // A phone or tablet shows the game in landscape only, either way up.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");       // the loop paces itself
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // ProcessSignals: a signal is no window close
    if (options_.headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error_ = std::string("SDL does not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back to drawing nowhere; a child would see nothing.
    // (Asking for such a driver by name, as the tests do, is fine.)
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!options_.headless && !asked && (driver == "offscreen" || driver == "dummy")) {
        error_ = "no display to open a window on; run with --headless to play without one";
        return false;
    }
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0)
        Log::format("runtime", "SDL_image has no PNG support: %s", IMG_GetError());
    if (TTF_Init() != 0) {
        error_ = std::string("SDL_ttf does not start: ") + TTF_GetError();
        return false;
    }
    fonts_ = std::make_unique<FontLibrary>();
    return true;
}

bool Runtime::createWindow() {
    app_->initGLContextAttrs();
    const GLContextAttrs a = Application::glContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
    // The whole screen, the system bars hidden (SDL's immersive mode).
    flags = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    fullscreen_ = wantsFullscreen();
    if (fullscreen_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    const int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const int w = options_.windowWidth, h = options_.windowHeight;
    const char* title = options_.windowTitle.c_str();
    // A fast run draws only the frames it must (shots, captures), perhaps none: its
    // window starts without GL, so a run that draws nothing loads no GL driver.
    // The renderer adds GL to the window when it is made, at the first drawn frame.
    if (drawsOnDemand()) {
        window_ = SDL_CreateWindow(title, x, y, w, h, flags);
        if (!window_) {
            error_ = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        setWindowIcon();
        return true;
    }
    pinGlDriver();
    window_ = SDL_CreateWindow(title, x, y, w, h, flags | SDL_WINDOW_OPENGL);
    if (!window_) {
        // The attributes asked for may not exist here; SDL's defaults might.
        Log::format("runtime", "no GL window with the requested attributes (%s)", SDL_GetError());
        SDL_GL_ResetAttributes();
        window_ = SDL_CreateWindow(title, x, y, w, h, flags | SDL_WINDOW_OPENGL);
    }
    allowGL_ = window_ != nullptr;
    if (!window_)
        window_ = SDL_CreateWindow(title, x, y, w, h, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    setWindowIcon();
    return makeRenderer();
}

// Those of the affinity mask where there is one
// (taskset, a phone's scheduler), else those online.
int Runtime::availableCores() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return CPU_COUNT(&cores);
#endif
    return SDL_GetCPUCount();
}

// The main thread and the GL driver's own work (a phone's driver thread, llvmpipe's
// rasterisers here) have a core each; the rest decode, so that a new scene's pictures are
// done within the first half of its fade (one thread left a third of them to the main
// thread there). At most three: the pixels they finish wait for their upload, and more
// decoders would only add to those.
int Runtime::pictureDecodersFor(int cores) {
    constexpr int kMostDecoders = 3;
    return std::clamp(cores - 2, 1, kMostDecoders);
}

bool Runtime::drawsOnDemand() const {
    return options_.fast;
}

bool Runtime::makeRenderer() {
    if (allowGL_)
        pinGlDriver();
    std::string error;
    std::unique_ptr<SdlRenderer> renderer;
    {
        const RendererGuard guard(kExitBootFailed);
        renderer = SdlRenderer::create(window_, allowGL_, *fonts_, error);
    }
    if (!renderer) {
        error_ = error;
        return false;
    }
    renderer_ = std::move(renderer);
    return true;
}

Renderer* Runtime::renderer() {
    if (renderer_ || !window_ || finished_)
        return renderer_.get();
    if (!makeRenderer())
        finish(kExitBootFailed, "boot");
    return renderer_.get();
}

// The command line wins over the application's preference; a headless run has
// no screen to fill.
bool Runtime::wantsFullscreen() const {
    if (options_.headless)
        return false;
    return options_.fullscreen.value_or(app_ && app_->prefersFullscreen());
}

void Runtime::setWindowIcon() {
    const std::string name = app_ ? app_->windowIconFile() : std::string();
    const std::string path = FileSystem::instance().fullPathForFilename(name);
    if (path.empty())
        return;
    if (SDL_Surface* icon = IMG_Load(path.c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

// F11 switches between the window and the whole screen, as in other programs.
bool Runtime::handleWindowKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.keysym.sym != SDLK_F11 || event.key.repeat)
        return false;
    if (!window_ || options_.headless)
        return true;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    setFullscreen(!full);
    return true;
}

void Runtime::setFullscreen(bool full) {
    fullscreen_ = full;
    if (!window_ || options_.headless)
        return;
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::format("runtime", "cannot switch full screen: %s", SDL_GetError());
}

bool Runtime::startServices() {
    // The trace opens first, so it holds the services' own lines as well.
    if (!options_.traceFile.empty() && !Trace::instance().openFile(options_.traceFile)) {
        error_ = "cannot write the trace to " + options_.traceFile;
        return false;
    }
    AudioEngine::instance().initDefault(options_.headless);
    HttpClient& http = HttpClient::instance();
    AddressOpener& opener = AddressOpener::instance();
    gNetBefore = {http.offline(), opener.spawnEnabled()};
    http.setOffline(options_.offline);
    // A headless run never starts a browser; opened addresses are only traced.
    if (options_.headless)
        opener.setSpawnEnabled(false);
    ParticleSystem::setGlobalSeed(options_.seed);
    std::srand(static_cast<unsigned>(options_.seed));
    SeededRandom::instance().seed(static_cast<std::uint32_t>(options_.seed));
    return true;
}

void Runtime::scheduleServices() {
    // A scheduler timer, so the network is polled after the actions and before
    // drawing, and callbacks find this frame's scene.
    Scheduler& scheduler = SceneManager::instance().scheduler();
    if (scheduler.isScheduled(kServiceTimer, this))
        return;
    scheduler.schedule(kServiceTimer, this, 0, [](float) {
        HttpClient::instance().poll();
        AddressOpener::instance().poll();
        StoredSettings::instance().retryPending();
    });
}

bool Runtime::boot(Application& app) {
    if (gCurrent && gCurrent != this) {
        error_ = "another runtime is already running";
        exitStatus_ = kExitBootFailed;
        return false;
    }
    // Refused before anything starts, like a bad option.
    if (!knownStartScene(app, options_.scene, error_)) {
        exitStatus_ = kExitUsage;
        return false;
    }
    gCurrent = this;
    app_ = &app;
    // Before the first thread of this boot: one that started earlier keeps an arena of its own.
    returnFreedMemoryPromptly();
    // A run that draws every frame loads the GL driver while the checks below run.
    if (!drawsOnDemand())
        pinGlDriverAhead();
    // A damaged installation is told before anything starts, not found by a crash later.
    AssetFault::clear();
    if (!prepareAssets()) {
        finish(kExitBootFailed, "assets");
        return false;
    }
    app.applicationAssetsReady();
    chooseWritablePath();
    if (!lockDataDirectory())
        return false;
    StoredSettings::instance().open(StoredSettings::defaultPath());
    startCalendar();

    if (!startSdl() || !createWindow()) {
        finish(kExitBootFailed, "boot");
        return false;
    }
    // A loop that draws every frame decodes pictures on the worker as scenes ask for them;
    // with one core to run on, the worker could only take its time from the frames, so
    // the loop decodes them itself, a share a frame.
    const int cores = availableCores();
    TextureCache::instance().setDecodesAhead(!drawsOnDemand());
    TextureCache::instance().setDecoderThreads(pictureDecodersFor(cores));
    TextureCache::instance().setDecodesOnWorker(cores > 1);
    FontLibrary* fonts = fonts_.get();
    Label::setMeasurer([fonts](const Label& label) {
        return fonts->measure(label.text(), label.font(), label.fontSize());
    });

    SceneManager& manager = SceneManager::instance();
    manager.setAnimationInterval(kFrameInterval);
    manager.setDisplayStats(false);
    // The view exists before the launch hook, so a hook that creates a view
    // only when there is none finds this one, already bound to the window.
    View* view = View::create(options_.windowTitle, windowSize());
    view->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                  ResolutionPolicy::ExactFit);
    manager.setView(view);
    manager.setRenderCallback([this](Scene* scene) { renderFrame(scene); });
    if (!startServices()) {
        finish(kExitTraceFailed, "trace");
        return false;
    }
    scheduleServices();
    booted_ = true;

    app.setStartScene(options_.scene);
    if (!app.applicationDidFinishLaunching()) {
        error_ = "the application did not finish launching";
        finish(kExitBootFailed, "launch");
        return false;
    }
    if (stopOnAssetFault())
        return false;
    bindView();
    tracer_->check();
    return true;
}

namespace {

// The folder beside the program (or --assets) on desktop; the package on Android, or what
// --asset-package names, read the way the package is.
std::unique_ptr<AssetSource> assetSource(const RuntimeOptions& options) {
#ifdef __ANDROID__
    if (options.assetRoot.empty() && options.assetPackage.empty())
        return std::make_unique<AssetPackage>("");
#endif
    if (!options.assetPackage.empty())
        return std::make_unique<AssetPackage>(options.assetPackage + "/");
    return std::make_unique<AssetFolder>(options.assetRoot.empty() ? FileSystem::defaultAssetRoot()
                                                                   : options.assetRoot);
}

} // namespace

// A folder of assets is read where it is and checked there (unless the options say not to).
// The package is not a folder: its files are installed into the writable directory, on
// the first launch and after an update, and checked there.
bool Runtime::prepareAssets() {
    FileSystem& files = FileSystem::instance();
    const std::unique_ptr<AssetSource> source = assetSource(options_);
    AssetManifest::Check check;
    if (const std::optional<std::string> folder = source->folder()) {
        files.setAssetRoot(*folder);
        // Files that are still downloading are checked by their download instead.
        const auto absent =
            assetsArrived() ? AssetManifest::Absent::Damaged : AssetManifest::Absent::StillArriving;
        if (options_.checkAssets)
            check = AssetManifest::checkInstallation(*folder, absent);
    } else {
        chooseWritablePath();
        const std::string& storage = files.writablePath();
        if (storage.empty())
            check.note(AssetManifest::kFileName, "cannot be copied: the game has no storage");
        else
            check = AssetInstaller::install(*source, storage + kInstalledAssets);
        files.setAssetRoot(storage + kInstalledAssets);
    }
    error_ = check.message();
    return check.ok();
}

// --data-dir; on Android the application's internal storage, which only it can read and
// which goes when it is uninstalled; else the per-user folder FileSystem picks.
void Runtime::chooseWritablePath() {
    FileSystem& files = FileSystem::instance();
    if (!options_.dataDir.empty()) {
        files.setWritablePath(options_.dataDir);
        return;
    }
#ifdef __ANDROID__
    if (const char* internal = SDL_AndroidGetInternalStoragePath())
        files.setWritablePath(internal);
    else
        Log::format("files", "no internal storage: %s", SDL_GetError());
#endif
}

void Runtime::bindView() {
    // Whatever view the launch hook left (ours, or one it made itself) is the window's.
    SceneManager& manager = SceneManager::instance();
    if (!manager.view()) {
        View* view = View::create(options_.windowTitle, windowSize());
        view->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                      ResolutionPolicy::ExactFit);
        manager.setView(view);
    }
    manager.view()->setFrameSize(windowSize());
}

void Runtime::handleEvent(const SDL_Event& event) {
    View* view = SceneManager::instance().view();
    if (handleWindowKey(event) || sdlInput_->handle(event, view))
        return;
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        finish(kExitOk, "quit");
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_RENDER_DEVICE_RESET:
        resetRenderDevice();
        break;
    case SDL_RENDER_TARGETS_RESET:
        // Only render targets lost their contents: a fade's snapshot of its leaving scene
        // is taken again; everything else is drawn whole from the scene every frame.
        Trace::instance().emit("targets_reset", {});
        if (renderer_)
            renderer_->renderTargetsLost();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (view)
                view->setFrameSize(windowSize());
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void Runtime::enterBackground() {
    if (background_)
        return;
    background_ = true;
    backgroundSince_ = stoppedSeconds_;
    backgroundTicks_ = SDL_GetPerformanceCounter();
    sdlInput_->reset();
    Trace::instance().emit("app", {{"state", "background"}});
    if (app_)
        app_->applicationDidEnterBackground();
    // Nothing sounds from an application the child has left; the game's hook only stops
    // the frame loop, so the platform holds the sound (SDL does the same on Android).
    AudioEngine::instance().pause();
}

void Runtime::enterForeground() {
    // A restore after un-maximising also lands here; only a real return counts.
    if (!background_)
        return;
    background_ = false;
    Trace::instance().emit("app", {{"state", "foreground"}});
    AudioEngine::instance().resume();
    // The time away: in a headless run the steps the loop made while the frame clock stood
    // still; in a real one the wall clock's, since a phone may hold the loop itself then
    // (SDL blocks in its event pump while an Android activity is paused).
    const double away = options_.headless
                            ? stoppedSeconds_ - backgroundSince_
                            : static_cast<double>(SDL_GetPerformanceCounter() - backgroundTicks_) /
                                  static_cast<double>(SDL_GetPerformanceFrequency());
    if (app_ && away > 0)
        app_->applicationTimePassed(away);
    if (app_)
        app_->applicationWillEnterForeground();
    nextFrameTicks_ = SDL_GetPerformanceCounter();
}

void Runtime::passTime(double seconds) {
    Trace::instance().emit("later", {{"seconds", seconds}});
    Calendar::instance().moveOn(seconds);
    if (app_)
        app_->applicationTimePassed(seconds);
}

void Runtime::resetRenderDevice() {
    Trace::instance().emit("device_reset", {});
    std::string error;
    if (!renderer_ || renderer_->resetDevice(error))
        return;
    // Nothing can be drawn any more; a child would look at a frozen screen.
    error_ = error;
    finish(kExitBootFailed, "renderer");
}

double Runtime::elapsed() const {
    return FrameClock::instance().now() + stoppedSeconds_;
}

bool Runtime::pumpInput() {
    if (input_->pump(elapsed(), FrameClock::instance().frames() + stoppedFrames_))
        return true;
    error_ = input_->error();
    return false;
}

bool Runtime::step() {
    if (finished_ || !booted_)
        return false;
    scheduleServices();
    if (stopOnSignal())
        return false;
    ScreenCapture::deliverCompleted();
    SDL_Event event;
    while (!finished_ && SDL_PollEvent(&event))
        handleEvent(event);
    if (finished_)
        return false;
    if (!pumpInput()) {
        finish(kExitScriptError, "script error");
        return false;
    }
    if (finished_)
        return false; // a device reset that could not make a renderer again
    SceneManager& manager = SceneManager::instance();
    const bool running = manager.mainLoop();
    if (!manager.isAnimating()) {
        // The frame clock stands still in the background; time does not.
        stoppedSeconds_ += manager.animationInterval();
        ++stoppedFrames_;
    }
    keepCalendar(manager.animationInterval());
    if (stopOnAssetFault())
        return false;
    if (!running) {
        ended_ = true;
        finish(kExitOk, "ended");
        return false;
    }
    afterFrame();
    return !finished_;
}

void Runtime::startCalendar() {
    if (options_.headless)
        Calendar::instance().set(Calendar::kHeadlessDay, Calendar::kHeadlessSecondsIntoDay);
    else
        Calendar::instance().readWallClock();
}

// A real run reads the date from the wall clock; a headless one moves its fixed evening
// on by the frame, so it repeats itself.
void Runtime::keepCalendar(double frameSeconds) {
    if (options_.headless)
        Calendar::instance().moveOn(frameSeconds);
    else
        Calendar::instance().readWallClock();
}

void Runtime::afterFrame() {
    tracer_->check();
    const double now = elapsed();
    if (options_.until && now + kTimeSlack >= *options_.until)
        finish(kExitOk, "until");
    else if (hasScript_ && options_.headless && input_->idle() && shots_.empty())
        finish(kExitOk, "script done");
}

void Runtime::finish(int status, const char* reason) {
    if (finished_)
        return;
    finished_ = true;
    exitStatus_ = failedRunStatus(status);
    if (signalled_) {
        Trace::instance().emit(
            "end", {{"reason", reason}, {"status", exitStatus_}, {"settings", settingsState()}});
    } else {
        Trace::instance().emit("end", {{"reason", reason}, {"status", exitStatus_}});
    }
    endTrace();
}

// A scene found its node tree broken or lacking a node it needs (AssetFault): the frame
// that found it has finished on stand-in nodes; no further frame runs.
bool Runtime::stopOnAssetFault() {
    if (!AssetFault::reported())
        return false;
    error_ = AssetFault::message();
    finish(kExitBootFailed, "assets");
    return true;
}

void Runtime::pace() {
    if (options_.fast)
        return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const bool scriptWaiting = hasScript_ && !input_->idle();
    if (!SceneManager::instance().isAnimating() && !scriptWaiting) {
        // Paused in the background: wait for events instead of spinning.
        SDL_WaitEventTimeout(nullptr, 100);
        nextFrameTicks_ = SDL_GetPerformanceCounter();
        return;
    }
    const auto interval =
        static_cast<Uint64>(SceneManager::instance().animationInterval() * double(frequency));
    nextFrameTicks_ += interval;
    const Uint64 now = SDL_GetPerformanceCounter();
    // After a stall (a debugger, a slow disk) the next frame comes at once and
    // the schedule restarts from now: one frame, never a burst to catch up.
    if (now > nextFrameTicks_ + interval) {
        nextFrameTicks_ = now;
        return;
    }
    if (now < nextFrameTicks_)
        SDL_Delay(static_cast<Uint32>((nextFrameTicks_ - now) * 1000 / frequency));
}

int Runtime::run() {
#ifdef __EMSCRIPTEN__
    BrowserLoop::run(*this);
#endif
    nextFrameTicks_ = SDL_GetPerformanceCounter();
    while (step())
        pace();
    return exitStatus_;
}

void Runtime::requestShot(const std::string& path, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty())
        std::filesystem::create_directories(dir, ec);
    shots_.push_back({path, name});
}

bool Runtime::shootNow(const std::string& path, const std::string& name) {
    requestShot(path, name);
    SceneManager::instance().renderNow();
    if (shots_.empty())
        return lastShotOk_;
    shots_.clear(); // nothing to draw (no running scene)
    return false;
}

void Runtime::renderFrame(Scene* scene) {
    if (!window_ || !scene)
        return;
    // In a fast run nobody looks at the screen: draw only when a picture is wanted.
    if (options_.fast && shots_.empty() && !ScreenCapture::hasPending())
        return;
    if (!renderer())
        return;
    // A kept frame shows every picture, however long one takes to decode; so does the
    // first frame of a run, which would otherwise be black while the worker decodes
    // the splash: what it shows is decoded before it is presented.
    renderer_->setDrawsEveryPicture(!shots_.empty() || ScreenCapture::hasPending() ||
                                    !presentedAFrame_);
    // The driver may also fail on its first frame (reading it back under a low memory
    // limit): that frame is watched as the making of the renderer was.
    std::optional<RendererGuard> firstFrame;
    if (!presentedAFrame_)
        firstFrame.emplace(kExitBootFailed);
    View* view = SceneManager::instance().view();
    renderer_->render(*scene, view ? view->designResolutionSize() : kDesignSize,
                      view ? view->resolutionPolicy() : ResolutionPolicy::ExactFit);
    writeShots();
    ScreenCapture::writePending(*renderer_);
    if (frameWatcher_)
        frameWatcher_(*renderer_);
    renderer_->present();
    presentedAFrame_ = true;
}

void Runtime::writeShots() {
    std::vector<PendingShot> shots;
    shots.swap(shots_);
    for (const PendingShot& shot : shots) {
        lastShotOk_ = renderer_->saveFrame(shot.path);
        shotFailed_ = shotFailed_ || !lastShotOk_;
        if (!lastShotOk_)
            Log::format("runtime", "shot %s could not be written", shot.name.c_str());
        Trace::instance().emit("shot", {{"name", shot.name}, {"ok", lastShotOk_}});
    }
}

void Runtime::shutdown(bool settleNetwork) {
    if (gCurrent != this)
        return;
    SceneManager& manager = SceneManager::instance();
    if (booted_ && !ended_) {
        // The game hears about what it started while it still exists: captures
        // fail, queued transfers fail (offline), touches in flight are cancelled.
        // After SceneManager::end() its scenes are gone, so nobody is called.
        input_->cancel();
        ScreenCapture::failPending();
        ScreenCapture::deliverCompleted();
        HttpClient& http = HttpClient::instance();
        http.setOffline(true);
        http.poll();
        if (settleNetwork && http.pending() > 0)
            http.drainForTests(kSettleSeconds);
    }
    if (booted_) {
        HttpClient::instance().setOffline(gNetBefore.offline);
        AddressOpener::instance().setSpawnEnabled(gNetBefore.spawn);
    }
    manager.purge();
    ScreenCapture::dropAll();
    manager.setRenderCallback({});
    manager.setView(nullptr);
    Label::setMeasurer(nullptr);
    TextureCache::instance().removeAllTextures();
    TextureCache::instance().setDecodesAhead(false);
    TextureCache::instance().setDecodesOnWorker(true);
    TextureCache::instance().setDecoderThreads(1);
    ReleasePool::instance().drain();
    AudioEngine::instance().shutdown();
    renderer_.reset();
    fonts_.reset();
    if (window_)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    sdlStarted_ = false;
    booted_ = false;
    presentedAFrame_ = false;
    Trace::instance().closeFile();
    dataLock_.reset();
    FrameClock::instance().reset();
    FileSystem::instance().clearSearchPaths();
    StoredSettings::instance().close();
    tracer_->reset();
    AssetFault::clear();
    gCurrent = nullptr;
}

} // namespace engine
