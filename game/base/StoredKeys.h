#pragma once

// Every key the game keeps in the stored settings, with its type and the
// default its readers use. Code reads and writes only through these objects,
// so a misspelt key does not compile. The odd spellings ("laodingImages",
// "hidetestbaanner", "BiggBannerlinkget0", "...Responce") are the keys' real
// names on every installed copy of the game and must stay as they are.

#include <string>

namespace snugglevale {

struct BoolKey {
    std::string name;
    bool fallback;
};
struct IntKey {
    std::string name;
    int fallback;
};
struct StringKey {
    std::string name;
    std::string fallback;
};

bool read(const BoolKey& key);
int read(const IntKey& key);
std::string read(const StringKey& key);
void write(const BoolKey& key, bool value);
void write(const IntKey& key, int value);
void write(const StringKey& key, const std::string& value);

namespace keys {

// Sound and the scene-touch gate.
inline const BoolKey soundState{"soundState", true};
inline const BoolKey touchState{"touchState", true};

// Menus and overlays talking to each other (polled every 2 s).
inline const BoolKey dDone{"dDone", false};
inline const BoolKey exitVisible{"exitVisible", false};
inline const BoolKey cookiesShow{"cookiesShow", false};
inline const BoolKey privacyload{"privacyload", false};
inline const BoolKey MoreAppClick{"MoreAppClick", false};
inline const BoolKey BigBannerCross{"BigBannerCross", false};
inline const BoolKey firstLoad{"firstLoad", true};
inline const BoolKey internetoff{"internetoff", false};
inline const IntKey HandPointerPosition{"HandPointerPosition", 0};
inline const IntKey handOnScene{"handOnScene", 0};
inline const BoolKey hidetestbaanner{"hidetestbaanner", false};

// The advertisement waiting overlay.
inline const BoolKey isOnLoading{"isOnLoading", false};
inline const BoolKey isOnMain{"isOnMain", false};
inline const BoolKey BigBannerload{"BigBannerload", false};
inline const IntKey useCase{"useCase", 2};
inline const IntKey load{"load", 5};
inline const IntKey show{"show", 1};

// Promotion feeds and downloads.
inline const BoolKey downloadBigBanner{"downloadBigBanner", false};
inline const BoolKey downloadmoreapps{"downloadmoreapps", false};
inline const StringKey rulesloadBiggerBannerResponce{"rulesloadBiggerBannerResponce", ""};
inline const StringKey rulesloadMoreAppResponce{"rulesloadMoreAppResponce", ""};
inline const BoolKey laodingImages{"laodingImages", false};
inline const StringKey BiggBannerlinkget0{"BiggBannerlinkget0", ""};

// Reset at every start and otherwise left alone.
inline const StringKey rulesMetaResponce{"rulesMetaResponce", ""};
inline const StringKey rulesExitMetaResponce{"rulesExitMetaResponce", ""};
inline const StringKey exitImagePath{"exitImagePath", ""};
inline const StringKey adImagePath{"adImagePath", ""};
inline const StringKey newImagePath{"newImagePath", ""};
inline const BoolKey downloadAdImageComplete{"downloadAdImageComplete", false};
inline const BoolKey downloadExitImageComplete{"downloadExitImageComplete", false};
inline const BoolKey downloadThumbImageComplete{"downloadThumbImageComplete", false};
inline const BoolKey status{"status", false};

// The grown-up corner's choices. Their readers take the default from the game's
// configuration (services/GrownUpSettings), so the fallbacks here are the built-in ones.
inline const BoolKey effectsOn{"effectsOn", true};
inline const BoolKey idleHints{"idleHints", true};
inline const BoolKey keepPhotos{"keepPhotos", true};
inline const StringKey photoFolder{"photoFolder", "pictures"};
inline const BoolKey parentalGate{"parentalGate", true};
inline const BoolKey fullscreen{"fullscreen", false};
inline const BoolKey easyTouch{"easyTouch", false};
inline const IntKey bedtimeMinutes{"bedtimeMinutes", 0};
inline const IntKey bedtimeRestMinutes{"bedtimeRestMinutes", 60};

// Bedtime's clock: the seconds of play counted on the day `bedtimeDay`, and the
// puppy's sleep (the seconds it has rested so far).
inline const IntKey bedtimePlayed{"bedtimePlayed", 0};
inline const IntKey bedtimeDay{"bedtimeDay", 0};
inline const BoolKey bedtimeAsleep{"bedtimeAsleep", false};
inline const IntKey bedtimeRested{"bedtimeRested", 0};

// The text the start-up and the download failure handling write instead of an empty value.
inline const std::string kNull = "NULL";

// Key families: the fixed texts joined with a plain decimal index.
StringKey gameName(int i);                   // "gameName" + i
BoolKey downloadComplete1gameName(int i);    // "downloadComplete1" + "gameName" + i
StringKey ImagePathgameName(int i);          // "ImagePath" + "gameName" + i + ".png"
StringKey moregameName(int i);               // "moregameName" + i
StringKey moregamelinkget(int i);            // "moregamelinkget" + i
BoolKey downloadCompletemoregameName(int i); // "downloadComplete" + "moregameName" + i
StringKey ImagePathmoregameName(int i);      // "ImagePath" + "moregameName" + i + ".jpg"

} // namespace keys
} // namespace snugglevale
