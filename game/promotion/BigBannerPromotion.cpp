#include "promotion/BigBannerPromotion.h"

#include "app/Root.h"
#include "app/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchAllAtOnceListener.h"
#include "engine/net/AddressOpener.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionPicture.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kCardFile = "promotion/BigBannerland.csb";
constexpr int kMenuBanner = 1;
constexpr float kOverlayGlobalZ = 3;
constexpr float kCrossDrop = 90;
constexpr double kGateDelay = 0.5;
} // namespace

BigBannerPromotion* BigBannerPromotion::scene(int, int) { return createObject<BigBannerPromotion>(); }

bool BigBannerPromotion::init() {
    if (!Layer::init()) return false;
    auto* listener = TouchAllAtOnceListener::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { rememberTouch(t); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { rememberTouch(t); };
    listener->onTouchesCancelled = listener->onTouchesEnded;
    SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    Root::getInstance()->hideAds(kMenuBanner);
    Promotion::instance()->callForLinks();
    write(keys::BigBannerCross, false);

    bannerRoot_ = NodeTreeLoader::load(kCardFile);
    bannerRoot_->setPosition(480, 320);
    bannerRoot_->setAnchorPoint({0.5f, 0.5f});
    bannerRoot_->setGlobalZOrder(kOverlayGlobalZ);
    addChild(bannerRoot_, 0);
    bannerTimeline_ = NodeTreeLoader::loadTimeline(kCardFile);
    bannerRoot_->runAction(bannerTimeline_);
    bannerTimeline_->gotoFrameAndPause(0);
    bannerTimeline_->play("ShowAdd", false);

    cross_ = bannerRoot_->getChildByName("cross");
    if (cross_) cross_->setPositionY(cross_->position().y - kCrossDrop);
    white_ = bannerRoot_->getChildByName("white");
    downloaded_ = read(keys::downloadBigBanner);
    if (downloaded_) showDownloadedPicture(white_, read(keys::ImagePathgameName(1)));
    return true;
}

void BigBannerPromotion::rememberTouch(const std::vector<Touch*>& touches) {
    if (!touches.empty()) lastTouch_ = bannerRoot_->convertToNodeSpace(touches.front()->location());
}

void BigBannerPromotion::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    Log::write("BigBanner", "Big 1");
    rememberTouch(touches);
    music_.playEffect("sounds/selection.mp3", false);
    if (cross_ && cross_->isVisible() && cross_->boundingBox().containsPoint(lastTouch_)) closeCard();
    if (white_ && white_->isVisible() && white_->boundingBox().containsPoint(lastTouch_)) openLink();
    Log::write("BigBanner", "Big 11");
}

void BigBannerPromotion::closeCard() {
    Log::write("BigBanner", "Big 2");
    write(keys::BigBannerCross, true);
    runAction(Sequence::create({DelayTime::create(kGateDelay), CallFunc::create([] { write(keys::touchState, true); })}));
    bannerTimeline_->play("Empty", false);
    Root::getInstance()->loadAds(kMenuBanner);
    Root::getInstance()->showAds(kMenuBanner);
    Log::write("BigBanner", "Big 3");
}

void BigBannerPromotion::openLink() {
    Log::write("BigBanner", "Big 5");
    if (read(keys::exitVisible) || !downloaded_) return;
    const std::string link = read(keys::BiggBannerlinkget0);
    Log::write("BigBanner", "Big 7");
    // The link came from the network: the opener lets only web and store addresses through.
    if (!link.empty()) AddressOpener::instance().open(link);
    Log::write("BigBanner", "Big 9");
}

} // namespace snugglevale
