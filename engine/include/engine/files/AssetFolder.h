#pragma once

#include "engine/files/AssetSource.h"

namespace engine {

// Assets that are plain files in a folder: the game's own beside the program on desktop
// (FileSystem::defaultAssetRoot), or --assets DIR.
class AssetFolder : public AssetSource {
public:
    explicit AssetFolder(std::string root) : root_(std::move(root)) {}

    std::optional<std::string> read(const std::string& path) const override;
    std::optional<std::string> folder() const override { return root_; }

private:
    std::string root_;
};

} // namespace engine
