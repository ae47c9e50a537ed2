#pragma once

#include "engine/base/Geometry.h"
#include "promotion/PromotionOverlay.h"
#include "services/Music.h"

#include <array>
#include <vector>

namespace snugglevale {

// The more-apps screen: eleven promoted games over two screens, paged with
// next and back, closed with the cross. The scene below polls "MoreAppClick"
// to get its touches back. A tile opens its game's link once this launch's
// pictures have arrived.
class GamePlay : public PromotionOverlay {
public:
    static constexpr int kTiles = 11;

    // Both numbers are ignored; every caller passes (1, 2).
    static GamePlay* scene(int a, int b);
    bool init() override;

private:
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void closePage();
    void openTile(int k);

    std::array<engine::Node*, kTiles> tiles_{}; // borrowed from the page's tree
    engine::Node* crossbtn_ = nullptr;
    engine::Node* nextbtn_ = nullptr;
    engine::Node* backbtn_ = nullptr;
    bool downloaded_ = false;
};

} // namespace snugglevale
