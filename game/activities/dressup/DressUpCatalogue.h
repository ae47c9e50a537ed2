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
    const char* button = nullptr;
    const char* target = nullptr;
    const char* wear = nullptr;
    std::array<WornCopy, kCatalogueCopies> copies{};
    const char* hand = nullptr;
};

#define DOG_FACE "Dog/centerBone/bodyBone/faceBone/"
constexpr std::array<CatalogueRow, kCategories> kCatalogue{{
    {.button = "btn1",
     .target = "houseDeco1",
     .wear = "houseDeco1",
     .copies = {WornCopy{.node = "backHouse1"}},
     .hand = "handP1"},
    {.button = "btn2",
     .target = "houseDeco2",
     .wear = "houseDeco2",
     .copies = {WornCopy{.node = "backHouse2"}},
     .hand = "handP2"},
    {.button = "btn3",
     .target = "houseDeco3",
     .wear = "houseDeco3",
     .copies = {WornCopy{.node = "backHouse3"}},
     .hand = "handP3"},
    {.button = "btn4",
     .target = "houseDeco4",
     .wear = "houseDeco4",
     .copies = {WornCopy{.node = "backHouse4"}},
     .hand = "handP4"},
    {.button = "btn5",
     .target = "houseDeco5",
     .wear = "houseDeco5",
     .copies = {WornCopy{.node = "backHouse5"}},
     .hand = "handP5"},
    {.button = "btn6", .target = "rect6", .wear = DOG_FACE "hairBone/cap", .hand = "handP6"},
    {.button = "btn7",
     .target = "rect7",
     .wear = DOG_FACE "closeEyeBone/glasses",
     .hand = "handP7"},
    {.button = "btn8", .target = "rect8", .wear = DOG_FACE "beltBone/belt", .hand = "handP8"},
    {.button = "btn9", .target = "rect9", .wear = DOG_FACE "beltBone/bow", .hand = "handP9"},
    {.button = "btn10",
     .target = "rect10",
     .wear = "Dog/centerBone/rightLegBone/rightShoe",
     .copies =
         {WornCopy{.node = "Dog/centerBone/leftLegBone/leftShoe", .folder = "left/", .shown = true},
          WornCopy{
              .node = "Dog/centerBone/backLegBone/backShoe", .folder = "back/", .shown = true}},
     .hand = "handP10"},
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
