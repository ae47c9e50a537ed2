#pragma once

#include <functional>

namespace engine {
class Layer;
class Node;
} // namespace engine

namespace snugglevale {

class BigBannerPromotion;
class Music;

// The promotion overlays a scene lays over itself (the big banner as it enters, the
// more-apps screen from its promotion button) and the flag that refuses the scene's
// touches while one is open. The overlays say they have closed through stored flags,
// which the gate polls every 2 s on the host layer.
class PromotionGate {
public:
    // How an idle hint names the banner's cross among a screen's targets.
    static constexpr const char* kBannerCrossTarget = "bigBanner:cross";

    // `host` holds the gate and the overlays; `music` plays the button's tap.
    PromotionGate(engine::Layer& host, Music& music);
    PromotionGate(const PromotionGate&) = delete;
    PromotionGate& operator=(const PromotionGate&) = delete;

    // The big banner over the host; touches stay refused until "BigBannerCross" is
    // true, and then `closed` runs once.
    void showBigBanner(std::function<void()> closed);
    // The more-apps screen over the host, after the tap sound; touches stay refused
    // until "MoreAppClick" is true.
    void openMoreApps();

    // Polls "BigBannerCross" every 2 s; touches stay refused until it is true.
    void loadBigBanner(std::function<void()> closed);
    // Polls "MoreAppClick" every 2 s; touches stay refused until it is true.
    void moreappCheck();

    // Refuses touches until an overlay closes: a scene that is leaving raises it too,
    // so that nothing else starts while the fade runs.
    void raise() { open_ = true; }
    bool isOpen() const { return open_; }

    // The big banner is on the screen and its cross not yet tapped.
    bool bannerWaiting() const;
    // The banner's cross; null before showBigBanner.
    engine::Node* bannerCross() const;

private:
    engine::Layer& host_;
    Music& music_;
    bool open_ = false;
    // Borrowed: a child of the host, which keeps it while the host lives.
    BigBannerPromotion* banner_ = nullptr;
};

} // namespace snugglevale
