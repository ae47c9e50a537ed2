// The game.conf the game ships: every setting there is, each at its default.
#include "base/GameConfig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

using snugglevale::GameConfig;

namespace {

std::string shippedConf() {
    std::ifstream in(std::filesystem::path(SNUGGLE_SOURCE_DIR) / "assets/game.conf");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Every example line with its # taken away: what a parent gets by "switching a line on".
static std::string uncommented(const std::string& conf) {
    static const std::regex example("# ([a-z_]+ = .*)");
    std::istringstream lines(conf);
    std::ostringstream out;
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, match, example))
            out << match[1] << '\n';
    return out.str();
}

// As shipped, the file sets nothing: no setting is pinned over the grown-ups' corner.
TEST(ShippedGameConfTest, AsShippedSetsAndPinsNothing) {
    const std::string conf = shippedConf();
    ASSERT_FALSE(conf.empty()) << "assets/game.conf is missing";
    GameConfig read;
    read.apply(conf);
    EXPECT_TRUE(read == GameConfig{});
    EXPECT_TRUE(read.pinned.empty());
}

// Read over a configuration whose every value differs from the default, the file's example
// lines must bring each one back: a setting it leaves out, or shows at another value, stays
// different and fails here.
TEST(ShippedGameConfTest, ListsEverySettingAtItsDefault) {
    const std::string examples = uncommented(shippedConf());
    GameConfig changed;
    changed.promotionFeedHost = "http://elsewhere.invalid";
    changed.privacyPageAddress = "https://elsewhere.invalid/privacy";
    changed.allowedHosts = {"elsewhere.invalid"};
    changed.hostActivityClass = "org/example/Other";
    changed.keepPhotos = !changed.keepPhotos;
    changed.parentalGate = !changed.parentalGate;
    changed.fullscreen = !changed.fullscreen;
    changed.idleHints = !changed.idleHints;
    changed.effects = !changed.effects;
    changed.easyTouch = !changed.easyTouch;
    changed.bedtimeMinutes = 45;
    changed.bedtimeRestMinutes = 10;
    changed.photoFolder = "desktop";
    ASSERT_FALSE(changed == GameConfig{}) << "a setting was left at its default above";
    changed.apply(examples);
    changed.pinned.clear();
    EXPECT_TRUE(changed == GameConfig{}) << examples;
}
