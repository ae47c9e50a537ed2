/*
 * Carries one item of a stage to its target, or back home if it is let go early. bind comes first,
 * since picking, dragging and returning use the nodes and home position it stores. pick marks the
 * item held in the shared StageProgress, and drag and release do nothing unless it still is.
 * Arrival places it there and runs onDrop.
 */
#include "activities/frame/DraggedItem.h"

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/ChainSteps.h"
#include "activities/frame/StageProgress.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

namespace snugglevale {

using namespace engine;

DraggedItem::DraggedItem(const DraggedItemRow& row, ActivityFrame& frame, StageProgress& stages,
                         int stage, int item, DraggedItemHooks hooks)
    : row_(row), frame_(frame), stages_(stages), stage_(stage), index_(item),
      hooks_(std::move(hooks)) {}

bool DraggedItem::ready() const {
    return stages_.itemOnOffer(stage_, index_);
}

bool DraggedItem::held() const {
    return stages_.holding(stage_, index_);
}

void DraggedItem::bind() {
    item_ = frame_.node(row_.item);
    target_ = frame_.node(row_.target);
    // Release flies the item back to this position, so bind has to run before anything moves it.
    home_ = item_->position();
}

bool DraggedItem::canPick(Vec2 point) const {
    return ready() && item_->boundingBox().containsPoint(point);
}

void DraggedItem::pick() {
    stages_.hold(index_);
    frame_.showHandAt(row_.handAt);
    callHook(hooks_.onPick);
    // Easy touch: the item stays taken between taps, and a tap on its place puts it there.
    if (EasyHold::on())
        frame_.easyHold().hold({.tap =
                                    [this](Vec2 point) {
                                        if (!held())
                                            return false;
                                        drag(point);
                                        return true;
                                    },
                                .eachFrame = {}});
}

bool DraggedItem::drag(Vec2 point) {
    if (!held())
        return false;
    item_->setPosition(point);
    if (row_.raisedZ != DraggedItemRow::kNoRaise)
        item_->setLocalZOrder(row_.raisedZ);
    if (row_.stopsTrail)
        frame_.stopTouchTrail();
    // Tested after the move, because BoxesMeet compares the item's box where it now stands.
    if (!arrived(point))
        return false;
    frame_.easyHold().letGo();
    frame_.hideHand();
    // Placed before onDrop runs, so the hook already sees the stage Done, or still Offered if
    // other items remain.
    stages_.place(index_);
    callHook(hooks_.onDrop);
    return true;
}

bool DraggedItem::arrived(Vec2 point) const {
    if (row_.dropTest == DropTest::PointInTarget)
        return target_->boundingBox().containsPoint(point);
    return ActivityFrame::touches(item_, target_);
}

void DraggedItem::release() {
    // With easy touch the item stays taken where the finger left it.
    if (!held() || EasyHold::on())
        return;
    frame_.music().stopAllEffect();
    stages_.letGo();
    frame_.hideHand();
    // letGo has already put the item back on offer, so scene touch stays closed while it flies.
    frame_.music().disableSceneTouch();
    item_->runAction(MoveTo::create(kReturnSeconds, home_));
    // This waits as long as the flight lasts, so reoffer runs about when the item reaches home.
    frame_.runAction(Sequence::create({
        DelayTime::create(kReturnSeconds),
        CallFunc::create([this] {
            callHook(hooks_.reoffer);
            frame_.music().enableSceneTouch();
        }),
    }));
}

} // namespace snugglevale
