// Rendering and the headless clock.
//   bench_render [--benchmark_filter=...]        (SNUGGLE_BENCH_SHOT=file.png saves the busy frame)
// frame/engine: one frame of 300 sprites (every third rotated, every fourth
// scaled, every fifth half faded) and 2 particle systems through the engine
// renderer: visit, order by global z, map to pixels, SDL_RenderGeometry.
// frame/raw: the same quads, already in pixels and batched the same way,
// handed straight to SDL_RenderGeometry. Both run on the offscreen GL
// renderer and wait for the GPU (glFinish), so the ratio is what the engine
// adds on top of SDL. minute/fast: 60 simulated seconds of a busy scene
// (moving sprites, particles) in a --headless --fast run, without drawing.
#include "BenchMain.h"
#include "BenchSamples.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::median;
using bench::samples;

namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

// Compares the engine's renderer with plain SDL on the same picture, and times a simulated minute
// of a moving scene. BusyApp builds the scene from pictures that makeAssets() writes to a scratch
// directory. RenderWorld boots it once, lets it run until the fountains are full, then copies its
// draw commands into SDL batches, so both sides draw one frozen frame. The benchmarks add their
// times to the shared samples by name, and printSummary() reads them back, prints medians and
// ratios, and takes the world down.
constexpr int kSprites = 300;
constexpr const char* kPictures[] = {"pics/a.png", "pics/b.png", "pics/c.png", "pics/d.png"};

// Pictures with soft alpha edges, so blending does real work.
std::string makeAssets() {
    // mkdtemp() overwrites the six X's in place, so the string itself holds the real directory
    // name afterwards.
    std::string dir = (fs::temp_directory_path() / "snuggle-bench-render-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        std::abort();
    fs::create_directories(fs::path(dir) / "pics");
    const SDL_Color colours[] = {{230, 80, 80, 255},
                                 {80, 200, 90, 255},
                                 {90, 120, 230, 255},
                                 {240, 200, 60, 255},
                                 {255, 255, 255, 255}};
    // The first four names have to match kPictures, and the last one the texture that sparks()
    // asks for.
    const char* names[] = {"pics/a.png", "pics/b.png", "pics/c.png", "pics/d.png",
                           "pics/spark.png"};
    for (int i = 0; i < 5; ++i) {
        const int size = i == 4 ? 32 : 96;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<Uint8*>(s->pixels);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Rows are stepped by pitch, which may be larger than size * 4. RGBA32 puts the
                // bytes in the order red, green, blue, alpha on any byte order.
                Uint8* p = px + y * s->pitch + x * 4;
                const float dx = (x - size / 2.0f) / (size / 2.0f),
                            dy = (y - size / 2.0f) / (size / 2.0f);
                // Opaque up to 0.2 of the half width from the centre, then fading out towards 1.2,
                // which only the corners pass. In a 96-pixel picture, x = 95, y = 48 gives dx =
                // 0.979 and dy = 0, so a is about 0.22 and the alpha byte is 56.
                const float a = std::clamp(1.2f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                p[0] = colours[i].r;
                p[1] = colours[i].g;
                p[2] = colours[i].b;
                p[3] = static_cast<Uint8>(a * 255);
            }
        IMG_SavePNG(s, (fs::path(dir) / names[i]).c_str());
        SDL_FreeSurface(s);
    }
    return dir;
}

// An emission rate of 120 with a life of 2 keeps about 240 particles alive, just under the limit
// of 250, so the fountain stays near full size.
ParticleSystem* sparks(Vec2 at) {
    ParticleDefinition d;
    d.maxParticles = 250;
    d.emissionRate = 120;
    d.life = 2.0f;
    d.lifeVariance = 0.3f;
    d.speed = 140;
    d.speedVariance = 40;
    d.angleVariance = 70;
    d.gravity = {0, -60};
    d.startSize = 28;
    d.endSize = 6;
    d.startColor = {1, 0.8f, 0.3f, 1};
    d.endColor = {1, 0.3f, 0.1f, 0};
    d.textureFileName = "pics/spark.png";
    ParticleSystem* p = ParticleSystem::createWithDefinition(d);
    p->setPosition(at);
    return p;
}

// 300 sprites and two fountains; `moving` gives every sprite actions.
class BusyLayer : public Layer {
public:
    bool moving = false;
    bool init() override { return Layer::init(); }
    // Reads `moving`, so the flag has to be set before this call. BusyApp sets it between creating
    // the layer and building it.
    void build() {
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::create(kPictures[i % 4]);
            // The strides scatter the sprites without random numbers, so every run draws the same
            // scene. Sprite 20 lands at (160, 160). x stays within 20 to 939 and y within 20 to
            // 619, inside the 960x640 design area.
            s->setPosition(float(20 + (i * 53) % 920), float(20 + (i * 37) % 600));
            if (i % 3 == 0)
                s->setRotation(float(i * 7 % 360));
            // Scales run from 0.5 to 1.4; sprite 20 has 20 % 7 = 6 and gets 1.4.
            if (i % 4 == 0)
                s->setScale(0.5f + float(i % 7) * 0.15f);
            if (i % 5 == 0)
                s->setOpacity(128);
            if (moving) {
                // Out and back by the same amount, so the sprites stay around their places for the
                // whole minute. Each leg takes 1, 2 or 3 s depending on the index.
                s->runAction(RepeatForever::create(
                    Sequence::create({MoveBy::create(1.0 + i % 3, {40, 10}),
                                      MoveBy::create(1.0 + i % 3, {-40, -10})})));
                s->runAction(RepeatForever::create(RotateBy::create(2.0, 90)));
            }
            // Three z orders against four pictures: neighbours at one z order differ in texture.
            // Sprites 0, 3 and 6, all at z 0, use pictures 0, 3 and 2.
            addChild(s, i % 3);
        }
        addChild(sparks({300, 150}), 5);
        addChild(sparks({660, 150}), 5);
    }
};

