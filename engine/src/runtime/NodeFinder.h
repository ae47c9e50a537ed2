#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Layer;
class Node;
class Scene;

// Finds the nodes that scripts and tests name. Names are searched in the
// scene the child sees: the running scene, or the incoming one during a fade.
class NodeFinder {
public:
    static Scene* targetScene();
    // A name, or a slash path of names where each name is searched (depth
    // first) below the node found for the name before it.
    static Node* find(std::string_view path);
    static Node* find(Node* root, std::string_view path);
    // The centre of the node's bounding box in world (design) coordinates.
    static Vec2 centreInWorld(const Node& node);
    static std::optional<Vec2> centreOf(const std::string& path);
    // The first child of the scene that is a layer (the game's scene class).
    static Layer* firstLayer(Scene* scene);
};

} // namespace engine
