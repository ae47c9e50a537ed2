// What the renderer leaves out of a frame's fill, seen in its pictures and its stats:
// opaque pictures drawn without blending, what an opaque full-screen picture hides not
// drawn at all, a mostly clear picture drawn only where it is not clear; and a frame
// drawn every frame shows the same pixels as one drawn only for a shot.
#include "RuntimeTestSupport.h"
#include "engine/director/FadeTransition.h"
#include "engine/runtime/FramePixels.h"
#include "engine/runtime/Harness.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "runtime/HeapTrimmer.h"
#include "textures/PictureWorker.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <sched.h>
#include <thread>

using namespace engine;
using namespace runtime_test;

namespace {

constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr int kBorder = 100; // the vignette's dark edge, in pixels

// A full-screen picture, clear in the middle and half-dark within kBorder of its edges.
void writeVignette(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 128));
    const SDL_Rect middle{kBorder, kBorder, 960 - 2 * kBorder, 640 - 2 * kBorder};
    SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

Sprite* addPicture(Layer* layer, const char* name, Vec2 at, int z) {
    Sprite* sprite = Sprite::create(name);
    sprite->setName(name);
    sprite->setPosition(at.x, at.y);
    layer->addChild(sprite, z);
    return sprite;
}

class RendererFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        writePicture(dir / "bg.png", 960, 640, kBlue);
        writePicture(dir / "under.png", 200, 200, {0, 255, 0, 255});
        writePicture(dir / "ghost.png", 100, 100, {255, 0, 0, 128});
        writeVignette(dir / "vignette.png");
    }
    void TearDown() override {
        harness.shutdown();
        Log::setEcho(true);
    }
    // A scene of the named pictures, bottom first; each centred where asked.
    bool boot(std::vector<std::pair<const char*, Vec2>> pictures, int w = 960, int h = 640,
              bool drawEveryFrame = false) {
        app.firstScene = [pictures] {
            Scene* scene = Scene::create();
            Layer* layer = Layer::create();
            int z = 0;
            for (const auto& [name, at] : pictures)
                addPicture(layer, name, at, z++);
            scene->addChild(layer);
            return scene;
        };
        HarnessOptions options;
        options.assetRoot = dir.path();
        options.windowWidth = w;
        options.windowHeight = h;
        options.fast = !drawEveryFrame;
        return harness.boot(app, options);
    }
    const RenderStats& stats() { return harness.runtime().renderer()->lastFrameStats(); }

    TempDir dir;
    TempDir work;
    TinyApp app;
    Harness harness;
};

TEST_F(RendererFillTest, AnOpaqueFullScreenPictureHidesWhatIsBeneathAndBlendsNothing) {
    ASSERT_TRUE(
        boot({{"under.png", {200, 200}}, {"bg.png", {480, 320}}, {"ghost.png", {700, 300}}}));
    const std::string shot = work / "shot.png";
    ASSERT_TRUE(harness.shot(shot));
    EXPECT_EQ(stats().hidden, 1u); // the green square under the background
    EXPECT_EQ(stats().draws, 2u);
    EXPECT_NEAR(stats().opaquePixels, 960.0 * 640.0, 1.0);
    EXPECT_NEAR(stats().blendedPixels, 100.0 * 100.0, 1.0); // only the translucent ghost
    const Rgb hidden = pixelAt(shot, 200, 640 - 200);
    EXPECT_EQ(hidden.g, 0);
    EXPECT_EQ(hidden.b, 255);
    const Rgb ghost = pixelAt(shot, 700, 640 - 300); // red at half over blue
    EXPECT_NEAR(ghost.r, 128, 2);
    EXPECT_NEAR(ghost.b, 127, 2);
}