class BusyApp : public Application {
public:
    // Read while the application launches, so it must be set before the harness boots.
    bool moving = false;
    bool applicationDidFinishLaunching() override {
        SceneManager& m = SceneManager::instance();
        m.view()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        Scene* scene = Scene::create();
        auto* layer = createObject<BusyLayer>();
        layer->moving = moving;
        layer->build();
        scene->addChild(layer);
        m.runWithScene(scene);
        return true;
    }
};

// One booted static scene for the frame benchmarks, plus its quads as raw SDL batches.
struct RenderWorld {
    // One draw command of the engine in SDL's terms. The texture is borrowed from the engine and
    // is not destroyed here.
    struct Batch {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    std::string assets;
    BusyApp app;
    Harness harness;
    Renderer* renderer = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::vector<Batch> batches;
    std::size_t quads = 0;
    void (*glFinish)() = nullptr;

    RenderWorld() {
        assets = makeAssets();
        HarnessOptions o;
        o.assetRoot = assets;
        if (!harness.boot(app, o))
            std::abort();
        // The scene is not advanced again after this, so the batches copied below go on matching
        // what the engine draws.
        harness.advance(2.5); // fountains full
        renderer = harness.runtime().renderer();
        sdl = SDL_GetRenderer(harness.runtime().window());
        glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        engineFrame(); // uploads the pictures
        // Has to come after the first engine frame, because it copies the backend handles of the
        // textures uploaded there.
        buildBatches();
        if (const char* shot = std::getenv("SNUGGLE_BENCH_SHOT"))
            harness.shot(shot);
    }
    ~RenderWorld() {
        harness.shutdown();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }

    // SDL holds draw calls back in a queue. The flush passes them to GL, and glFinish blocks until
    // the GPU has carried them out; without both, a timer could stop with work still pending. If
    // glFinish was not found, only the flush happens.
    void waitForGpu() {
        SDL_RenderFlush(sdl);
        if (glFinish)
            glFinish();
    }
    void engineFrame() {
        renderer->render(*SceneManager::instance().runningScene(), {960, 640},
                         ResolutionPolicy::ExactFit);
        waitForGpu();
    }
    void rawFrame() {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Batch& b : batches)
            SDL_RenderGeometry(sdl, b.texture, b.vertices.data(), int(b.vertices.size()),
                               b.indices.data(), int(b.indices.size()));
        waitForGpu();
    }
    // Walks and sorts the scene as the engine does, then turns each draw command into one batch in
    // the same order. That work is done once, which leaves only the SDL calls in rawFrame().
    void buildBatches() {
        RenderQueue queue;
        SceneManager::instance().runningScene()->visit(queue, AffineTransform::identity(), 1.0f);
        queue.sortByGlobalZ();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        // Design units to output pixels, each axis on its own as ExactFit stretches them. The
        // engine's y grows upwards and SDL's downwards, hence the h - y below: in a 640-pixel-high
        // output, y = 150 becomes 490.
        const float sx = w / 960.0f, sy = h / 640.0f;
        for (const DrawCommand& c : queue.commands()) {
            Batch b;
            b.texture = c.texture ? static_cast<SDL_Texture*>(c.texture->backendHandle()) : nullptr;
            // Each index is resolved to a vertex of its own, so the batch's indices simply count
            // 0, 1, 2 and no longer refer to the queue, which is gone when this method returns.
            for (std::uint32_t i = 0; i < c.indexCount; ++i) {
                const Vertex& v = queue.vertices()[queue.indices()[c.firstIndex + i]];
                b.vertices.push_back({{v.position.x * sx, h - v.position.y * sy},
                                      {v.color.r, v.color.g, v.color.b, v.color.a},
                                      {v.u, v.v}});
                b.indices.push_back(int(i));
            }
            // A quad is two triangles, so six indices.
            quads += c.indexCount / 6;
            batches.push_back(std::move(b));
        }
    }
};

