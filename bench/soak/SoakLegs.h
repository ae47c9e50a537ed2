#pragma once

// The soak's round: the four activities in the order the level-up popup's next
// leads through them, each played with the lines of its own example script.

namespace soak {

struct SoakLeg {
    const char* script;    // in tools/scripts/
    const char* enteredBy; // the node whose tap opens the level in that script; nullptr: the
                           // script's lines are played from the main menu's entry on
    const char* leftBy;    // the node whose tap leaves the level: the leg's last line
    const char* level;     // the level's scene, as the trace names it
    const char* next;      // the scene that tap leads to
};

// Cleaning is entered through the menu's play and the selection's choice 1 (its
// script's own start); the others through the popup's next, in the place of the
// selection's choice their scripts start with. Dress-up's home closes the round.
constexpr SoakLeg kLegs[] = {
    {"play-cleaning.txt", nullptr, "next_btn", "GamePlaySceneCleaning", "GamePlaySceneHairSpa"},
    {"play-grooming.txt", "select2", "next_btn", "GamePlaySceneHairSpa", "GamePlayScenePlay"},
    {"play-playground.txt", "select3", "next_btn", "GamePlayScenePlay", "GamePlaySceneDressUp"},
    {"play-dressup.txt", "select4", "home", "GamePlaySceneDressUp", "MainMenu"},
};

// The scene the game shows at launch after the splash, where a round starts.
constexpr const char* kMenuScene = "MainMenu";

} // namespace soak
