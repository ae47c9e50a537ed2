// The start-up check of the installed assets: the whole check of bin/assets against its
// manifest (warm file cache, as on every start after the first), and the checksum alone
// beside byte-wise FNV-1a, the simplest 64-bit alternative, on the same bytes.
//   bench_manifest [--benchmark_filter=...]   (SNUGGLE_BENCH_ASSETS picks another asset root)
#include "engine/files/AssetManifest.h"
#include "engine/files/FileSystem.h"
#include "files/AssetChecksum.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::AssetChecksum;
using engine::AssetManifest;

// Measures the installation check on a real asset root and, apart from it, the checksum on a
// buffer in memory. The first benchmark reads the manifest once beforehand, to learn how many
// bytes it lists and to stop early if there is nothing to check. The other two hash identical
// generated bytes, so their throughput figures compare directly. All three report bytes processed
// beside the time.
constexpr std::size_t kChecksumBytes = 1u << 20;
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// A variable that is set but empty counts as unset and gives the default root.
std::string assetRoot() {
    const char* asked = std::getenv("SNUGGLE_BENCH_ASSETS");
    return asked && *asked ? asked : engine::FileSystem::defaultAssetRoot();
}

// Adds up the sizes the manifest lists, not those of the files on disk. A manifest that does not
// parse gives 0, as does one whose entries add up to nothing, and the caller takes 0 as the sign
// to skip.
std::uint64_t manifestBytes(const std::string& root) {
    std::ifstream in(std::filesystem::path(root) / AssetManifest::kFileName);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    AssetManifest manifest;
    std::string error;
    std::uint64_t total = 0;
    if (AssetManifest::parse(text, manifest, error))
        for (const AssetManifest::Entry& entry : manifest.entries())
            total += entry.size;
    return total;
}

void checkInstallation(benchmark::State& state) {
    const std::string root = assetRoot();
    const std::uint64_t bytes = manifestBytes(root);
    if (bytes == 0) {
        state.SkipWithError("no readable manifest in the asset root");
        return;
    }
    for (auto _ : state) {
        const AssetManifest::Check check = AssetManifest::checkInstallation(root);
        if (!check.ok())
            state.SkipWithError(check.message().c_str());
        benchmark::DoNotOptimize(check);
    }
    // The total was read before the timed loop, so working out the throughput adds nothing to the
    // measured time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(checkInstallation)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> someBytes() {
    std::vector<std::uint8_t> bytes(kChecksumBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return bytes;
}

void checksum(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = someBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(AssetChecksum::of(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(checksum)->Unit(benchmark::kMicrosecond);

void fnv1aBytewise(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = someBytes();
    for (auto _ : state) {
        std::uint64_t hash = kFnvOffset;
        // FNV-1a order: xor the byte in first, then multiply. Each step needs the hash of the one
        // before, so the bytes are taken strictly one after another.
        for (std::uint8_t b : bytes)
            hash = (hash ^ b) * kFnvPrime;
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(fnv1aBytewise)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
