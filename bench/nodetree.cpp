// Loading and instancing a node tree the size of the game's largest scenes:
// 100 nodes (sprites, labels, groups) and a 1,200-frame timeline that moves
// and fades every node (tests/data/nodetree/Bench100.json). Goal: under 5 ms
// for load + build + timeline + first pose.

#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/director/SceneManager.h"
#include "engine/files/FileSystem.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Node.h"
#include "nodetree/DocumentWriter.h"
#include "nodetree/NodeTreeCompiler.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace engine;

namespace {

fs::path fixtureDir() {
    if (const char* root = std::getenv("SNUGGLE_SOURCE_DIR"))
        return fs::path(root) / "tests/data/nodetree";
    return fs::path(__FILE__).parent_path().parent_path() / "tests/data/nodetree";
}

// Compiles the fixture into a scratch asset root, as the asset build would.
struct CompiledFixture {
    fs::path dir = fs::temp_directory_path() / "snuggle-bench-nodetree";

    CompiledFixture() {
        Log::setEcho(false);
        fs::create_directories(dir);
        nodetree::NodeTreeCompiler compiler(fixtureDir());
        const auto bytes = nodetree::encodeDocument(compiler.compile("Bench100.json"));
        std::ofstream(dir / "Bench100.csb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        fs::copy_file(fixtureDir() / "bench.png", dir / "bench.png",
                      fs::copy_options::overwrite_existing);
        FileSystem::instance().setAssetRoot(dir.string());
    }
    ~CompiledFixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const CompiledFixture& fixture() {
    static const CompiledFixture compiled;
    return compiled;
}

void dispose(Node* root) {
    root->cleanup(); // drops the timeline from the action manager
    ReleasePool::instance().drain();
}

// Cold: the file is read and decoded as if for the first time.
void BM_LoadAndInstanceWithTimeline(benchmark::State& state) {
    fixture();
    std::size_t bytes = fs::file_size(fixture().dir / "Bench100.csb");
    for (auto _ : state) {
        NodeTreeLoader::purgeCache();
        Node* root = NodeTreeLoader::load("Bench100.csb");
        Timeline* timeline = NodeTreeLoader::loadTimeline("Bench100.csb");
        root->runAction(timeline);
        timeline->gotoFrameAndPause(600);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        dispose(root);
        state.ResumeTiming();
    }
    state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_LoadAndInstanceWithTimeline)->Unit(benchmark::kMillisecond);

// Warm: the same file again (a scene entered a second time, or the exit menu of each scene).
void BM_InstanceAgainWithTimeline(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        Node* root = NodeTreeLoader::load("Bench100.csb");
        Timeline* timeline = NodeTreeLoader::loadTimeline("Bench100.csb");
        root->runAction(timeline);
        timeline->gotoFrameAndPause(600);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        dispose(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstanceAgainWithTimeline)->Unit(benchmark::kMillisecond);

void BM_LoadTreeOnly(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        NodeTreeLoader::purgeCache();
        Node* root = NodeTreeLoader::load("Bench100.csb");
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        dispose(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTreeOnly)->Unit(benchmark::kMillisecond);

// One game frame of the running timeline: 189 tracks posed.
void BM_TimelineFrame(benchmark::State& state) {
    fixture();
    Node* root = NodeTreeLoader::load("Bench100.csb");
    root->retain();
    Timeline* timeline = NodeTreeLoader::loadTimeline("Bench100.csb");
    root->runAction(timeline);
    timeline->play("all", true);
    for (auto _ : state) {
        FrameClock::instance().advance(1.0 / 30.0);
        timeline->step(1.0 / 30.0);
    }
    dispose(root);
    root->release();
}
BENCHMARK(BM_TimelineFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
