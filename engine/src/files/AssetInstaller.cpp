#include "engine/files/AssetInstaller.h"

#include "engine/base/Log.h"
#include "engine/files/AssetFolder.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kTag = "assets";
// Beside the target: the copy being made, and the one it replaces.
constexpr const char* kStagingSuffix = ".new";
constexpr const char* kRetiredSuffix = ".old";

bool writeFile(const fs::path& path, const std::string& content) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    return !ec && out.good();
}

// Reads every listed file from the package, checks it against its entry and writes it
// under `staging`, the manifest last.
AssetManifest::Check copyInto(const AssetSource& package, const AssetManifest& manifest,
                              const std::string& manifestText, const fs::path& staging) {
    AssetManifest::Check result;
    for (const AssetManifest::Entry& entry : manifest.entries()) {
        const std::optional<std::string> content = package.read(entry.path);
        std::string problem =
            content ? AssetManifest::problemOfContent(entry, *content) : "is missing";
        if (problem.empty() && !writeFile(staging / entry.path, *content))
            problem = "cannot be copied into the device's storage";
        result.note(entry.path, std::move(problem));
    }
    if (result.ok() && !writeFile(staging / AssetManifest::kFileName, manifestText))
        result.note(AssetManifest::kFileName, "cannot be copied into the device's storage");
    return result;
}

// The new copy takes the old one's place whole: a launch killed part way leaves the old
// copy, or none (and the next launch copies again), never a mix of the two.
bool replace(const fs::path& target, const fs::path& staging) {
    const fs::path retired = target.string() + kRetiredSuffix;
    std::error_code ec;
    fs::remove_all(retired, ec);
    if (fs::exists(target, ec))
        fs::rename(target, retired, ec);
    if (!ec)
        fs::rename(staging, target, ec);
    if (ec)
        return false;
    fs::remove_all(retired, ec);
    return true;
}

AssetManifest::Check copyOut(const AssetSource& package, const AssetManifest& manifest,
                             const std::string& manifestText, const fs::path& target) {
    Log::format(kTag, "copying %zu assets out of the package", manifest.entries().size());
    const fs::path staging = target.string() + kStagingSuffix;
    std::error_code ec;
    fs::remove_all(staging, ec);
    AssetManifest::Check copied = copyInto(package, manifest, manifestText, staging);
    if (copied.ok() && !replace(target, staging))
        copied.note(AssetManifest::kFileName, "cannot be copied into the device's storage");
    fs::remove_all(staging, ec);
    return copied;
}

} // namespace

AssetManifest::Check AssetInstaller::install(const AssetSource& package,
                                             const std::string& target) {
    const std::optional<std::string> text = package.read(AssetManifest::kFileName);
    if (!text)
        return {AssetManifest::kFileName, "is missing"};
    AssetManifest manifest;
    std::string error;
    if (!AssetManifest::parse(*text, manifest, error))
        return {AssetManifest::kFileName, "is damaged (" + error + ")"};
    const fs::path root(target);
    if (AssetFolder(target).read(AssetManifest::kFileName) == text) {
        AssetManifest::Check kept = manifest.check(target);
        if (kept.ok())
            return kept;
        Log::write(kTag, "the installed assets are damaged: copying them again");
    }
    AssetManifest::Check copied = copyOut(package, manifest, *text, root);
    if (!copied.ok())
        return copied;
    // What landed is read back, as at every start: a write the storage did not keep shows.
    return manifest.check(target);
}

} // namespace engine
