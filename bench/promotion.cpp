// The promotion feeds at the worst the HTTP client's reply cap lets through (1 MiB):
// how long the main thread spends reading one, and handling one more-apps reply
// in full (the stored settings on a real file, the picture downloads queued).
//   bench_promotion [--benchmark_filter=...]   (SNUGGLE_BENCH_DIR picks the disk; default: temp)
// The summary at the end gives the median and the worst sample per feed shape.
#include "promotion/Promotion.h"

#include "BenchMain.h"
#include "BenchSamples.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/settings/StoredSettings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::percentile;
using bench::samples;

using Clock = std::chrono::steady_clock;
using snugglevale::Promotion;

constexpr std::size_t kReplyCap = engine::HttpClient::kDefaultMaxBodyBytes;
constexpr double kGoalMs = 5.0;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `unit` repeated until the next copy would pass the cap.
std::string fillToCap(const std::string& head, const std::string& unit) {
    std::string text = head;
    while (text.size() + unit.size() <= kReplyCap)
        text += unit;
    return text;
}

std::string moreAppsGame(std::size_t k) {
    const std::string n = std::to_string(k);
    return "<name>G" + n + "</name><image>http://127.0.0.1:8766/pictures/sunny-day.jpg</image>" +
           "<link>http://127.0.0.1:8766/sample-game.html#" + n + "</link>\n";
}

// A well-formed more-apps feed of as many games as fit under the cap (about 7,800).
std::string manyGames() {
    std::string text = "<games>\n";
    for (std::size_t k = 0;; ++k) {
        const std::string game = moreAppsGame(k);
        if (text.size() + game.size() > kReplyCap)
            return text;
        text += game;
    }
}

struct FeedShape {
    const char* name;
    std::string (*make)();
};

// The shapes a broken or hostile server can send, each filling the cap.
const FeedShape kShapes[] = {
    {"well-formed games", manyGames},
    {"tiny entries", [] { return fillToCap("", "<name></name><image></image><link></link>"); }},
    {"no closing tags", [] { return fillToCap("", "<name>x<image>y<link>z"); }},
    {"only '<'", [] { return std::string(kReplyCap, '<'); }},
    {"near misses", [] { return fillToCap("", "<nam<imag<lin</nam</imag</lin"); }},
    {"values without ends", [] { return fillToCap("", "<name>x</nam<image>y</imag<link>z</lin"); }},
    {"one endless value", [] { return "<name>" + std::string(kReplyCap - 6, 'x'); }},
};

const std::string& feed(std::size_t shape) {
    static std::map<std::size_t, std::string> made;
    auto it = made.find(shape);
    if (it == made.end())
        it = made.emplace(shape, kShapes[shape].make()).first;
    return it->second;
}

// What the more-apps reply handler reads out of a feed: three fields, each on its own, each
// up to one value past the number of games kept (to tell that there were more).
void BM_ReadMoreAppsFeed(benchmark::State& state) {
    const auto shape = static_cast<std::size_t>(state.range(0));
    const std::string& text = feed(shape);
    std::vector<double>& out = samples()[std::string("read ") + kShapes[shape].name];
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const char* tag : {"name", "image", "link"})
            benchmark::DoNotOptimize(Promotion::getData(text, tag, Promotion::kMaxStoredGames + 1));
        out.push_back(millisSince(start));
    }
    state.SetLabel(kShapes[shape].name);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// One whole more-apps reply on the main thread: the feed text stored, read, its
// games stored, the picture downloads queued (offline: they never start).
void BM_HandleMoreAppsReply(benchmark::State& state) {
    const auto shape = static_cast<std::size_t>(state.range(0));
    const bench::BenchDirectory dir("promotion");
    const std::string writable = dir.path().string() + "/";
    engine::FileSystem::instance().setWritablePath(writable);
    engine::StoredSettings::instance().open(writable + engine::StoredSettings::kFileName);
    engine::HttpClient client;
    client.setOffline(true);
    Promotion promotion(client);
    engine::HttpResponse reply;
    reply.succeeded = true;
    reply.statusCode = 200;
    reply.body = feed(shape);
    std::vector<double>& out = samples()[std::string("reply ") + kShapes[shape].name];
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        promotion.onHttpRequestCompletedMoreApps(&client, reply);
        out.push_back(millisSince(start));
    }
    engine::StoredSettings::instance().close();
    state.SetLabel(kShapes[shape].name);
}

constexpr int kShapeCount = static_cast<int>(std::size(kShapes));
BENCHMARK(BM_ReadMoreAppsFeed)->DenseRange(0, kShapeCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleMoreAppsReply)
    ->DenseRange(0, kShapeCount - 1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void printSummary() {
    std::printf("\n%-36s %8s %10s %10s\n", "1 MiB feed (per reply)", "samples", "median", "worst");
    for (const auto& [name, values] : samples())
        std::printf("%-36s %8zu %7.3f ms %7.3f ms\n", name.c_str(), values.size(),
                    percentile(values, 0.5), percentile(values, 1.0));
    std::printf("goal: reading a feed at the cap <= %.0f ms on the main thread\n", kGoalMs);
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::setEcho(false);
    return bench::runThenSummarise(argc, argv, printSummary);
}
