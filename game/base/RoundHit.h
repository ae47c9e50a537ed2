#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace snugglevale {

// A round button's touch test: the point lies inside the circle that fills the
// node's box (in its parent's space), so a touch in a corner of the box, visibly
// beside the drawn disc, is not a touch on it. The circle is the box's inscribed
// one, a little wider than the disc and its outline, since a child's finger is wide.
bool hitsRound(const engine::Node* node, engine::Vec2 point);

} // namespace snugglevale
