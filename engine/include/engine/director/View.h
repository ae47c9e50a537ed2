#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"

#include <string>
#include <vector>

namespace engine {

enum class ResolutionPolicy {
    // The design area is stretched in x and y to fill the frame: nothing is
    // cropped or letter-boxed, and the aspect ratio is not kept.
    ExactFit,
};

// The surface the game draws on: its frame size in pixels (view coordinates,
// origin top left, y down) and how the design area maps onto it.
class View : public Ref {
public:
    static View* create(const std::string& name, Size frameSize = {960, 640});
    bool init(const std::string& name, Size frameSize);

    const std::string& name() const { return name_; }
    void setFrameSize(Size size);
    Size frameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return designSize_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    Size visibleSize() const { return designSize_; }
    Vec2 visibleOrigin() const { return {0, 0}; }

    // View (pixels, y down) → design ("GL") coordinates, y up.
    Vec2 convertToGL(Vec2 viewPoint) const;
    // Design coordinates → view pixels.
    Vec2 convertToView(Vec2 glPoint) const;

    // Raw input from the platform, in view coordinates; converted and dispatched.
    void handleTouchBegan(int id, float x, float y);
    void handleTouchMoved(int id, float x, float y);
    void handleTouchEnded(int id, float x, float y);
    void handleTouchCancelled(int id, float x, float y);

private:
    void updateScale();
    void continueTouch(int id, Vec2 viewPoint, TouchPhase phase);

    std::string name_;
    Size frameSize_;
    Size designSize_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

} // namespace engine
