// Every frame of the whole playthrough (tools/scripts/play-all.txt) drawn as in real
// play, the clock run as fast as the frames come: each step renders and presents, then
// glFinish waits for the GPU. Per scene change, the frame that builds the new scene
// (createScene and onEnter: node trees, overlays, pictures asked for) and the frames of
// its fade, wall time and the main thread's CPU time; after each fade the textures still
// alive. Per scene, the frames in between (steady play): their times, and the renderer's
// fill (screens of blended pixels, draws, commands hidden under an opaque picture).
// Per run, the pictures left out of frames because the worker had not decoded them yet:
// the most frames in a row any one was left out of, and how many the main thread took.
//   bench_scenes [RUNS] [SCRIPT] [--shots DIR]
// (default 5 runs of play-all.txt, its shots left out; with --shots they are kept and
// written to DIR, to be compared with a fast run's.) SDL_VIDEODRIVER=offscreen; medians
// over the runs per change, steady figures from all. Run it under taskset to see a phone
// with few cores: with one, the loop decodes pictures itself instead of on the worker.
#include "BenchSamples.h"
#include "app/GameApplication.h"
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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::median;
using bench::percentile;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 5;
// A fade is 0.5 s: 15 frames; one more for the frame that drops the old scene.
constexpr int kFadeFrames = 16;
constexpr double kFrameGoalMs = 1000.0 / 60.0;
constexpr double kCpuGoalMs = 8.0;

struct Change {
    std::string scene;
    double buildMs = 0;
    double buildCpuMs = 0;
    double slowestMs = 0; // the slowest frame of the fade
    double slowestCpuMs = 0;
    std::size_t texturesAfter = 0; // alive once the fade is over
    std::size_t cachedAfter = 0;
};

// Frames of steady play in one scene.
struct Steady {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> blendedScreens;
    std::vector<double> draws;
    std::vector<double> hidden;
};

struct Run {
    std::vector<Change> changes;
    std::map<std::string, Steady> steady;
    std::size_t mostFramesLeftOut = 0; // in a row, by any one picture
    std::size_t framesLeavingOut = 0;
    std::size_t decodedByMainThread = 0;
};

