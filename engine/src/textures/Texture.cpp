#include "engine/textures/Texture.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace engine {

namespace {
std::size_t gLiveCount = 0;
std::size_t gLiveBytes = 0;

std::size_t bytesOf(const SDL_Surface* surface) {
    return static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
}

// The renderer and the blending expect RGBA32; SDL_image gives what the file holds.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}
} // namespace

std::size_t Texture::liveCount() {
    return gLiveCount;
}

std::size_t Texture::liveBytes() {
    return gLiveBytes;
}

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& path) {
    surface = toRgba(surface);
    if (!surface)
        return nullptr;
    auto* texture = new Texture();
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->path_ = path;
    ++gLiveCount;
    gLiveBytes += bytesOf(surface);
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
    surface_ = toRgba(decode_());
    if (!surface_) {
        // Once: a picture drawn every frame must not flood the log.
        decodeFailed_ = true;
        Log::format("texture", "cannot decode picture %s", path_.c_str());
        return nullptr;
    }
    gLiveBytes += bytesOf(surface_);
    return surface_;
}

void Texture::releasePixels() const {
    if (!decode_ || !surface_)
        return;
    gLiveBytes -= bytesOf(surface_);
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Texture::setBackendHandle(void* handle, std::function<void(void*)> free) {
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
        gLiveBytes -= bytesOf(surface_);
        SDL_FreeSurface(surface_);
    }
}

} // namespace engine
