#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <string>

namespace snugglevale {

// The wardrobe: ten categories, two pages of three items each.
constexpr int kCategories = 10;
constexpr int kPages = 2;
constexpr int kItemsPerPage = 3;
constexpr int kHouseCategories = 5; // 0..4 decorate the house, 5..9 dress the puppy
constexpr int kCatalogueCopies = 2;

// A node that takes the same item as the wear node: the house decoration's
// back copy, or the shoes' left and back pictures.
struct WornCopy {
    const char* node = nullptr; // path from the root; null: no copy
    const char* folder = "";    // under the category's folder: "" or "left/", "back/"
    bool shown = false;         // applying shows it (the back copies keep their visibility)
};

// One category: where its button, its drop target, the node that wears its
// picture and its pointer hand are in the tree (paths from the root).
struct CatalogueRow {
    const char* button;
    const char* target;
    const char* wear;
    std::array<WornCopy, kCatalogueCopies> copies;
    const char* hand;
};

#define DOG_FACE "Dog/centerBone/bodyBone/faceBone/"
constexpr std::array<CatalogueRow, kCategories> kCatalogue{{
    {"btn1", "houseDeco1", "houseDeco1", {{{"backHouse1"}}}, "handP1"},
    {"btn2", "houseDeco2", "houseDeco2", {{{"backHouse2"}}}, "handP2"},
    {"btn3", "houseDeco3", "houseDeco3", {{{"backHouse3"}}}, "handP3"},
    {"btn4", "houseDeco4", "houseDeco4", {{{"backHouse4"}}}, "handP4"},
    {"btn5", "houseDeco5", "houseDeco5", {{{"backHouse5"}}}, "handP5"},
    {"btn6", "rect6", DOG_FACE "hairBone/cap", {}, "handP6"},
    {"btn7", "rect7", DOG_FACE "closeEyeBone/glasses", {}, "handP7"},
    {"btn8", "rect8", DOG_FACE "beltBone/belt", {}, "handP8"},
    {"btn9", "rect9", DOG_FACE "beltBone/bow", {}, "handP9"},
    {"btn10",
     "rect10",
     "Dog/centerBone/rightLegBone/rightShoe",
     {{{"Dog/centerBone/leftLegBone/leftShoe", "left/", true},
       {"Dog/centerBone/backLegBone/backShoe", "back/", true}}},
     "handP10"},
}};
#undef DOG_FACE

// "DressUp/item_"+c+"/": the category's folder.
std::string categoryFolderOf(int category);
// The thumbnail "small/"+n+".png" and the picture put in place n+".png" (n = 1..6).
std::string thumbnailFile(int category, int item);
std::string itemFile(int category, int item, const char* subfolder = "");
// What the scene names each thumbnail it makes: "item_"+c+"_"+n.
std::string thumbnailName(int category, int item);

} // namespace snugglevale
