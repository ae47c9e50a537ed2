// The big banner card over a stand-in scene: its own picture, the cross, the
// downloaded picture and its link.
#include "OverlayHost.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/KeyCode.h"

using namespace overlay_test;

namespace {

constexpr const char* kWhite = "BigBannerland/white";
constexpr const char* kCross = "BigBannerland/cross";
constexpr const char* kOwnPicture = "promotion/bigbanner/white.png";
constexpr const char* kLink = "https://example.org/puppy-park";
constexpr double kCardArrives = 1.0;

struct BannerStore {
    bool downloaded = false;
    std::string
        picture; // file in the data directory: "" none, else its bytes ("<png>" a real picture)
    std::string link = kLink;
};

class BigBannerTest : public OverlayFixture {
protected:
    void bootWith(const BannerStore& store) {
        boot({.banner = true}, [&] {
            write(keys::downloadBigBanner, store.downloaded);
            write(keys::BiggBannerlinkget0, store.link);
            if (store.picture.empty())
                return;
            const std::string path = store.picture == "<png>"
                                         ? putPicture("gameName1.jpg")
                                         : putFile("gameName1.jpg", store.picture);
            write(keys::ImagePathgameName(1), path);
        });
        harness.advance(kCardArrives);
    }
    engine::Sprite* white() const { return dynamic_cast<engine::Sprite*>(harness.find(kWhite)); }
    std::size_t taps() const {
        return harness.recorder()->effectsPlayed("sounds/selection.mp3").size();
    }
};

TEST_F(BigBannerTest, WithoutThisLaunchsPicturesTheCardShowsItsOwnArtAndItsPictureOpensNothing) {
    // A picture and a link from an earlier launch are there, but not this launch's.
    bootWith({.downloaded = false, .picture = "<png>"});
    EXPECT_FALSE(read(keys::BigBannerCross));
    ASSERT_NE(white(), nullptr);
    EXPECT_TRUE(white()->isVisible());
    EXPECT_EQ(white()->picture(), kOwnPicture);
    EXPECT_EQ(records("ads").size(), 1u); // the bottom banner is hidden
    EXPECT_NE(records("ads")[0].find(R"("method":"hideAd","adKind":1)"), std::string::npos);

    ASSERT_TRUE(harness.tap(kWhite));
    EXPECT_EQ(taps(), 1u);
    EXPECT_TRUE(openedUrls().empty());
    EXPECT_FALSE(read(keys::BigBannerCross));
}

TEST_F(BigBannerTest, CrossClosesTheCardAndTheGateOpensHalfASecondLater) {
    bootWith({});
    // Resting where the tree put it, moved down by the code.
    EXPECT_EQ(worldCentre(harness.find(kCross)).y, 590.0f);
    write(keys::touchState, false);
    ASSERT_TRUE(harness.tap(kCross));
    const double tappedAt = harness.now();
    EXPECT_TRUE(read(keys::BigBannerCross));
    EXPECT_EQ(taps(), 1u);
    const auto ads = records("ads");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_NE(ads[1].find(R"("method":"loadAd","adKind":1)"), std::string::npos);
    EXPECT_NE(ads[2].find(R"("method":"showAd","adKind":1)"), std::string::npos);
    harness.advance(0.4 - (harness.now() - tappedAt));
    EXPECT_FALSE(read(keys::touchState));
    harness.advance(0.6 - (harness.now() - tappedAt));
    EXPECT_TRUE(read(keys::touchState));

    // Nothing of the card is left to see or to tap.
    harness.advance(0.5);
    for (const auto& child : harness.find("BigBannerland")->children())
        EXPECT_FALSE(child->isVisible()) << child->name();
    ASSERT_TRUE(harness.tap(worldCentre(white())));
    EXPECT_TRUE(openedUrls().empty());
}

// The cross is the card's only way out: a finger anywhere in a 64 x 64 square round
// the drawn cross closes it.
TEST_F(BigBannerTest, TheCrossTakesATouchAnywhereInA64BySixtyFourSquare) {
    for (const engine::Vec2 off : {engine::Vec2{-32, -32}, engine::Vec2{32, 32},
                                   engine::Vec2{32, -32}, engine::Vec2{-32, 32}}) {
        SCOPED_TRACE(off.x * 10 + off.y);
        bootWith({});
        const engine::Vec2 c = worldCentre(harness.find(kCross));
        ASSERT_TRUE(harness.tap(engine::Vec2{c.x + off.x, c.y + off.y}));
        EXPECT_TRUE(read(keys::BigBannerCross));
        harness.shutdown();
    }
}

TEST_F(BigBannerTest, DownloadedPictureFillsTheCardAndOpensTheStoredLink) {
    bootWith({.downloaded = true, .picture = "<png>"});
    ASSERT_NE(white(), nullptr);
    EXPECT_EQ(white()->picture(), (dir / "gameName1.jpg").string());
    // The 100 x 100 picture is fitted to the card's own size.
    EXPECT_EQ(white()->boundingBox().size.width, 560.0f);
    EXPECT_EQ(white()->boundingBox().size.height, 315.0f);
    ASSERT_TRUE(harness.tap(kWhite));
    const auto urls = openedUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find(R"("url":"https://example.org/puppy-park","allowed":true)"),
              std::string::npos)
        << urls[0];
}

TEST_F(BigBannerTest, EmptyLinkOpensNothing) {
    bootWith({.downloaded = true, .picture = "<png>", .link = ""});
    ASSERT_TRUE(harness.tap(kWhite));
    EXPECT_EQ(taps(), 1u);
    EXPECT_TRUE(openedUrls().empty());
}

TEST_F(BigBannerTest, PictureThatDoesNotDecodeLeavesTheCardsOwnArt) {
    bootWith({.downloaded = true, .picture = "half a jpeg, then nothing"});
    ASSERT_NE(white(), nullptr);
    EXPECT_EQ(white()->picture(), kOwnPicture);
    EXPECT_EQ(white()->boundingBox().size.width, 560.0f);
    EXPECT_TRUE(white()->isVisible());
}

TEST_F(BigBannerTest, PictureTappedWhileTheExitDialogIsOpenOpensNothing) {
    bootWith({.downloaded = true, .picture = "<png>"});
    harness.key(engine::KeyCode::Back);
    harness.advance(0.5);
    ASSERT_TRUE(read(keys::exitVisible));
    // Above the dialog's card, where only the banner's picture is.
    const engine::Vec2 abovePanel{480, 500};
    ASSERT_TRUE(harness.tap(abovePanel));
    EXPECT_EQ(taps(), 1u);
    EXPECT_TRUE(openedUrls().empty());

    harness.key(engine::KeyCode::Back);
    harness.advance(0.5);
    ASSERT_TRUE(harness.tap(abovePanel));
    EXPECT_EQ(openedUrls().size(), 1u);
}

} // namespace
