#pragma once

#include <optional>
#include <string>

namespace engine {

// Where the shipped assets come from: a folder beside the program on desktop, the
// application package on Android, where only SDL's file abstraction reaches them. The
// game reads its assets as files (SDL_mixer, SDL_ttf and the node-tree reader open
// paths), so a source that is not a folder is installed into one first (AssetInstaller).
class AssetSource {
public:
    virtual ~AssetSource() = default;

    // The whole file at `path` (relative to the asset root, '/' between folders); nullopt
    // when there is no such file or it cannot be read.
    virtual std::optional<std::string> read(const std::string& path) const = 0;
    // The folder holding the files as they are, when the source is one.
    virtual std::optional<std::string> folder() const = 0;
};

} // namespace engine