// Every pixel is either the background or the background darkened once: none is left
// out where the vignette is dark, none darkened twice where its bands meet, at the
// design size and scaled.
TEST_F(RendererFillTest, AMostlyClearPictureIsDrawnOnlyWhereItIsNotClear) {
    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{1280, 720}}) {
        ASSERT_TRUE(boot({{"bg.png", {480, 320}}, {"vignette.png", {480, 320}}}, w, h));
        const std::string shot = work / ("vignette-" + std::to_string(w) + ".png");
        ASSERT_TRUE(harness.shot(shot));
        const double border = 1.0 - double(960 - 2 * kBorder) * (640 - 2 * kBorder) / (960 * 640);
        EXPECT_GT(stats().blendedScreens(), border) << w;
        EXPECT_LT(stats().blendedScreens(), border + 0.12) << w; // bands of 32 rows
        SDL_Surface* loaded = IMG_Load(shot.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        int dark = 0, clear = 0, other = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                (std::abs(p[2] - 127) <= 2 ? dark : p[2] == 255 ? clear : other) += 1;
            }
        SDL_FreeSurface(s);
        const double darkShare = double(dark) / (w * h);
        EXPECT_NEAR(darkShare, border, 0.01) << w;
        // Only where the filter blends the edge's two sides.
        EXPECT_LT(other, 2 * (w + h) * 2) << w;
        harness.shutdown();
    }
}

// A loop that draws every frame decodes pictures on the worker and may leave one out of a
// frame; a shot waits for them all, so it is the same as a fast run's.
TEST_F(RendererFillTest, AShotOfALoopThatDrawsEveryFrameIsTheSameAsAFastRunsShot) {
    const std::vector<std::pair<const char*, Vec2>> scene = {
        {"under.png", {200, 200}}, {"ghost.png", {700, 300}}, {"vignette.png", {480, 320}}};
    ASSERT_TRUE(boot(scene));
    harness.advanceFrames(3);
    ASSERT_TRUE(harness.shot(work / "fast.png"));
    harness.shutdown();
    ASSERT_TRUE(boot(scene, 960, 640, true));
    harness.advanceFrames(3);
    ASSERT_TRUE(harness.shot(work / "drawn.png"));
    EXPECT_EQ(stats().notDecodedYet, 0u);
    EXPECT_EQ(readFile(work / "fast.png"), readFile(work / "drawn.png"));
}

// A worker that cannot get to a picture (starved by other work, here each of its threads
// busy with a job that does not end) keeps it out of two frames at most: the third frame
// that shows it has the main thread decode it.
TEST_F(RendererFillTest, APictureTheWorkerDoesNotGetToIsLeftOutOfTwoFramesAtMost) {
    ASSERT_TRUE(boot({{"bg.png", {480, 320}}}, 960, 640, true));
    if (!TextureCache::instance().decodesOnWorker())
        GTEST_SKIP() << "one core: the loop decodes every picture itself, none is left out";
    harness.advanceFrames(1); // the first frame waits for its pictures anyway
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::shared_ptr<PictureJob>> blockers;
    for (std::size_t i = 0; i < PictureWorker::instance().threads(); ++i) {
        blockers.push_back(std::make_shared<PictureJob>([released]() -> SDL_Surface* {
            released.wait();
            return nullptr;
        }));
        PictureWorker::instance().submit(blockers.back());
    }
    addPicture(harness.runningLayer(), "ghost.png", {700, 300}, 1);
    std::vector<std::size_t> leftOut, most, byMain;
    for (int frame = 0; frame < 4; ++frame) {
        harness.advanceFrames(1);
        leftOut.push_back(stats().notDecodedYet);
        most.push_back(stats().mostFramesLeftOut);
        byMain.push_back(stats().decodedByMainThread);
    }
    release.set_value();
    EXPECT_EQ(leftOut, (std::vector<std::size_t>{1, 1, 0, 0}));
    EXPECT_EQ(most, (std::vector<std::size_t>{1, 2, 0, 0}));
    EXPECT_EQ(byMain, (std::vector<std::size_t>{0, 0, 1, 0}));
}

// With one core there is no worker to wait for: the loop decodes the pictures a scene asks
// for itself, a share a frame, and never leaves one out.
// Boots as a phone with one core would: the runtime reads the affinity mask at boot.
bool bootOnOneCore(const std::function<bool()>& boot) {
    cpu_set_t before;
    if (sched_getaffinity(0, sizeof(before), &before) != 0)
        return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &before)) {
            CPU_SET(core, &one);
            break;
        }
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        return false;
    const bool booted = boot();
    sched_setaffinity(0, sizeof(before), &before);
    return booted;
}

