/*
 * Builds endless actions out of timed moves, scales and pauses and hands them to the node, keeping
 * no state of its own.
 */
#include "services/NodeEffects.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

namespace snugglevale {

using namespace engine;

namespace {
// The second move undoes the first, so a repeated cycle ends where it began and the node doesn't
// drift.
Action* thereAndBack(float dx, float dy, float duration) {
    return Sequence::create(
        {MoveBy::create(duration, {dx, dy}), MoveBy::create(duration, {-dx, -dy})});
}
} // namespace

// The easing wraps the whole round trip, so the node is slowest at its starting place and fastest
// around the turn.
void NodeEffects::shakeEased(Node* node, float dx, float dy, float duration) const {
    node->runAction(
        RepeatForever::create(EaseAction::exponentialInOut(thereAndBack(dx, dy, duration))));
}

void NodeEffects::shake(Node* node, float dx, float dy, float duration) const {
    node->runAction(RepeatForever::create(thereAndBack(dx, dy, duration)));
}

// One cycle lasts four times `duration`: 0.5 gives 2 s.
void NodeEffects::pulse(Node* node, float duration, float firstScale, float secondScale) const {
    // The bounce spans the whole cycle, so the pulse has its pauses built in.
    node->runAction(RepeatForever::create(EaseAction::bounceInOut(
        Sequence::create({DelayTime::create(duration), ScaleTo::create(duration, firstScale),
                          DelayTime::create(duration), ScaleTo::create(duration, secondScale)}))));
}

} // namespace snugglevale
