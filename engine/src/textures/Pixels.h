#pragma once

#include "engine/textures/Texture.h"

#include <cstddef>
#include <vector>

struct SDL_Surface;

namespace engine {

// A picture's pixels as the renderer takes them, and what it may know of them.
struct DecodedPixels {
    SDL_Surface* surface = nullptr; // RGBA32, owned by whoever holds this; null: did not decode
    bool opaque = false;            // every pixel's alpha is 255
    std::vector<ClearSpan> clearSpans;
};

// The renderer and the blending expect RGBA32; SDL_image gives what the file holds.
// Takes the surface (freed when converted); null stays null.
SDL_Surface* toRgba(SDL_Surface* surface);
// Whether every pixel of an RGBA32 surface has alpha 255, so it can be drawn
// without blending: what is beneath it does not show through anywhere.
bool everyPixelOpaque(const SDL_Surface* surface);
// The fully transparent middle of each band of rows of an RGBA32 surface, when
// those add up to a good part of it (a vignette, a frame); else none.
std::vector<ClearSpan> findClearSpans(const SDL_Surface* surface);
// The bytes of a surface's pixels, rows and padding; 0 for none.
std::size_t pixelBytes(const SDL_Surface* surface);
// toRgba, everyPixelOpaque and findClearSpans together.
DecodedPixels preparePixels(SDL_Surface* surface);

} // namespace engine
