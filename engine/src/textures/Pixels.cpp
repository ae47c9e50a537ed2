#include "textures/Pixels.h"

#include <SDL.h>
#include <cstdint>

namespace engine {

SDL_Surface* toRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

bool everyPixelOpaque(const SDL_Surface* surface) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    // RGBA32 is R, G, B, A in memory whatever the byte order: alpha is every fourth byte.
    constexpr int kAlpha = 3;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint8_t all = 0xff;
        for (int x = 0; x < surface->w; ++x)
            all &= row[x * 4 + kAlpha];
        if (all != 0xff)
            return false;
    }
    return true;
}

DecodedPixels preparePixels(SDL_Surface* surface) {
    SDL_Surface* rgba = toRgba(surface);
    return {rgba, everyPixelOpaque(rgba)};
}

} // namespace engine
