#pragma once

#include <cstdint>
#include <span>

namespace engine {

// The checksum of a shipped asset in the manifest: XXH64 with seed 0, written here. It is
// checked over every asset at each start, so it has to be fast: four independent lanes
// over 8-byte words run at several GB/s, where byte-wise FNV-1a manages well under one,
// and every input bit reaches every output bit, which a damaged file needs to show.
class AssetChecksum {
public:
    static std::uint64_t of(std::span<const std::uint8_t> bytes);
};

} // namespace engine
