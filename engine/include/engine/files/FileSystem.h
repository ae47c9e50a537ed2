#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the game's files are: the asset root with its ordered search paths,
// and the writable directory for stored settings and downloaded files.
class FileSystem {
public:
    static FileSystem& instance();

    // The platform's default root, tried first; search paths are relative to it.
    void setAssetRoot(const std::string& root);
    const std::string& assetRoot() const { return assetRoot_; }
    // A name not found directly is looked up in these folders, in the order appended.
    void addSearchPath(const std::string& folder);
    void clearSearchPaths() { searchPaths_.clear(); }
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of an asset or an absolute file; empty when nothing exists under that name.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::optional<std::string> readFile(const std::string& name) const;

    // Per user on desktop ($XDG_DATA_HOME/snugglevale or ~/.local/share/snugglevale),
    // created on first use; tests and headless runs point it elsewhere. Empty when
    // neither variable names a folder: the game then keeps nothing on the disk.
    const std::string& writablePath();
    void setWritablePath(const std::string& dir);

    // The folder an XDG base-directory variable names (XDG_DATA_HOME, XDG_CONFIG_HOME,
    // XDG_PICTURES_DIR), or empty when it is unset or relative: the XDG rules say a
    // relative path is ignored, and it would land wherever the game was started from.
    static std::string xdgFolder(const char* variable);

    // The asset root next to the executable (bin/assets in a build folder,
    // ../share/snugglevale when installed), or the one set at build time.
    static std::string defaultAssetRoot();

private:
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    bool noWritablePath_ = false;
};

} // namespace engine
