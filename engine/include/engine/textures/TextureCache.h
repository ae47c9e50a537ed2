#pragma once

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

#include <cstddef>
#include <cstdint>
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
    // A loop that draws every frame decodes pictures ahead: each one added from now
    // on goes to the picture worker at once. Off (the default), pixels are decoded
    // when first drawn, so a run that draws nothing never decodes any. Turning it
    // off stops the worker.
    void setDecodesAhead(bool ahead);
    bool decodesAhead() const { return decodesAhead_; }
    // Where pictures decoded ahead are decoded: on the picture worker (the default), or,
    // where the worker would only take its time from the main thread (one core), by the
    // drawing loop itself, a share each frame (takeDecoded hands them over undecoded).
    void setDecodesOnWorker(bool onWorker);
    bool decodesOnWorker() const { return onWorker_; }
    // How many pictures the worker decodes side by side (1 unless told); with more than
    // one, they keep no more than a few screens of finished pixels waiting for upload.
    void setDecoderThreads(int threads);
    // Pictures decoded ahead whose pixels are done, oldest first, up to about
    // `pixels` pixels and `most` pictures: the drawing loop uploads them before a frame
    // shows them.
    // Those not done yet stay for a later frame. Without the worker, the oldest
    // pictures, done or not, that fit in `pixels` (at least one): the loop decodes them as it
    // uploads them, so a frame decodes no more than the share it asked for.
    std::vector<RefPtr<Texture>> takeDecoded(std::size_t pixels, std::size_t most = SIZE_MAX);
    // The pixels of the pictures decoded ahead not taken yet and not on the GPU.
    std::size_t pixelsWaiting() const;
    // Pictures whose GPU copies were lost (a device reset) while their pixels had been
    // dropped: decoded again on the worker and taken like new ones, when decoding ahead.
    void decodeAgainAhead(const std::vector<const Texture*>& lost);

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> reportedMissing_;
    std::deque<RefPtr<Texture>> fresh_; // decoded ahead, not yet taken
    bool decodesAhead_ = false;
    bool onWorker_ = true;
};

} // namespace engine
