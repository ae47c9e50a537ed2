/*
 * Actions that do their work in a single call. ActionInstant calls execute() from step() or
 * update() and sets its done flag beforehand.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::execute() {
    // Calling an empty std::function would throw.
    if (function_)
        function_();
}

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::execute() {
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::execute() {
    if (target_)
        target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

void RemoveSelf::execute() {
    // The parent may hold the last other reference to the node; ActionManager::update keeps its
    // own while stepping, so the node outlives this call.
    if (target_)
        target_->removeFromParent();
}

} // namespace engine
