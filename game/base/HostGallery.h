#pragma once

#include <string>

namespace snugglevale {

// Hands a saved photo to the Android host activity, whose savePhoto(path) adds
// it to the family's gallery (MediaStore). Without a Java VM (the desktop game),
// or with "keep_photos" off, nothing is handed over (PhotoAlbum keeps the
// desktop's copy). True when the host took it.
class HostGallery {
public:
    static bool savePhoto(const std::string& path);
};

} // namespace snugglevale
