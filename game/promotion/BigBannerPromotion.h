#pragma once

#include "promotion/PromotionOverlay.h"
#include "services/Music.h"

namespace snugglevale {

// The promotion card laid over the selection screen and the activities each
// time they are entered. Until its cross is tapped the scene below refuses
// touches (it polls "BigBannerCross"); a tap on the picture opens the promoted
// game's link once this launch's pictures have arrived.
class BigBannerPromotion : public PromotionOverlay {
public:
    // Both numbers are ignored; every caller passes (1, 2).
    static BigBannerPromotion* scene(int a, int b);
    bool init() override;
    // The cross that closes the card (what a stuck child is shown).
    engine::Node* cross() const { return cross_; }

private:
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void closeCard();
    void openLink();

    Music music_;
    engine::Node* white_ = nullptr; // borrowed from the card's tree
    engine::Node* cross_ = nullptr;
    bool downloaded_ = false;
};

} // namespace snugglevale
