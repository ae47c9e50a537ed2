/*
 * Keeps a body's shape, material and motion settings, and passes later changes on to Box2D. The
 * factories only record values through init; PhysicsWorld builds the b2Body from them and sets
 * body_. Each setter therefore stores its value first and touches Box2D only while body_ is set.
 * Lengths and velocities are in design pixels here and are scaled by kPixelsPerMeter at the Box2D
 * boundary.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

#include <box2d/box2d.h>

namespace engine {

PhysicsBody* PhysicsBody::createEdgeBox(Size size, const PhysicsMaterial& material,
                                        float borderWidth, Vec2 offset) {
    return createObject<PhysicsBody>(Shape::EdgeBox, size, 0.0f, material, borderWidth, offset);
}

PhysicsBody* PhysicsBody::createBox(Size size, const PhysicsMaterial& material, Vec2 offset) {
    return createObject<PhysicsBody>(Shape::Box, size, 0.0f, material, 0.0f, offset);
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    return createObject<PhysicsBody>(Shape::Circle, Size{radius * 2, radius * 2}, radius, material,
                                     0.0f, offset);
}

bool PhysicsBody::init(Shape shape, Size size, float radius, const PhysicsMaterial& material,
                       float borderWidth, Vec2 offset) {
    // Box2D asserts on degenerate shapes; refuse them here instead.
    const bool positive =
        shape == Shape::Circle ? radius > 0.0f : size.width > 0.0f && size.height > 0.0f;
    // Boxes and circles pass a border of 0, which is accepted; an edge box needs more than 0
    // because its four walls are boxes of that thickness.
    if (!positive || borderWidth < 0.0f || (shape == Shape::EdgeBox && borderWidth <= 0.0f))
        return false;
    shape_ = shape;
    size_ = size;
    radius_ = radius;
    material_ = material;
    borderWidth_ = borderWidth;
    offset_ = offset;
    // Edge boxes start static, the other shapes dynamic; setDynamic can change this before or
    // after the b2Body exists.
    dynamic_ = shape != Shape::EdgeBox;
    return true;
}

PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::setDynamic(bool dynamic) {
    dynamic_ = dynamic;
    if (body_)
        body_->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    if (body_)
        body_->SetGravityScale(enable ? 1.0f : 0.0f);
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (body_) {
        const float k = 1.0f / PhysicsWorld::kPixelsPerMeter;
        body_->SetLinearVelocity({velocity.x * k, velocity.y * k});
    }
}

Vec2 PhysicsBody::velocity() const {
    // Once simulated, the body's speed changes inside Box2D, and velocity_ holds only the value
    // last set.
    if (!body_)
        return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * PhysicsWorld::kPixelsPerMeter, v.y * PhysicsWorld::kPixelsPerMeter};
}

} // namespace engine
