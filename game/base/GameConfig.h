#pragma once

#include <set>
#include <string>
#include <vector>

namespace snugglevale {

// The settings that are not stored settings: where the promotion feeds and the
// privacy page live, and which host activity class carries the advertisement
// methods. Defaults are built in; a "game.conf" of `key = value` lines in the
// asset root, then environment variables (SNUGGLE_FEED_HOST, SNUGGLE_PRIVACY_URL,
// SNUGGLE_HOST_ACTIVITY, SNUGGLE_KEEP_PHOTOS,
// SNUGGLE_PARENTAL_GATE, SNUGGLE_FULLSCREEN, SNUGGLE_IDLE_HINTS, SNUGGLE_EFFECTS,
// SNUGGLE_EASY_TOUCH, SNUGGLE_BEDTIME, SNUGGLE_BEDTIME_REST, SNUGGLE_PHOTO_FOLDER,
// SNUGGLE_ALLOWED_HOSTS), override them.
// They are read at one point of each run, load(), once the asset source is
// chosen: asked earlier (the Android library is loaded before SDL_main picks
// its assets), the settings are only the defaults.
// The switches a grown-up also sets in the game's corner take these values as
// their defaults; one that game.conf or the environment names is `pinned` and
// wins over the corner's stored choice.
struct GameConfig {
    // Scheme and host of the promotion feeds, without a trailing slash.
    std::string promotionFeedHost = "http://promo.pebbleloom.com";
    std::string privacyPageAddress = "https://www.pebbleloom.com/privacy-mobile.html";
    // The only hosts a web address leaving the game may name: the app stores and the
    // studio's site ("allowed_hosts = a, b"; the whole list, replacing this one).
    std::vector<std::string> allowedHosts = {"play.google.com", "apps.apple.com",
                                             "www.pebbleloom.com", "pebbleloom.com"};
    // JNI class path of the host activity.
    std::string hostActivityClass = "com/pebbleloom/snugglevale/AppActivity";
    // The dress-up photo is also copied into the pictures folder ("keep_photos").
    bool keepPhotos = true;
    // A grown-up's question before any address leaves the game ("parental_gate = off"
    // turns it off): the stores' rules for children's apps ask for one there.
    bool parentalGate = true;
    // The desktop window fills the screen ("fullscreen = on"); --windowed and
    // --fullscreen on the command line win over it.
    bool fullscreen = false;
    // After a quiet while the pointer hand shows a stuck child the next touch
    // ("idle_hints = off" turns it off).
    bool idleHints = true;
    // Sound effects play ("effects = off" silences them; the music has the sound button).
    bool effects = true;
    // Tools taken by a tap and items moved tap by tap ("easy_touch = on").
    bool easyTouch = false;
    // Minutes of play before the puppy goes to bed, 0 for never ("bedtime = 20").
    int bedtimeMinutes = 0;
    // Minutes the puppy sleeps before play opens again ("bedtime_rest = 60"); the next
    // day opens it whatever this says.
    int bedtimeRestMinutes = 60;
    // Where the desktop keeps the photos: the user's "pictures", "desktop" or
    // "documents" folder ("photo_folder = desktop"), always in a Snugglevale folder there.
    std::string photoFolder = "pictures";
    // The game.conf names ("idle_hints", ...) of the settings game.conf or the
    // environment set, with a value that was understood.
    std::set<std::string> pinned;

    // This run's settings: the built-in defaults until load() has read them.
    static GameConfig& instance();
    // Reads this run's settings afresh: the defaults, then game.conf from the asset
    // root, then the environment; nothing of an earlier run's stays. The application
    // calls it when the runtime has chosen the asset source, before anything reads a
    // setting (GameApplication::applicationAssetsReady).
    static void load();
    // Reads game.conf text (key = value lines, # comments) over the current values.
    void apply(const std::string& confText);
    void applyEnvironment();

private:
    void applyCornerSetting(const std::string& key, const std::string& value);
};

} // namespace snugglevale
