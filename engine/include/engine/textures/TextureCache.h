#pragma once

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    // Pictures added since they were last taken, oldest first, up to `pixels` pixels
    // (always at least one while there are any): a drawing loop readies them ahead of
    // the frame that first shows them.
    std::vector<RefPtr<Texture>> takeFresh(std::size_t pixels);

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> reportedMissing_;
    std::deque<RefPtr<Texture>> fresh_;
};

} // namespace engine
