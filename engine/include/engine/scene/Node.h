#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class RenderQueue;

// The scene graph's element. Positions are in the parent's space (design units,
// y up); the anchor point is a fraction of the content size and is the point
// that sits at the position and about which the node scales and rotates.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // --- hierarchy ---
    virtual void addChild(Node* child, int localZOrder = 0);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void addChild(Node* child, int localZOrder, int tag);
    Node* parent() const { return parent_; }
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first search below this node, for names placed deep in a node tree.
    Node* findDescendant(std::string_view name) const;
    // Cleanup stops the removed node's actions and removes its listeners, recursively.
    void removeFromParent(bool cleanup = true);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    // --- geometry ---
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    Vec2 anchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; meaningful when x and y agree.
    float scale() const { return scaleX_; }
    // Degrees, clockwise, as layout editors show it.
    void setRotation(float degrees);
    float rotation() const { return rotation_; }

    // The content rectangle in the parent's coordinates (axis-aligned hull when rotated).
    Rect boundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- appearance ---
    // Opacity multiplies down the tree: a half-faded parent fades its children too.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t opacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B color() const { return color_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return localZOrder_; }
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float globalZOrder() const { return globalZOrder_; }
    std::uint64_t orderOfArrival() const { return orderOfArrival_; }

    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // --- lifecycle (called by the scene manager and by addChild/removeChild) ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, updates and listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions and updates ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t numberOfRunningActions() const;
    // Calls update(dt) every frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // --- drawing ---
    // Children sorted by local z-order, then order of addition.
    void sortAllChildren();
    virtual void visit(RenderQueue& queue, const AffineTransform& parentTransform,
                       float parentOpacity);
    virtual void draw(RenderQueue& /*queue*/, const AffineTransform& /*world*/, float /*opacity*/) {
    }

protected:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    Node();
    ~Node() override;

private:
    void attachChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenOrderDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.0f;
    std::uint64_t orderOfArrival_ = 0;
    std::string name_;
    int tag_ = -1;
    bool running_ = false;
    bool updateScheduled_ = false;
};

} // namespace engine
