#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace snugglevale {

// A round button's touch test: the point lies on the disc the button draws, so what
// a child sees is what a finger hits, and a touch in a corner of the box, visibly
// beside the disc, is not a touch on it. Every round button is drawn by one recipe
// (tools/art/gen/buttons.py): in a box of side s, a shadow drops d = max(3, round(s / 20))
// below a disc of radius (s - 6 - d) / 2 with its 4-unit outline, the disc standing
// d / 2 above the box's middle. The hit circle is that disc and its outline.
bool hitsRound(const engine::Node* node, engine::Vec2 point);

// The disc a round button of this box draws (its outline included), in the box's space.
struct DrawnDisc {
    engine::Vec2 centre;
    float radius = 0;
};
DrawnDisc drawnDisc(const engine::Rect& box);

} // namespace snugglevale
