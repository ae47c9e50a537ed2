/*
 * Gives an overlay its touch handling, its node tree with an animated entrance, and the delayed
 * write of touchState after it closes. The touch position is stored in the root's space before the
 * subclass hears of a touch, and hit() then tests nodes against it. loadTree has to run before
 * require(), root() or timeline() is of use.
 */
#include "promotion/PromotionOverlay.h"

#include "base/SceneHelpers.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchAllAtOnceListener.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr float kOverlayGlobalZ = 3;
constexpr double kGateDelay = 0.5;
} // namespace

void PromotionOverlay::listenToTouches() {
    auto* listener = TouchAllAtOnceListener::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) {
        if (t.empty())
            return;
        // Must come before onTouchesBegan, whose hit() calls read the stored position.
        rememberTouch(t); // only the first touch of the event counts
        onTouchesBegan(t);
    };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { rememberTouch(t); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { rememberTouch(t); };
    listener->onTouchesCancelled = listener->onTouchesEnded;
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void PromotionOverlay::loadTree(const char* file, const char* entrance) {
    file_ = file;
    root_ = RequiredTree::load(file).root();
    root_->setPosition(kScreenCentre);
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setGlobalZOrder(kOverlayGlobalZ);
    addChild(root_, 0);
    timeline_ = RequiredTree::loadTimeline(file);
    root_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
    timeline_->play(entrance, false);
}

void PromotionOverlay::openGateSoon() {
    runAction(Sequence::create(
        {DelayTime::create(kGateDelay), CallFunc::create([] { write(keys::touchState, true); })}));
}

Node* PromotionOverlay::require(std::string_view path) const {
    // The wrapper is rebuilt for each lookup from the root and file name that loadTree kept.
    return RequiredTree(root_, file_).require(path);
}

// A null or hidden node is never hit.
bool PromotionOverlay::hit(const Node* node) const {
    return node && node->isVisible() && node->boundingBox().containsPoint(lastTouch_);
}

void PromotionOverlay::rememberTouch(const std::vector<Touch*>& touches) {
    // The listener may be set up before the tree, as in GamePlay::init; with no root there is no
    // space to convert into, and the old position stays.
    if (!touches.empty() && root_)
        lastTouch_ = root_->convertToNodeSpace(touches.front()->location());
}

} // namespace snugglevale
