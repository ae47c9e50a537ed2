#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A drawn frame read back from the renderer: rows of RGB bytes, top row first.
struct FramePixels {
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes per row
    std::vector<std::uint8_t> rgb;
};

} // namespace engine
