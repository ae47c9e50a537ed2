/*
 * Covers a host layer with a picture and a bar while Root asks the host activity to load and then
 * show an advertisement. loadInterAd keeps the host's pointers and showImage needs them, so the
 * first call must be loadInterAd. From there timed actions drive everything; no answer about the
 * advertisement is awaited. The progress is published in stored keys: isOnLoading turns false when
 * the bar is full, and BigBannerload turns true once the cover is gone.
 */
#include "base/loadAd.h"

#include "base/Root.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kInterstitial = 2;
constexpr int kOverlayZ = 33;
constexpr int kStripZ = 3;
constexpr int kBarZ = 5;
constexpr double kBarDelay = 1.0;
constexpr double kRemoveDelay = 0.2;
} // namespace

// hostMenu may be null, as the selection screen passes it; the steps that switch the menu are then
// skipped.
void loadAd::loadInterAd(Layer* hostLayer, Menu* hostMenu) {
    hostLayer_ = hostLayer;
    hostMenu_ = hostMenu;
    showImage();
}

void loadAd::showImage() {
    // The cover, the host's menu off, and the request for the advertisement.
    background_ = Sprite::create("promotion/Adloading/bg.png");
    background_->setPosition(0, 0);
    background_->setAnchorPoint({0, 0});
    hostLayer_->addChild(background_, kOverlayZ);
    write(keys::BigBannerload, false);
    if (hostMenu_)
        hostMenu_->setEnabled(false);
    Root::getInstance()->loadAds(kInterstitial);

    // The bar, 16 % of the height from the bottom, filling from its left edge.
    const Size visible = SceneManager::instance().visibleSize();
    // With a visible height of 640 this is 320 - 217.6 = 102.4, which is 16 % of 640.
    barPosition_ = {visible.width / 2, visible.height * 0.5f - visible.height * 34 / 100};
    write(keys::isOnLoading, true);
    strip_ = Sprite::create("promotion/Adloading/strip.png");
    strip_->setPosition(barPosition_);
    background_->addChild(strip_, kStripZ);
    bar_ = ProgressBar::create("promotion/Adloading/bar.png");
    // A rate of 1 across and 0 upwards lets only the width grow, and the midpoint's x of 0 pins
    // the left edge.
    bar_->setBarChangeRate({1, 0});
    bar_->setMidpoint({0, 0.5f});
    bar_->setPosition(barPosition_);
    bar_->setPercentage(0);
    background_->addChild(bar_, kBarZ);

    // The stored timing; only use cases 1 and 2 run the bar and the request.
    const int useCase = read(keys::useCase);
    // Written just before it is read, so the bar takes 1 second to fill and the key's fallback of
    // 5 plays no part.
    write(keys::load, 1);
    const int loadSeconds = read(keys::load);
    const int showSeconds = read(keys::show);
    if (useCase != 1 && useCase != 2)
        return;
    runBar(loadSeconds);
    // This runs on the host layer because it can outlast the cover: with "show" at 1 it fires at
    // 2.0 s, with 2 at 3.0 s, while the cover goes at about 2.2 s. Stopping the layer's actions,
    // as the selection screen does on leaving, cancels it.
    hostLayer_->runAction(
        Sequence::create({DelayTime::create(showSeconds + 1.0),
                          CallFunc::create([] { Root::getInstance()->showAds(kInterstitial); })}));
}

void loadAd::runBar(int loadSeconds) {
    // The steps add up to 1.0 + 1 + 0.2 = 2.2 s. The last one captures this, so the loadAd must
    // live as long as the bar's actions can run.
    bar_->runAction(Sequence::create({
        DelayTime::create(kBarDelay),
        ProgressTo::create(loadSeconds, 100),
        CallFunc::create([] {
            write(keys::isOnLoading, false);
            Log::write("loadAd", "i am back form hell");
        }),
        DelayTime::create(kRemoveDelay),
        CallFunc::create([this] { removeOverlay(); }),
    }));
}

void loadAd::removeOverlay() {
    // The strip and the bar are the cover's children and leave the tree with it, so all three
    // pointers are cleared together.
    background_->removeFromParent();
    background_ = nullptr;
    strip_ = nullptr;
    bar_ = nullptr;
    if (hostMenu_)
        hostMenu_->setEnabled(true);
    write(keys::BigBannerload, true);
}

} // namespace snugglevale