TEST_F(RendererFillTest, OnOneCoreTheLoopDecodesPicturesItselfAndLeavesNoneOut) {
    ASSERT_TRUE(bootOnOneCore([this] {
        return boot({{"bg.png", {480, 320}}, {"vignette.png", {480, 320}}}, 960, 640, true);
    }));
    EXPECT_FALSE(TextureCache::instance().decodesOnWorker());
    harness.advanceFrames(1);
    auto* layer = harness.runningLayer();
    addPicture(layer, "ghost.png", {700, 300}, 2);
    addPicture(layer, "under.png", {200, 200}, 3);
    for (int frame = 0; frame < 3; ++frame) {
        harness.advanceFrames(1);
        EXPECT_EQ(stats().notDecodedYet, 0u);
    }
    ASSERT_TRUE(harness.shot(work / "one-core.png"));
    harness.shutdown();
    ASSERT_TRUE(boot({{"bg.png", {480, 320}}, {"vignette.png", {480, 320}}}));
    layer = harness.runningLayer();
    addPicture(layer, "ghost.png", {700, 300}, 2);
    addPicture(layer, "under.png", {200, 200}, 3);
    ASSERT_TRUE(harness.shot(work / "fast.png"));
    EXPECT_EQ(readFile(work / "fast.png"), readFile(work / "one-core.png"));
}

// The first half of a fade draws the leaving scene from one picture of its second frame:
// every frame the screen is given is the frame the scene itself would have drawn there
// (a shot of the same moment draws it live). The fade's first frame, which built the coming
// scene, draws the leaving one as it stands and uploads nothing; from the second on the
// leaving scene's pictures have no GPU copy or pixels left, though its sprites live on. A
// device lost in the middle (Android's lost context) takes the picture with it; the next
// frame draws it again, the same.
TEST_F(RendererFillTest, AFadeDrawsItsLeavingSceneFromOnePictureAndFreesItsPictures) {
    ASSERT_TRUE(
        boot({{"under.png", {200, 200}}, {"ghost.png", {700, 300}}, {"vignette.png", {480, 320}}},
             960, 640, true));
    harness.advanceFrames(3);
    std::vector<const Texture*> leaving;
    for (const RefPtr<Node>& child : harness.runningLayer()->children())
        if (auto* sprite = dynamic_cast<Sprite*>(child.get()))
            leaving.push_back(sprite->texture());
    ASSERT_EQ(leaving.size(), 3u);
    for (const Texture* texture : leaving)
        ASSERT_NE(texture->backendHandle(), nullptr);

    // The coming scene asks the cache for its own pictures, as every scene of the game does.
    TextureCache::instance().removeAllTextures();
    Scene* coming = Scene::create();
    Layer* layer = Layer::create();
    const Texture* comingPicture = addPicture(layer, "bg.png", {480, 320}, 0)->texture();
    coming->addChild(layer);
    SceneManager::instance().replaceSceneWithFade(coming, 0.5f);

    std::vector<FramePixels> presented;
    harness.runtime().setFrameWatcher([&presented](Renderer& renderer) {
        presented.emplace_back();
        ASSERT_TRUE(renderer.readFrame(presented.back()));
    });
    int frames = 0;
    for (;; ++frames) {
        harness.advanceFrames(1);
        auto* fade = dynamic_cast<FadeTransition*>(SceneManager::instance().runningScene());
        ASSERT_NE(fade, nullptr);
        if (!fade->showsOutgoing())
            break;
        for (const Texture* texture : leaving) {
            if (frames == 0) {
                EXPECT_NE(texture->backendHandle(), nullptr) << "frame " << frames;
                continue;
            }
            EXPECT_EQ(texture->backendHandle(), nullptr) << "frame " << frames;
            EXPECT_FALSE(texture->pixelsReady()) << "frame " << frames;
        }
        if (frames == 0) {
            EXPECT_EQ(comingPicture->backendHandle(), nullptr);
        }
        if (frames == 3)
            harness.deviceReset();
        ASSERT_TRUE(harness.shot(work / "live.png"));
        ASSERT_EQ(presented.size(), 2u);
        EXPECT_TRUE(presented[0].rgb == presented[1].rgb) << "frame " << frames;
        presented.clear();
    }
    EXPECT_GE(frames, 7); // the first half: a quarter of a second
}

// The cores beyond the main thread's and the GL driver's decode pictures, up to three.
TEST(PictureDecodersTest, TheCoresLeftDecodeUpToThree) {
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {8, 3}};
    for (const auto& [cores, decoders] : cases)
        EXPECT_EQ(Runtime::pictureDecodersFor(cores), decoders) << cores << " cores";
}

