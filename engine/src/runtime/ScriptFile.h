#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Reads the file a --script names: a regular file or a pipe, never a folder, and
// never more than kLargest bytes (a script is a few hundred lines; /dev/zero is not
// one, and must not fill the memory before that shows).
class ScriptFile {
public:
    static constexpr std::size_t kLargest = 1 << 20;

    // False with `error` ("cannot read script X: ...") when it is not a script to play.
    static bool read(const std::string& path, std::string& text, std::string& error);
};

} // namespace engine
