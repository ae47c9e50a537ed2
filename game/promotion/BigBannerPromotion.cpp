/*
 * Shows a promotion card in place of the menu's banner advertisement and reacts to touches on its
 * cross and its picture. init() hides the banner, asks for the links and loads the card;
 * closeCard() brings the banner back and stores BigBannerCross as true, which init() had set to
 * false. openLink() depends on what init() found: without a downloaded picture it does nothing.
 */
#include "promotion/BigBannerPromotion.h"

#include "base/Root.h"
#include "base/StoredKeys.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/nodetree/Timeline.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionPicture.h"
#include "services/ParentalGate.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kCardFile = "promotion/BigBannerland.csb";
constexpr int kMenuBanner = 1;
constexpr float kCrossDrop = 90;
} // namespace

BigBannerPromotion* BigBannerPromotion::scene(int, int) {
    return createObject<BigBannerPromotion>();
}

bool BigBannerPromotion::init() {
    if (!Layer::init())
        return false;
    listenToTouches();

    Root::getInstance()->hideAds(kMenuBanner);
    Promotion::instance()->callForLinks();
    write(keys::BigBannerCross, false);

    loadTree(kCardFile, "ShowAdd");

    cross_ = require("cross");
    cross_->setPositionY(cross_->position().y - kCrossDrop);
    white_ = require("white");
    // Read once: a picture that finishes downloading while the card is up neither appears nor
    // makes the link work.
    downloaded_ = read(keys::downloadBigBanner);
    if (downloaded_)
        showDownloadedPicture(white_, read(keys::ImagePathgameName(1)));
    return true;
}

void BigBannerPromotion::onTouchesBegan(const std::vector<Touch*>&) {
    Log::write("BigBanner", "Big 1");
    music_.playEffect("sounds/selection.mp3", false);
    if (hit(cross_))
        closeCard();
    if (hit(white_))
        openLink();
    Log::write("BigBanner", "Big 11");
}

void BigBannerPromotion::closeCard() {
    Log::write("BigBanner", "Big 2");
    write(keys::BigBannerCross, true);
    openGateSoon();
    timeline()->play("Empty", false);
    Root::getInstance()->loadAds(kMenuBanner);
    Root::getInstance()->showAds(kMenuBanner);
    Log::write("BigBanner", "Big 3");
}

void BigBannerPromotion::openLink() {
    Log::write("BigBanner", "Big 5");
    // While the quit dialog is open its touches reach this card too, so exitVisible keeps them
    // from opening the link.
    if (read(keys::exitVisible) || !downloaded_)
        return;
    // Read at the touch, not in init(), so a link stored after the card appeared still counts.
    const std::string link = read(keys::BiggBannerlinkget0);
    Log::write("BigBanner", "Big 7");
    // The link came from the network: the opener lets only web and store addresses through.
    if (!link.empty())
        ParentalGate::openAddress(link);
    Log::write("BigBanner", "Big 9");
}

} // namespace snugglevale
