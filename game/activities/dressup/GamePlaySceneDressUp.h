#pragma once

#include "activities/dressup/DressUpCatalogue.h"
#include "activities/frame/ActivityFrame.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class ColorLayer;
class Node;
class Scene;
class Sprite;
class Timeline;
} // namespace engine

namespace snugglevale {

// Dress-up (level 4): ten category buttons open a panel of thumbnails; the
// child drags an item onto its place on the house or the puppy. When each of
// the five house categories has been used once a tick ends the house phase.
// The camera keeps a photo of the scene. There is no end and no popup.
//
// The categories are no sequence: the child takes them in any order, as often as
// it likes, so there is no current step. Each category is a row with its own state
// (its nodes, its thumbnails and whether the house still waits for it), and a touch
// tests every category's button.
class GamePlaySceneDressUp : public ActivityFrame {
public:
    static constexpr const char* kPhotoFile = "GalleryImageName.png";
    // The little picture of the photo just taken, shown a moment over the scene.
    static constexpr const char* kPreviewName = "photoPreview";

    // A plain scene (no physics) holding a new layer.
    static engine::Scene* createScene();
    static GamePlaySceneDressUp* create();
    bool init() override;

    // Shows the three thumbnails of the current category and page, hides every other.
    void gridFun();
    // Hides every thumbnail and the panel.
    void gridFunOut();
    // The idle loop of the puppy and the girl, started once.
    void girlAni();
    // The screen capture's completion: the gate opens and the buttons come back.
    void onScreenShot(bool success, const std::string& file);

    int page() const { return currentPage; }
    int category() const { return currentCategory; }
    bool isTickReady() const { return tickReady; }
    bool isDragging() const { return dragging; }
    // Where a carried item goes glows until it is dropped or let go.
    const engine::Sprite* glow() const { return dropGlow; }
    const engine::ColorLayer* photoFlash() const { return flash; }

    // For the idle hint: with the panel open, carrying its first item to its place;
    // closed, a tap on the first house category still to do (then on the tick, then
    // on the first puppy category not yet worn). Nothing before the wardrobe is in.
    StepHint currentStep() const override;

protected:
    bool setUpScene() override;
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;
    void touchMovedOnTargets(engine::Vec2 point) override;
    void touchEndedOnTargets(engine::Vec2 point) override;

private:
    void findCatalogueNodes();
    void makeThumbnails();
    bool testPageButtons(engine::Vec2 inGrid);
    bool testThumbnails(engine::Vec2 point, engine::Vec2 inGrid);
    void pick(int page, int column, engine::Vec2 point);
    void drop(int c);
    bool nearPlace(int c, engine::Vec2 point) const;
    void showGlow(int c);
    void hideGlow();
    void flashAndPreview(const std::string& photo);
    // Puts item n (1..6) of category c on.
    void apply(int c, int n);
    void finishFlight();
    void sendBack();
    void tick();
    void takePhoto();
    void showButtons(bool shown);
    void hideHands();
    void hideThumbnails();
    void resetHouse();
    bool houseDone() const;

    // One category of the wardrobe as the scene holds it, found from its catalogue row.
    struct Category {
        engine::Node* button = nullptr;
        engine::Node* target = nullptr;
        engine::Sprite* wear = nullptr;
        std::array<engine::Sprite*, kCatalogueCopies> copies{};
        engine::Node* hand = nullptr;
        engine::Vec2 flyTo{}; // where its target stands
        // its thumbnails [page][column]
        std::array<std::array<engine::Sprite*, kItemsPerPage>, kPages> thumbnails{};
        bool houseTodo = false; // a house category not yet applied in this phase
    };
    std::array<Category, kCategories> categories_{};

    engine::Node* grid = nullptr;
    engine::Node* up = nullptr;
    engine::Node* down = nullptr;
    engine::Node* btnGrid = nullptr;
    engine::Node* tickBtn = nullptr;
    engine::Sprite* selecItem = nullptr;
    engine::Node* dog = nullptr;
    engine::Node* girl = nullptr;
    engine::Timeline* dogTimeline = nullptr;
    engine::Timeline* girlTimeline = nullptr;
    engine::Sprite* dropGlow = nullptr;
    engine::ColorLayer* flash = nullptr;
    engine::Node* preview = nullptr;

    bool itemPicked = false;
    bool dragging = false;
    bool tickReady = false;
    int currentPage = 0;
    int currentCategory = 0;
    int pickedItem = 0;
    int pickedCategory = 0;
    // a dropped item still on its way to its place: its category and item number
    std::optional<std::pair<int, int>> inFlight;
    // the wardrobe has come in: its buttons are offered
    bool wardrobeIn = false;
    // the tick was tapped: the puppy's categories are what the hint offers
    bool puppyTurn = false;
    // each thumbnail's slash path from the root, [category][item - 1], for the hint
    std::array<std::array<std::string, kPages * kItemsPerPage>, kCategories> thumbnailPaths{};
};

} // namespace snugglevale
