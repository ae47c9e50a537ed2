#include "engine/runtime/Harness.h"

#include "RuntimeTestSupport.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Calendar.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "engine/net/AddressOpener.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/runtime/WebView.h"
#include "engine/textures/Texture.h"

#include <fstream>

using namespace engine;
using namespace runtime_test;

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        gTouchesSeen = &touches;
    }
    void TearDown() override {
        harness.shutdown();
        gTouchesSeen = nullptr;
        Log::setEcho(true);
    }
    bool boot(int w = 960, int h = 640) {
        HarnessOptions options;
        options.assetRoot = assets.root();
        options.windowWidth = w;
        options.windowHeight = h;
        return harness.boot(app, options);
    }
    int countLines(const std::string& fragment) const {
        int n = 0;
        for (const std::string& line : harness.trace())
            n += line.find(fragment) != std::string::npos;
        return n;
    }

    TinyAssets assets;
    TinyApp app;
    Harness harness;
    std::vector<Vec2> touches;
    TempDir work;
};

TEST_F(HarnessTest, TheWindowsViewExistsBeforeTheLaunchHook) {
    ASSERT_TRUE(boot()) << harness.lastError();
    // Context attributes first, before the window; then the hook, which found
    // the platform's view and did not make its own "thisGame".
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch"}));
    EXPECT_EQ(app.viewNameAtLaunch, "Snugglevale");
    EXPECT_EQ(SceneManager::instance().view()->frameSize(), Size(960, 640));
    EXPECT_EQ(Application::instance(), &app);
    EXPECT_NE(harness.recorder(), nullptr);
    EXPECT_EQ(FileSystem::instance().writablePath(), harness.dataDir() + "/");
}

TEST_F(HarnessTest, ExactFitTapsHitTheSameNodeAtEveryWindowSize) {
    const std::pair<int, int> sizes[] = {{960, 640}, {1280, 720}, {480, 800}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        touches.clear();
        ASSERT_TRUE(boot(w, h)) << harness.lastError();
        // Each boot starts over: fresh clock and trace, the first scene.
        EXPECT_EQ(harness.now(), 0.0);
        EXPECT_EQ(countLines(R"({"t":0.000,"kind":"scene","class":"FirstLayer","fade":false})"), 1);
        EXPECT_EQ(countLines(R"("kind":"scene")"), 1);
        EXPECT_EQ(SceneManager::instance().view()->frameSize(), Size(float(w), float(h)));

        const std::string picture = work / "size.png";
        ASSERT_TRUE(harness.shot(picture));
        EXPECT_EQ(pictureSize(picture), Size(float(w), float(h)));
        // The hero's centre (200, 200) lands where exact fit puts it.
        EXPECT_GT(pixelAt(picture, int(200.0f * w / 960), int(h - 200.0f * h / 640)).r, 240);

        ASSERT_TRUE(harness.tap("hero"));
        ASSERT_TRUE(harness.tap(Vec2{700, 200}));
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_NEAR(touches[0].x, 200, 0.01);
        EXPECT_NEAR(touches[0].y, 200, 0.01);
        EXPECT_NEAR(touches[1].x, 700, 0.01);
        EXPECT_NEAR(touches[1].y, 200, 0.01);
        // The tap hit the play button: the fade to the second scene runs.
        harness.advance(1.0);
        EXPECT_NE(dynamic_cast<SecondLayer*>(harness.runningLayer()), nullptr);
        EXPECT_NE(harness.find("sky"), nullptr);
        EXPECT_NE(harness.find("badge"), nullptr);
        harness.shutdown();
    }
}

TEST_F(HarnessTest, AResizedWindowKeepsTapsOnTheirNodes) {
    ASSERT_TRUE(boot());
    SDL_SetWindowSize(harness.runtime().window(), 1280, 720);
    harness.advanceFrames(1);
    EXPECT_EQ(SceneManager::instance().view()->frameSize(), Size(1280, 720));
    ASSERT_TRUE(harness.tap(Vec2{700, 200}));
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].x, 700, 0.01);
    EXPECT_NEAR(touches[0].y, 200, 0.01);
    const std::string picture = work / "resized.png";
    ASSERT_TRUE(harness.shot(picture));
    const Size size = pictureSize(picture);
    EXPECT_GT(
        pixelAt(picture, int(200 * size.width / 960), int(size.height - 200 * size.height / 640)).r,
        240);
}

namespace {
// Whether a GL library or driver is mapped into this process (each test runs in its own).
bool glDriverMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const char* library : {"libGL.so", "libEGL", "_dri.so", "libLLVM", "libgallium"})
            if (line.find(library) != std::string::npos)
                return true;
    return false;
}
} // namespace

