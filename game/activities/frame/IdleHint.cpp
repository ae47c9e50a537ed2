#include "activities/frame/IdleHint.h"

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/PointerHand.h"
#include "base/GrownUpSettings.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Trace.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace snugglevale {

using namespace engine;

namespace {
// Above the scene and its own pointer hand, under the vignette (20) and the overlays.
constexpr int kHandZ = 19;
// The motions, in seconds: a tap is a press and a pause; a drag or a rub first rests
// on what to take, then carries it to where it goes.
constexpr double kPress = 0.15;
constexpr double kBetweenTaps = 0.7;
constexpr double kRestOnItem = 0.45;
constexpr double kCarry = 0.9;
constexpr double kRestAtPlace = 0.5;
constexpr int kRubStrokes = 3;

const char* gestureName(Gesture gesture) {
    switch (gesture) {
    case Gesture::Tap:
        return "tap";
    case Gesture::ToolScrub:
        return "rub";
    case Gesture::DraggedItem:
        return "drag";
    case Gesture::Timed:
        break;
    }
    return "none";
}

// Thrown or eaten things stay in the tree, shrunk to nothing or faded out.
bool canBeSeen(const Node* node) {
    return node->isVisible() && node->scaleX() != 0 && node->scaleY() != 0 && node->opacity() > 0;
}

void traceHint(const char* event, const char* gesture, const char* target) {
    Trace::instance().emit("hint", {{"event", event}, {"gesture", gesture}, {"target", target}});
}

// A press with the fingertip: the hand dips a little and comes back.
Action* press() {
    return Sequence::create(
        {ScaleBy::create(kPress, 0.88f), ScaleBy::create(kPress, 1.0f / 0.88f)});
}

Action* rubStrokes() {
    std::vector<Action*> strokes;
    for (int i = 0; i < kRubStrokes; ++i)
        strokes.push_back(PointerHand::rubStroke());
    return Sequence::create(strokes);
}
} // namespace

void IdleHint::attach() {
    if (hand_)
        return;
    hand_ = Sprite::create(PointerHand::kPicture);
    hand_->setName(kHandName);
    PointerHand::anchorAtFingertip(hand_);
    hand_->setVisible(false);
    frame_.addChild(hand_, kHandZ);
    // The watch is a node of its own, so the scene stopping its layer's actions (its
    // chains) leaves the hint's clock alone.
    watch_ = Node::create();
    frame_.addChild(watch_);
    watch_->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kCheckInterval),
        CallFunc::create([this] { check(); }),
    })));
}

void IdleHint::touched() {
    quiet_ = 0;
    if (showing_)
        hide();
}

void IdleHint::check() {
    const StepHint step = frame_.currentStep();
    // Only a step the child can take now counts: not while a chain runs, the gate is
    // closed, or a promotion overlay is up.
    // The corner's switch counts at once, even with a hint on the screen.
    const bool waiting = GrownUpSettings::idleHints() && step.offered &&
                         step.gesture != Gesture::Timed && step.targets[0] &&
                         frame_.music().isSceneTouchEnable() && !frame_.isPromoOverlayOpen();
    if (!waiting) {
        quiet_ = 0;
        if (showing_)
            hide();
        return;
    }
    quiet_ += kCheckInterval;
    if (!showing_ && quiet_ >= kQuietSeconds - 1e-9)
        show(step);
}

void IdleHint::show(const StepHint& step) {
    const char* from =
        step.gesture == Gesture::DraggedItem ? firstVisibleItem(step) : step.targets[0];
    const char* to = lastTarget(step);
    // Easy touch has no drag and no rub: a tap on what to take, a tap where it goes, and
    // once it is taken only the second tap.
    const bool taps = EasyHold::on() &&
                      (step.gesture == Gesture::DraggedItem || step.gesture == Gesture::ToolScrub);
    if (taps && frame_.easyHold().holding())
        from = to;
    const Vec2 start = centreOf(from);
    const Vec2 end = centreOf(to);
    hand_->stopAllActions();
    hand_->setScale(1.0f);
    hand_->setPosition(start);
    turnHandFor(start);
    hand_->setVisible(true);
    showing_ = true;
    traceHint("shown", taps ? "tap-tap" : gestureName(step.gesture), from);

    std::vector<Action*> motion;
    if (step.gesture == Gesture::Tap || from == to) {
        motion = {press(), DelayTime::create(kBetweenTaps)};
    } else if (taps) {
        motion = {CallFunc::create([this, start] {
                      hand_->setPosition(start);
                      turnHandFor(start);
                  }),
                  press(),
                  DelayTime::create(kRestOnItem),
                  CallFunc::create([this, end] {
                      hand_->setPosition(end);
                      turnHandFor(end);
                  }),
                  press(),
                  DelayTime::create(kRestAtPlace + kRestOnItem)};
    } else {
        motion = {CallFunc::create([this, start] {
                      hand_->setPosition(start);
                      turnHandFor(start);
                  }),
                  press(), DelayTime::create(kRestOnItem), MoveTo::create(kCarry, end),
                  CallFunc::create([this, end] { turnHandFor(end); })};
        if (step.gesture == Gesture::ToolScrub)
            motion.push_back(rubStrokes());
        motion.push_back(DelayTime::create(kRestAtPlace));
    }
    hand_->runAction(RepeatForever::create(Sequence::create(motion)));
}

void IdleHint::hide() {
    hand_->stopAllActions();
    hand_->setVisible(false);
    showing_ = false;
    traceHint("hidden", "none", "");
}

Vec2 IdleHint::centreOf(const char* path) const {
    const Node* node = frame_.node(path);
    const Rect box = node->boundingBox();
    const Vec2 centre{box.midX(), box.midY()};
    const Vec2 world = node->parent() ? node->parent()->convertToWorldSpace(centre) : centre;
    return frame_.convertToNodeSpace(world);
}

const char* IdleHint::firstVisibleItem(const StepHint& step) const {
    const char* place = lastTarget(step);
    for (const char* path : step.targets)
        if (path && path != place && canBeSeen(frame_.node(path)))
            return path;
    return step.targets[0];
}

const char* IdleHint::lastTarget(const StepHint& step) {
    const char* last = step.targets[0];
    for (const char* path : step.targets)
        if (path)
            last = path;
    return last;
}

void IdleHint::turnHandFor(Vec2 point) {
    PointerHand::turnFor(hand_, point);
}

} // namespace snugglevale
