#include "base/GameConfig.h"

#include "engine/files/FileSystem.h"
#include "engine/net/AddressOpener.h"

#include <cstdlib>
#include <sstream>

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
// anything else leaves it as it was.
void setSwitch(const std::string& value, bool& field) {
    if (value == "on" || value == "1" || value == "true" || value == "yes")
        field = true;
    else if (value == "off" || value == "0" || value == "false" || value == "no")
        field = false;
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
        else if (key == "keep_photos")
            setSwitch(value, keepPhotos);
        else if (key == "idle_hints")
            setSwitch(value, idleHints);
        else if (key == "parental_gate")
            setSwitch(value, parentalGate);
        else if (key == "fullscreen")
            setSwitch(value, fullscreen);
        else if (key == "allowed_hosts")
            allowedHosts = hostList(value);
    }
}

void GameConfig::applyEnvironment() {
    setIf("SNUGGLE_FEED_HOST", promotionFeedHost);
    setIf("SNUGGLE_PRIVACY_URL", privacyPageAddress);
    setIf("SNUGGLE_HOST_ACTIVITY", hostActivityClass);
    if (const char* value = std::getenv("SNUGGLE_KEEP_PHOTOS"))
        setSwitch(value, keepPhotos);
    if (const char* value = std::getenv("SNUGGLE_IDLE_HINTS"))
        setSwitch(value, idleHints);
    if (const char* value = std::getenv("SNUGGLE_PARENTAL_GATE"))
        setSwitch(value, parentalGate);
    if (const char* value = std::getenv("SNUGGLE_FULLSCREEN"))
        setSwitch(value, fullscreen);
    if (const char* value = std::getenv("SNUGGLE_ALLOWED_HOSTS"))
        allowedHosts = hostList(value);
}

} // namespace snugglevale