// A fast run draws only the frames it must; until the first of them it has no GL at all.
TEST_F(HarnessTest, NoGlDriverIsLoadedUntilAFrameIsDrawn) {
    ASSERT_TRUE(boot());
    harness.advance(2.0);
    EXPECT_FALSE(glDriverMapped());
    ASSERT_TRUE(harness.shot(work / "first.png"));
    EXPECT_TRUE(glDriverMapped());
    EXPECT_EQ(harness.runtime().renderer()->driverName(), "opengl");
}

TEST_F(HarnessTest, APictureIsUploadedOnceAndLetGoWithTheRenderer) {
    ASSERT_TRUE(boot());
    RefPtr<Texture> hero = static_cast<Sprite*>(harness.find("hero"))->texture();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->backendHandle(), nullptr); // a fast run has drawn nothing yet
    ASSERT_TRUE(harness.shot(work / "a.png"));
    void* uploaded = hero->backendHandle();
    EXPECT_NE(uploaded, nullptr);
    ASSERT_TRUE(harness.shot(work / "b.png"));
    EXPECT_EQ(hero->backendHandle(), uploaded);
    // The texture outlives the run; its GPU copy must not outlive the renderer.
    harness.shutdown();
    EXPECT_EQ(hero->backendHandle(), nullptr);
}

// A GL context lost in the background takes every GPU copy with it: the pictures, whose
// pixels were dropped once uploaded, decode again and the text is rasterised again, so the
// frame after the loss is the frame before it, byte for byte, whether a script simulates
// the loss or SDL reports it.
TEST_F(HarnessTest, AfterALostDeviceTheNextFrameIsTheSameFrame) {
    ASSERT_TRUE(boot());
    RefPtr<Texture> hero = static_cast<Sprite*>(harness.find("hero"))->texture();
    ASSERT_TRUE(harness.shot(work / "before.png"));
    ASSERT_NE(hero->backendHandle(), nullptr);
    const std::size_t pixelsKept = Texture::liveBytes();

    harness.deviceReset();
    EXPECT_EQ(hero->backendHandle(), nullptr);
    ASSERT_TRUE(harness.shot(work / "after-script.png"));
    EXPECT_NE(hero->backendHandle(), nullptr);
    EXPECT_EQ(Texture::liveBytes(), pixelsKept); // decoded for the upload, dropped again

    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    e.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&e);
    harness.advanceFrames(1);
    EXPECT_EQ(hero->backendHandle(), nullptr);
    ASSERT_TRUE(harness.shot(work / "after-sdl.png"));

    const std::string before = readFile(work / "before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(readFile(work / "after-script.png") == before);
    EXPECT_TRUE(readFile(work / "after-sdl.png") == before);
    EXPECT_EQ(countLines(R"("kind":"device_reset")"), 2);
    EXPECT_EQ(countLines(R"("kind":"targets_reset")"), 1);
}

// In the background the frame clock stands still and the sound holds; the time a script
// or the harness counts goes on, so a script can say when the child comes back.
TEST_F(HarnessTest, TheBackgroundHoldsTheSoundWhileTimeGoesOn) {
    ASSERT_TRUE(boot());
    harness.advance(0.5);
    harness.background();
    EXPECT_TRUE(harness.recorder()->paused());
    EXPECT_FALSE(SceneManager::instance().isAnimating());
    harness.advance(2.0);
    EXPECT_NEAR(harness.now(), 0.5, 1e-5);
    EXPECT_NEAR(harness.runtime().elapsed(), 2.5, 1e-5);
    harness.foreground();
    EXPECT_FALSE(harness.recorder()->paused());
    harness.advance(0.5);
    EXPECT_NEAR(harness.now(), 1.0, 1e-5);
    EXPECT_EQ(harness.recorder()->callTimes(AudioCall::Pause).size(), 1u);
    EXPECT_EQ(harness.recorder()->callTimes(AudioCall::Resume).size(), 1u);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
    EXPECT_EQ(countLines(R"({"t":0.500,"kind":"pause_sound"})"), 1);
    EXPECT_EQ(countLines(R"({"t":0.500,"kind":"resume_sound"})"), 1);
}

