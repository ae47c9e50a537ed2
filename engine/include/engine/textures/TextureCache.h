#pragma once

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Pictures by name. A name is resolved through the file search paths; an
// absolute path (a downloaded picture) is used as it is. Sprites retain the
// textures they show, so clearing the cache never pulls a picture from under them.
class TextureCache {
public:
    static TextureCache& instance();

    // nullptr (and one log line naming the file) when it is missing or does not decode.
    Texture* addImage(const std::string& name);
    Texture* textureForKey(const std::string& name) const;
    void removeAllTextures();
    // Forgets one picture, so the next addImage reads the file again (it was replaced).
    void removeTextureForKey(const std::string& name);
    std::size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> reportedMissing_;
};

} // namespace engine
