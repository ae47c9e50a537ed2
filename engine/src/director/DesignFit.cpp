#include "engine/director/DesignFit.h"

#include <algorithm>

namespace engine {

DesignFit DesignFit::compute(Size design, Size surface, ResolutionPolicy policy) {
    DesignFit fit{.design = design, .surface = surface};
    if (design.width <= 0 || design.height <= 0 || surface.width <= 0 || surface.height <= 0)
        return fit;
    fit.scaleX = surface.width / design.width;
    fit.scaleY = surface.height / design.height;
    if (policy == ResolutionPolicy::ExactFit || fit.scaleX == fit.scaleY)
        return fit;
    // One scale, the smaller, so the whole design area shows; the rest is shared out
    // evenly on the two sides of the longer axis.
    const float scale = std::min(fit.scaleX, fit.scaleY);
    fit.scaleX = fit.scaleY = scale;
    fit.left = (surface.width - design.width * scale) / 2;
    fit.bottom = (surface.height - design.height * scale) / 2;
    return fit;
}

Rect DesignFit::visibleRect() const {
    const Vec2 bottomLeft = toDesign({0, surface.height});
    const Vec2 topRight = toDesign({surface.width, 0});
    return {bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
}

Vec2 DesignFit::clampToDesign(Vec2 p) const {
    return {std::clamp(p.x, 0.0f, design.width), std::clamp(p.y, 0.0f, design.height)};
}

} // namespace engine
