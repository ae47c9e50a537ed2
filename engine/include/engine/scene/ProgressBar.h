#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace engine {

// A picture revealed in part. The bar grows from the midpoint along the axes
// whose change rate is 1: change rate (1, 0) with midpoint (0, 0.5) fills from
// the left edge to the right.
class ProgressBar : public Node {
public:
    static ProgressBar* create(const std::string& picture);
    bool init(const std::string& picture);

    void setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate) { changeRate_ = rate; }
    Vec2 barChangeRate() const { return changeRate_; }
    // 0 to 100.
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using Node::init;

    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1.0f, 1.0f};
    float percentage_ = 0.0f;
};

} // namespace engine
