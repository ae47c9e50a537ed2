/*
 * Checks which listeners hear a touch or key, in what order, and what happens when handlers remove
 * nodes or listeners during delivery. Each test hangs listeners on nodes under the fixture's
 * layer, or registers them by fixed priority, then sends input straight through the view or
 * dispatcher. Handlers append to a shared log, whose contents show the route taken. Delivery needs
 * no frame to pass, so the log can be read right after the tap.
 */
#include "CoreFixture.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchAllAtOnceListener.h"
#include "engine/input/TouchOneByOneListener.h"

#include <string>
#include <vector>

using namespace engine;

class TouchRoutingTest : public CoreFixture {
protected:
    EventDispatcher& dispatcher() { return SceneManager::instance().eventDispatcher(); }

    // A node at z-order z with a one-by-one listener that writes what it hears.
    TouchOneByOneListener* listen(Node* parent, const std::string& name, int z, bool claim,
                                  bool swallow) {
        Node* node = Node::create();
        parent->addChild(node, z, name);
        auto* l = TouchOneByOneListener::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value because the handler runs long after listen() has
        // returned.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void overlay(Node* parent) {
        Node* node = Node::create();
        // Z-order 31 puts this node above the others, yet its all-at-once listener hears a touch
        // only after the one-by-one listeners have let it through.
        parent->addChild(node, 31, "overlay");
        auto* l = TouchAllAtOnceListener::create();
        l->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) {
            log.push_back("overlay began");
        };
        l->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) {
            log.push_back("overlay ended");
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    }
    // One finger, id 0, goes down, slides 10 units and lifts. The three calls must share the id to
    // count as one touch.
    void tap() {
        View* view = SceneManager::instance().view();
        view->handleTouchBegan(0, 100, 100);
        view->handleTouchMoved(0, 110, 100);
        view->handleTouchEnded(0, 110, 100);
    }
    std::vector<std::string> log;
};

// There is no field for the bottom listener's swallowing, since it swallows in every case.
struct RoutingCase {
    const char* name;
    bool topClaims, topSwallows, bottomClaims;
    std::vector<std::string> expected;
};

// Swallowing takes effect only together with a claim: a top listener that refuses lets the touch
// go on to the bottom one even though it is set to swallow. A listener that refused the start
// hears no move or end. In the last case the top claims without swallowing, so the bottom hears
// the touch as well, and the bottom's own swallowing keeps it from the overlay.
TEST_F(TouchRoutingTest, ClaimSwallowAndOverlayFallback) {
    const std::vector<RoutingCase> cases = {
        {"top claims and swallows", true, true, true, {"top began", "top moved", "top ended"}},
        {"top refuses, bottom claims and swallows",
         false,
         true,
         true,
         {"top began", "bottom began", "bottom moved", "bottom ended"}},
        {"both refuse: the overlay hears it",
         false,
         true,
         false,
         {"top began", "bottom began", "overlay began", "overlay ended"}},
        {"top claims without swallowing",
         true,
         false,
         true,
         {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the nodes takes the previous case's listeners with them; otherwise they would
        // write into this case's log.
        layer->removeAllChildren();
        log.clear();
        listen(layer, "bottom", 0, c.bottomClaims, true);
        listen(layer, "top", 5, c.topClaims, c.topSwallows);
        overlay(layer);
        tap();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TouchRoutingTest, GlobalZOrderOutranksTreeOrder) {
    // Both listeners refuse the touch, so it reaches both and the log shows their order.
    TouchOneByOneListener* low = listen(layer, "low", 10, false, true);
    listen(layer, "high", 0, false, true);
    (void)low;
    // Set after the listener was added, so the order must follow the node's present value. By
    // local z-order alone, 10 against 0, "low" would come first.
    layer->getChildByName("high")->setGlobalZOrder(3);
    tap();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "high began");
    EXPECT_EQ(log[1], "low began");
}

TEST_F(TouchRoutingTest, RemovingAllListenersInsideAHandlerStopsDeliveryAtOnce) {
    Node* node = Node::create();
    layer->addChild(node, 5);
    auto* first = TouchOneByOneListener::create();
    first->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("first");
        dispatcher().removeAllEventListeners();
        // Refusing matters here: a claim with swallowing could also keep the touch from the second
        // listener, and the test would then prove nothing about the removal.
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(first, node);
    // At z-order 0 this listener comes after the first one's 5, so it is still waiting its turn
    // when all listeners are removed.
    listen(layer, "second", 0, true, true);
    tap();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(TouchRoutingTest, ListenersGoAwayWithTheirNode) {
    listen(layer, "gone", 0, true, true);
    auto* keys = KeyboardListener::create();
    keys->onKeyReleased = [this](KeyCode, Event*) { log.push_back("key"); };
    // The key listener hangs on the same node as the touch listener, so a single removal must
    // silence both kinds.
    dispatcher().addEventListenerWithSceneGraphPriority(keys, layer->getChildByName("gone"));
    layer->getChildByName("gone")->removeFromParent();
    tap();
    // False marks a release, the event that onKeyReleased listens for.
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchRoutingTest, NodeRemovedDuringItsOwnHandlerIsNotFreedUnderIt) {
    Node* node = Node::create();
    layer->addChild(node);
    auto* l = TouchOneByOneListener::create();
    l->onTouchBegan = [node](Touch*, Event*) {
        node->removeFromParent(); // drops the last owner; the dispatcher still holds it
        node->setPosition(1, 1);  // would be a use after free without that hold
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    frames(1); // empties the release pool: the parent is the only owner now
    tap();
    // Nothing is left to compare: the test passes by getting through the tap without a crash.
    SUCCEED();
}

TEST_F(TouchRoutingTest, FixedPriorityKeyboardListenersRunInOrder) {
    // Added out of order on purpose, so the log shows sorting by priority, lowest first with
    // negatives ahead, rather than order of registration.
    for (int priority : {3, -1, 1}) {
        auto* l = KeyboardListener::create();
        l->onKeyReleased = [this, priority](KeyCode key, Event*) {
            if (key == KeyCode::Back)
                log.push_back(std::to_string(priority));
        };
        dispatcher().addEventListenerWithFixedPriority(l, priority);
    }
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(log, (std::vector<std::string>{"-1", "1", "3"}));
}
