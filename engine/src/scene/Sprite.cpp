/*
 * Draws a picture, or part of one, as a textured quad. Setting a texture also sets the content
 * size, and draw passes the full rectangle and its texture coordinates to drawTexturePart, which
 * other nodes can call with a smaller part.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Create.h"
#include "engine/scene/RenderQueue.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    Sprite* sprite = createObject<Sprite>();
    if (sprite)
        sprite->setAnchorPoint({0.5f, 0.5f});
    return sprite;
}

Sprite* Sprite::create(const std::string& picture) {
    Sprite* sprite = create();
    if (sprite)
        sprite->setTexture(picture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite)
        sprite->setTexture(texture);
    return sprite;
}

// Sets the centre anchor itself because this path does not go through create. It succeeds even
// when the picture is missing.
bool Sprite::initWithFile(const std::string& picture) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(picture);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& picture) {
    // A missing picture leaves a sprite without one; the cache logs the name once.
    setTexture(TextureCache::instance().addImage(picture));
    // Must come after the call above, which sets picture_ from the texture or empties it. This way
    // the requested name is kept even if nothing was loaded.
    picture_ = picture;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    picture_ = texture ? texture->path() : std::string();
    // Replaces any size set earlier; without a texture the sprite shrinks to the default Size.
    setContentSize(texture ? texture->contentSize() : Size{});
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    const Size size = contentSize();
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Flipping swaps the texture edges and leaves the corners in place: flipped in x, the
    // rectangle starts at u = 1 with width -1.
    if (flippedX_)
        std::swap(u0, u1);
    if (flippedY_)
        std::swap(v0, v1);
    drawTexturePart(queue, world, opacity, {0, 0, size.width, size.height},
                    {u0, v0, u1 - u0, v1 - v0});
}

void Sprite::drawTexturePart(RenderQueue& queue, const AffineTransform& world, float opacity,
                             const Rect& localRect, const Rect& uvRect) {
    // Only a width or height of exactly zero is dropped, along with sprites that have no texture
    // or cannot be seen.
    if (!texture_ || opacity <= 0.0f || localRect.size.width == 0 || localRect.size.height == 0)
        return;
    const Color3B c = color();
    // The node's colour tints the picture, and the combined opacity becomes alpha, rounded to the
    // nearest step: 0.2 gives 51.
    const Color4B tint{c.r, c.g, c.b, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)};
    // Texture rows run top to bottom while node space runs bottom to top.
    const float uL = uvRect.minX(), uR = uvRect.maxX();
    const float vTop = uvRect.minY(), vBottom = uvRect.maxY();
    const Vertex corners[4] = {
        {world.apply({localRect.minX(), localRect.minY()}), tint, uL, vBottom},
        {world.apply({localRect.maxX(), localRect.minY()}), tint, uR, vBottom},
        {world.apply({localRect.maxX(), localRect.maxY()}), tint, uR, vTop},
        {world.apply({localRect.minX(), localRect.maxY()}), tint, uL, vTop},
    };
    queue.addQuad(globalZOrder(), texture_.get(), corners);
}

} // namespace engine
