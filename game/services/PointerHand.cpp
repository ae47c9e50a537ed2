/*
 * Places, mirrors and moves a hand sprite by its fingertip, without state of its own. The caller
 * anchors the sprite first, then edgeOf picks an aim and pointAt applies it; the rubbing runs as a
 * tagged action.
 */
#include "services/PointerHand.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr float kScreenWidth = 960;
}

void PointerHand::anchorAtFingertip(Sprite* hand) {
    hand->setAnchorPoint(kFingertipAnchor);
}

void PointerHand::turnFor(Sprite* hand, Vec2 point) {
    // The reach is 53, so the hand flips left once x passes 907.
    hand->setScaleX(point.x + kReachRight > kScreenWidth ? -1.0f : 1.0f);
    hand->setScaleY(point.y - kReachDown < 0 ? -1.0f : 1.0f);
}

PointerHand::Aim PointerHand::edgeOf(Vec2 bottom, Vec2 top) {
    // The reach down is 85: a bottom edge at 85 still fits the hand, one at 84 sends it to the
    // top.
    if (bottom.y - kReachDown >= 0)
        return {.fingertip = bottom};
    return {.fingertip = top, .above = true};
}

void PointerHand::pointAt(Sprite* hand, Aim aim) {
    hand->setPosition(aim.fingertip);
    turnFor(hand, aim.fingertip);
    // The aim overrides turnFor's vertical choice: a top edge at y 120 has room below, yet the
    // hand must stand above the thing.
    hand->setScaleY(aim.above ? -1.0f : 1.0f);
}

Action* PointerHand::rubStroke() {
    // The moves add up to zero (26 - 52 + 26), at one steady speed, so repeating them doesn't
    // drift.
    return Sequence::create({
        MoveBy::create(kRubStroke, {kRubHalfWidth, 0}),
        MoveBy::create(2 * kRubStroke, {-2 * kRubHalfWidth, 0}),
        MoveBy::create(kRubStroke, {kRubHalfWidth, 0}),
    });
}

void PointerHand::startRubbing(Node* hand) {
    // Without this, a second start would stack two rubs on the hand.
    stopRubbing(hand);
    Action* rub = RepeatForever::create(rubStroke());
    rub->setTag(kRubTag);
    hand->runAction(rub);
}

void PointerHand::stopRubbing(Node* hand) {
    hand->stopActionByTag(kRubTag);
}

} // namespace snugglevale
