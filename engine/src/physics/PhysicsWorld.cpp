#include "engine/physics/PhysicsWorld.h"

#include "PhysicsContactRelay.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kToMeters = 1.0f / PhysicsWorld::kPixelsPerMeter;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr const char* kStepTimer = "physics.step";

b2Vec2 toMeters(Vec2 p) {
    return {p.x * kToMeters, p.y * kToMeters};
}
Vec2 toDesign(b2Vec2 p) {
    return {p.x * PhysicsWorld::kPixelsPerMeter, p.y * PhysicsWorld::kPixelsPerMeter};
}

// Where a node's anchor point is in the world, and which way it faces
// (radians counter-clockwise, as Box2D counts; node rotation runs clockwise).
struct Placement {
    Vec2 position;
    float angle;
};

Placement placementOf(const Node* node) {
    const AffineTransform t = node->nodeToWorldTransform();
    return {t.apply(node->anchorPointInPoints()), std::atan2(t.b, t.a)};
}

b2FixtureDef fixtureFor(const PhysicsMaterial& material, const b2Shape* shape) {
    b2FixtureDef def;
    def.shape = shape;
    def.density = material.density;
    def.restitution = material.restitution;
    def.friction = material.friction;
    return def;
}

void addBoxFixture(b2Body* body, const PhysicsMaterial& material, Vec2 centre, Size size) {
    b2PolygonShape box;
    box.SetAsBox(size.width * 0.5f * kToMeters, size.height * 0.5f * kToMeters, toMeters(centre),
                 0.0f);
    const b2FixtureDef def = fixtureFor(material, &box);
    body->CreateFixture(&def);
}

} // namespace

PhysicsScene* PhysicsWorld::createScene() {
    return PhysicsScene::create();
}

PhysicsWorld* PhysicsWorld::create() {
    return createObject<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() = default;

bool PhysicsWorld::init() {
    world_ = std::make_unique<b2World>(toMeters({0.0f, -98.0f}));
    relay_ = std::make_unique<PhysicsContactRelay>(this);
    world_->SetContactListener(relay_.get());
    // A timer rather than a node update: the world is not a node. It steps only
    // while its scene is the one running; asking the scene manager rather than
    // keeping a pointer lets the world safely outlive its scene.
    SceneManager::instance().scheduler().schedule(kStepTimer, this, 0.0, [this](float dt) {
        const Scene* running = SceneManager::instance().runningScene();
        if (autoStep_ && PhysicsScene::worldOf(running) == this)
            step(dt);
    });
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    SceneManager::instance().scheduler().unschedule(kStepTimer, this);
    for (const auto& body : bodies_) {
        body->body_ = nullptr; // b2World's destructor frees them all
        body->world_ = nullptr;
        body->node_.reset();
    }
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    world_->SetGravity(toMeters(gravity));
}
Vec2 PhysicsWorld::gravity() const {
    return toDesign(world_->GetGravity());
}

bool PhysicsWorld::addBody(PhysicsBody* body, Node* node) {
    if (!body || !node || body->world_ || bodyForNode(node))
        return false;
    if (PhysicsScene::worldOf(node) == this) {
        // The scene owns the world: a body holding the scene would keep both alive forever.
        Log::write("physics", "a body cannot be attached to the world's own scene");
        return false;
    }
    body->node_ = node;
    body->world_ = this;
    bodies_.emplace_back(body);
    if (!world_->IsLocked())
        createBox2dBody(body);
    return true;
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->world_ != this)
        return;
    body->world_ = nullptr;
    if (!world_->IsLocked()) {
        destroyBox2dBody(body);
        bodies_.erase(std::find(bodies_.begin(), bodies_.end(), body));
    }
    // Otherwise the step removes it when Box2D lets go of the world.
}

PhysicsBody* PhysicsWorld::bodyForNode(const Node* node) const {
    for (const auto& body : bodies_)
        if (body->world_ == this && body->node_.get() == node)
            return body.get();
    return nullptr;
}

