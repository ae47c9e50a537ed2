#include "engine/scene/ProgressBar.h"

#include "engine/base/Create.h"

#include <algorithm>

namespace engine {

ProgressBar* ProgressBar::create(const std::string& picture) {
    return createObject<ProgressBar>(picture);
}

bool ProgressBar::init(const std::string& picture) {
    sprite_ = Sprite::create(picture);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite_->contentSize());
    return true;
}

void ProgressBar::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressBar::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    const float p = percentage_ / 100.0f;
    // Along an axis with change rate 1 the shown part grows from the midpoint; with
    // rate 0 the whole extent shows. Rates between mix the two.
    auto extent = [p](float mid, float rate) {
        const float shown = 1.0f - rate * (1.0f - p);
        const float lo = mid - mid * shown;
        return std::pair{lo, lo + shown};
    };
    const auto [x0, x1] = extent(midpoint_.x, changeRate_.x);
    const auto [y0, y1] = extent(midpoint_.y, changeRate_.y);
    if (x1 <= x0 || y1 <= y0)
        return;
    const Size s = contentSize();
    const Rect local{x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height};
    // Texture v runs downwards, node y upwards.
    const Rect uv{x0, 1.0f - y1, x1 - x0, y1 - y0};
    sprite_->setColor(color());
    sprite_->setGlobalZOrder(globalZOrder());
    sprite_->drawTexturePart(queue, world, opacity, local, uv);
}

} // namespace engine
