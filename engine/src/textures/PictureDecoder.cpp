#include "textures/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace engine {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The first chunk of every PNG: length 13, "IHDR", width, height (big-endian).
constexpr std::size_t kPngIhdrLengthAt = 8;
constexpr std::size_t kPngIhdrTypeAt = 12;
constexpr std::size_t kPngWidthAt = 16;
constexpr std::size_t kPngHeightAt = 20;
constexpr std::uint32_t kPngIhdrLength = 13;
// Each chunk: length (4), type (4), data, CRC (4).
constexpr std::size_t kPngChunkFrame = 12;
constexpr std::uint32_t kPngLongestChunk = 0x7fffffff;

constexpr std::uint8_t kJpegMarker = 0xff;
constexpr std::uint8_t kJpegSoi = 0xd8;
constexpr std::uint8_t kJpegEoi = 0xd9;
constexpr std::uint8_t kJpegSos = 0xda;
constexpr std::uint8_t kJpegTem = 0x01;
constexpr std::uint8_t kJpegRst0 = 0xd0;
constexpr std::uint8_t kJpegRst7 = 0xd7;
// A start-of-frame segment: length (2), precision (1), height (2), width (2), components (1).
constexpr std::size_t kSofHeightAt = 3;
constexpr std::size_t kSofWidthAt = 5;
constexpr std::uint16_t kSofShortest = 8;

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The frame markers C0–CF carry the picture's size, except DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool hasNoLength(std::uint8_t marker) {
    return marker == kJpegTem || (marker >= kJpegRst0 && marker <= kJpegRst7);
}

std::string sizeText(const PictureDecoder::Header& header) {
    return std::to_string(header.width) + " x " + std::to_string(header.height);
}

} // namespace

std::optional<PictureDecoder::Header>
PictureDecoder::readHeader(std::span<const std::uint8_t> bytes, Refusal& why) {
    std::optional<Header> header;
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        header = readPng(bytes, why);
    } else if (bytes.size() >= 2 && bytes[0] == kJpegMarker && bytes[1] == kJpegSoi) {
        header = readJpeg(bytes, why);
    } else {
        why.reason = "neither PNG nor JPEG";
        return std::nullopt;
    }
    if (header && !withinCaps(*header, why))
        return std::nullopt;
    return header;
}

std::optional<PictureDecoder::Header> PictureDecoder::readPng(std::span<const std::uint8_t> bytes,
                                                              Refusal& why) {
    if (bytes.size() < kPngHeightAt + 4) {
        why.reason = "a PNG cut short before its size";
        return std::nullopt;
    }
    if (bigEndian32(bytes, kPngIhdrLengthAt) != kPngIhdrLength ||
        !std::equal(bytes.begin() + kPngIhdrTypeAt, bytes.begin() + kPngIhdrTypeAt + 4, "IHDR")) {
        why.reason = "a PNG without its header chunk first";
        return std::nullopt;
    }
    if (!chunksFitTheFile(bytes, why))
        return std::nullopt;
    return Header{Format::Png, bigEndian32(bytes, kPngWidthAt), bigEndian32(bytes, kPngHeightAt)};
}

// Every chunk up to the end chunk must lie inside the file. SDL_image's PNG
// reader ignores a short read, so libpng reading a chunk that runs past the
// end gets stale bytes for ever: the fuzzer found an 87-byte file announcing a
// 1536-byte chunk that read the same chunk header again and again, and a
// 4 KiB file announcing a 1 GiB chunk that kept the decoder busy for seconds.
bool PictureDecoder::chunksFitTheFile(std::span<const std::uint8_t> bytes, Refusal& why) {
    std::size_t at = kPngSignature.size();
    while (at + kPngChunkFrame <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        if (length > kPngLongestChunk || length > bytes.size() - at - kPngChunkFrame)
            break;
        if (std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IEND"))
            return true;
        at += kPngChunkFrame + length;
    }
    why.reason = "a PNG cut short or with a chunk past its end";
    return false;
}

// Walks the segments from the start up to the first frame header, the one the
// decoder will use. A file whose segments do not follow one another (junk the
// decoder would skip over) is refused rather than guessed at.
std::optional<PictureDecoder::Header> PictureDecoder::readJpeg(std::span<const std::uint8_t> bytes,
                                                               Refusal& why) {
    std::size_t at = 2;
    while (at < bytes.size()) {
        if (bytes[at] != kJpegMarker) {
            why.reason = "a JPEG with stray bytes between its segments";
            return std::nullopt;
        }
        while (at < bytes.size() && bytes[at] == kJpegMarker)
            ++at; // fill bytes
        if (at >= bytes.size())
            break;
        const std::uint8_t marker = bytes[at++];
        if (hasNoLength(marker))
            continue;
        if (marker == kJpegSos || marker == kJpegEoi || marker == kJpegSoi || marker == 0) {
            why.reason = "a JPEG without a frame header before its data";
            return std::nullopt;
        }
        if (at + 2 > bytes.size())
            break;
        const std::uint16_t length = bigEndian16(bytes, at);
        if (length < 2) {
            why.reason = "a JPEG segment of a wrong length";
            return std::nullopt;
        }
        if (isStartOfFrame(marker)) {
            if (length < kSofShortest || at + kSofWidthAt + 2 > bytes.size())
                break;
            return Header{Format::Jpeg, bigEndian16(bytes, at + kSofWidthAt),
                          bigEndian16(bytes, at + kSofHeightAt)};
        }
        at += length;
    }
    why.reason = "a JPEG cut short before its size";
    return std::nullopt;
}

bool PictureDecoder::withinCaps(const Header& header, Refusal& why) {
    if (header.width <= 0 || header.height <= 0) {
        why.reason = "a picture of " + sizeText(header) + " pixels";
        return false;
    }
    if (header.width > kMaxSide || header.height > kMaxSide ||
        header.width * header.height > kMaxPixels) {
        why.overCap = true;
        why.reason = sizeText(header) + " pixels, over the cap of " + std::to_string(kMaxSide) +
                     " a side and " + std::to_string(kMaxPixels) + " in all";
        return false;
    }
    return true;
}

SDL_Surface* PictureDecoder::decode(std::span<const std::uint8_t> bytes, Refusal& why) {
    const std::optional<Header> header = readHeader(bytes, why);
    if (!header)
        return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        why.reason = SDL_GetError();
        return nullptr;
    }
    // The loaders of the format the header named: SDL_image's IMG_Load would
    // pick by the content and also take GIF, BMP, TIFF, WebP and more.
    SDL_Surface* surface =
        header->format == Format::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    SDL_RWclose(source);
    if (!surface) {
        why.reason = IMG_GetError();
        return nullptr;
    }
    if (surface->w != header->width || surface->h != header->height) {
        why.reason = "decoded as " + std::to_string(surface->w) + " x " +
                     std::to_string(surface->h) + " pixels though its header says " +
                     sizeText(*header);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

std::optional<std::vector<std::uint8_t>> PictureDecoder::readFile(const std::string& path,
                                                                  Refusal& why) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why.reason = "cannot be read";
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes) {
        why.overCap = true;
        why.reason = "a file of " + std::to_string(size) + " bytes, over the cap of " +
                     std::to_string(kMaxFileBytes);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        why.reason = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

SDL_Surface* PictureDecoder::decodeFile(const std::string& path, Refusal& why) {
    const std::optional<std::vector<std::uint8_t>> bytes = readFile(path, why);
    return bytes ? decode(*bytes, why) : nullptr;
}

} // namespace engine