double millis(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string readScript(const std::string& path, bool withShots) {
    std::ifstream in(path);
    std::string line, text;
    while (std::getline(in, line))
        if (withShots || line.find(" shot ") == std::string::npos)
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

Run playOnce(const std::string& script, const fs::path& dataDir, const std::string& shotsDir) {
    engine::RuntimeOptions options;
    options.shotsDir = shotsDir;
    options.headless = true;
    options.fast = false; // every frame drawn; the bench steps without pacing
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
    const double bootCpu = threadCpuMs();
    if (!runtime.boot(app)) {
        std::fprintf(stderr, "bench_scenes: %s\n", runtime.errorMessage().c_str());
        std::exit(1);
    }
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    Run run;
    // The first scene is built by the launch hook: its "build" is the whole boot.
    run.changes.push_back(
        {"Splash (boot)", millis(booting, Clock::now()), threadCpuMs() - bootCpu});
    int fadeLeft = kFadeFrames;
    std::size_t seen = trace.captured().size();
    for (;;) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadCpuMs();
        const bool more = runtime.step();
        if (glFinish)
            glFinish();
        const double frameMs = millis(start, Clock::now());
        const double cpuMs = threadCpuMs() - cpuStart;
        const std::vector<std::string>& records = trace.captured();
        bool building = false;
        for (; seen < records.size(); ++seen)
            if (std::string scene = sceneOf(records[seen]); !scene.empty()) {
                run.changes.push_back({scene, frameMs, cpuMs});
                fadeLeft = kFadeFrames;
                building = true;
            }
        Change& change = run.changes.back();
        if (fadeLeft > 0) {
            if (!building && frameMs > change.slowestMs) {
                change.slowestMs = frameMs;
                change.slowestCpuMs = cpuMs;
            }
            if (--fadeLeft == 0) {
                change.texturesAfter = engine::Texture::liveCount();
                change.cachedAfter = engine::TextureCache::instance().size();
            }
        } else if (engine::Renderer* renderer = runtime.renderer()) {
            const engine::RenderStats& stats = renderer->lastFrameStats();
            Steady& steady = run.steady[change.scene];
            steady.ms.push_back(frameMs);
            steady.cpuMs.push_back(cpuMs);
            steady.blendedScreens.push_back(stats.blendedScreens());
            steady.draws.push_back(double(stats.draws));
            steady.hidden.push_back(double(stats.hidden));
        }
        if (engine::Renderer* renderer = runtime.renderer()) {
            const engine::RenderStats& stats = renderer->lastFrameStats();
            run.mostFramesLeftOut = std::max(run.mostFramesLeftOut, stats.mostFramesLeftOut);
            run.framesLeavingOut += stats.notDecodedYet > 0;
            run.decodedByMainThread += stats.decodedByMainThread;
        }
        if (!more)
            break;
    }
    runtime.shutdown();
    trace.setCapture(false);
    trace.clearCaptured();
    return run;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

void printChanges(const std::vector<Run>& runs) {
    std::printf("%-24s %8s %8s %10s %10s %9s %7s\n", "change (median of runs)", "build ms",
                "build cpu", "slowest ms", "its cpu ms", "textures", "cached");
    double worstMs = 0, worstCpu = 0;
    for (std::size_t i = 0; i < runs.front().changes.size(); ++i) {
        std::vector<double> build, buildCpu, slowest, slowestCpu;
        for (const Run& run : runs) {
            if (i >= run.changes.size())
                continue;
            const Change& c = run.changes[i];
            build.push_back(c.buildMs);
            buildCpu.push_back(c.buildCpuMs);
            slowest.push_back(c.slowestMs);
            slowestCpu.push_back(c.slowestCpuMs);
        }
        const Change& c = runs.front().changes[i];
        std::printf("%2zu %-21s %8.2f %8.2f %10.2f %10.2f %9zu %7zu\n", i, c.scene.c_str(),
                    median(build), median(buildCpu), median(slowest), median(slowestCpu),
                    c.texturesAfter, c.cachedAfter);
        if (i == 0)
            continue; // the boot is the start, measured on its own
        worstMs = std::max({worstMs, median(build), median(slowest)});
        worstCpu = std::max({worstCpu, median(buildCpu), median(slowestCpu)});
    }
    std::printf("slowest frame of a scene change %.2f ms (goal %.1f), main-thread CPU %.2f ms "
                "(goal %.0f)\n",
                worstMs, kFrameGoalMs, worstCpu, kCpuGoalMs);
}

void printSteady(const std::vector<Run>& runs) {
    std::map<std::string, Steady> all;
    for (const Run& run : runs)
        for (const auto& [scene, steady] : run.steady) {
            Steady& into = all[scene];
            into.ms.insert(into.ms.end(), steady.ms.begin(), steady.ms.end());
            into.cpuMs.insert(into.cpuMs.end(), steady.cpuMs.begin(), steady.cpuMs.end());
            into.blendedScreens.insert(into.blendedScreens.end(), steady.blendedScreens.begin(),
                                       steady.blendedScreens.end());
            into.draws.insert(into.draws.end(), steady.draws.begin(), steady.draws.end());
            into.hidden.insert(into.hidden.end(), steady.hidden.begin(), steady.hidden.end());
        }
    std::printf("\n%-22s %7s %7s %7s %7s %7s %15s %7s %7s\n", "steady frames (all runs)", "frames",
                "p50 ms", "p95 ms", "p99 ms", "max ms", "blended mean/max", "draws", "hidden");
    for (const auto& [scene, s] : all)
        std::printf("%-22s %7zu %7.2f %7.2f %7.2f %7.2f %7.2f / %5.2f %7.1f %7.1f\n", scene.c_str(),
                    s.ms.size(), percentile(s.ms, 0.5), percentile(s.ms, 0.95),
                    percentile(s.ms, 0.99), percentile(s.ms, 1.0), mean(s.blendedScreens),
                    percentile(s.blendedScreens, 1.0), mean(s.draws), mean(s.hidden));
    // The main thread's share: what a phone's CPU does, the GPU's work (here llvmpipe's,
    // on the other cores or between the frames' slices of this one) left out.
    std::printf("\n%-22s %10s %10s %10s\n", "steady main-thread CPU", "p50 ms", "p95 ms", "max ms");
    for (const auto& [scene, s] : all)
        std::printf("%-22s %10.2f %10.2f %10.2f\n", scene.c_str(), percentile(s.cpuMs, 0.5),
                    percentile(s.cpuMs, 0.95), percentile(s.cpuMs, 1.0));
}

void printLeftOut(const std::vector<Run>& runs) {
    std::size_t most = 0, frames = 0, byMain = 0;
    for (const Run& run : runs) {
        most = std::max(most, run.mostFramesLeftOut);
        frames += run.framesLeavingOut;
        byMain += run.decodedByMainThread;
    }
    std::printf("\npictures not decoded in time: %zu frames left one out (all runs), the most "
                "frames in a row one was left out of %zu (goal 2), taken by the main thread %zu\n",
                frames, most, byMain);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string shotsDir;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--shots" && i + 1 < argc)
            shotsDir = argv[++i];
        else
            args.push_back(argv[i]);
    }
    const int runs = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : kDefaultRuns;
    const std::string scriptPath = args.size() > 1 ? args[1] : SNUGGLE_PLAY_ALL_SCRIPT;
    const std::string script = readScript(scriptPath, !shotsDir.empty());
    const fs::path base = fs::temp_directory_path() / "snuggle-bench-scenes";
    std::vector<Run> all;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(base);
        all.push_back(playOnce(script, base / "data", shotsDir)); // a first launch every time
    }
    fs::remove_all(base);
    std::printf("cores available %d, pictures decoded %s\n", engine::Runtime::availableCores(),
                engine::Runtime::availableCores() > 1 ? "on the worker" : "by the loop");
    printChanges(all);
    printSteady(all);
    printLeftOut(all);
    return 0;
}
