#pragma once

#include "engine/files/AssetManifest.h"
#include "engine/files/AssetSource.h"

#include <string>

namespace engine {

// Puts the assets of a source that is not a folder (the Android package) into a folder
// the game reads files from, and checks them there as a desktop installation is checked.
// The package's manifest says what to copy. A copy made from the same manifest is kept,
// so the files are copied on the first launch and after an update, not at every start;
// a kept copy that fails its check is copied again.
class AssetInstaller {
public:
    // ok() when `target` holds every file the package's manifest lists, as listed. Else
    // the first damaged file: one the package lacks or holds damaged, one that could not
    // be written, or the manifest itself.
    static AssetManifest::Check install(const AssetSource& package, const std::string& target);
};

} // namespace engine