void PhysicsWorld::createBox2dBody(PhysicsBody* body) {
    const Placement at = placementOf(body->node_.get());
    b2BodyDef def;
    def.type = body->dynamic_ ? b2_dynamicBody : b2_staticBody;
    def.position = toMeters(at.position);
    def.angle = at.angle;
    def.gravityScale = body->gravityEnabled_ ? 1.0f : 0.0f;
    def.linearVelocity = toMeters(body->velocity_);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(body);
    b2Body* b = world_->CreateBody(&def);
    body->body_ = b;

    const PhysicsMaterial& m = body->material_;
    const Vec2 o = body->offset_;
    const float w = body->size_.width, h = body->size_.height, bw = body->borderWidth_;
    switch (body->shape_) {
    case PhysicsBody::Shape::EdgeBox:
        // Horizontal walls run the full width plus a border so the corners close.
        addBoxFixture(b, m, {o.x, o.y - h * 0.5f}, {w + bw, bw});
        addBoxFixture(b, m, {o.x, o.y + h * 0.5f}, {w + bw, bw});
        addBoxFixture(b, m, {o.x - w * 0.5f, o.y}, {bw, h + bw});
        addBoxFixture(b, m, {o.x + w * 0.5f, o.y}, {bw, h + bw});
        break;
    case PhysicsBody::Shape::Box:
        addBoxFixture(b, m, o, body->size_);
        break;
    case PhysicsBody::Shape::Circle: {
        b2CircleShape circle;
        circle.m_p = toMeters(o);
        circle.m_radius = body->radius_ * kToMeters;
        const b2FixtureDef fd = fixtureFor(m, &circle);
        b->CreateFixture(&fd);
        break;
    }
    }
}

void PhysicsWorld::destroyBox2dBody(PhysicsBody* body) {
    if (body->body_)
        world_->DestroyBody(body->body_);
    body->body_ = nullptr;
    body->node_.reset();
}

void PhysicsWorld::step(float dt) {
    if (world_->IsLocked() || !(dt > 0.0f))
        return;
    dropAbandonedBodies();
    for (const auto& body : bodies_)
        if (body->world_ == this && !body->body_)
            createBox2dBody(body.get());
    placeStaticBodies();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    dropAbandonedBodies();
    moveDynamicNodes();
}

// Bodies removed during a step, and bodies whose node nobody but the world still
// holds: that node has left the tree for good.
void PhysicsWorld::dropAbandonedBodies() {
    std::vector<RefPtr<PhysicsBody>> kept;
    kept.reserve(bodies_.size());
    for (auto& body : bodies_) {
        const bool abandoned = body->node_ && body->node_->referenceCount() == 1;
        if (body->world_ == this && !abandoned) {
            kept.push_back(std::move(body));
            continue;
        }
        body->world_ = nullptr;
        destroyBox2dBody(body.get());
    }
    bodies_ = std::move(kept);
}

void PhysicsWorld::placeStaticBodies() {
    for (const auto& body : bodies_) {
        if (body->dynamic_ || !body->body_)
            continue;
        const Placement at = placementOf(body->node_.get());
        const b2Vec2 target = toMeters(at.position);
        // Moving a body wakes its contacts; only do it when the node really moved.
        if (target == body->body_->GetPosition() && at.angle == body->body_->GetAngle())
            continue;
        body->body_->SetTransform(target, at.angle);
    }
}

void PhysicsWorld::moveDynamicNodes() {
    for (const auto& body : bodies_) {
        if (!body->dynamic_ || !body->body_)
            continue;
        Node* node = body->node_.get();
        const Vec2 world = toDesign(body->body_->GetPosition());
        const Node* parent = node->parent();
        node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        float parentAngle = 0.0f;
        if (parent) {
            const AffineTransform t = parent->nodeToWorldTransform();
            parentAngle = std::atan2(t.b, t.a);
        }
        const float radians = body->body_->GetAngle() - parentAngle;
        node->setRotation(-radians * 180.0f / std::numbers::pi_v<float>);
    }
}

} // namespace engine
