#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"

#include <memory>
#include <vector>

class b2World;

namespace engine {

class Node;
class PhysicsContactRelay;

// A Box2D world owned by a scene (PhysicsScene). While the scene runs, the scheduler steps it
// once a frame by the frame time and its contacts are sent to the event dispatcher
// (PhysicsContact, PhysicsContactListener). Positions are design units; the world
// converts to metres at kPixelsPerMeter.
class PhysicsWorld : public Ref {
public:
    static constexpr float kPixelsPerMeter = 32.0f;

    // A new scene with a new world in it (scene->physicsWorld()).
    static PhysicsScene* createScene();
    // A world for a PhysicsScene, which keeps it; it steps while that scene runs.
    static PhysicsWorld* create();
    bool init();

    // Design units per second squared; (0, -98) unless changed.
    void setGravity(Vec2 gravity);
    Vec2 gravity() const;

    // Puts `body` on `node` at the node's world position. The world keeps both until
    // the body is removed, or until the node has left every other owner (removed
    // from the tree and let go); then the body goes at the next step. False when
    // the body is already in a world, the node has a body, or the node is the scene.
    bool addBody(PhysicsBody* body, Node* node);
    // Safe from inside a contact handler: the Box2D body goes after the step.
    void removeBody(PhysicsBody* body);
    PhysicsBody* bodyForNode(const Node* node) const;
    const std::vector<RefPtr<PhysicsBody>>& bodies() const { return bodies_; }

    // One step of `dt` seconds: static bodies take their nodes' places, Box2D steps,
    // dynamic bodies move their nodes.
    void step(float dt);
    // Stepping by the scheduler; off lets a test step by hand.
    void setAutoStep(bool autoStep) { autoStep_ = autoStep; }
    bool isAutoStep() const { return autoStep_; }

    b2World* box2dWorld() const { return world_.get(); }

private:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    PhysicsWorld();
    ~PhysicsWorld() override;

    void createBox2dBody(PhysicsBody* body);
    void destroyBox2dBody(PhysicsBody* body);
    void dropAbandonedBodies();
    void placeStaticBodies();
    void moveDynamicNodes();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<PhysicsContactRelay> relay_;
    std::vector<RefPtr<PhysicsBody>> bodies_;
    bool autoStep_ = true;
};

} // namespace engine