// Time moved on in an instant: the application hears it, no frame runs, and the
// calendar of a headless run (its fixed evening) moves with it. The time away in the
// background is heard too, as the loop counted it.
TEST_F(HarnessTest, TimeMovedOnReachesTheApplicationWithoutAFrame) {
    ASSERT_TRUE(boot());
    harness.advance(0.5);
    const double before = harness.now();
    const int day = engine::Calendar::instance().today();
    harness.later(5 * 3600); // from 7 pm, past midnight
    EXPECT_NEAR(harness.now(), before, 1e-9);
    EXPECT_EQ(app.timePassed, (std::vector<double>{5 * 3600.0}));
    EXPECT_EQ(engine::Calendar::instance().today(), day + 1);
    EXPECT_EQ(countLines(R"("kind":"later","seconds":18000.0000)"), 1);
    harness.background();
    harness.advance(2.0);
    harness.foreground();
    ASSERT_EQ(app.timePassed.size(), 2u);
    EXPECT_NEAR(app.timePassed[1], 2.0, 1.0 / 30 + 1e-6);
}

TEST_F(HarnessTest, GesturesKeepTheirFrames) {
    ASSERT_TRUE(boot());
    ASSERT_TRUE(harness.tap(Vec2{10, 20}));
    EXPECT_TRUE(countLines(
        R"({"t":0.000,"kind":"input","type":"touch_began","x":10.0000,"y":20.0000,"line":0})"));
    EXPECT_TRUE(countLines(
        R"({"t":0.033,"kind":"input","type":"touch_ended","x":10.0000,"y":20.0000,"line":0})"));
    EXPECT_NEAR(harness.now(), 1.0 / 30, 1e-6); // a tap takes one frame

    const double start = harness.now();
    ASSERT_TRUE(harness.drag(Vec2{100, 100}, Vec2{300, 500}, 4, 0.2));
    EXPECT_EQ(countLines("touch_began"), 2);
    EXPECT_EQ(countLines("touch_moved"), 4);
    EXPECT_TRUE(countLines(R"("type":"touch_moved","x":300.0000,"y":500.0000)"));
    EXPECT_EQ(countLines("touch_ended"), 2);
    // 0.2 s of moves, then the end in the frame after the last move.
    EXPECT_NEAR(harness.now() - start, 7.0 / 30, 1e-5);

    EXPECT_FALSE(harness.tap("nobody"));
    EXPECT_NE(harness.lastError().find("no node 'nobody'"), std::string::npos)
        << harness.lastError();
    EXPECT_FALSE(harness.drag("hero", "nowhere"));
    EXPECT_TRUE(harness.tap("menu/play")); // one failure does not stop later gestures
}

TEST_F(HarnessTest, BackKeyAndSdlKeysArePressedThenReleased) {
    ASSERT_TRUE(boot());
    std::vector<std::pair<KeyCode, bool>> keys;
    std::vector<std::uint64_t> frames;
    auto* listener = KeyboardListener::create();
    listener->onKeyPressed = [&](KeyCode k, Event*) {
        keys.push_back({k, true});
        frames.push_back(FrameClock::instance().frames());
    };
    listener->onKeyReleased = [&](KeyCode k, Event*) {
        keys.push_back({k, false});
        frames.push_back(FrameClock::instance().frames());
    };
    SceneManager::instance().eventDispatcher().addEventListenerWithFixedPriority(listener, 1);

    harness.key(KeyCode::Back);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);

    const std::pair<SDL_Keycode, KeyCode> table[] = {{SDLK_ESCAPE, KeyCode::Back},
                                                     {SDLK_AC_BACK, KeyCode::Back},
                                                     {SDLK_BACKSPACE, KeyCode::Backspace},
                                                     {SDLK_a, KeyCode::Other}};
    for (const auto& [sdl, key] : table) {
        keys.clear();
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sdl;
            SDL_PushEvent(&e);
        }
        harness.advanceFrames(1);
        EXPECT_EQ(keys, (std::vector<std::pair<KeyCode, bool>>{{key, true}, {key, false}})) << sdl;
    }
}

TEST_F(HarnessTest, TheBackgroundStopsTheClockUntilTheForeground) {
    ASSERT_TRUE(boot());
    harness.advance(0.5);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    e.type = SDL_APP_DIDENTERBACKGROUND; // Android sends both; the game hears it once
    SDL_PushEvent(&e);
    harness.advanceFrames(5);
    const double paused = harness.now();
    EXPECT_NEAR(paused, 0.5, 1e-5);
    EXPECT_FALSE(SceneManager::instance().isAnimating());
    harness.advanceFrames(5);
    EXPECT_EQ(harness.now(), paused);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    harness.advanceFrames(3);
    EXPECT_NEAR(harness.now(), paused + 3.0 / 30, 1e-5);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
}

