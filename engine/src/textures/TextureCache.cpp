#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <SDL_image.h>

namespace engine {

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
    Texture* texture = Texture::createFromSurface(IMG_Load(path.c_str()), name);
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
