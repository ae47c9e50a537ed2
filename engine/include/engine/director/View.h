#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/director/DesignFit.h"
#include "engine/input/EventDispatcher.h"

#include <string>
#include <vector>

namespace engine {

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
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    // Where the design area lies in the frame.
    const DesignFit& fit() const { return fit_; }
    float scaleX() const { return fit_.scaleX; }
    float scaleY() const { return fit_.scaleY; }
    Size visibleSize() const { return designSize_; }
    Vec2 visibleOrigin() const { return {0, 0}; }

    // View (pixels, y down) → design ("GL") coordinates, y up.
    Vec2 convertToGL(Vec2 viewPoint) const;
    // Design coordinates → view pixels.
    Vec2 convertToView(Vec2 glPoint) const;

    // Raw input from the platform, in view coordinates; converted and dispatched.
    // With margins (ShowAll on a frame of another shape) a touch that begins outside
    // the design area is not dispatched at all, and one that began inside is held to
    // its edge: the game only ever hears points it could hear on a 3:2 screen.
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
    DesignFit fit_;
};

} // namespace engine
