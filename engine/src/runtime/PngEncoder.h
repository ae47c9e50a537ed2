#pragma once

#include "engine/runtime/FramePixels.h"

#include <string>

namespace engine {

// Turns a frame into PNG bytes in memory, so the file is written (and every write
// checked) by AtomicFile rather than by the encoder. Safe to call off the main thread.
class PngEncoder {
public:
    static bool encode(const FramePixels& frame, std::string& png, std::string& error);
    // Encodes and writes `path` atomically; `error` says why not, without the path.
    static bool save(const FramePixels& frame, const std::string& path, std::string& error);
};

} // namespace engine
