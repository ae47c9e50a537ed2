/*
 * Drives the physics through the engine's main loop and checks bodies, contacts and lifetimes,
 * partly against the Box2D objects beneath. SetUp() runs a scene that carries its own world; the
 * helpers put boxes, walls and listeners on nodes, frames() advances the loop, and the tests read
 * node positions and the recorded contact phases. The scene manager is shared between tests, so it
 * is purged before and after each one. The plain pointers to scene, world and layer hold only
 * until that scene is replaced or purged.
 */
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

// A running scene made with a physics world, on a 960 × 640 view at 30 frames per second.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    // Clears what an earlier test may have left in the shared manager, then sets view, frame
    // length, scene and layer, so the scene starts running complete. The design size equals the
    // view size, so one design unit is one pixel and the expected positions need no scaling.
    void SetUp() override {
        Log::setEcho(false);
        auto& manager = SceneManager::instance();
        manager.purge();
        FrameClock::instance().reset();
        manager.setView(View::create("test", {960, 640}));
        manager.view()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        manager.setAnimationInterval(kFrame);
        scene = PhysicsWorld::createScene();
        ASSERT_NE(scene, nullptr);
        world = scene->physicsWorld();
        ASSERT_NE(world, nullptr);
        layer = Layer::create();
        scene->addChild(layer);
        manager.runWithScene(scene);
    }

    void TearDown() override {
        SceneManager::instance().purge();
        SceneManager::instance().setView(nullptr);
        ReleasePool::instance().drain();
        Log::setEcho(true);
    }

    // A fresh scene and world, for a table of cases in one test.
    void restart() {
        // Scene, world and layer point to new objects afterwards, so node and body pointers from
        // before must not be used. The two lists belong to the test object and are emptied by
        // hand; contactNodes would otherwise keep nodes of the old scene.
        TearDown();
        heard.clear();
        contactNodes.clear();
        SetUp();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            SceneManager::instance().mainLoop();
    }

    // A dynamic square of side 20 on its own node at `at`.
    Node* box(Vec2 at, Vec2 velocity = {}) {
        Node* node = Node::create();
        node->setPosition(at);
        layer->addChild(node);
        // The material's numbers are density, restitution and friction, so with restitution 0 two
        // boxes that meet don't bounce apart.
        PhysicsBody* body = PhysicsBody::createBox({20, 20}, {1.0f, 0.0f, 0.5f});
        body->setVelocity(velocity);
        EXPECT_TRUE(world->addBody(body, node));
        return node;
    }

    // The frame's edge box: the visible area, centred on it.
    PhysicsBody* edgeBox() {
        const Size visible = SceneManager::instance().visibleSize();
        PhysicsBody* body = PhysicsBody::createEdgeBox(visible, {0.1f, 0.5f, 0.5f}, 3, {0, 0});
        Node* node = Node::create();
        node->setPosition(visible.width / 2, visible.height / 2);
        // The body is bound before its node joins the layer, the reverse of box(), so both orders
        // have to work.
        EXPECT_TRUE(world->addBody(body, node));
        layer->addChild(node);
        return body;
    }

    // A listener on its own node that writes which phases it heard.
    PhysicsContactListener* listen(Node* owner, bool begin = true, bool preSolve = true) {
        // The two answers are copied into the callbacks: true accepts a contact, false refuses it.
        // Registration ties the listener to owner, so it stops hearing contacts once that node
        // leaves the tree.
        auto* listener = PhysicsContactListener::create();
        listener->onContactBegin = [this, begin](PhysicsContact& c) {
            heard.push_back("begin");
            // Replaced at each begin, so after several contacts the list holds the latest pair.
            contactNodes = {c.nodeA(), c.nodeB()};
            return begin;
        };
        listener->onContactPreSolve = [this, preSolve](PhysicsContact&) {
            heard.push_back("pre");
            return preSolve;
        };
        listener->onContactPostSolve = [this](PhysicsContact&) { heard.push_back("post"); };
        SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                          owner);
        return listener;
    }

    int count(const std::string& phase) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), phase));
    }

    PhysicsScene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    Layer* layer = nullptr;
    std::vector<std::string> heard;
    std::vector<Node*> contactNodes;
};

