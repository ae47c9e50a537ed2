// The game.conf the game ships: every setting there is, each at its default.
#include "base/GameConfig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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

// Read over a configuration whose every value differs from the default, the shipped
// file must bring each one back: a setting it leaves out, or lists at another value,
// stays different and fails here.
TEST(ShippedGameConfTest, ListsEverySettingAtItsDefault) {
    const std::string conf = shippedConf();
    ASSERT_FALSE(conf.empty()) << "assets/game.conf is missing";
    GameConfig changed;
    changed.promotionFeedHost = "http://elsewhere.invalid";
    changed.privacyPageAddress = "https://elsewhere.invalid/privacy";
    changed.hostActivityClass = "org/example/Other";
    changed.keepPhotos = !changed.keepPhotos;
    changed.parentalGate = !changed.parentalGate;
    changed.fullscreen = !changed.fullscreen;
    changed.idleHints = !changed.idleHints;
    ASSERT_FALSE(changed == GameConfig{}) << "a setting was left at its default above";
    changed.apply(conf);
    EXPECT_TRUE(changed == GameConfig{});
}
