/*
 * Finds files by name, reads them whole, and settles where assets and the user's own data live.
 * One shared instance holds the asset root, the search folders and the writable path. Lookups use
 * the root and folders as they are at the time of the call, so both must be set before names that
 * depend on them are asked for.
 */
#include "engine/files/FileSystem.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

FileSystem& FileSystem::instance() {
    static FileSystem files;
    return files;
}

void FileSystem::setAssetRoot(const std::string& root) {
    assetRoot_ = root;
}

void FileSystem::addSearchPath(const std::string& folder) {
    searchPaths_.push_back(folder);
}

namespace {

// With an error code the test does not throw; a path that cannot be examined counts as absent.
bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

// The first match wins: with root "assets" and search folder "ui", "a.png" is tried as
// assets/a.png, then assets/ui/a.png. An empty result means not found.
std::string FileSystem::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    const fs::path asked(name);
    if (asked.is_absolute())
        return isRegularFile(asked) ? name : std::string();
    const fs::path root(assetRoot_);
    if (isRegularFile(root / asked))
        return (root / asked).string();
    for (const std::string& folder : searchPaths_) {
        const fs::path candidate = root / folder / asked;
        if (isRegularFile(candidate))
            return candidate.string();
    }
    return {};
}

bool FileSystem::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileSystem::readFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file yields an empty string, not nullopt, so callers can tell it from a missing
    // one.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Chosen on the first call unless setWritablePath came earlier. Without a home it returns an empty
// string, and the flag saves looking again.
const std::string& FileSystem::writablePath() {
    if (writablePath_.empty() && !noWritablePath_) {
        const std::string xdg = xdgFolder("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // No home: no folder of this user's to guess at. A shared one (/tmp) would
        // hand one user's settings and photos to the next; the game runs from memory.
        if (!xdg.empty() || (home && *home)) {
            const fs::path base =
                !xdg.empty() ? fs::path(xdg) : fs::path(home) / ".local" / "share";
            setWritablePath((base / "snugglevale").string());
        } else {
            noWritablePath_ = true;
        }
    }
    return writablePath_;
}

// A relative value is treated as unset, since it would depend on the current folder.
std::string FileSystem::xdgFolder(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// The path is kept even when the folder cannot be created. It ends in '/', so a file name can be
// appended directly.
void FileSystem::setWritablePath(const std::string& dir) {
    noWritablePath_ = false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        Log::write("files", "cannot create the writable directory"); // its path may name the user
    writablePath_ = dir;
    if (!writablePath_.empty() && writablePath_.back() != '/')
        writablePath_ += '/';
}

std::string FileSystem::defaultAssetRoot() {
    // Where the assets may be, relative to the program's folder, in the order tried.
    static constexpr const char* kBesideProgram[] = {
        "assets",               // the build's own layout, bin/assets
        "../share/snugglevale", // installed: PREFIX/bin beside PREFIX/share/snugglevale
    };
    std::error_code ec;
    // This link names the running program, so the result does not depend on the current folder. If
    // it cannot be read, the fallback below applies.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const char* place : kBesideProgram) {
            const fs::path beside = exe.parent_path() / place;
            if (fs::is_directory(beside, ec))
                return beside.lexically_normal().string();
        }
    }
#ifdef SNUGGLE_ASSET_DIR
    return SNUGGLE_ASSET_DIR;
#else
    return "assets";
#endif
}

} // namespace engine
