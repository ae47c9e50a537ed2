#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "textures/PictureDecoder.h"

#include <filesystem>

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
    Texture* texture = Texture::createFromSurface(PictureDecoder::decodeFile(path, why), name);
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
