#pragma once

#include "engine/base/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    // The design area is stretched in x and y to fill the frame: nothing is
    // cropped or letter-boxed, and the aspect ratio is not kept.
    ExactFit,
    // The design area keeps its shape: one scale for both axes, as large as lets the
    // whole area show, centred. What the surface shows beyond it (the margins) is the
    // design plane continued: negative x on the left, y above the design height on top.
    ShowAll,
};

// Where the design area lands on a surface of some size in pixels (origin top left,
// y down), and which part of the design plane the whole surface shows. The view maps
// touches with it and the renderer maps vertices with it, each for its own surface
// size, so both agree whenever the two sizes have one shape.
struct DesignFit {
    Size design{960, 640};
    Size surface{960, 640};
    float scaleX = 1.0f; // pixels per design unit
    float scaleY = 1.0f;
    float left = 0.0f;   // pixels between the surface's left edge and the design area's
    float bottom = 0.0f; // pixels between the surface's bottom edge and the design area's

    static DesignFit compute(Size design, Size surface, ResolutionPolicy policy);

    // Design coordinates (y up) → surface pixels (y down), and back. Without margins
    // these are the plain products of exact fit, to the last bit.
    Vec2 toSurface(Vec2 p) const {
        return {left + p.x * scaleX, surface.height - bottom - p.y * scaleY};
    }
    Vec2 toDesign(Vec2 p) const {
        return {(p.x - left) / scaleX, (surface.height - bottom - p.y) / scaleY};
    }
    // Whether the surface shows more than the design area: a screen of another shape.
    bool hasMargins() const { return left > 0 || bottom > 0; }
    // The part of the design plane the whole surface shows, in design units.
    Rect visibleRect() const;
    Rect designRect() const { return {0, 0, design.width, design.height}; }
    // The nearest point of the design area.
    Vec2 clampToDesign(Vec2 p) const;
};

} // namespace engine
