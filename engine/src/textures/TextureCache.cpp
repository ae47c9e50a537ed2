#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <SDL_image.h>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace engine {

namespace {

struct PixelSize {
    int width = 0;
    int height = 0;
};

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1a, '\n'};
// The signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian).
constexpr std::size_t kPngHeadBytes = 24;
constexpr std::size_t kPngTypeAt = 12;
constexpr std::size_t kPngWidthAt = 16;
constexpr std::size_t kPngHeightAt = 20;
// The last chunk: length 0, "IEND", its CRC.
constexpr std::array<unsigned char, 12> kPngEnd = {0,   0,   0,    0,    'I',  'E',
                                                   'N', 'D', 0xae, 0x42, 0x60, 0x82};
constexpr std::uint32_t kLargestSide = 1u << 15;

std::uint32_t bigEndian(const unsigned char* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

// The size a whole PNG file claims: its head and its end chunk are read, not
// its pixels. A file cut short has lost its end chunk; anything that is not a
// plain PNG gets nullopt and is decoded at once, as before.
std::optional<PixelSize> completePngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, kPngHeadBytes> head{};
    std::array<unsigned char, kPngEnd.size()> end{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return std::nullopt;
    if (!in.seekg(-static_cast<std::streamoff>(end.size()), std::ios::end) ||
        !in.read(reinterpret_cast<char*>(end.data()), end.size()))
        return std::nullopt;
    if (!std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin()) ||
        std::memcmp(head.data() + kPngTypeAt, "IHDR", 4) != 0 || end != kPngEnd)
        return std::nullopt;
    const std::uint32_t width = bigEndian(head.data() + kPngWidthAt);
    const std::uint32_t height = bigEndian(head.data() + kPngHeightAt);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

Texture* load(const std::string& name, const std::string& path) {
    if (const std::optional<PixelSize> size = completePngSize(path))
        return Texture::createDeferred(name, size->width, size->height,
                                       [path] { return IMG_Load(path.c_str()); });
    return Texture::createFromSurface(IMG_Load(path.c_str()), name);
}

} // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second.get();
    const std::string path = FileSystem::instance().fullPathForFilename(name);
    if (path.empty()) {
        // One line per name, so a missing picture used every frame does not flood the log.
        if (reportedMissing_.insert(name).second)
            Log::format("texture", "missing picture %s", name.c_str());
        return nullptr;
    }
    Texture* texture = load(name, path);
    if (!texture) {
        if (reportedMissing_.insert(name).second)
            Log::format("texture", "cannot decode picture %s", name.c_str());
        return nullptr;
    }
    textures_.emplace(name, RefPtr<Texture>(texture));
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
    reportedMissing_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

} // namespace engine
