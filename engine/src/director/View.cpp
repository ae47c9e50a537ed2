#include "engine/director/View.h"

#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"

#include <map>

namespace engine {

namespace {
// Touches in flight, by platform id. Main thread only, like all input.
std::map<int, RefPtr<Touch>>& liveTouches() {
    static auto* touches = new std::map<int, RefPtr<Touch>>();
    return *touches;
}

void dispatch(TouchPhase phase, Touch* touch) {
    SceneManager::instance().eventDispatcher().dispatchTouches(phase, {touch});
}
} // namespace

View* View::create(const std::string& name, Size frameSize) {
    return createObject<View>(name, frameSize);
}

bool View::init(const std::string& name, Size frameSize) {
    name_ = name;
    frameSize_ = frameSize;
    updateScale();
    return true;
}

void View::setFrameSize(Size size) {
    frameSize_ = size;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = {width, height};
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    if (designSize_.width <= 0 || designSize_.height <= 0)
        return;
    fit_ = DesignFit::compute(designSize_, frameSize_, policy_);
}

Vec2 View::convertToGL(Vec2 p) const {
    return fit_.toDesign(p);
}

Vec2 View::convertToView(Vec2 p) const {
    return fit_.toSurface(p);
}

void View::handleTouchBegan(int id, float x, float y) {
    auto& touches = liveTouches();
    // A begin for an id still down means we missed its end: finish the old one first.
    if (auto it = touches.find(id); it != touches.end()) {
        RefPtr<Touch> stale = it->second;
        touches.erase(it);
        dispatch(TouchPhase::Cancelled, stale.get());
    }
    const Vec2 at = convertToGL({x, y});
    // The margins beside the design area only continue the picture: nothing there
    // is meant to be touched, so a touch that begins there is not one.
    if (fit_.hasMargins() && !fit_.designRect().containsPoint(at))
        return;
    RefPtr<Touch> touch(Touch::create(id, at));
    touches[id] = touch;
    dispatch(TouchPhase::Began, touch.get());
}

void View::handleTouchMoved(int id, float x, float y) {
    continueTouch(id, {x, y}, TouchPhase::Moved);
}
void View::handleTouchEnded(int id, float x, float y) {
    continueTouch(id, {x, y}, TouchPhase::Ended);
}
void View::handleTouchCancelled(int id, float x, float y) {
    continueTouch(id, {x, y}, TouchPhase::Cancelled);
}

void View::continueTouch(int id, Vec2 viewPoint, TouchPhase phase) {
    auto& touches = liveTouches();
    auto it = touches.find(id);
    if (it == touches.end())
        return; // a move or end of a touch we never saw begin
    RefPtr<Touch> touch = it->second;
    if (phase != TouchPhase::Moved)
        touches.erase(it);
    const Vec2 at = convertToGL(viewPoint);
    touch->moveTo(fit_.hasMargins() ? fit_.clampToDesign(at) : at);
    dispatch(phase, touch.get());
}

} // namespace engine
