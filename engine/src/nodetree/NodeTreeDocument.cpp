/*
 * Gives the fixed words for node kinds, animated properties and eases. The returned pointers are
 * string literals: they stay valid for the whole run and must not be freed.
 */
#include "nodetree/NodeTreeDocument.h"

namespace engine::nodetree {

const char* kindName(NodeKind kind) {
    switch (kind) {
    case NodeKind::Node:
        return "node";
    case NodeKind::Sprite:
        return "sprite";
    case NodeKind::Particle:
        return "particle";
    case NodeKind::Label:
        return "label";
    }
    // Reached when the value matches no case, for example after a cast from a stray number. A new
    // enumerator needs its own case, or it comes out as "?".
    return "?";
}

const char* propertyName(Property property) {
    switch (property) {
    case Property::Position:
        return "position";
    case Property::Scale:
        return "scale";
    case Property::Rotation:
        return "rotation";
    case Property::Opacity:
        return "opacity";
    case Property::Visible:
        return "visible";
    case Property::Picture:
        return "picture";
    }
    // As in kindName, the fallback for a value without a case.
    return "?";
}

const char* easeName(Ease ease) {
    switch (ease) {
    case Ease::Linear:
        return "linear";
    case Ease::EaseIn:
        return "easeIn";
    case Ease::EaseOut:
        return "easeOut";
    case Ease::EaseInOut:
        return "easeInOut";
    case Ease::CubicIn:
        return "cubicIn";
    case Ease::CubicOut:
        return "cubicOut";
    case Ease::CubicInOut:
        return "cubicInOut";
    case Ease::Step:
        return "step";
    }
    return "?";
}

} // namespace engine::nodetree
