#pragma once

#include "engine/particles/ParticleDefinition.h"

#include <string>
#include <string_view>

namespace engine {

// Turns a particle definition file into a ParticleDefinition. Unknown keys,
// values of the wrong type and values outside their range are errors: a typo
// in a definition should show up as a log line, not as a silently odd effect.
class ParticleDefinitionParser {
public:
    // On failure `error` reads "line L, column C: why" and `out` is untouched.
    static bool parse(std::string_view text, ParticleDefinition& out, std::string& error);
    // Reads the file through the file system's search paths, at most
    // PlistReader::kMaxInputBytes of it, then parses it.
    static bool load(const std::string& file, ParticleDefinition& out, std::string& error);
};

} // namespace engine
