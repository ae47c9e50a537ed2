#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture.h"

#include <string>

namespace engine {

// A picture on a quad. A sprite whose picture is missing still exists: it has
// no texture, a zero content size and draws nothing.
class Sprite : public Node {
public:
    static Sprite* create();
    // The picture comes through the texture cache (search paths, or an absolute path).
    static Sprite* create(const std::string& picture);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override { return true; }
    bool initWithFile(const std::string& picture);
    bool initWithTexture(Texture* texture);

    // Changes the picture and takes the new picture's size as the content size.
    void setTexture(const std::string& picture);
    void setTexture(Texture* texture);
    Texture* texture() const { return texture_.get(); }
    const std::string& picture() const { return picture_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

    // Draws the part `uvRect` (0..1) of the picture over `localRect` of the content;
    // the progress bar shows its picture this way.
    void drawTexturePart(RenderQueue& queue, const AffineTransform& world, float opacity,
                         const Rect& localRect, const Rect& uvRect);

private:
    RefPtr<Texture> texture_;
    std::string picture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace engine
