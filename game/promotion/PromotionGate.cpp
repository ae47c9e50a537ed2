/*
 * Puts an overlay on the host, refuses the host's touches through one open flag, and polls a
 * stored flag to learn when the overlay has closed. Both polls clear the same open_, whichever
 * overlay raised it.
 */
#include "promotion/PromotionGate.h"

#include "base/StoredKeys.h"
#include "engine/scene/Layer.h"
#include "promotion/BigBannerPromotion.h"
#include "promotion/GamePlay.h"
#include "services/Music.h"
#include "services/StoredFlagPoll.h"

#include <utility>

namespace snugglevale {

namespace {
constexpr int kOverlayZ = 31;
const char* const kTapSound = "sounds/selection.mp3";
} // namespace

PromotionGate::PromotionGate(engine::Layer& host, Music& music) : host_(host), music_(music) {}

void PromotionGate::showBigBanner(std::function<void()> closed) {
    banner_ = BigBannerPromotion::scene(1, 2);
    host_.addChild(banner_, kOverlayZ);
    loadBigBanner(std::move(closed));
}

bool PromotionGate::bannerWaiting() const {
    return banner_ && banner_->isVisible() && !read(keys::BigBannerCross);
}

engine::Node* PromotionGate::bannerCross() const {
    return banner_ ? banner_->cross() : nullptr;
}

void PromotionGate::openMoreApps() {
    open_ = true;
    music_.stopAllEffect();
    music_.playEffect(kTapSound, false);
    // The last closed page left this true; unless it is lowered before the poll starts, the poll
    // could take the new page for closed.
    write(keys::MoreAppClick, false);
    moreappCheck();
    host_.addChild(GamePlay::scene(1, 2), kOverlayZ);
}

void PromotionGate::loadBigBanner(std::function<void()> closed) {
    open_ = true;
    // The callback holds a bare `this`, so the gate must live as long as the polling goes on.
    pollStoredFlag(&host_, keys::BigBannerCross, [this, closed = std::move(closed)] {
        open_ = false;
        if (closed)
            closed();
    });
}

void PromotionGate::moreappCheck() {
    pollStoredFlag(&host_, keys::MoreAppClick, [this] { open_ = false; });
}

} // namespace snugglevale
