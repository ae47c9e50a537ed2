#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace snugglevale {

// Keeps a copy of each dress-up photo where the family finds it. The screen
// capture writes every photo under one name, so without a copy each photo
// would replace the last. A windowed desktop run copies it into the user's
// pictures folder (XDG's, else ~/Pictures) under "Snugglevale/"; a headless
// run keeps its copies under the data directory instead. The copy is named
// by the date and time and never replaces an earlier one. "keep_photos = false"
// in game.conf or SNUGGLE_KEEP_PHOTOS=0 turns it off. On Android the host
// activity saves the picture (docs/photos.md).
class PhotoAlbum {
public:
    static constexpr const char* kFolder = "Snugglevale";

    // Copies `photo`; returns the copy's path, or nothing when it is off or failed (one log line).
    static std::optional<std::filesystem::path> keep(const std::string& photo);

    // The user's folder the grown-up chose (the pictures folder unless the corner or
    // game.conf says otherwise).
    static std::filesystem::path picturesFolder();
    // The user's "pictures", "desktop" or "documents" folder: XDG_PICTURES_DIR (...)
    // from the environment or from user-dirs.dirs, else $HOME/Pictures (...); empty
    // when there is no home.
    static std::filesystem::path chosenFolder(const std::string& choice);
};

} // namespace snugglevale
