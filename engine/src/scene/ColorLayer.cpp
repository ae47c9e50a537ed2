#include "engine/scene/ColorLayer.h"

#include "engine/base/Create.h"
#include "engine/scene/RenderQueue.h"

namespace engine {

ColorLayer* ColorLayer::create(Color4B color) {
    return createObject<ColorLayer>(color);
}

bool ColorLayer::init(Color4B color) {
    if (!Layer::init())
        return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (opacity <= 0.0f)
        return;
    const Size s = contentSize();
    const Color3B c = color();
    const Color4B fill{c.r, c.g, c.b, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)};
    const Vertex corners[4] = {{world.apply({0, 0}), fill},
                               {world.apply({s.width, 0}), fill},
                               {world.apply({s.width, s.height}), fill},
                               {world.apply({0, s.height}), fill}};
    queue.addQuad(globalZOrder(), nullptr, corners);
}

} // namespace engine
