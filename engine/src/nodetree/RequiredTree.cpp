/*
 * Loads trees and timelines that a scene cannot do without. Anything missing is reported through
 * AssetFault and replaced by an empty object, so callers get a usable pointer in place of null.
 */
#include "engine/nodetree/RequiredTree.h"

#include "engine/files/AssetFault.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

// Where a missing node should be: empty and hidden, so the scene's calls on it do nothing
// visible, and owned by the tree, so the scene's borrowed pointer stays good.
Node* standIn(Node* parent, std::string_view name) {
    Node* node = Node::create();
    node->setVisible(false);
    parent->addChild(node, 0, std::string(name));
    return node;
}

} // namespace

RequiredTree RequiredTree::load(const std::string& file) {
    Node* root = NodeTreeLoader::loadOrNull(file);
    if (!root) {
        AssetFault::report(file, "does not load");
        root = Node::create();
    }
    return RequiredTree(root, file);
}

Timeline* RequiredTree::loadTimeline(const std::string& file) {
    if (Timeline* timeline = NodeTreeLoader::loadTimelineOrNull(file))
        return timeline;
    AssetFault::report(file, "has no timeline that loads");
    return Timeline::create();
}

RequiredTree::RequiredTree(Node* root, std::string file) : root_(root), file_(std::move(file)) {}

// Makes a new Timeline on each call, going through the loader with the file the tree came from.
Timeline* RequiredTree::timeline() const {
    return loadTimeline(file_);
}

Node* RequiredTree::require(std::string_view path) const {
    Node* at = root_;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, slash - start);
        Node* child = at->getChildByName(name);
        if (!child) {
            AssetFault::report(file_, "has no node \"" + std::string(path.substr(0, slash)) + "\"");
            child = standIn(at, name);
        }
        at = child;
        start = slash + 1;
    }
    return at;
}

} // namespace engine
