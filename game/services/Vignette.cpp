/*
 * Lays one picture over a layer as a child sprite.
 */
#include "services/Vignette.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace snugglevale {

namespace {
const char* const kPicture = "black.png";
constexpr engine::Vec2 kTopLeft{0, 640};
constexpr int kZ = 20;
} // namespace

void addVignette(engine::Layer* layer) {
    engine::Sprite* vignette = engine::Sprite::create(kPicture);
    // Anchor (0, 1) is the sprite's top left corner, so setPosition puts that corner at kTopLeft
    // and the picture hangs down from y = 640.
    vignette->setAnchorPoint({0, 1});
    vignette->setScale(1);
    vignette->setPosition(kTopLeft);
    layer->addChild(vignette, kZ);
}

} // namespace snugglevale
