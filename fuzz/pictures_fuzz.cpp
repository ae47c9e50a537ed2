// libFuzzer target over what a feed server can send as a picture: the bytes
// go through the texture cache's decoding (header check, PNG or JPEG decoder,
// RGBA texture). Anything may be refused, with a reason; a texture that comes
// back must be within the caps. Build and run: fuzz/run_pictures.sh, which
// also makes every allocation over the caps a finding (-malloc_limit_mb).
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/textures/Texture.h"
#include "textures/PictureDecoder.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setEcho(false);
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureDecoder::Refusal why;
    SDL_Surface* surface = PictureDecoder::decode(std::span(data, size), why);
    if (!surface) {
        if (why.reason.empty() || why.reason.size() > 300)
            std::abort(); // every refusal says why, briefly
        return 0;
    }
    Texture* texture = Texture::createFromSurface(surface, "fuzz");
    if (texture) {
        const std::int64_t pixels = std::int64_t{texture->pixelsWide()} * texture->pixelsHigh();
        if (texture->pixelsWide() > PictureDecoder::kMaxSide ||
            texture->pixelsHigh() > PictureDecoder::kMaxSide ||
            pixels > PictureDecoder::kMaxPixels || pixels <= 0)
            std::abort();
    }
    ReleasePool::instance().drain();
    return 0;
}
