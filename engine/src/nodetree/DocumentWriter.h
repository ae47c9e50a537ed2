#pragma once

#include "nodetree/NodeTreeDocument.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine::nodetree {

// The canonical JSON form of a document: every field that differs from its
// default, keys in a fixed order. readDocument(writeDocument(d)) gives d back.
nlohmann::json writeDocument(const Document& document);

// The compiled file: the canonical form encoded as CBOR.
std::vector<std::uint8_t> encodeDocument(const Document& document);

} // namespace engine::nodetree
