/*
 * Turns progress through a length of time into changes of a node's position, scale, rotation,
 * opacity or progress bar. ActionInterval keeps the clock and the types here supply update(t),
 * where t runs from 0 to 1, so the same action works when stepped directly or driven by an easing.
 * startWithTarget has to come before update: until then the start fields hold only their defaults,
 * not the node's state.
 */
#pragma once

// The timed actions that change one property of a node. They are small and
// read best side by side, so they share a file.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

// Overrides neither step nor update, so time passes and the node is left alone.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);

private:
    using ActionInterval::ActionInterval;
};

// Moves relative to where the node is; if something else moves the node at
// the same time, both movements add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(double duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    // Needed for movements to add up: a position worked out from start_ and delta_ alone would
    // overwrite what others did to the node.
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(double duration, Vec2 destination);
    // The constructor hands MoveBy an empty delta and update is inherited, so destination_ can
    // take effect only through this override, once the node's position is known.
    void startWithTarget(Node* target) override;

private:
    MoveTo(double duration, Vec2 destination) : MoveBy(duration, {}), destination_(destination) {}
    Vec2 destination_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(double duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(double duration, float factor);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(double duration, float f) : ActionInterval(duration), factor_(f) {}
    // Relative to the scale at the start, so the end scale is not known until the action starts.
    float factor_;
    float startX_ = 1, startY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(double duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    float delta_;
    float start_ = 0;
};

class RotateTo : public RotateBy {
public:
    static RotateTo* create(double duration, float degrees);
    // Same scheme as MoveTo: delta_ is 0 from construction, and the inherited update would turn
    // nothing unless it is set here.
    void startWithTarget(Node* target) override;

private:
    RotateTo(double duration, float degrees) : RotateBy(duration, 0), end_(degrees) {}
    float end_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(double duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

// Adds no start or update of its own; only the end opacity handed to FadeTo sets it apart from
// FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);

private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);

private:
    using FadeTo::FadeTo;
};

// Fills a progress bar to a percentage (0 to 100).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(double duration, float percentage);
    // Takes a plain Node, so the compiler does not stop this action being run on something other
    // than a progress bar.
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo(double duration, float p) : ActionInterval(duration), end_(p) {}
    float end_;
    float start_ = 0;
};

} // namespace engine
