#pragma once

namespace engine {
class Node;
} // namespace engine

namespace snugglevale {

// Repeating node effects; each runs until the node's actions are stopped.
class NodeEffects {
public:
    // To (dx, dy) and back, each way in `duration` seconds; eased in and out.
    void shakeEased(engine::Node* node, float dx, float dy, float duration) const;
    // The same at a steady speed.
    void shake(engine::Node* node, float dx, float dy, float duration) const;
    // A bouncing pulse between two scales, with a pause of `duration` before each.
    void pulse(engine::Node* node, float duration, float firstScale, float secondScale) const;
};

} // namespace snugglevale
