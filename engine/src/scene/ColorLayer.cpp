/*
 * Fills the node's content rectangle with one colour: init splits the colour into the node's
 * colour and opacity, and draw uses the combined opacity it is handed, skipping fully transparent
 * layers.
 */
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
    if (opacity > 0.0f)
        queue.addSolidRect(globalZOrder(), world, contentSize(), color(), opacity);
}

} // namespace engine
