#include "engine/files/AssetFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace engine {

std::optional<std::string> AssetFolder::read(const std::string& path) const {
    std::ifstream in(fs::path(root_) / path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return content;
}

} // namespace engine
