#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class EventDispatcher;
class Node;
class Timeline;
} // namespace engine

namespace snugglevale {

// The middle of the 960 x 640 design space, where full-screen pictures and popups go.
inline constexpr engine::Vec2 kScreenCentre{480, 320};

// The scene manager's event dispatcher, which every scene's listeners are added to.
engine::EventDispatcher& dispatcher();

// A node or animation name with its number: numbered("item", 2) is "item2".
std::string numbered(const char* text, int k);

// The timeline of a node-tree file, started on `node`; the node's actions hold it.
engine::Timeline* runTimeline(engine::Node* node, const char* file);

} // namespace snugglevale
