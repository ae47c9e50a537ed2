#pragma once

#include <string>

namespace engine {

class Node;
class Scene;

// Writes a "scene" trace record whenever the scene the child sees changes
// (a fade is reported once, when it starts, with its incoming scene).
class SceneTracer {
public:
    void check();
    void reset() { reported_ = nullptr; }
    // The class of the scene's first layer, else of the scene, without namespaces.
    static std::string sceneClass(Scene& scene);
    static std::string className(const Node& node);

private:
    // Compared, never dereferenced. A new scene is always made while the one
    // it replaces is still alive, so the address cannot be reused in between.
    const Scene* reported_ = nullptr;
};

} // namespace engine
