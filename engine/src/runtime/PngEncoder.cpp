/*
 * Encodes RGB rows to PNG through a custom SDL stream whose callbacks write into the caller's
 * string. encode wraps the pixels in a surface, points the stream at a Sink on its own stack and
 * lets SDL_image drive the callbacks. save then hands the finished bytes to AtomicFile.
 */
#include "runtime/PngEncoder.h"

#include "engine/files/AtomicFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

// An SDL stream that appends to a string: the encoder never sees the disk.
struct Sink {
    std::string* bytes;
    Sint64 position = 0;
};

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* sink = static_cast<Sink*>(rw->hidden.unknown.data1);
    const std::size_t n = size * count;
    const auto at = static_cast<std::size_t>(sink->position);
    // Resized only to grow, so a write after a seek back overwrites in place: 4 bytes at 8 in a
    // 10-byte string make it 12 long.
    if (sink->bytes->size() < at + n)
        sink->bytes->resize(at + n);
    sink->bytes->replace(at, n, static_cast<const char*>(data), n);
    sink->position += static_cast<Sint64>(n);
    return count;
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* sink = static_cast<Sink*>(rw->hidden.unknown.data1);
    const auto size = static_cast<Sint64>(sink->bytes->size());
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? sink->position : size;
    // A target before the start fails and leaves the position alone; one past the end is allowed,
    // and the next write fills the gap with zero bytes.
    if (base + offset < 0)
        return -1;
    sink->position = base + offset;
    return sink->position;
}

Sint64 sinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->bytes->size());
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

// Frees only the stream: the Sink lives in encode and the string belongs to its caller.
int sinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

bool PngEncoder::encode(const FramePixels& frame, std::string& png, std::string& error) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgb.size() < static_cast<std::size_t>(frame.pitch) * frame.height) {
        error = "no frame to encode";
        return false;
    }
    // The surface borrows the pixels; SDL only reads them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.rgb.data()), frame.width,
                                           frame.height, 24, frame.pitch, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = std::string("cannot hold the frame: ") + SDL_GetError();
        return false;
    }
    png.clear();
    Sink sink{&png};
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = sinkSize;
        rw->seek = sinkSeek;
        rw->read = sinkRead;
        rw->write = sinkWrite;
        rw->close = sinkClose;
        rw->hidden.unknown.data1 = &sink;
        // The 1 has SDL_image close the stream, which runs sinkClose, so rw is not freed here.
        ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
    }
    SDL_FreeSurface(surface);
    if (!ok)
        error = std::string("cannot encode the picture: ") + IMG_GetError();
    return ok;
}

bool PngEncoder::save(const FramePixels& frame, const std::string& path, std::string& error) {
    std::string png;
    // A failed encode stops before the write, so nothing is written to path.
    return encode(frame, png, error) && AtomicFile::writeFile(path, png, error);
}

} // namespace engine
