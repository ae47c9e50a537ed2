#pragma once

#include "engine/base/Geometry.h"
#include "engine/director/DesignFit.h"
#include "engine/runtime/FramePixels.h"

#include <cstddef>
#include <string>

namespace engine {

class Label;
class RenderQueue;
class Scene;

// What the last drawn frame cost in fill: each pixel written with blending is read
// back from the frame first, the dearest work of a phone's GPU.
struct RenderStats {
    std::size_t draws = 0;         // draw calls made
    std::size_t hidden = 0;        // commands not drawn: under an opaque full-screen picture
    std::size_t notDecodedYet = 0; // pictures left out of a frame that did not wait for them
    double blendedPixels = 0;      // pixels drawn with blending
    double opaquePixels = 0;       // pixels drawn without
    double screenPixels = 0;       // the output's size
    double blendedScreens() const { return screenPixels > 0 ? blendedPixels / screenPixels : 0; }
};

// Draws frames of the scene graph. The design area is placed on the output by the
// view's policy (DesignFit, for the output's own size in pixels); y flips, since
// design space has y up. With margins (ShowAll on an output of another shape) what
// covers the design area goes on over the whole output (ScreenMargins).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Visits the scene, orders the commands by global z-order and draws them
    // into the back buffer (not yet shown).
    virtual void render(Scene& scene, Size designSize, ResolutionPolicy policy) = 0;
    // Clears and draws an already built queue in its order, as it is (benchmarks use
    // this directly).
    virtual void drawQueue(const RenderQueue& queue, Size designSize, ResolutionPolicy policy) = 0;
    // The fill of the last frame drawn.
    virtual const RenderStats& lastFrameStats() const = 0;
    // Whether the frames from now on must show every picture (a shot, a capture:
    // the default), waiting for one still being decoded ahead, or leave out those
    // not decoded yet rather than wait (a frame shown for a moment).
    virtual void setDrawsEveryPicture(bool every) = 0;
    // Shows the back buffer.
    virtual void present() = 0;
    // Writes what the last render drew as a PNG; call before present().
    virtual bool saveFrame(const std::string& path) = 0;
    // Reads back what the last render drew; call before present().
    virtual bool readFrame(FramePixels& frame) = 0;
    // The size of a label's text in design units, from the real font.
    virtual Size measureText(const Label& label) = 0;
    // The SDL render driver in use ("opengl", "opengles2", "software").
    virtual std::string driverName() const = 0;
    // The GPU lost everything made on it (a GL context gone while the application was in
    // the background): the device is made anew, and every picture and text is uploaded
    // again from its pixels when next drawn, so the next frame looks as it would have.
    // False, with `error`, when no device can be made.
    virtual bool resetDevice(std::string& error) = 0;
};

} // namespace engine
