/*
 * Walks down from a scene one name at a time to turn a slash path into a node, and turns a node
 * into a point in world coordinates. Lookups given no root begin at the scene targetScene picks.
 * Nothing is cached, so each call searches the tree as it stands.
 */
#include "runtime/NodeFinder.h"

#include "engine/director/FadeTransition.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/Layer.h"

namespace engine {

Scene* NodeFinder::targetScene() {
    Scene* running = SceneManager::instance().runningScene();
    if (auto* fade = dynamic_cast<FadeTransition*>(running))
        return fade->incoming();
    return running;
}

Node* NodeFinder::find(std::string_view path) {
    return find(targetScene(), path);
}

Node* NodeFinder::find(Node* root, std::string_view path) {
    Node* node = root;
    while (node && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // An empty name fails the search, as in "/a" or "a//b"; "a/" still finds a, since nothing
        // is left after its slash.
        if (name.empty())
            return nullptr;
        node = node->findDescendant(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path leaves node at root, which counts as not found.
    return node == root ? nullptr : node;
}

Vec2 NodeFinder::centreInWorld(const Node& node) {
    const Rect box = node.boundingBox();
    // The box is in the parent's space, so the parent's transform is applied, not the node's own.
    const Rect world = node.parent() ? node.parent()->nodeToWorldTransform().applyToRect(box) : box;
    return {world.midX(), world.midY()};
}

std::optional<Vec2> NodeFinder::centreOf(const std::string& path) {
    const Node* node = find(path);
    if (!node)
        return std::nullopt;
    return centreInWorld(*node);
}

Layer* NodeFinder::firstLayer(Scene* scene) {
    if (!scene)
        return nullptr;
    // Drawing order (local z, then arrival) whether or not a draw has sorted the
    // children yet, so fast runs that skip drawing find the same layer.
    Layer* first = nullptr;
    for (const auto& child : scene->children()) {
        auto* layer = dynamic_cast<Layer*>(child.get());
        if (!layer)
            continue;
        if (!first || layer->localZOrder() < first->localZOrder() ||
            (layer->localZOrder() == first->localZOrder() &&
             layer->orderOfArrival() < first->orderOfArrival()))
            first = layer;
    }
    return first;
}

} // namespace engine
