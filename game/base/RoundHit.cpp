#include "base/RoundHit.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace snugglevale {

bool hitsRound(const engine::Node* node, engine::Vec2 point) {
    if (!node)
        return false;
    const engine::Rect box = node->boundingBox();
    const float radius = std::min(box.size.width, box.size.height) / 2;
    const float dx = point.x - box.midX();
    const float dy = point.y - box.midY();
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace snugglevale