TEST_F(HarnessTest, AScreenCaptureCompletesExactlyOnceAfterItsFrame) {
    ASSERT_TRUE(boot());
    struct Call {
        bool ok;
        std::string path;
    };
    std::vector<Call> calls;
    auto record = [&](bool ok, const std::string& path) { calls.push_back({ok, path}); };

    ScreenCapture::captureScreen(record, "GalleryImageName.png");
    harness.advanceFrames(1); // drawn and written, not yet told
    EXPECT_TRUE(calls.empty());
    harness.advanceFrames(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ok);
    EXPECT_EQ(calls[0].path, harness.dataDir() + "/GalleryImageName.png");
    EXPECT_GT(pixelAt(calls[0].path, 200, 440).r, 240);
    EXPECT_TRUE(countLines(R"("kind":"capture","file":"GalleryImageName.png","ok":true})"));

    calls.clear();
    ScreenCapture::captureScreen(record, "no/such/folder/photo.png");
    harness.advanceFrames(6);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].ok);
    EXPECT_TRUE(countLines(R"("kind":"capture","file":"no/such/folder/photo.png","ok":false})"));

    // A capture still waiting when the run ends is answered, once, with a failure.
    calls.clear();
    ScreenCapture::captureScreen(record, "late.png");
    harness.shutdown();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].ok);
}

TEST(ScreenCaptureWithoutRuntime, FailsAtTheNextFrame) {
    Log::setEcho(false);
    int failures = 0;
    ScreenCapture::captureScreen([&](bool ok, const std::string&) { failures += ok ? 100 : 1; },
                                 "x.png");
    EXPECT_EQ(failures, 0);
    for (int i = 0; i < 3; ++i)
        SceneManager::instance().mainLoop();
    EXPECT_EQ(failures, 1);
    SceneManager::instance().purge();
    FrameClock::instance().reset();
    Log::setEcho(true);
}

TEST_F(HarnessTest, TheWebViewStandInShowsThePanelAndOpensTheAddressOnATap) {
    ASSERT_TRUE(boot());
    const std::string address = "https://example.org/privacy-mobile.html";
    AddressOpener::setAllowedHosts({"example.org"});
    WebView* web = WebView::create();
    web->setPosition(480, 320);
    web->setContentSize({400, 200});
    web->loadURL(address);
    web->setScalesPageToFit(true);
    harness.runningLayer()->addChild(web, 5);

    const std::string picture = work / "web.png";
    ASSERT_TRUE(harness.shot(picture));
    const Rgb corner = pixelAt(picture, 480 - 190, 320 - 90);
    EXPECT_EQ(corner.r + corner.g + corner.b, 3 * 255);
    EXPECT_EQ(pixelAt(picture, 480 - 210, 320).r, 0); // just outside the panel

    const std::string opened = R"("kind":"open_url","url":")" + address + R"(","allowed":true})";
    ASSERT_TRUE(harness.tap(Vec2{600, 380}));
    EXPECT_EQ(countLines(opened), 1);
    ASSERT_TRUE(harness.tap(Vec2{100, 380})); // outside
    web->setVisible(false);
    ASSERT_TRUE(harness.tap(Vec2{600, 380}));
    EXPECT_EQ(countLines(opened), 1);
}

TEST_F(HarnessTest, EndingTheApplicationStopsTheLoopWithStatusZero) {
    ASSERT_TRUE(boot());
    harness.advance(0.2);
    int told = 0;
    ScreenCapture::captureScreen([&](bool, const std::string&) { ++told; }, "late.png");
    Runtime::endApplication();
    harness.advanceFrames(1);
    EXPECT_TRUE(harness.ended());
    EXPECT_EQ(harness.exitStatus(), 0);
    EXPECT_EQ(SceneManager::instance().runningScene(), nullptr);
    const double at = harness.now();
    harness.advance(1.0);
    EXPECT_EQ(harness.now(), at);
    // The scenes are gone: a capture that never got its frame is dropped, not answered.
    harness.shutdown();
    EXPECT_EQ(told, 0);
}

TEST_F(HarnessTest, StartsAtTheSceneItIsAskedForAndRefusesAnUnknownOne) {
    HarnessOptions options;
    options.assetRoot = assets.root();
    options.scene = "Second";
    ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
    EXPECT_EQ(app.startScene(), "Second");
    EXPECT_NE(dynamic_cast<SecondLayer*>(harness.runningLayer()), nullptr);
    harness.shutdown();

    options.scene = "Nowhere";
    app.calls.clear();
    EXPECT_FALSE(harness.boot(app, options));
    EXPECT_EQ(harness.lastError(), "unknown scene 'Nowhere'; the scenes are: First Second");
    EXPECT_TRUE(app.calls.empty());
    EXPECT_FALSE(harness.booted());
}
