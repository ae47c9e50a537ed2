// Stored settings: reads from memory and committed writes, with the write at
// synchronous=FULL measured in the same run for comparison.
//   bench_settings [--benchmark_filter=...]   (SNUGGLE_BENCH_DIR picks the disk; default: temp)
// The summary at the end gives the median per operation: per single write, and
// per batch of reads for the reads (one read is too short to time alone).
#include "BenchMain.h"
#include "BenchSamples.h"
#include "engine/settings/StoredSettings.h"
#include "settings/SettingsDatabase.h"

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
using engine::SettingsDatabase;
using engine::StoredSettings;

// The names are both the keys of samples() and the labels in the summary. printSummary goes by the
// prefix: a name that starts with "read" is printed in nanoseconds, any other in microseconds, so
// a renamed read must keep it.
constexpr const char* kReadBool = "read getBool";
constexpr const char* kReadInt = "read getInt";
constexpr const char* kReadString = "read getString";
constexpr const char* kWriteStore = "write setInt (WAL, synchronous=NORMAL)";
constexpr const char* kWriteNormal = "write row (WAL, synchronous=NORMAL)";
constexpr const char* kWriteFull = "write row (WAL, synchronous=FULL)";
constexpr int kKeys = 60; // about as many keys as the game uses
constexpr int kReadBatch = 256;

double nanosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

std::string settingsFile(const bench::BenchDirectory& dir) {
    return (dir.path() / "settings.sqlite").string();
}

std::string keyName(int i) {
    return "moregameName" + std::to_string(i);
}

// Leaves 60 entries of each kind, 180 in all, under the names the benchmarks build again for
// themselves; the naming here and there has to stay the same.
void fill(StoredSettings& store) {
    for (int i = 0; i < kKeys; ++i) {
        store.setBool("flag" + std::to_string(i), i % 2 == 0);
        store.setInt("count" + std::to_string(i), i);
        store.setString(keyName(i), "moregameName" + std::to_string(i) + ".jpg");
    }
}

template <class Read> void readBenchmark(benchmark::State& state, const char* name, Read read) {
    // Declared before the store, so destroyed after it: the directory object outlives the open
    // database.
    const bench::BenchDirectory dir("settings");
    StoredSettings store(settingsFile(dir));
    fill(store);
    std::vector<double>& out = samples()[name];
    // Google Benchmark may call the function several times with growing iteration counts; clearing
    // drops the samples of the earlier calls, and only the last one counts.
    out.clear();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kReadBatch; ++i)
            benchmark::DoNotOptimize(read(store, i % kKeys));
        // A sample is the mean of one batch, not a single read: 5120 ns for 256 reads is stored as
        // 20 ns. The percentiles are therefore over batches, and one slow read is spread over its
        // batch.
        out.push_back(nanosSince(start) / kReadBatch);
    }
    // One iteration is a whole batch, so the iterations are multiplied to give reads.
    state.SetItemsProcessed(state.iterations() * kReadBatch);
    state.counters["median_ns"] = percentile(out, 0.5);
}

void BM_ReadBool(benchmark::State& state) {
    // Built before the timing starts, so that no sample includes making a key. The index runs from
    // 0 to 59 and is taken modulo 4; fill sets all four flags.
    const std::string keys[] = {"flag0", "flag1", "flag2", "flag3"};
    readBenchmark(state, kReadBool,
                  [&](StoredSettings& s, int i) { return s.getBool(keys[i % 4], true); });
}

void BM_ReadInt(benchmark::State& state) {
    const std::string keys[] = {"count0", "count1", "count2", "count3"};
    readBenchmark(state, kReadInt,
                  [&](StoredSettings& s, int i) { return s.getInt(keys[i % 4], -1); });
}

void BM_ReadString(benchmark::State& state) {
    const std::string keys[] = {keyName(0), keyName(1), keyName(2), keyName(3)};
    readBenchmark(state, kReadString,
                  [&](StoredSettings& s, int i) { return s.getString(keys[i % 4], "NULL"); });
}