TEST_F(PhysicsTest, TheEdgeBoxWallsTheVisibleAreaWithItsMaterial) {
    PhysicsBody* body = edgeBox();
    EXPECT_EQ(body->shape(), PhysicsBody::Shape::EdgeBox);
    EXPECT_EQ(body->size(), Size(960, 640));
    EXPECT_EQ(body->material(), PhysicsMaterial(0.1f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(body->borderWidth(), 3.0f);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->world(), world);
    frames(1);

    const b2Body* b = body->box2dBody();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(b->GetPosition().x * PhysicsWorld::kPixelsPerMeter, 480.0f);
    EXPECT_FLOAT_EQ(b->GetPosition().y * PhysicsWorld::kPixelsPerMeter, 320.0f);
    ASSERT_NE(b->GetFixtureList(), nullptr);
    // Starts from the first fixture because b2AABB sets no initial bounds of its own; combining
    // that fixture again in the loop changes nothing.
    b2AABB all = b->GetFixtureList()->GetAABB(0);
    int fixtures = 0;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext(), ++fixtures) {
        EXPECT_FLOAT_EQ(f->GetDensity(), 0.1f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
        all.Combine(f->GetAABB(0));
    }
    EXPECT_EQ(fixtures, 4);
    // Walls 3 thick centred on the visible area's edges (Box2D adds its skin of 0.01 m).
    const float k = PhysicsWorld::kPixelsPerMeter, skin = b2_polygonRadius * k;
    // Half of each wall's thickness of 3 lies outside the area, so the outer bounds are 0 - 1.5
    // and 960 + 1.5 across and 0 - 1.5 and 640 + 1.5 upwards, each widened by the skin.
    EXPECT_NEAR(all.lowerBound.x * k, -1.5f - skin, 1e-3f);
    EXPECT_NEAR(all.upperBound.x * k, 961.5f + skin, 1e-3f);
    EXPECT_NEAR(all.lowerBound.y * k, -1.5f - skin, 1e-3f);
    EXPECT_NEAR(all.upperBound.y * k, 641.5f + skin, 1e-3f);
}

TEST_F(PhysicsTest, ARegisteredListenerHearsAContactBetweenTwoBodies) {
    // Without gravity the boxes stay level and meet face to face. Their edges are 100 - 20 = 80
    // apart and close at 400 a second, which takes 0.2 s or 6 frames, so 12 frames leave time for
    // the contact to be solved.
    world->setGravity({0, 0});
    Node* left = box({400, 320}, {200, 0});
    Node* right = box({500, 320}, {-200, 0});
    Node* owner = Node::create();
    layer->addChild(owner);
    listen(owner);

    frames(12);
    ASSERT_EQ(count("begin"), 1) << "the boxes meet once";
    // Box2D repeats these two phases in later steps while the boxes touch, hence a lower bound and
    // not an exact count.
    EXPECT_GE(count("pre"), 1);
    EXPECT_GE(count("post"), 1);
    EXPECT_EQ(heard.front(), "begin");
    ASSERT_EQ(contactNodes.size(), 2u);
    EXPECT_TRUE((contactNodes[0] == left && contactNodes[1] == right) ||
                (contactNodes[0] == right && contactNodes[1] == left));
    EXPECT_LT(left->position().x, right->position().x) << "an accepted contact keeps them apart";
}

// A box falls onto the floor of the edge box: the listener's answers decide
// whether it lands or passes through.
TEST_F(PhysicsTest, RefusingAContactLetsTheBodiesPassThrough) {
    struct Case {
        const char* name;
        bool begin, preSolve, passesThrough;
    };
    for (const Case c :
         {Case{"accepted", true, true, false}, Case{"refused at begin", false, true, true},
          Case{"refused in pre-solve", true, false, true}}) {
        SCOPED_TRACE(c.name);
        restart();
        world->setGravity({0, -980});
        edgeBox();
        Node* falling = box({480, 60});
        listen(layer, c.begin, c.preSolve);
        // 45 frames are 1.5 s. The box falls 60 - 10 - 1.5 = 48.5 before it touches the floor,
        // about 0.3 s at this gravity; unhindered it would end up more than 1000 lower.
        frames(45);
        EXPECT_GE(count("begin"), 1);
        if (c.passesThrough) {
            // With the centre below -20 the box's upper side is below -10, clear of the floor's
            // underside at -1.5. A box at rest has its centre near 1.5 + 10 = 11.5, so the two
            // outcomes can't be confused.
            EXPECT_LT(falling->position().y, -20.0f);
        } else {
            EXPECT_GT(falling->position().y, 0.0f);
        }
        if (!c.begin) {
            EXPECT_EQ(count("pre"), 0) << "a contact refused at its beginning is not asked again";
        }
    }
}

TEST_F(PhysicsTest, TheListenerGoesAwayWithItsNode) {
    world->setGravity({0, 0});
    Node* owner = Node::create();
    layer->addChild(owner);
    PhysicsContactListener* listener = listen(owner);
    EventDispatcher& dispatcher = SceneManager::instance().eventDispatcher();
    const std::size_t before = dispatcher.listenerCount();

    // No frame runs before the next checks, so taking the owner off the tree has to unregister the
    // listener at once.
    owner->removeFromParent();
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(dispatcher.listenerCount(), before - 1);
    box({400, 320}, {200, 0});
    box({500, 320}, {-200, 0});
    frames(6);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PhysicsTest, TheWorldStepsOnlyWhileItsSceneRunsAndGoesWithIt) {
    // No gravity is set here, so the world's default has to pull the box down.
    Node* falling = box({480, 320});
    frames(10);
    EXPECT_LT(falling->position().y, 320.0f) << "gravity moved the dynamic body's node";

    // These references let the world and the node be inspected after the scene is replaced.
    RefPtr<PhysicsWorld> keep(world);
    RefPtr<Node> keepNode(falling);
    SceneManager::instance().replaceScene(Scene::create());
    frames(1); // the switch happens after this frame's update
    const float y = falling->position().y;
    frames(10);
    EXPECT_FLOAT_EQ(falling->position().y, y) << "the old scene's world stopped";
    // The one reference left is keep itself.
    EXPECT_EQ(keep->referenceCount(), 1u) << "the scene let go of its world";
}

TEST_F(PhysicsTest, ABodyGoesWhenItsNodeLeavesTheTree) {
    Node* node = box({480, 320});
    frames(1);
    ASSERT_EQ(world->bodies().size(), 1u);
    EXPECT_EQ(world->bodyForNode(node)->node(), node);
    EXPECT_FALSE(world->addBody(PhysicsBody::createBox({5, 5}), node)) << "one body per node";
    // The scene node is refused although it has no body yet.
    EXPECT_FALSE(world->addBody(PhysicsBody::createBox({5, 5}), scene));

    node->removeFromParent();
    frames(2);
    EXPECT_TRUE(world->bodies().empty());
    // A width of 0 is enough for a refusal even with a height of 10, so callers of createBox have
    // to expect null.
    EXPECT_EQ(PhysicsBody::createBox({0, 10}), nullptr) << "degenerate shapes are refused";
}
