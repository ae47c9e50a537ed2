#pragma once

#include <string>

namespace engine {
class Node;
}

namespace snugglevale {

// Shows a downloaded promotion picture in a node of an overlay's tree, fitted
// to the size the tree gave that node. A picture that is missing or does not
// decode leaves the tree's own art in place (the texture cache logs it once).
// Returns whether the picture was taken.
bool showDownloadedPicture(engine::Node* node, const std::string& path);

} // namespace snugglevale