// The game's path: memory, one committed row, the (disabled) trace record.
void BM_WriteStore(benchmark::State& state) {
    const bench::BenchDirectory dir("settings");
    StoredSettings store(settingsFile(dir));
    fill(store);
    // The names are made ahead, which leaves only the setInt call between the two clock readings.
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("count" + std::to_string(i));
    std::vector<double>& out = samples()[kWriteStore];
    out.clear();
    int i = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // The value goes on rising while the keys repeat after 60 writes, so count0 is given 0,
        // then 60, then 120.
        store.setInt(keys[static_cast<std::size_t>(i % kKeys)], i);
        out.push_back(nanosSince(start));
        ++i;
    }
    state.counters["median_us"] = percentile(out, 0.5) / 1000.0;
    // Marks the result as an error when the store is not persistent, as the figure is meant to
    // include a committed row.
    if (!store.isPersistent())
        state.SkipWithError("store did not open");
}

// The same row write at both sync levels, so their ratio shows only the sync.
void writeRows(benchmark::State& state, const char* name, SettingsDatabase::Sync sync) {
    const bench::BenchDirectory dir("settings");
    SettingsDatabase::Opened opened = SettingsDatabase::open(settingsFile(dir), sync);
    // Returns before samples() gets an entry for this name, so the summary has no row for it and
    // leaves out the ratio.
    if (!opened.db) {
        state.SkipWithError("database did not open");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("count" + std::to_string(i));
    std::vector<double>& out = samples()[name];
    out.clear();
    int i = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const StoredSettings::Value value = std::int32_t{i};
        benchmark::DoNotOptimize(
            opened.db->write(keys[static_cast<std::size_t>(i % kKeys)], value));
        out.push_back(nanosSince(start));
        ++i;
    }
    state.counters["median_us"] = percentile(out, 0.5) / 1000.0;
}

void BM_WriteNormal(benchmark::State& state) {
    writeRows(state, kWriteNormal, SettingsDatabase::Sync::Normal);
}

void BM_WriteFull(benchmark::State& state) {
    writeRows(state, kWriteFull, SettingsDatabase::Sync::Full);
}

// The library chooses the iterations of the reads. Its own time column is per batch of 256, while
// median_ns is per read.
BENCHMARK(BM_ReadBool);
BENCHMARK(BM_ReadInt);
BENCHMARK(BM_ReadString);
// Fixed counts, so that each run passes the WAL's automatic checkpoints (every
// 1000 pages) a few times.
BENCHMARK(BM_WriteStore)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteNormal)->Iterations(5000)->Unit(benchmark::kMicrosecond);
// At FULL SQLite syncs the WAL at every commit, so each write waits for the disk; a tenth of the
// iterations limits that wait.
BENCHMARK(BM_WriteFull)->Iterations(500)->Unit(benchmark::kMicrosecond);

void printSummary() {
    std::printf("\n%-44s %10s %12s %12s\n", "settings (per operation)", "samples", "median",
                "90th pct");
    for (const auto& [name, values] : samples()) {
        const bool read = name.rfind("read", 0) == 0;
        // All samples are kept in nanoseconds. Writes are divided by 1000 here, so 42000 ns is
        // printed as 42.00 us.
        const double scale = read ? 1.0 : 1000.0;
        const char* unit = read ? "ns" : "us";
        std::printf("%-44s %10zu %9.2f %s %9.2f %s\n", name.c_str(), values.size(),
                    percentile(values, 0.5) / scale, unit, percentile(values, 0.9) / scale, unit);
    }
    const auto& all = samples();
    const auto normal = all.find(kWriteNormal);
    const auto full = all.find(kWriteFull);
    // With a benchmark filter, one of the two may not have run, and then there is nothing to
    // divide.
    if (normal != all.end() && full != all.end() && !normal->second.empty() &&
        !full->second.empty()) {
        // Both medians are in nanoseconds, so the unit cancels: 900000 against 30000 prints 30.0x.
        std::printf("write median, synchronous=FULL / synchronous=NORMAL: %.1fx\n",
                    percentile(full->second, 0.5) / percentile(normal->second, 0.5));
    }
    std::printf("goals: read < 1000 ns, write < 50 us (medians)\n");
}

} // namespace

int main(int argc, char** argv) {
    return bench::runThenSummarise(argc, argv, printSummary);
}
