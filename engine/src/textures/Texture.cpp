#include "engine/textures/Texture.h"

#include <SDL.h>

namespace engine {

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& path) {
    if (!surface)
        return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted)
            return nullptr;
        surface = converted;
    }
    auto* texture = new Texture();
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->path_ = path;
    texture->autorelease();
    return texture;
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
    if (surface_)
        SDL_FreeSurface(surface_);
}

} // namespace engine
