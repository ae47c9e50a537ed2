/*
 * Replaces the running scene through the engine's scene manager, with one fixed fade length for
 * each change.
 */
#include "services/SceneChanger.h"

#include "engine/director/SceneManager.h"

namespace snugglevale {

namespace {
constexpr float kSceneFadeSeconds = 0.5f;
} // namespace

void SceneChanger::fadeTo(engine::Scene* scene) const {
    engine::SceneManager::instance().replaceSceneWithFade(scene, kSceneFadeSeconds);
}

} // namespace snugglevale
