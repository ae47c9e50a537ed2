/*
 * Holds a picture's pixels, either handed over as a surface at creation or produced later by a
 * stored decoder. Such a deferred picture decodes inside surface(), unless decodeAhead() has
 * already given the work to the worker; releasePixels() drops its surface so that the next
 * surface() decodes again. Two totals shared by all textures follow creation, decoding, release
 * and destruction.
 */
#include "engine/textures/Texture.h"

#include "engine/base/Log.h"
#include "textures/PictureWorker.h"
#include "textures/Pixels.h"

#include <SDL.h>

namespace engine {

namespace {
std::size_t gLiveCount = 0;
std::size_t gLiveBytes = 0;

} // namespace

std::size_t Texture::liveCount() {
    return gLiveCount;
}

std::size_t Texture::liveBytes() {
    return gLiveBytes;
}

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& path) {
    const DecodedPixels pixels = preparePixels(surface);
    // The prepared surface can differ from the one passed in, so the result replaces the argument
    // from here on.
    surface = pixels.surface;
    if (!surface)
        return nullptr;
    auto* texture = new Texture();
    texture->surface_ = surface;
    texture->opaque_ = pixels.opaque;
    texture->clearSpans_ = pixels.clearSpans;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->path_ = path;
    ++gLiveCount;
    gLiveBytes += pixelBytes(surface);
    texture->autorelease();
    return texture;
}

Texture* Texture::createDeferred(const std::string& path, int width, int height, Decoder decode) {
    auto* texture = new Texture();
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = path;
    texture->decode_ = std::move(decode);
    ++gLiveCount;
    texture->autorelease();
    return texture;
}

SDL_Surface* Texture::surface() const {
    if (surface_ || !decode_ || decodeFailed_)
        return surface_;
    // A job started earlier supplies the result, and dropping it lets decodeAhead() submit a new
    // one after releasePixels().
    const DecodedPixels pixels = job_ ? job_->take() : preparePixels(decode_());
    job_.reset();
    surface_ = pixels.surface;
    opaque_ = pixels.opaque;
    clearSpans_ = pixels.clearSpans;
    if (!surface_) {
        // Once: a picture drawn every frame must not flood the log.
        decodeFailed_ = true;
        Log::format("texture", "cannot decode picture %s", path_.c_str());
        return nullptr;
    }
    gLiveBytes += pixelBytes(surface_);
    return surface_;
}

void Texture::releasePixels() const {
    // Without a decoder the pixels could not be made again, so such a texture keeps them.
    if (!decode_ || !surface_)
        return;
    gLiveBytes -= pixelBytes(surface_);
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Texture::decodeAhead() const {
    if (surface_ || !decode_ || decodeFailed_ || job_)
        return;
    job_ = std::make_shared<PictureJob>(decode_);
    PictureWorker::instance().submit(job_);
}

void Texture::decodeNext() const {
    decodeAhead();
    if (job_)
        PictureWorker::instance().hurry(job_);
}

bool Texture::pixelsReady() const {
    // Ready means surface() has no decoding left to do, which includes a failed picture: its
    // surface stays null.
    return surface_ || !decode_ || decodeFailed_ || (job_ && job_->finished());
}

void Texture::setBackendHandle(void* handle, std::function<void(void*)> free) {
    // The old handle goes to the function it came with, before both are replaced.
    if (backendHandle_ && freeBackend_)
        freeBackend_(backendHandle_);
    backendHandle_ = handle;
    freeBackend_ = std::move(free);
}

Texture::~Texture() {
    if (backendHandle_ && freeBackend_)
        freeBackend_(backendHandle_);
    --gLiveCount;
    if (surface_) {
        gLiveBytes -= pixelBytes(surface_);
        SDL_FreeSurface(surface_);
    }
}

} // namespace engine
