#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Turns a picture file's bytes into a surface. A picture may come from a feed
// server we do not control, so the header is read first and only PNG and JPEG
// of a bounded size reach the decoders: a few hundred bytes claiming 60000 ×
// 60000 pixels would otherwise make SDL_image allocate gigabytes.
class PictureDecoder {
public:
    enum class Format { Png, Jpeg };

    // Why bytes were not decoded.
    struct Refusal {
        std::string reason;
        bool overCap = false; // the header's size is over the caps; the rest may be sound
    };

    struct Header {
        Format format = Format::Png;
        std::int64_t width = 0; // as the header claims, which may be far over the caps
        std::int64_t height = 0;
    };

    // The caps. The largest picture we ship is a 960 × 640 screen and the
    // feed's largest card 800 × 450; 2048 × 2048 pixels is a full screen of a
    // large tablet, and 4096 a side is what many phone GPUs take as a texture.
    // At the cap the RGBA texture is 16 MiB.
    static constexpr int kMaxSide = 4096;
    static constexpr std::int64_t kMaxPixels = std::int64_t{2048} * 2048;
    static constexpr std::int64_t kBytesPerPixel = 4; // the RGBA texture
    // A picture within the pixel cap never needs more file than its raw pixels.
    static constexpr std::size_t kMaxFileBytes = kMaxPixels * kBytesPerPixel;

    // The format and size the header claims, or nullopt and why the bytes are
    // refused (not PNG or JPEG, cut short, a size of 0 or over the caps).
    static std::optional<Header> readHeader(std::span<const std::uint8_t> bytes, Refusal& why);
    // A surface the caller owns, or nullptr and why.
    static SDL_Surface* decode(std::span<const std::uint8_t> bytes, Refusal& why);
    // The file's bytes, refusing one larger than kMaxFileBytes.
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, Refusal& why);
    // Reads the file and decodes it.
    static SDL_Surface* decodeFile(const std::string& path, Refusal& why);

private:
    static std::optional<Header> readPng(std::span<const std::uint8_t> bytes, Refusal& why);
    static std::optional<Header> readJpeg(std::span<const std::uint8_t> bytes, Refusal& why);
    static bool chunksFitTheFile(std::span<const std::uint8_t> bytes, Refusal& why);
    static bool withinCaps(const Header& header, Refusal& why);
};

} // namespace engine
