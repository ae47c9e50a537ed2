/*
 * Runs the more-apps page from opening to closing. init asks for the feed, hides the menu banner
 * ad, loads the tree and fills the tiles from the picture paths held in the stored settings. Each
 * touch is then matched against the cross, the paging buttons and the tiles, whose links also come
 * from those settings. Closing brings the banner ad back and raises MoreAppClick, which
 * PromotionGate polls.
 */
#include "promotion/GamePlay.h"

#include "base/Root.h"
#include "base/StoredKeys.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/nodetree/Timeline.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionPicture.h"
#include "services/ParentalGate.h"

#include <string>

namespace snugglevale {

using namespace engine;

namespace {
const char* const kPageFile = "promotion/moreappPromotionland.csb";
constexpr int kMenuBanner = 1;
// Tiles 0 to 7 hand their link over as read; 8 to 10 only when there is one.
constexpr int kFirstTileCheckedForEmptyLink = 8;
} // namespace

GamePlay* GamePlay::scene(int, int) {
    return createObject<GamePlay>();
}

bool GamePlay::init() {
    if (!Layer::init())
        return false;
    listenToTouches();

    Promotion::instance()->callforMoreApps();
    write(keys::hidetestbaanner, true);
    Root::getInstance()->hideAds(kMenuBanner);

    loadTree(kPageFile, "showScreen");

    crossbtn_ = require("crossbtn");
    nextbtn_ = require("nextbtn");
    backbtn_ = require("backbtn");
    for (int k = 0; k < kTiles; ++k)
        tiles_[k] = require("exitAd_" + std::to_string(k));

    // Read once, so pictures that arrive while the page is open are shown, and make the tiles
    // answer, only when the page is next created.
    downloaded_ = read(keys::downloadmoreapps);
    if (downloaded_)
        for (int k = 0; k < kTiles; ++k)
            showDownloadedPicture(tiles_[k], read(keys::ImagePathmoregameName(k)));
    return true;
}

void GamePlay::onTouchesBegan(const std::vector<Touch*>&) {
    // Every check runs for every touch; the page plays no tap sound.
    if (hit(crossbtn_))
        closePage();
    if (hit(nextbtn_)) {
        Log::write("GamePlay", "NB 1");
        timeline()->play("nextScreen", false);
        Log::write("GamePlay", "NB 4");
    }
    if (hit(backbtn_)) {
        Log::write("GamePlay", "BB 1");
        timeline()->play("showScreen", false);
        Log::write("GamePlay", "BB 4");
    }
    for (int k = 0; k < kTiles; ++k)
        if (hit(tiles_[k]) && downloaded_)
            openTile(k);
}

void GamePlay::closePage() {
    Log::write("GamePlay", "cT 1");
    // PromotionGate sees this at its next poll and only then lets the host take touches again.
    write(keys::MoreAppClick, true);
    Root::getInstance()->loadAds(kMenuBanner);
    Root::getInstance()->showAds(kMenuBanner);
    write(keys::hidetestbaanner, false);
    openGateSoon();
    timeline()->play("Empty", false);
    Log::write("GamePlay", "cT 5");
}

void GamePlay::openTile(int k) {
    // With no link stored, tile 9 returns here, while tile 3 still passes its empty string on to
    // the opener.
    const std::string link = read(keys::moregamelinkget(k));
    if (k >= kFirstTileCheckedForEmptyLink && link.empty())
        return;
    // An empty or foreign address stops at the opener's allowlist.
    ParentalGate::openAddress(link);
}

} // namespace snugglevale
