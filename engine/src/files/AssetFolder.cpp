#include "engine/files/AssetFolder.h"

#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

namespace engine {

std::optional<std::string> AssetFolder::read(const std::string& path) const {
    const fs::path file = fs::path(root_) / path;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    // A size one read cannot take (past 2 GiB on a 32-bit ABI) is a file that cannot be read.
    if (size < 0 || size > std::numeric_limits<std::streamsize>::max())
        return std::nullopt;
    std::string content(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(content.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return content;
}

} // namespace engine
