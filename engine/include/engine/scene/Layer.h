#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen node that the game's scenes, popups and overlays derive from.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};
} // namespace engine
