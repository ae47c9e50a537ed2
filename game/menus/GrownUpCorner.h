#pragma once

#include "engine/scene/Layer.h"
#include "services/Music.h"

#include <vector>

namespace engine {
class Label;
class Scene;
class Sprite;
class Touch;
} // namespace engine

namespace snugglevale {

struct CornerSetting;

// The grown-ups' corner, reached past the grown-up gate: one screen of big tiles,
// one a setting (music, sounds, the helping hand, keeping photos and where, the
// question before links, full screen, easy touch, bedtime and its rest). A tap on a
// tile switches it or moves it to its next choice and the game follows at once; a
// tile that game.conf or the environment fixes is faded under a padlock and stays as
// it is. The home button (or the back key) leads back to the main menu, no reading
// needed. Node names: "corner" + the setting ("cornerMusic" ...), "cornerHome".
class GrownUpCorner : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
    void onEnter() override;

    // The tiles the corner shows, in their order.
    static std::vector<const CornerSetting*> shownSettings();

private:
    struct Tile {
        const CornerSetting* setting;
        engine::Sprite* card;
        engine::Sprite* badge; // a switch's on/off face, or null
        engine::Label* value;  // a choice's current value, or null
    };

    void addBackdrop();
    void addTiles();
    void addTile(const CornerSetting& setting, engine::Vec2 position);
    void listen();
    bool onTouchBegan(engine::Touch* touch);
    void press(Tile& tile);
    void show(Tile& tile);
    void leave();

    Music music_;
    std::vector<Tile> tiles_;
    engine::Sprite* home_ = nullptr;
    bool leaving_ = false;
};

} // namespace snugglevale
