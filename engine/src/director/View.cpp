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
    // Exact fit: each axis on its own.
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
}

Vec2 View::convertToGL(Vec2 p) const {
    return {p.x / scaleX_, (frameSize_.height - p.y) / scaleY_};
}

Vec2 View::convertToView(Vec2 p) const {
    return {p.x * scaleX_, frameSize_.height - p.y * scaleY_};
}

void View::handleTouchBegan(int id, float x, float y) {
    auto& touches = liveTouches();
    // A begin for an id still down means we missed its end: finish the old one first.
    if (auto it = touches.find(id); it != touches.end()) {
        RefPtr<Touch> stale = it->second;
        touches.erase(it);
        dispatch(TouchPhase::Cancelled, stale.get());
    }
    RefPtr<Touch> touch(Touch::create(id, convertToGL({x, y})));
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
    touch->moveTo(convertToGL(viewPoint));
    dispatch(phase, touch.get());
}

} // namespace engine
