/*
 * Builds image paths and thumbnail names from category and item numbers.
 */
#include "activities/dressup/DressUpCatalogue.h"

namespace snugglevale {

std::string categoryFolderOf(int category) {
    return "DressUp/item_" + std::to_string(category) + "/";
}

std::string thumbnailFile(int category, int item) {
    return itemFile(category, item, "small/");
}

// A non-empty subfolder needs its own trailing slash: 2, 5 and "small/" give
// DressUp/item_2/small/5.png.
std::string itemFile(int category, int item, const char* subfolder) {
    return categoryFolderOf(category) + subfolder + std::to_string(item) + ".png";
}

// The underscore between the numbers keeps 1, 23 distinct from 12, 3.
std::string thumbnailName(int category, int item) {
    return "item_" + std::to_string(category) + "_" + std::to_string(item);
}

} // namespace snugglevale
