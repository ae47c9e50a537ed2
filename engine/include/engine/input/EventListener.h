#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every listener. A listener is either tied to a node (scene-graph
// priority: asked in drawing order, the node on top first, and only while the
// node is on stage) or has a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration, Custom };

    Type type() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Set by the dispatcher.
    Node* sceneGraphNode() const { return node_; }
    int fixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr; // borrowed: the node removes its listeners when it goes
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

} // namespace engine
