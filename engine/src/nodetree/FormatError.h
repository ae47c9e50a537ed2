#pragma once

#include <stdexcept>
#include <string>

namespace engine::nodetree {

// A broken node-tree file or source: where (a CBOR offset, a JSON path or a
// source line) and what. The loader turns it into one log line; the compiler
// prints it and fails the build.
class FormatError : public std::runtime_error {
public:
    FormatError(std::string place, const std::string& message)
        : std::runtime_error(place.empty() ? message : place + ": " + message),
          place_(std::move(place)), message_(message) {}

    const std::string& place() const { return place_; }
    const std::string& message() const { return message_; }

private:
    std::string place_;
    std::string message_;
};

} // namespace engine::nodetree
