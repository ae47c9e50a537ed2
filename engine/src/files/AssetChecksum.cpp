/*
 * Hashes a span of bytes into one 64-bit number. Input of 32 bytes or more goes through four lanes
 * first, which leave the read pointer behind the last whole stripe; the rest, at most 31 bytes, is
 * folded in afterwards, and a final mix spreads the bits. Nothing is kept between calls. A changed
 * constant, rotation or step order gives other sums, so manifests already written would no longer
 * match.
 */
#include "files/AssetChecksum.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;
constexpr std::size_t kStripe = 32; // four lanes of one 8-byte word each

// Words are read little-endian whatever the machine, so a manifest made on one checks on another.
std::uint64_t word64(const std::uint8_t* p) {
    std::uint64_t w;
    // Copied rather than cast, because p may sit at any address and a direct 8-byte load could be
    // misaligned.
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

std::uint32_t word32(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap32(w);
    return w;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t input) {
    lane += input * kPrime2;
    return std::rotl(lane, 31) * kPrime1;
}

std::uint64_t mergeLane(std::uint64_t hash, std::uint64_t lane) {
    hash ^= round(0, lane);
    return hash * kPrime1 + kPrime4;
}

// Moves the caller's p past the stripes it used: 70 bytes take two rounds and leave 6.
std::uint64_t lanes(const std::uint8_t*& p, const std::uint8_t* end) {
    std::uint64_t v1 = kPrime1 + kPrime2, v2 = kPrime2, v3 = 0, v4 = 0 - kPrime1;
    for (; end - p >= std::ptrdiff_t(kStripe); p += kStripe) {
        v1 = round(v1, word64(p));
        v2 = round(v2, word64(p + 8));
        v3 = round(v3, word64(p + 16));
        v4 = round(v4, word64(p + 24));
    }
    std::uint64_t hash =
        std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    for (std::uint64_t v : {v1, v2, v3, v4})
        hash = mergeLane(hash, v);
    return hash;
}

// With 15 bytes left this takes one 8-byte word, one 4-byte word and three single bytes.
std::uint64_t tail(std::uint64_t hash, const std::uint8_t* p, const std::uint8_t* end) {
    for (; end - p >= 8; p += 8)
        hash = std::rotl(hash ^ round(0, word64(p)), 27) * kPrime1 + kPrime4;
    if (end - p >= 4) {
        hash = std::rotl(hash ^ (word32(p) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
    }
    for (; p < end; ++p)
        hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
    return hash;
}

std::uint64_t avalanche(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ (hash >> 32);
}

} // namespace

std::uint64_t AssetChecksum::of(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* end = p + bytes.size();
    // Kept as its own statement: lanes moves p, and the next line must see the moved value.
    const std::uint64_t start = bytes.size() >= kStripe ? lanes(p, end) : kPrime5;
    return avalanche(tail(start + bytes.size(), p, end));
}

} // namespace engine
