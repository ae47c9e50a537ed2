// The more-apps page over a stand-in scene: paging, the cross and the tiles' links.
#include "OverlayHost.h"
#include "engine/audio/RecordingAudioBackend.h"

using namespace overlay_test;

namespace {

constexpr double kSettle = 1.0; // every animation of the page is over by then

// The full node path serves both harness.find and harness.tap.
std::string tile(int k) {
    return "moreappPromotionland/exitAd_" + std::to_string(k);
}
// Each tile gets a different address, so a tap that opened a neighbour's link would show in the
// trace.
std::string link(int k) {
    return "https://example.org/more/" + std::to_string(k);
}

class MoreAppsTest : public OverlayFixture {
protected:
    // linkOf(k) is stored for every tile; with `downloaded`, every tile has a picture in the data
    // directory.
    void bootWith(bool downloaded, std::function<std::string(int)> linkOf = link) {
        boot({.moreApps = true}, [&] {
            write(keys::downloadmoreapps, downloaded);
            // Links and picture paths are stored even when downloaded is false. In that case only
            // the flag tells the page to keep its own art and open nothing.
            for (int k = 0; k < GamePlay::kTiles; ++k) {
                write(keys::moregamelinkget(k), linkOf(k));
                write(keys::ImagePathmoregameName(k),
                      putPicture("moregameName" + std::to_string(k) + ".jpg"));
            }
        });
        harness.advance(kSettle);
    }
    // The result is null for an unknown name, and callers use it without a check.
    engine::Node* node(const std::string& name) const {
        return harness.find("moreappPromotionland/" + name);
    }
    // The tiles a child can see and reach.
    std::vector<int> tilesShown() const {
        // A tile counts only if it is both visible and on screen, so hiding it or moving it away
        // drops it. The indices come out ascending and can be compared directly with a list.
        std::vector<int> shown;
        for (int k = 0; k < GamePlay::kTiles; ++k) {
            engine::Node* t = harness.find(tile(k));
            if (t->isVisible() && onScreen(t))
                shown.push_back(k);
        }
        return shown;
    }
    // A failed ASSERT leaves only this helper, not the calling test. The wait lets the page finish
    // moving before its tiles are examined.
    void page(const char* button) {
        ASSERT_TRUE(harness.tap(std::string("moreappPromotionland/") + button));
        harness.advance(kSettle);
    }
};

TEST_F(MoreAppsTest, NextAndBackOnlyChangeTheScreen) {
    bootWith(false);
    // Eleven tiles make two screens, six on the first and five on the second.
    const std::vector<int> first{0, 1, 2, 3, 4, 5}, second{6, 7, 8, 9, 10};
    EXPECT_EQ(tilesShown(), first);
    EXPECT_TRUE(node("nextbtn")->isVisible());
    EXPECT_FALSE(node("backbtn")->isVisible());
    EXPECT_TRUE(read(keys::hidetestbaanner));
    // The gate is closed here to show that paging works without it and, at the end, that paging
    // has not reopened it as the cross would.
    write(keys::touchState, false);

    page("nextbtn");
    EXPECT_EQ(tilesShown(), second);
    EXPECT_FALSE(node("nextbtn")->isVisible());
    EXPECT_TRUE(node("backbtn")->isVisible());
    page("backbtn");
    EXPECT_EQ(tilesShown(), first);
    page("nextbtn");
    EXPECT_EQ(tilesShown(), second);

    EXPECT_FALSE(read(keys::MoreAppClick));
    EXPECT_TRUE(read(keys::hidetestbaanner));
    EXPECT_FALSE(read(keys::touchState));
    EXPECT_TRUE(harness.recorder()
                    ->effectsPlayed("sounds/selection.mp3")
                    .empty()); // the page plays no tap sound
    EXPECT_TRUE(openedUrls().empty());
}

TEST_F(MoreAppsTest, CrossClosesThePageAndTheGateOpensHalfASecondLater) {
    bootWith(true);
    // Starting from a closed gate makes its later opening observable.
    write(keys::touchState, false);
    ASSERT_TRUE(harness.tap("moreappPromotionland/crossbtn"));
    const double tappedAt = harness.now();
    EXPECT_TRUE(read(keys::MoreAppClick));
    EXPECT_FALSE(read(keys::hidetestbaanner));
    // The clock has not moved since the tap, so the banner's hide, load and show all belong to the
    // tap itself, in that order.
    const auto ads = records("ads");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_NE(ads[0].find(R"("method":"hideAd","adKind":1)"), std::string::npos);
    EXPECT_NE(ads[1].find(R"("method":"loadAd","adKind":1)"), std::string::npos);
    EXPECT_NE(ads[2].find(R"("method":"showAd","adKind":1)"), std::string::npos);
    // Each wait subtracts the time already passed since the tap, so the checks fall at about 0.4 s
    // and 0.6 s, on either side of the half second, without adding up rounding from the first
    // wait.
    harness.advance(0.4 - (harness.now() - tappedAt));
    EXPECT_FALSE(read(keys::touchState));
    harness.advance(0.6 - (harness.now() - tappedAt));
    EXPECT_TRUE(read(keys::touchState));

    // Closing hides the page's children but leaves the page node in the tree, so it can still be
    // found by name.
    for (const auto& child : harness.find("moreappPromotionland")->children())
        EXPECT_FALSE(child->isVisible()) << child->name();
    // Pictures and links were stored for this test, so a tile still taking touches would have
    // opened its address here.
    ASSERT_TRUE(harness.tap(engine::Vec2{480, 470})); // where tile 1 was
    EXPECT_TRUE(openedUrls().empty());
}

TEST_F(MoreAppsTest, BeforeThisLaunchsPicturesTilesShowTheirOwnArtAndOpenNothing) {
    bootWith(false);
    auto* first = dynamic_cast<engine::Sprite*>(harness.find(tile(0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->picture(), "promotion/moreapps/game0.png");
    // Both tiles are on the first screen, so they can be tapped without paging.
    for (int k : {0, 4})
        ASSERT_TRUE(harness.tap(tile(k)));
    EXPECT_TRUE(openedUrls().empty());
}

TEST_F(MoreAppsTest, WithPicturesEachTileShowsItsOwnAndOpensItsLink) {
    bootWith(true);
    for (int k = 0; k < GamePlay::kTiles; ++k) {
        auto* t = dynamic_cast<engine::Sprite*>(harness.find(tile(k)));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->picture(), (dir / ("moregameName" + std::to_string(k) + ".jpg")).string());
        EXPECT_EQ(t->boundingBox().size.width, 140.0f) << k; // fitted to the tile
    }
    // One tile is taken from each screen; tile 9 can be reached only after the page has turned.
    ASSERT_TRUE(harness.tap(tile(3)));
    page("nextbtn");
    ASSERT_TRUE(harness.tap(tile(9)));
    const auto urls = openedUrls();
    ASSERT_EQ(urls.size(), 2u);
    // The closing quote is part of the match, so a longer address that merely starts with this one
    // does not pass.
    EXPECT_NE(urls[0].find("\"url\":\"" + link(3) + "\""), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find("\"url\":\"" + link(9) + "\""), std::string::npos) << urls[1];
}

TEST_F(MoreAppsTest, EmptyLinksOfTilesEightToTenAreNotHandedOver) {
    bootWith(true, [](int) { return std::string(); });
    // Tiles 6 to 10 share the second screen, so a single turn serves every case.
    page("nextbtn");
    struct Case {
        int tile;
        bool handedOver; // tiles 0 to 7 pass their link on as read; the opener refuses an empty one
    };
    for (const Case& c :
         {Case{6, true}, Case{7, true}, Case{8, false}, Case{9, false}, Case{10, false}}) {
        SCOPED_TRACE(c.tile);
        // The trace keeps growing through the loop, so each case is measured against its own
        // starting count: tiles 6 and 7 raise it to 2, and it stays there for 8, 9 and 10.
        const std::size_t before = openedUrls().size();
        ASSERT_TRUE(harness.tap(tile(c.tile)));
        const auto urls = openedUrls();
        ASSERT_EQ(urls.size(), before + (c.handedOver ? 1 : 0));
        if (c.handedOver) {
            // A refused request is traced too, so the count above tells what was handed over, not
            // what opened.
            EXPECT_NE(urls.back().find(R"("url":"","allowed":false)"), std::string::npos);
        }
    }
}

} // namespace
