#include "base/RoundHit.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace snugglevale {

namespace {
// The recipe's numbers, in units of a picture drawn at its size.
constexpr float kMargin = 6;  // the box's space round the disc and its shadow
constexpr float kOutline = 4; // the one outline
constexpr float kShadowShare = 0.05f;
constexpr float kLeastShadow = 3;
} // namespace

DrawnDisc drawnDisc(const engine::Rect& box) {
    const float side = std::min(box.size.width, box.size.height);
    const float drop = std::max(kLeastShadow, std::round(side * kShadowShare));
    const float radius = (side - kMargin - drop) / 2 + kOutline / 2;
    return {.centre = {box.midX(), box.midY() + drop / 2}, .radius = radius};
}

bool hitsRound(const engine::Node* node, engine::Vec2 point) {
    if (!node)
        return false;
    const DrawnDisc disc = drawnDisc(node->boundingBox());
    const float dx = point.x - disc.centre.x;
    const float dy = point.y - disc.centre.y;
    return dx * dx + dy * dy <= disc.radius * disc.radius;
}

} // namespace snugglevale