// The heap the leaving scene's pictures freed is given back (trimmed) once the fade is
// over, on a thread of its own: not in the fade's frames, where the main thread would
// fault the pages in again as it uploads the coming scene's pictures.
TEST_F(RendererFillTest, TheHeapAFadeFreedIsGivenBackOnceTheFadeIsOver) {
    ASSERT_TRUE(boot({{"under.png", {200, 200}}, {"ghost.png", {700, 300}}}, 960, 640, true));
    harness.advanceFrames(3);
    if (!TextureCache::instance().decodesOnWorker())
        GTEST_SKIP() << "one core: no trimmer's thread to take the time from the main thread";
    const std::size_t trims = HeapTrimmer::instance().trimsDone();
    TextureCache::instance().removeAllTextures();
    Scene* coming = Scene::create();
    Layer* layer = Layer::create();
    addPicture(layer, "bg.png", {480, 320}, 0);
    coming->addChild(layer);
    SceneManager::instance().replaceSceneWithFade(coming, 0.5f);
    int frames = 0;
    for (; frames < 60 && SceneManager::instance().runningScene() != coming; ++frames) {
        harness.advanceFrames(1);
        if (SceneManager::instance().runningScene() != coming) { // a fade's frame
            EXPECT_EQ(HeapTrimmer::instance().trimsDone(), trims) << "frame " << frames;
        }
    }
    ASSERT_EQ(SceneManager::instance().runningScene(), coming);
    EXPECT_GE(frames, 14); // half a second
    for (int wait = 0; wait < 200 && HeapTrimmer::instance().trimsDone() == trims; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(HeapTrimmer::instance().trimsDone(), trims + 1);
    harness.advanceFrames(5); // a fade's heap is given back once
    HeapTrimmer::instance().stop();
    EXPECT_EQ(HeapTrimmer::instance().trimsDone(), trims + 1);
}

// With one core the loop decodes a coming scene's pictures itself while the fade's first
// half shows the leaving scene from its snapshot: shared out over those frames, not a
// screenful in the first of them, and all on the GPU before the coming scene shows. A
// picture asked for once the coming scene shows waits for the fade's end: those frames
// draw the new scene, the dearest of the fade.
TEST_F(RendererFillTest, OnOneCoreAFadeDecodesTheComingPicturesAShareAFrame) {
    for (int i = 0; i < 6; ++i)
        writePicture(dir / ("quarter" + std::to_string(i) + ".png"), 480, 320, kBlue);
    writePicture(dir / "later.png", 480, 320, kBlue);
    ASSERT_TRUE(bootOnOneCore([this] {
        return boot({{"under.png", {200, 200}}}, 960, 640, true);
    }));
    ASSERT_FALSE(TextureCache::instance().decodesOnWorker());
    harness.advanceFrames(2);

    TextureCache::instance().removeAllTextures();
    Scene* coming = Scene::create();
    Layer* layer = Layer::create();
    std::vector<const Texture*> pictures;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "quarter" + std::to_string(i) + ".png";
        pictures.push_back(
            addPicture(layer, name.c_str(), {240.0f + 480 * (i % 2), 160}, i)->texture());
    }
    coming->addChild(layer);
    SceneManager::instance().replaceSceneWithFade(coming, 0.5f);
    auto onGpu = [&pictures] {
        return std::count_if(pictures.begin(), pictures.end(),
                             [](const Texture* t) { return t->backendHandle() != nullptr; });
    };
    long before = onGpu();
    int firstHalf = 0;
    for (;;) {
        harness.advanceFrames(1);
        auto* fade = dynamic_cast<FadeTransition*>(SceneManager::instance().runningScene());
        ASSERT_NE(fade, nullptr);
        if (!fade->showsOutgoing())
            break;
        ++firstHalf;
        EXPECT_LE(onGpu() - before, 1) << "first-half frame " << firstHalf;
        before = onGpu();
    }
    EXPECT_EQ(before, 6) << "every picture ready before the coming scene shows";

    const Texture* later = TextureCache::instance().addImage("later.png");
    ASSERT_NE(later, nullptr);
    while (dynamic_cast<FadeTransition*>(SceneManager::instance().runningScene())) {
        EXPECT_EQ(later->backendHandle(), nullptr);
        harness.advanceFrames(1);
    }
    harness.advanceFrames(1);
    EXPECT_NE(later->backendHandle(), nullptr) << "decoded once the fade is over";
}

} // namespace
