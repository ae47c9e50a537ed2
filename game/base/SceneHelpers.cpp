/*
 * Small shortcuts for scene code: the shared event dispatcher, numbered names, and a timeline
 * loaded and started in one call.
 */
#include "base/SceneHelpers.h"

#include "engine/director/SceneManager.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Node.h"

namespace snugglevale {

engine::EventDispatcher& dispatcher() {
    return engine::SceneManager::instance().eventDispatcher();
}

std::string numbered(const char* text, int k) {
    return text + std::to_string(k);
}

engine::Timeline* runTimeline(engine::Node* node, const char* file) {
    engine::Timeline* timeline = engine::NodeTreeLoader::loadTimeline(file);
    node->runAction(timeline);
    // Handed back so that the caller can choose a frame or a named animation on it.
    return timeline;
}

} // namespace snugglevale
