#include "activities/frame/EasyHold.h"

#include "base/GrownUpSettings.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/FrameClock.h"
#include "engine/scene/Node.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr double kFrameSeconds = 1.0 / 30;
// Steps a frame: about what a brisk rub gives (three moves a frame on a 90 Hz screen),
// so a bar of 251 steps fills in under three seconds of holding still.
constexpr int kStepsPerFrame = 3;
} // namespace

bool EasyHold::on() {
    return GrownUpSettings::easyTouch();
}

void EasyHold::hold(Held held) {
    held_ = std::move(held);
    watch();
}

void EasyHold::letGo() {
    held_ = {};
}

bool EasyHold::tapped(Vec2 point) {
    if (!held_.tap)
        return false;
    // Copied: the handler may let go of itself.
    const auto tap = held_.tap;
    return tap(point);
}

void EasyHold::moved() {
    movedInFrame_ = FrameClock::instance().frames();
}

// A node of its own, made the first time something is held, so a scene that stops its
// layer's actions leaves it alone and a run without easy touch has none.
void EasyHold::watch() {
    if (watch_)
        return;
    watch_ = Node::create();
    frame_.addChild(watch_);
    watch_->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kFrameSeconds),
        CallFunc::create([this] {
            if (!held_.eachFrame || movedInFrame_ == FrameClock::instance().frames())
                return;
            // Copied: a step that finishes the stage lets go of it.
            const auto step = held_.eachFrame;
            for (int k = 0; k < kStepsPerFrame && held_.eachFrame; ++k)
                step();
        }),
    })));
}

} // namespace snugglevale
