#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

namespace engine::nodetree {

// Decodes the CBOR subset the compiler writes (integers, floats, text, arrays,
// maps with text keys, booleans, null) into JSON values, within the limits of
// Limits: nesting depth, item count and string length. Anything else, truncated
// data, trailing bytes, duplicate keys or invalid UTF-8 throw a FormatError
// whose place is the byte offset.
nlohmann::json decodeCbor(std::span<const std::uint8_t> data);

} // namespace engine::nodetree
