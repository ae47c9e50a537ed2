#pragma once

#include <string>

namespace snugglevale {

// The settings that are not stored settings: where the promotion feeds and the
// privacy page live, and which host activity class carries the advertisement
// methods. Defaults are built in; a "game.conf" of `key = value` lines in the
// asset root, then environment variables (SNUGGLE_FEED_HOST, SNUGGLE_PRIVACY_URL,
// SNUGGLE_HOST_ACTIVITY, SNUGGLE_KEEP_PHOTOS,
// SNUGGLE_PARENTAL_GATE, SNUGGLE_FULLSCREEN, SNUGGLE_IDLE_HINTS), override them.
struct GameConfig {
    // Scheme and host of the promotion feeds, without a trailing slash.
    std::string promotionFeedHost = "http://promo.pebbleloom.com";
    std::string privacyPageAddress = "https://www.pebbleloom.com/privacy-mobile.html";
    // JNI class path of the host activity.
    std::string hostActivityClass = "com/pebbleloom/snugglevale/AppActivity";
    // The dress-up photo is also copied into the pictures folder ("keep_photos").
    bool keepPhotos = true;
    // A grown-up's question before any address leaves the game ("parental_gate = on").
    bool parentalGate = false;
    // The desktop window fills the screen ("fullscreen = on"); --windowed and
    // --fullscreen on the command line win over it.
    bool fullscreen = false;
    // After a quiet while the pointer hand shows a stuck child the next touch
    // ("idle_hints = off" turns it off).
    bool idleHints = true;

    bool operator==(const GameConfig&) const = default;

    static GameConfig& instance();
    // Reads game.conf text (key = value lines, # comments) over the current values.
    void apply(const std::string& confText);
    void applyEnvironment();
};

} // namespace snugglevale
