#pragma once

#include <string>

namespace snugglevale {

// What a grown-up sets in the game's corner, as the running game reads it. Each
// setting's default is the game's configuration (built in, then game.conf, then
// the environment); the corner's choice is stored under its own key and wins over
// that default, except where game.conf or the environment named the setting: a
// pinned setting keeps their value and the corner shows it fixed. Every setter
// stores the choice and changes the running game at once.
class GrownUpSettings {
public:
    // Music is the sound button's "soundState"; effects are a setting of their own,
    // which the sound button never touches.
    static bool music();
    static bool effects();
    static bool idleHints();
    static bool keepPhotos();
    // "pictures", "desktop" or "documents": the user's folder the photos go to.
    static std::string photoFolder();
    static bool parentalGate();
    static bool fullscreen();
    static bool easyTouch();
    // Minutes of play before bedtime, 0 for none, and the minutes of the rest after it.
    static int bedtimeMinutes();
    static int bedtimeRestMinutes();

    static void setMusic(bool on);
    static void setEffects(bool on);
    static void setIdleHints(bool on);
    static void setKeepPhotos(bool on);
    static void setPhotoFolder(const std::string& folder);
    static void setParentalGate(bool on);
    static void setFullscreen(bool on);
    static void setEasyTouch(bool on);
    static void setBedtimeMinutes(int minutes);
    static void setBedtimeRestMinutes(int minutes);

    // game.conf or the environment set it (by its game.conf name, "idle_hints" ...).
    static bool pinned(const char* confName);
};

} // namespace snugglevale
