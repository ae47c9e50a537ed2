#pragma once

#include "engine/director/DesignFit.h"
#include "engine/scene/RenderQueue.h"

#include <string>
#include <unordered_map>

namespace engine {

class Texture;

// On a screen of another shape than the design area, whatever covers the whole design
// area goes on into the margins beside it, so a child sees a full screen and never a
// black band: a scene's background, a dimming veil, the fade's curtain.
//
// - A colour (the curtain) simply covers the whole screen.
// - A picture with wider art, "wide/<its name>" (drawn by the art pipeline around the
//   same middle, one pixel a design unit like the picture), is drawn from that art
//   instead, over as much of the screen as the art reaches.
// - Beyond that, or for a picture without wider art, the picture's outermost pixels
//   are drawn on outwards: bands in the scene's own colours.
//
// Everything else shows only inside the design area, as on a 3:2 screen: a tool
// waiting beyond the edge stays out of sight. Only queues drawn with margins come
// here; a 3:2 screen draws the queue as it is.
class ScreenMargins {
public:
    // `out` gets `in`'s commands in their order, those covering the design area
    // extended. `waitForPictures`: a frame that waits for every picture may use wider
    // art whose pixels are not decoded yet; one that does not uses it once it is.
    void extend(const RenderQueue& in, const DesignFit& fit, bool waitForPictures,
                RenderQueue& out);

private:
    void extendQuad(float globalZ, const Texture* picture, const Vertex (&corners)[4],
                    RenderQueue& out);
    const Texture* wideArtFor(const Texture& picture);

    DesignFit fit_;
    bool waitForPictures_ = true;
    std::unordered_map<std::string, std::string> wideNames_; // picture → its art, or ""
};

} // namespace engine
