// The sample promotion feed (tools/sample-feed) reads as the game reads a feed,
// and every picture it names is there and decodes.
#include "engine/base/ReleasePool.h"
#include "engine/textures/TextureCache.h"
#include "promotion/Promotion.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using snugglevale::Promotion;

namespace {

const std::filesystem::path kFeedDir =
    std::filesystem::path(SNUGGLE_SOURCE_DIR) / "tools/sample-feed";
const std::string kHost = "http://127.0.0.1:8765/";

std::string feed(const char* name) {
    std::ifstream in(kFeedDir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each address is on the default host and names a picture of the folder that decodes.
void expectServedPictures(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(address.starts_with(kHost));
        const std::filesystem::path file = kFeedDir / address.substr(kHost.size());
        EXPECT_NE(engine::TextureCache::instance().addImage(file.string()), nullptr);
    }
    // No frame loop runs here to drain the pictures' autoreleased references.
    engine::TextureCache::instance().removeAllTextures();
    engine::ReleasePool::instance().drain();
}

TEST(SampleFeedTest, BannerFeedHasTwoGamesWithBothPictures) {
    const std::string text = feed("mobileGameAd.xml");
    EXPECT_EQ(Promotion::getData(text, "name"),
              (std::vector<std::string>{"Kitten Garden", "Duckling Pond"}));
    EXPECT_EQ(Promotion::getData(text, "link").size(), 2u);
    expectServedPictures(Promotion::getData(text, "portrait"));
    expectServedPictures(Promotion::getData(text, "landscape"));
}

TEST(SampleFeedTest, MoreAppsFeedHasMoreGamesThanTheElevenTiles) {
    const std::string text = feed("mobileGameAd2.xml");
    const auto names = Promotion::getData(text, "name");
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(Promotion::getData(text, "link").size(), names.size());
    const auto images = Promotion::getData(text, "image");
    EXPECT_EQ(images.size(), names.size());
    expectServedPictures(images);
}

} // namespace
