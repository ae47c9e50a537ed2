#pragma once

#include <string>
#include <string_view>

namespace engine {

class Node;
class Timeline;

// A node tree a scene cannot do without. A file that does not load, or lacks a node the
// scene asks for, is a damaged installation: it goes to AssetFault, which ends the run with
// status 1 after this frame with one line naming the file. The scene still finishes
// building, on stand-ins instead of null pointers: an empty tree, an empty timeline, or an
// empty hidden node added to the tree where the missing one should be.
//
//     const RequiredTree menu = RequiredTree::load("mainMenu.csb");
//     addChild(menu.root());
//     playBtn_ = menu.require("playBtn");
//     Node* burst = menu.require("playBtn/play/playexp");
class RequiredTree {
public:
    // The tree of `file` (NodeTreeLoader::load), its root autoreleased; never nullptr.
    static RequiredTree load(const std::string& file);
    // The timeline of `file`, autoreleased and not running; never nullptr.
    static Timeline* loadTimeline(const std::string& file);
    // A tree that came from `file` some other way (an overlay's base class): lookups name it.
    RequiredTree(Node* root, std::string file);

    Node* root() const { return root_; }
    const std::string& file() const { return file_; }
    // loadTimeline(file()).
    Timeline* timeline() const;
    // The node at `path`: a child's name, or names joined by '/', each a child of the node
    // before (as getChildByName sees them). Never nullptr; borrowed, it lives with the tree.
    Node* require(std::string_view path) const;

private:
    Node* root_;
    std::string file_;
};

} // namespace engine
