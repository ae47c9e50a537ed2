#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "textures/PictureDecoder.h"
#include "textures/PictureWorker.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

namespace {

// A downloaded picture is named by its full path, which on desktop holds the
// user's name: the log says "<data>/NAME" for a file in the writable directory
// and only the file name for any other absolute path.
std::string nameForLog(const std::string& name) {
    if (name.empty() || name.front() != '/')
        return name;
    const std::string& writable = FileSystem::instance().writablePath();
    if (!writable.empty() && name.starts_with(writable))
        return "<data>/" + name.substr(writable.size());
    return std::filesystem::path(name).filename().string();
}

// The picture at `path`, checked by its header and chunks first. A PNG's pixels
// wait until the renderer first needs them: a fast headless run never pays for
// pictures nobody looks at, and a scene pays only for what it shows. The file's
// bytes (compressed, small) stay with the texture, so decoding them later reads
// no file in the middle of a frame.
Texture* load(const std::string& name, const std::string& path, PictureDecoder::Refusal& why) {
    std::optional<std::vector<std::uint8_t>> bytes = PictureDecoder::readFile(path, why);
    if (!bytes)
        return nullptr;
    const std::optional<PictureDecoder::Header> header = PictureDecoder::readHeader(*bytes, why);
    if (!header)
        return nullptr;
    if (header->format != PictureDecoder::Format::Png)
        return Texture::createFromSurface(PictureDecoder::decode(*bytes, why), name);
    auto file = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    return Texture::createDeferred(name, static_cast<int>(header->width),
                                   static_cast<int>(header->height), [file] {
                                       PictureDecoder::Refusal later;
                                       return PictureDecoder::decode(*file, later);
                                   });
}

std::size_t pixelCount(const Texture& texture) {
    return static_cast<std::size_t>(texture.pixelsWide()) *
           static_cast<std::size_t>(texture.pixelsHigh());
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
            Log::format("texture", "missing picture %s", nameForLog(name).c_str());
        return nullptr;
    }
    PictureDecoder::Refusal why;
    Texture* texture = load(name, path, why);
    if (!texture) {
        if (!reportedMissing_.insert(name).second)
            return nullptr;
        if (why.overCap) {
            Log::format("texture", "picture %s not decoded: %s", nameForLog(name).c_str(),
                        why.reason.c_str());
        } else {
            Log::format("texture", "cannot decode picture %s", nameForLog(name).c_str());
        }
        return nullptr;
    }
    textures_.emplace(name, RefPtr<Texture>(texture));
    if (decodesAhead_ && !texture->pixelsReady()) {
        if (onWorker_)
            texture->decodeAhead();
        fresh_.emplace_back(texture);
    }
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
    fresh_.clear(); // the scene that asked for them is leaving
}

void TextureCache::setDecodesAhead(bool ahead) {
    decodesAhead_ = ahead;
    if (ahead)
        return;
    fresh_.clear();
    PictureWorker::instance().stop();
}

void TextureCache::setDecodesOnWorker(bool onWorker) {
    onWorker_ = onWorker;
    if (!onWorker)
        PictureWorker::instance().stop();
}

// Several decoders finish a scene's pictures faster than the loop uploads them (a screen
// and a half a frame), and in a fade's first frames beside the leaving scene's GPU copies:
// they wait while about two screens of finished pixels wait for their upload. One
// decoder never gets that far ahead.
void TextureCache::setDecoderThreads(int threads) {
    constexpr std::size_t kMostWaitingBytes = 2 * 960 * 640 * 4;
    PictureWorker& worker = PictureWorker::instance();
    worker.setThreads(static_cast<std::size_t>(std::max(threads, 1)));
    worker.setMostWaitingBytes(threads > 1 ? kMostWaitingBytes : SIZE_MAX);
}

std::size_t TextureCache::pixelsWaiting() const {
    std::size_t sum = 0;
    for (const RefPtr<Texture>& texture : fresh_)
        if (!texture->backendHandle())
            sum += pixelCount(*texture);
    return sum;
}

void TextureCache::decodeAgainAhead(const std::vector<const Texture*>& lost) {
    if (!decodesAhead_)
        return;
    for (const Texture* texture : lost) {
        if (onWorker_)
            texture->decodeAhead();
        fresh_.emplace_back(const_cast<Texture*>(texture));
    }
}

std::vector<RefPtr<Texture>> TextureCache::takeDecoded(std::size_t pixels, std::size_t most) {
    std::vector<RefPtr<Texture>> taken;
    std::size_t sum = 0;
    for (auto it = fresh_.begin(); it != fresh_.end() && sum < pixels && taken.size() < most;) {
        if (onWorker_ && !(*it)->pixelsReady()) {
            ++it;
            continue;
        }
        const std::size_t size = pixelCount(**it);
        // The loop decodes what it takes in this frame: past its share only for the first.
        if (!onWorker_ && !taken.empty() && sum + size > pixels)
            break;
        sum += size;
        taken.push_back(std::move(*it));
        it = fresh_.erase(it);
    }
    return taken;
}

} // namespace engine
