#include "base/GameConfig.h"

#include "engine/files/FileSystem.h"
#include "engine/net/AddressOpener.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace snugglevale {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

void setIf(const char* variable, std::string& field) {
    if (const char* value = std::getenv(variable); value && *value)
        field = value;
}

// "on", "1", "true", "yes" switch a setting on and "off", "0", "false", "no" off;
// anything else leaves it as it was. True when the value was understood.
bool setSwitch(const std::string& value, bool& field) {
    if (value == "on" || value == "1" || value == "true" || value == "yes")
        field = true;
    else if (value == "off" || value == "0" || value == "false" || value == "no")
        field = false;
    else
        return false;
    return true;
}

// Host names separated by commas or spaces.
std::vector<std::string> hostList(const std::string& value) {
    std::vector<std::string> hosts;
    std::string host;
    std::istringstream words(value);
    while (std::getline(words, host, ','))
        for (std::istringstream parts(host); parts >> host;)
            hosts.push_back(host);
    return hosts;
}

// A whole number of minutes from 0 to `most`; anything else leaves the setting as it was.
bool setMinutes(const std::string& value, int most, int& field) {
    if (value.empty() || value.size() > 4 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int minutes = std::stoi(value);
    if (minutes > most)
        return false;
    field = minutes;
    return true;
}

// Only the names of the user's own folders, never a path: what game.conf or the
// environment says can choose among them but not point the photos anywhere else.
bool isPhotoFolder(const std::string& value) {
    return value == "pictures" || value == "desktop" || value == "documents";
}

// The longest bedtime and rest a grown-up can ask for: a day.
constexpr int kMostMinutes = 24 * 60;

} // namespace

GameConfig& GameConfig::instance() {
    static GameConfig config;
    return config;
}

void GameConfig::load() {
    GameConfig fresh;
    if (auto text = engine::FileSystem::instance().readFile("game.conf"))
        fresh.apply(*text);
    fresh.applyEnvironment();
    // The opener holds the list every address leaving the game is checked against.
    engine::AddressOpener::setAllowedHosts(fresh.allowedHosts);
    instance() = fresh;
}

void GameConfig::apply(const std::string& confText) {
    std::istringstream lines(confText);
    std::string line;
    while (std::getline(lines, line)) {
        // Whole-line comments only: addresses may carry a '#'.
        if (trim(line).starts_with('#'))
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "promotion_feed_host")
            promotionFeedHost = value;
        else if (key == "privacy_page")
            privacyPageAddress = value;
        else if (key == "host_activity")
            hostActivityClass = value;
        else if (key == "allowed_hosts")
            allowedHosts = hostList(value);
        else
            applyCornerSetting(key, value);
    }
}

// The corner's settings, from game.conf or the environment: each one set is pinned.
void GameConfig::applyCornerSetting(const std::string& key, const std::string& value) {
    bool understood = false;
    if (key == "keep_photos")
        understood = setSwitch(value, keepPhotos);
    else if (key == "idle_hints")
        understood = setSwitch(value, idleHints);
    else if (key == "parental_gate")
        understood = setSwitch(value, parentalGate);
    else if (key == "fullscreen")
        understood = setSwitch(value, fullscreen);
    else if (key == "effects")
        understood = setSwitch(value, effects);
    else if (key == "easy_touch")
        understood = setSwitch(value, easyTouch);
    else if (key == "bedtime")
        understood = setMinutes(value, kMostMinutes, bedtimeMinutes);
    else if (key == "bedtime_rest")
        understood = setMinutes(value, kMostMinutes, bedtimeRestMinutes);
    else if (key == "photo_folder" && isPhotoFolder(value))
        understood = !(photoFolder = value).empty();
    if (understood)
        pinned.insert(key);
}

void GameConfig::applyEnvironment() {
    setIf("SNUGGLE_FEED_HOST", promotionFeedHost);
    setIf("SNUGGLE_PRIVACY_URL", privacyPageAddress);
    setIf("SNUGGLE_HOST_ACTIVITY", hostActivityClass);
    if (const char* value = std::getenv("SNUGGLE_ALLOWED_HOSTS"))
        allowedHosts = hostList(value);
    const std::pair<const char*, const char*> cornerVariables[] = {
        {"SNUGGLE_KEEP_PHOTOS", "keep_photos"},
        {"SNUGGLE_IDLE_HINTS", "idle_hints"},
        {"SNUGGLE_PARENTAL_GATE", "parental_gate"},
        {"SNUGGLE_FULLSCREEN", "fullscreen"},
        {"SNUGGLE_EFFECTS", "effects"},
        {"SNUGGLE_EASY_TOUCH", "easy_touch"},
        {"SNUGGLE_BEDTIME", "bedtime"},
        {"SNUGGLE_BEDTIME_REST", "bedtime_rest"},
        {"SNUGGLE_PHOTO_FOLDER", "photo_folder"}};
    for (const auto& [variable, key] : cornerVariables)
        if (const char* value = std::getenv(variable))
            applyCornerSetting(key, value);
}

} // namespace snugglevale
