#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class PictureJob;

// Texel rows top..bottom-1 (y down) of a picture whose texels left..right-1 are fully
// transparent, with a texel to spare on every side for filtering: drawing there
// changes nothing, so a renderer may leave that part out.
struct ClearSpan {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// A picture in RGBA, shared by every sprite that shows it. The renderer keeps
// its own GPU copy in the backend slot and is told when the texture dies.
class Texture : public Ref {
public:
    using Decoder = std::function<SDL_Surface*()>;

    // Takes ownership of the surface (converted to RGBA32 if needed).
    static Texture* createFromSurface(SDL_Surface* surface, const std::string& path);
    // A picture of a known size whose pixels are decoded only when first asked
    // for: a scene lays its sprites out at once, but a run that draws nothing
    // (headless and fast) never pays for the pixels, and a scene pays only for
    // what it shows. `decode` may run again after releasePixels().
    static Texture* createDeferred(const std::string& path, int width, int height, Decoder decode);

    const std::string& path() const { return path_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    // The pixels, decoded now if they are not yet; nullptr (and one log line)
    // when a deferred picture does not decode.
    SDL_Surface* surface() const;
    // Drops the pixels of a deferred picture once the renderer holds its copy;
    // the next surface() decodes them again. A surface given at creation stays.
    void releasePixels() const;
    // Hands a deferred picture whose pixels are not there to the picture worker;
    // surface() then takes them from it, waiting only if they are not done yet.
    void decodeAhead() const;
    // As decodeAhead, for a picture a frame is waiting for: the worker takes it next.
    void decodeNext() const;
    // Whether surface() would return at once, without decoding or waiting.
    bool pixelsReady() const;
    // Every pixel is opaque, so the picture may be drawn without blending. Known
    // once the pixels have been decoded; false until then.
    bool opaque() const { return opaque_; }
    // Where a mostly transparent picture (a vignette) is clear, band by band; empty
    // when that is not worth knowing. Known once the pixels have been decoded.
    const std::vector<ClearSpan>& clearSpans() const { return clearSpans_; }

    // Textures alive in the process and their decoded pixels, in bytes: what the
    // scenes hold, whether or not the cache still names them.
    static std::size_t liveCount();
    static std::size_t liveBytes();

    // Renderer-owned data (e.g. an SDL_Texture) and how to free it.
    void* backendHandle() const { return backendHandle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> free);

private:
    Texture() = default;
    ~Texture() override;

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    // The pixels are a cache of the file for a deferred picture, hence mutable.
    mutable SDL_Surface* surface_ = nullptr;
    Decoder decode_;
    mutable bool decodeFailed_ = false;
    mutable bool opaque_ = false;
    mutable std::vector<ClearSpan> clearSpans_;
    mutable std::shared_ptr<PictureJob> job_; // being decoded on the worker
    void* backendHandle_ = nullptr;
    std::function<void(void*)> freeBackend_;
};

} // namespace engine
