#pragma once

#include "nodetree/NodeTreeDocument.h"

#include <nlohmann/json.hpp>

namespace engine::nodetree {

// Reads a node-tree document from its JSON form, strictly: unknown keys, wrong
// types, values out of range, duplicate names, bad frame ranges and anything
// past the Limits throw a FormatError whose place is the JSON path
// ("/root/children/3/scale"). The compiled file decodes to the same form, so
// the compiler and the loader share this one reader.
Document readDocument(const nlohmann::json& document);

// The node a track path names under `root` ("" is root itself), or nullptr.
const NodeDesc* findNode(const NodeDesc& root, std::string_view path);

// Checks that every track of `timeline` names a node under `root` and that
// picture tracks name sprites. Throws a FormatError at the track's JSON path.
void checkTrackTargets(const TimelineDesc& timeline, const NodeDesc& root);

} // namespace engine::nodetree