// Built at the first call, so a run filtered down to minute/fast never boots it. It lives on the
// heap so that printSummary() can choose when it is shut down.
RenderWorld& world() {
    static RenderWorld* w = new RenderWorld();
    return *w;
}

template <class F> void timed(benchmark::State& state, const char* name, F&& body) {
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        samples()[name].push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
}

void minuteFast(benchmark::State& state) {
    const std::string assets = makeAssets();
    // Every iteration boots a fresh application on the same pictures. Booting and the harness
    // shutdown are kept out of the library's time by the pauses, and out of the sample by its own
    // clock.
    for (auto _ : state) {
        state.PauseTiming();
        BusyApp app;
        app.moving = true;
        Harness harness;
        HarnessOptions o;
        o.assetRoot = assets;
        if (!harness.boot(app, o))
            std::abort();
        state.ResumeTiming();
        const auto start = Clock::now();
        harness.advance(60.0);
        samples()["minute/fast"].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        harness.shutdown();
        state.ResumeTiming();
    }
    std::error_code ec;
    fs::remove_all(assets, ec);
}
// Benchmarks run in the order of registration by default, so these harnesses are shut down before
// world() boots its own; both work on the one SceneManager.
BENCHMARK(minuteFast)->Name("minute/fast")->Iterations(3)->Unit(benchmark::kMillisecond);

// Alternating the two in one benchmark keeps them under the same machine load.
void framePair(benchmark::State& state) {
    RenderWorld& w = world();
    for (auto _ : state) {
        auto start = Clock::now();
        w.engineFrame();
        samples()["frame/engine"].push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // The clock is read anew, so storing the engine's sample is not charged to the raw frame.
        start = Clock::now();
        w.rawFrame();
        samples()["frame/raw"].push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
}
BENCHMARK(framePair)->Name("frame/engine+raw")->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void engineCpu(benchmark::State& state) {
    // Called for its effect: it boots the scene that runningScene() returns below.
    RenderWorld& w = world();
    RenderQueue queue;
    timed(state, "frame/engine visit+sort (CPU only)", [&] {
        queue.clear();
        SceneManager::instance().runningScene()->visit(queue, AffineTransform::identity(), 1.0f);
        queue.sortByGlobalZ();
        benchmark::DoNotOptimize(queue.commands().data());
    });
    (void)w;
}
BENCHMARK(engineCpu)->Name("frame/engine visit+sort")->Unit(benchmark::kMicrosecond);

void printSummary() {
    std::printf("\nmedians:\n");
    for (const auto& [name, v] : samples())
        std::printf("  %-40s %10.1f %s (%zu samples)\n", name.c_str(), median(v),
                    name == "minute/fast" ? "ms wall" : "us", v.size());
    // count() is used because operator[] would add an empty entry for a benchmark the filter left
    // out. With both present, framePair has run, so world() returns the existing world and does
    // not build one.
    if (samples().count("frame/engine") && samples().count("frame/raw")) {
        RenderWorld& w = world();
        const double ratio = median(samples()["frame/engine"]) / median(samples()["frame/raw"]);
        std::printf("  renderer %s, %zu quads in %zu batches\n", w.renderer->driverName().c_str(),
                    w.quads, w.batches.size());
        std::printf("  engine / raw SDL = %.3f (goal <= 1.3)\n", ratio);
    }
    // The samples are in milliseconds: a median of 850 prints as 0.850 s.
    if (samples().count("minute/fast"))
        std::printf("  simulated minute = %.3f s wall (goal < 1 s)\n",
                    median(samples()["minute/fast"]) / 1000);
    // The check matters because world() would otherwise boot a whole world just to delete it.
    // Deleting it shuts the harness down and removes the scratch pictures.
    if (samples().count("frame/engine"))
        delete &world();
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::setEcho(false);
    return bench::runThenSummarise(argc, argv, printSummary);
}
