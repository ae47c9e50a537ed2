#include "textures/Pixels.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <vector>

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

namespace {

// Bands of this many rows; a picture whose clear spans are under this share of it is
// drawn whole (a few more triangles are not worth a little less fill).
constexpr int kBandRows = 32;
constexpr double kWorthwhileShare = 0.25;

// The longest run of columns whose texels are transparent in every row from..to-1.
ClearSpan longestClearRun(const SDL_Surface* surface, int from, int to) {
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(surface->w), 1);
    for (int y = from; y < to; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            clear[std::size_t(x)] &= row[x * 4 + 3] == 0;
    }
    ClearSpan best;
    for (int x = 0; x < surface->w;) {
        if (!clear[std::size_t(x)]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < surface->w && clear[std::size_t(end)])
            ++end;
        if (end - x > best.right - best.left) {
            best.left = x;
            best.right = end;
        }
        x = end;
    }
    return best;
}

} // namespace

std::vector<ClearSpan> findClearSpans(const SDL_Surface* surface) {
    std::vector<ClearSpan> spans;
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32)
        return spans;
    double clearTexels = 0;
    for (int top = 0; top < surface->h; top += kBandRows) {
        const int bottom = std::min(surface->h, top + kBandRows);
        // A row above and below the band, and a column each side, for the filtering.
        ClearSpan span =
            longestClearRun(surface, std::max(0, top - 1), std::min(surface->h, bottom + 1));
        span.left += 1;
        span.right -= 1;
        if (span.right - span.left <= 0)
            continue;
        span.top = top;
        span.bottom = bottom;
        clearTexels += double(span.right - span.left) * (bottom - top);
        spans.push_back(span);
    }
    if (clearTexels < kWorthwhileShare * surface->w * surface->h)
        spans.clear();
    return spans;
}

std::size_t pixelBytes(const SDL_Surface* surface) {
    return surface ? static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h)
                   : 0;
}

DecodedPixels preparePixels(SDL_Surface* surface) {
    SDL_Surface* rgba = toRgba(surface);
    const bool opaque = everyPixelOpaque(rgba);
    return {rgba, opaque, opaque ? std::vector<ClearSpan>{} : findClearSpans(rgba)};
}

} // namespace engine
