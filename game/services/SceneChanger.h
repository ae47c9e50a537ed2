#pragma once

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

// Scene changes: a 0.5 s fade through black; the replaced scene is released.
class SceneChanger {
public:
    void fadeTo(engine::Scene* scene) const;
};

} // namespace snugglevale
