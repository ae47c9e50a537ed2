#pragma once

// Actions that happen at once inside a chain.

#include "engine/actions/Action.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

protected:
    void execute() override;

private:
    explicit CallFunc(std::function<void()> f) : function_(std::move(f)) {}
    std::function<void()> function_;
};

class Show : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;
};

// Removes the node it runs on from its parent (at the end of a fade-out, say).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();

protected:
    void execute() override;
};

} // namespace engine
