#pragma once

namespace engine {

class Node;

// Passed to every listener callback; a handler may stop the event from
// reaching listeners further down the order.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* currentTarget() const { return target_; }
    void setCurrentTarget(Node* node) { target_ = node; }

private:
    bool stopped_ = false;
    Node* target_ = nullptr;
};

} // namespace engine
