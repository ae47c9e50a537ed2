#pragma once

#include <functional>

namespace engine {
class Node;
} // namespace engine

namespace snugglevale {

struct BoolKey;

// How overlays tell the scene beneath that they have closed: they store a flag,
// and the scene reads it now and then every 2 s on `node` until it is true, then
// calls `then` once. Stopping the node's actions ends the poll.
void pollStoredFlag(engine::Node* node, const BoolKey& key, std::function<void()> then);

} // namespace snugglevale
