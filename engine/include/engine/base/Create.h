#pragma once

#include <utility>

namespace engine {

// The one way engine and game objects are made: allocate, construct, run the
// initialiser. A failed initialiser destroys the object and yields nullptr; a
// successful one leaves it in the release pool, so an unused object never leaks.
template <class T, class... Args> T* createObject(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
