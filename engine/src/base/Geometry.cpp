/*
 * Composes and inverts 2D affine maps, x' = a*x + c*y + tx and y' = b*x + d*y + ty, and boxes
 * transformed rectangles.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

// Applies `o` first, then this: a scale of 2 concat a shift of 5 gives tx = 10.
AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A collapsed transform has no inverse; identity avoids dividing by zero.
    if (det == 0.0f)
        return identity();
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// Rotation or mirroring can make any corner the extreme, so all four are mapped: a unit square
// turned 45 degrees yields a box about 1.41 wide.
Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                             apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
