#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;

namespace engine {

class Node;
class PhysicsWorld;

// A rigid body described by one shape, placed on a node by PhysicsWorld::addBody.
// Sizes and offsets are in the node's design units; the offset moves the shape
// from the node's anchor point.
class PhysicsBody : public Ref {
public:
    enum class Shape { EdgeBox, Box, Circle };

    // Four walls around a `size` rectangle, each `borderWidth` thick and centred on
    // the rectangle's edge. Static: it stays with its node.
    static PhysicsBody* createEdgeBox(Size size, const PhysicsMaterial& material = {},
                                      float borderWidth = 1.0f, Vec2 offset = {});
    // A solid rectangle; dynamic.
    static PhysicsBody* createBox(Size size, const PhysicsMaterial& material = {},
                                  Vec2 offset = {});
    // A solid disc; dynamic.
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {},
                                     Vec2 offset = {});

    bool init(Shape shape, Size size, float radius, const PhysicsMaterial& material,
              float borderWidth, Vec2 offset);

    Shape shape() const { return shape_; }
    Size size() const { return size_; }
    float radius() const { return radius_; }
    float borderWidth() const { return borderWidth_; }
    Vec2 offset() const { return offset_; }
    const PhysicsMaterial& material() const { return material_; }

    // A dynamic body is moved by the world and moves its node; a static one follows
    // its node. Set before the body is added.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }
    // Design units per second.
    void setVelocity(Vec2 velocity);
    Vec2 velocity() const;

    // Set while the body is in a world.
    Node* node() const { return node_.get(); }
    PhysicsWorld* world() const { return world_; }
    // The Box2D body while in a world, for tests and diagnostics; nullptr otherwise.
    b2Body* box2dBody() const { return body_; }

private:
    friend class PhysicsWorld;
    template <class T, class... Args> friend T* createObject(Args&&... args);
    PhysicsBody() = default;
    ~PhysicsBody() override;

    Shape shape_ = Shape::Box;
    Size size_;
    float radius_ = 0.0f;
    float borderWidth_ = 0.0f;
    Vec2 offset_;
    PhysicsMaterial material_;
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    Vec2 velocity_; // until the body is in a world

    RefPtr<Node> node_;
    PhysicsWorld* world_ = nullptr; // the world owns its bodies
    b2Body* body_ = nullptr;        // owned by the world's b2World
};

} // namespace engine
