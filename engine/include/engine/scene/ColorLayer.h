#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour (the black of the fade, dark backdrops).
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    bool init(Color4B color);
    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using Layer::init;
};

} // namespace engine
