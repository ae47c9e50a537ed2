// Every scene change of the whole playthrough (tools/scripts/play-all.txt), timed
// on the real game: the frame that builds the new scene (its createScene and
// onEnter: node trees, pictures decoded, overlays) and the frames of its fade,
// each drawn as on a device (render, present, glFinish), of which the slowest is
// the one that first shows the new scene and uploads its pictures. A change costs
// its build frame plus that slowest frame. After each fade the textures still
// alive are counted, so a scene's pictures that outlive it show.
//   bench_scenes [RUNS] [SCRIPT]     (default 5 runs of play-all.txt, its shots left out)
// SDL_VIDEODRIVER=offscreen; the median over the runs is given per change.
#include "BenchSamples.h"
#include "app/GameApplication.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 5;
// A fade is 0.5 s: 15 frames; one more for the frame that drops the old scene.
constexpr int kFadeFrames = 16;
constexpr double kGoalMs = 30.0;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

struct Change {
    std::string scene;
    double buildMs = 0;
    double firstFrameMs = 0;
    std::size_t texturesAfter = 0; // alive once the fade is over
    double textureMiBAfter = 0;
    std::size_t cachedAfter = 0;
};

double millis(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string readWithoutShots(const std::string& path) {
    std::ifstream in(path);
    std::string line, text;
    while (std::getline(in, line))
        if (line.find(" shot ") == std::string::npos)
            text += line + "\n";
    return text;
}

// The class of a "scene" trace record, or "" for any other line.
std::string sceneOf(const std::string& record) {
    if (record.find("\"kind\":\"scene\"") == std::string::npos)
        return {};
    const std::string key = "\"class\":\"";
    const std::size_t from = record.find(key) + key.size();
    return record.substr(from, record.find('"', from) - from);
}

class Drawer {
public:
    explicit Drawer(engine::Runtime& runtime) : runtime_(runtime) {
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    }
    // What a paced frame draws, finished on the GPU.
    void draw() {
        engine::Scene* scene = engine::SceneManager::instance().runningScene();
        engine::Renderer* renderer = runtime_.renderer();
        if (!scene || !renderer)
            return;
        renderer->render(*scene, {960, 640});
        renderer->present();
        if (glFinish_)
            glFinish_();
    }

private:
    engine::Runtime& runtime_;
    void (*glFinish_)() = nullptr;
};

std::vector<Change> playOnce(const std::string& script, const fs::path& dataDir) {
    engine::RuntimeOptions options;
    options.headless = true;
    options.fast = true; // the bench draws the frames it times itself
    options.offline = true;
    options.dataDir = dataDir.string();
    engine::Runtime runtime(options);
    std::string error;
    if (!runtime.loadScript(script, error)) {
        std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
        std::exit(2);
    }
    engine::Trace& trace = engine::Trace::instance();
    trace.setCapture(true);
    trace.clearCaptured();
    snugglevale::GameApplication app;
    const Clock::time_point booting = Clock::now();
    if (!runtime.boot(app)) {
        std::fprintf(stderr, "bench_scenes: %s\n", runtime.errorMessage().c_str());
        std::exit(1);
    }
    Drawer drawer(runtime);
    // The first scene is built by the launch hook: its "build" is the whole boot.
    std::vector<Change> changes{{"Splash (boot)", millis(booting, Clock::now())}};
    int fadeLeft = kFadeFrames;
    std::size_t seen = trace.captured().size();
    for (;;) {
        const Clock::time_point start = Clock::now();
        const bool more = runtime.step();
        const Clock::time_point stepped = Clock::now();
        const std::vector<std::string>& records = trace.captured();
        bool building = false;
        for (; seen < records.size(); ++seen)
            if (std::string scene = sceneOf(records[seen]); !scene.empty()) {
                changes.push_back({scene, millis(start, stepped)});
                fadeLeft = kFadeFrames;
                building = true;
            }
        if (fadeLeft > 0) {
            drawer.draw();
            const double frameMs = millis(start, Clock::now());
            Change& change = changes.back();
            if (building)
                change.buildMs = frameMs;
            else
                change.firstFrameMs = std::max(change.firstFrameMs, frameMs);
            if (--fadeLeft == 0) {
                change.texturesAfter = engine::Texture::liveCount();
                change.textureMiBAfter = engine::Texture::liveBytes() / kBytesPerMiB;
                change.cachedAfter = engine::TextureCache::instance().size();
            }
        }
        if (!more)
            break;
    }
    runtime.shutdown();
    trace.setCapture(false);
    trace.clearCaptured();
    return changes;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const std::string scriptPath = argc > 2 ? argv[2] : SNUGGLE_PLAY_ALL_SCRIPT;
    const std::string script = readWithoutShots(scriptPath);
    const fs::path base = fs::temp_directory_path() / "snuggle-bench-scenes";
    std::vector<std::vector<Change>> all;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(base);
        all.push_back(playOnce(script, base / "data")); // a first launch every time
    }
    fs::remove_all(base);

    std::printf("%-34s %9s %12s %9s %9s %10s %7s\n", "scene change (median of runs)", "build ms",
                "1st frame ms", "total ms", "textures", "tex MiB", "cached");
    double slowest = 0;
    std::string slowestName;
    for (std::size_t i = 0; i < all.front().size(); ++i) {
        std::vector<double> build, first, total;
        for (const std::vector<Change>& changes : all) {
            if (i >= changes.size())
                continue;
            build.push_back(changes[i].buildMs);
            first.push_back(changes[i].firstFrameMs);
            total.push_back(changes[i].buildMs + changes[i].firstFrameMs);
        }
        const Change& c = all.front()[i];
        const double t = median(total);
        if (t > slowest) {
            slowest = t;
            slowestName = std::to_string(i) + " " + c.scene;
        }
        std::printf("%2zu %-31s %9.2f %12.2f %9.2f %9zu %10.1f %7zu\n", i, c.scene.c_str(),
                    median(build), median(first), t, c.texturesAfter, c.textureMiBAfter,
                    c.cachedAfter);
    }
    std::printf("slowest: %s, %.2f ms (goal %.0f ms)\n", slowestName.c_str(), slowest, kGoalMs);
    return 0;
}
