/*
 * Implements the tree that everything on screen hangs from. Parents hold references to their
 * children, while children point back with a plain pointer that is cleared on detaching. Enter and
 * exit calls run down the tree and resume or pause each node's actions, and cleanup drops actions,
 * updates and listeners. Each visit combines transform and opacity from the parent downwards,
 * sorts the children if their order changed, and draws into the render queue.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// One counter for all nodes; it breaks ties between siblings of equal z-order.
std::uint64_t gNextArrival = 0;

ActionManager& actionManager() {
    return SceneManager::instance().scheduler().actionManager();
}
} // namespace

Node* Node::create() {
    return createObject<Node>();
}

Node::Node() : orderOfArrival_(++gNextArrival) {}

Node::~Node() {
    // Children first lose their parent pointer: they may outlive us if someone else holds them.
    for (auto& child : children_)
        child->parent_ = nullptr;
    // Scheduler and dispatcher must forget this node before its memory goes, even if cleanup was
    // not run.
    if (updateScheduled_)
        SceneManager::instance().scheduler().unscheduleUpdate(this);
    SceneManager::instance().eventDispatcher().removeEventListenersForTarget(this);
}

// --- hierarchy ---

void Node::addChild(Node* child, int localZOrder) {
    attachChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->setName(name);
    attachChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child)
        child->setTag(tag);
    attachChild(child, localZOrder);
}

void Node::attachChild(Node* child, int localZOrder) {
    // A child that already has a parent is refused, not moved: remove it there first. The addChild
    // overloads set its name or tag even then.
    if (!child || child == this || child->parent_)
        return;
    child->localZOrder_ = localZOrder;
    // A fresh number on attaching, so among equal z-orders the child added last is drawn last,
    // whenever it was created.
    child->orderOfArrival_ = ++gNextArrival;
    child->parent_ = this;
    children_.emplace_back(child);
    childrenOrderDirty_ = true;
    // A child joining a running parent has missed the enter calls, so it gets both here. Otherwise
    // they come when the parent enters.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

// Depth first: a match deep under the first child is returned before a direct second child of the
// same name.
Node* Node::findDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name)
            return child.get();
        if (Node* found = child->findDescendant(name))
            return found;
    }
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Keep the child alive through its exit hooks even if we held the last reference.
    RefPtr<Node> child = children_[index];
    // The exit hooks run while the child still has its parent, so they can still reach it.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions, update and listeners, which suits a node that
    // will be added again.
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::removeAllChildren(bool cleanup) {
    // Last to first, so erasing moves no other elements.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

// --- geometry ---

void Node::setPosition(Vec2 position) {
    position_ = position;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(Size size) {
    contentSize_ = size;
}
void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}
void Node::setScaleX(float scale) {
    scaleX_ = scale;
}
void Node::setScaleY(float scale) {
    scaleY_ = scale;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    // Only marks the order as stale; the parent sorts at its next visit, so several changes cost
    // one sort.
    localZOrder_ = z;
    if (parent_)
        parent_->childrenOrderDirty_ = true;
}

AffineTransform Node::nodeToParentTransform() const {
    // Translate to position, rotate (clockwise), scale, then move the anchor to the origin.
    const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    const Vec2 ap = anchorPointInPoints();
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor lands on the position. At position (100, 50), anchor point (10,
    // 10), scale 2 and no rotation, tx = 100 - 20 = 80 and ty = 50 - 20 = 30; local (10, 10) then
    // maps to (100, 50).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The parent goes on the left of concat, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// In the parent's space, and from this node's own content size alone; children reaching outside it
// do not count.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children enter, so that a child added from one of their hooks is treated as
    // joining a running node.
    running_ = true;
    actionManager().resumeTarget(this);
    // Index loop: a child's onEnter may add children to us.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    running_ = false;
    actionManager().pauseTarget(this);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // The reference keeps the child alive should its own hook remove it from the list.
        RefPtr<Node> child = children_[i];
        child->onExit();
    }
}

// Covers the whole subtree, but detaches nothing: parents and children stay linked.
void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    SceneManager::instance().eventDispatcher().removeEventListenersForTarget(this);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->cleanup();
    }
}

// --- actions and updates ---

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // Added paused while the node is off stage; onEnter resumes it, so an action can be set up
    // before the node is shown.
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

std::size_t Node::numberOfRunningActions() const {
    return actionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    if (updateScheduled_)
        return;
    updateScheduled_ = true;
    SceneManager::instance().scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    // The flag keeps calls to the scheduler paired, so repeated scheduling or unscheduling does
    // nothing.
    if (!updateScheduled_)
        return;
    updateScheduled_ = false;
    SceneManager::instance().scheduler().unscheduleUpdate(this);
}

// --- drawing ---

void Node::sortAllChildren() {
    if (!childrenOrderDirty_)
        return;
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        // Z-order decides first, then arrival. Z-orders 1, 0, 0 with arrivals 5, 7, 6 are drawn as
        // 6, 7, 5.
        if (a->localZOrder_ != b->localZOrder_)
            return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenOrderDirty_ = false;
}

void Node::visit(RenderQueue& queue, const AffineTransform& parentTransform, float parentOpacity) {
    // Hides the whole subtree, since the children are visited from here.
    if (!visible_)
        return;
    const AffineTransform world = parentTransform.concat(nodeToParentTransform());
    // Opacity multiplies down the tree: 51 of 255 is 0.2, and under a parent at 0.5 it becomes
    // 0.1.
    const float opacity = parentOpacity * (static_cast<float>(opacity_) / 255.0f);
    sortAllChildren();
    // Children with a negative z-order are drawn behind their parent.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(queue, world, opacity);
    draw(queue, world, opacity);
    for (; i < children_.size(); ++i)
        children_[i]->visit(queue, world, opacity);
}

} // namespace engine
