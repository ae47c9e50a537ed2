// The asset manifest writer: lists the size and checksum of every file the build put into
// bin/assets (the list comes from the build, one relative path per line) in
// bin/assets/assets.manifest, which the runtime checks at start-up. A listed file that
// cannot be read fails the build.

#include "engine/files/AssetManifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AssetManifest;

namespace {

int usage() {
    std::fprintf(stderr, "usage: snuggle_asset_manifest --root DIR --list FILE\n"
                         "  writes DIR/assets.manifest for the files named in FILE\n");
    return 2;
}

std::vector<std::string> readList(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Written beside and renamed, so a build stopped half-way never leaves half a manifest.
bool writeAtomically(const fs::path& path, const std::string& text) {
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(partial, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    std::string root, list;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--root")
            root = argv[i + 1];
        else if (arg == "--list")
            list = argv[i + 1];
        else
            return usage();
    }
    if (root.empty() || list.empty() || argc % 2 == 0)
        return usage();

    const std::vector<std::string> names = readList(list);
    if (names.empty()) {
        std::fprintf(stderr, "manifest: %s names no file\n", list.c_str());
        return 1;
    }
    AssetManifest manifest;
    std::string error;
    if (!AssetManifest::describe(root, names, manifest, error)) {
        std::fprintf(stderr, "manifest: %s\n", error.c_str());
        return 1;
    }
    const fs::path out = fs::path(root) / AssetManifest::kFileName;
    if (!writeAtomically(out, manifest.text())) {
        std::fprintf(stderr, "manifest: cannot write %s\n", out.string().c_str());
        return 1;
    }
    return 0;
}
