/*
 * Shows the grown-ups' settings as tiles driven by one constant table, whose entries carry the
 * functions that read, change and describe a setting. The entries that suit the platform are laid
 * out in two rows, and each tile keeps a pointer to its entry. A tap finds the tile, calls the
 * entry's setter and redraws the tile from its getter, so the screen keeps no copy of a value.
 * Home and the back key share one way out, guarded by a flag that also makes the screen refuse
 * further touches.
 */
#include "menus/GrownUpCorner.h"

#include "base/GrownUpSettings.h"
#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"

#include <array>
#include <string>

namespace snugglevale {

using namespace engine;

// One tile of the corner: a switch (isOn / turn) or a choice among a few values
// (choice / choose, `values`, each shown by `describe`).
struct CornerSetting {
    // Also the name of the card's node, so it has to be unique among the tiles.
    const char* name;
    const char* icon;
    const char* caption;
    // Its game.conf name, which may pin it; null: never pinned.
    const char* confName = nullptr;
    // isOn and turn go together: addTile looks at isOn to pick the badge, press looks at turn to
    // pick the action. An entry without them needs choice, choose, describe and at least one
    // value, since these are called without a null check.
    bool (*isOn)() = nullptr;
    void (*turn)(bool) = nullptr;
    int (*choice)() = nullptr;
    void (*choose)(int) = nullptr;
    // Room for five values; a longer list needs a larger array. Unused places hold 0, which for
    // minutes would read "Off", so loops must stop at valueCount.
    std::array<int, 5> values{};
    int valueCount = 0;
    std::string (*describe)(int) = nullptr;
    bool desktopOnly = false;
};

namespace {

const char* const kBackdrop = "corner/backdrop.png";
const char* const kCard = "corner/tile.png";
const char* const kOn = "corner/on.png";
const char* const kOff = "corner/off.png";
const char* const kPinned = "corner/pinned.png";
const char* const kHome = "misc/btn-home.png";
const char* const kFont = "fonts/Andika-Regular.ttf";
const char* const kTapSound = "sounds/selection.mp3";
const char* const kTitle = "For grown-ups";

const Color4B kCocoa{107, 74, 58, 255};
const Color4B kChestnut{183, 123, 87, 255};
const Vec2 kHomePosition{78, 566};
const Vec2 kTitlePosition{480, 572};
constexpr float kTitleSize = 34;
constexpr float kCaptionSize = 18;
constexpr float kValueSize = 26;

// The tiles stand in two rows, as many columns as it takes, centred.
constexpr float kRowY[] = {382, 156};
// With cards of 168 x 200 this leaves 16 between columns, and the rows, 226 apart, leave 26
// between them.
constexpr float kColumnStep = 184;
// Inside a card (168 x 200): the icon at the top, the value or the switch under it,
// the caption at the bottom.
const Vec2 kIconAt{84, 128};
const Vec2 kBadgeAt{134, 82};
const Vec2 kValueAt{84, 66};
const Vec2 kCaptionAt{84, 33};
const Vec2 kPinnedAt{144, 176};
constexpr std::uint8_t kPinnedOpacity = 120;
constexpr float kPressScale = 1.08f;
constexpr float kPressSeconds = 0.1f;

// Zero is tested first because it also divides by 60 and would read "0 h". Whole hours are
// shortened, so 60 gives "1 h" and 120 gives "2 h", while 45 stays "45 min".
std::string minutes(int value) {
    if (value == 0)
        return "Off";
    if (value % 60 == 0)
        return std::to_string(value / 60) + " h";
    return std::to_string(value) + " min";
}

// The photo folders as choices 0, 1, 2.
constexpr const char* kFolders[] = {"pictures", "desktop", "documents"};
// Runs parallel to kFolders: the index is all that ties a stored word to its caption. A further
// folder also needs a new value in the table entry and higher bounds in folderChoice and
// folderName.
constexpr const char* kFolderNames[] = {"Pictures", "Desktop", "Documents"};

// Turns the stored word into its index by exact comparison. An unknown word counts as 0, so the
// tile shows "Pictures" and the next tap moves on to the desktop.
int folderChoice() {
    const std::string folder = GrownUpSettings::photoFolder();
    for (int i = 0; i < 3; ++i)
        if (folder == kFolders[i])
            return i;
    return 0;
}

std::string folderName(int choice) {
    return kFolderNames[choice >= 0 && choice < 3 ? choice : 0];
}

// The order here is the order on screen: the upper row fills from the left, then the lower one. An
// entry without confName, such as the music, never gets the padlock.
constexpr CornerSetting kSettings[] = {
    {.name = "cornerMusic",
     .icon = "corner/music.png",
     .caption = "Music",
     .isOn = &GrownUpSettings::music,
     .turn = &GrownUpSettings::setMusic},
    {.name = "cornerEffects",
     .icon = "corner/effects.png",
     .caption = "Sounds",
     .confName = "effects",
     .isOn = &GrownUpSettings::effects,
     .turn = &GrownUpSettings::setEffects},
    {.name = "cornerHints",
     .icon = "corner/hints.png",
     .caption = "Helping hand",
     .confName = "idle_hints",
     .isOn = &GrownUpSettings::idleHints,
     .turn = &GrownUpSettings::setIdleHints},
    {.name = "cornerPhotos",
     .icon = "corner/photos.png",
     .caption = "Keep photos",
     .confName = "keep_photos",
     .isOn = &GrownUpSettings::keepPhotos,
     .turn = &GrownUpSettings::setKeepPhotos},
    {.name = "cornerFolder",
     .icon = "corner/folder.png",
     .caption = "Photos go to",
     .confName = "photo_folder",
     .choice = &folderChoice,
     .choose = [](int choice) { GrownUpSettings::setPhotoFolder(kFolders[choice]); },
     .values = {0, 1, 2},
     .valueCount = 3,
     .describe = &folderName,
     .desktopOnly = true},
    {.name = "cornerGate",
     .icon = "corner/gate.png",
     .caption = "Ask before links",
     .confName = "parental_gate",
     .isOn = &GrownUpSettings::parentalGate,
     .turn = &GrownUpSettings::setParentalGate},
    {.name = "cornerFullscreen",
     .icon = "corner/fullscreen.png",
     .caption = "Full screen",
     .confName = "fullscreen",
     .isOn = &GrownUpSettings::fullscreen,
     .turn = &GrownUpSettings::setFullscreen,
     .desktopOnly = true},
    {.name = "cornerEasyTouch",
     .icon = "corner/easytouch.png",
     .caption = "Easy touch",
     .confName = "easy_touch",
     .isOn = &GrownUpSettings::easyTouch,
     .turn = &GrownUpSettings::setEasyTouch},
    {.name = "cornerBedtime",
     .icon = "corner/bedtime.png",
     .caption = "Bedtime after",
     .confName = "bedtime",
     .choice = &GrownUpSettings::bedtimeMinutes,
     .choose = &GrownUpSettings::setBedtimeMinutes,
     .values = {0, 10, 20, 30, 45},
     .valueCount = 5,
     .describe = &minutes},
    {.name = "cornerRest",
     .icon = "corner/rest.png",
     .caption = "Sleep for",
     .confName = "bedtime_rest",
     .choice = &GrownUpSettings::bedtimeRestMinutes,
     .choose = &GrownUpSettings::setBedtimeRestMinutes,
     .values = {15, 30, 60, 120},
     .valueCount = 4,
     .describe = &minutes},
};

// Decided when the program is built: Android and web builds leave out the desktopOnly entries.
bool onDesktop() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return false;
#else
    return true;
#endif
}

bool isPinned(const CornerSetting& setting) {
    return setting.confName && GrownUpSettings::pinned(setting.confName);
}

// The next of the setting's values after the current one; a value the table does not
// hold (from game.conf) goes to the first.
int nextValue(const CornerSetting& setting) {
    // The remainder leads from the last value back to the first. For bedtime, 30 stands at index 3
    // and gives 45; 45 at index 4 gives (4 + 1) % 5 = 0, which is "Off".
    const int current = setting.choice();
    for (int i = 0; i < setting.valueCount; ++i)
        if (setting.values[static_cast<std::size_t>(i)] == current)
            return setting.values[static_cast<std::size_t>((i + 1) % setting.valueCount)];
    return setting.values[0];
}

Label* makeLabel(const std::string& text, float size, Color4B colour) {
    Label* label = Label::create(text, kFont, size);
    label->setTextColor(colour);
    return label;
}

// The box is in the coordinates of the node's parent, so the point must be too. Here that means
// direct children of the layer and a point in layer space.
bool hit(const Node* node, Vec2 point) {
    return node && node->boundingBox().containsPoint(point);
}

} // namespace

// The pointers lead into the constant table and stay valid for the whole run; the caller must not
// free them.
std::vector<const CornerSetting*> GrownUpCorner::shownSettings() {
    std::vector<const CornerSetting*> shown;
    for (const CornerSetting& setting : kSettings)
        if (!setting.desktopOnly || onDesktop())
            shown.push_back(&setting);
    return shown;
}

Scene* GrownUpCorner::createScene() {
    Scene* scene = Scene::create();
    if (auto* layer = createObject<GrownUpCorner>())
        scene->addChild(layer);
    return scene;
}

bool GrownUpCorner::init() {
    if (!Layer::init())
        return false;
    // Comes before any sprite is made, so that the pictures loaded for this screen stay in the
    // cache.
    TextureCache::instance().removeAllTextures();
    addBackdrop();
    addTiles();
    listen();
    return true;
}

void GrownUpCorner::onEnter() {
    Layer::onEnter();
    // The gate's card left the scene-touch gate as it found it; here it is always open.
    music_.enableSceneTouch();
}

void GrownUpCorner::addBackdrop() {
    Sprite* backdrop = Sprite::create(kBackdrop);
    backdrop->setPosition(kScreenCentre);
    addChild(backdrop);
    Label* title = makeLabel(kTitle, kTitleSize, kChestnut);
    title->setPosition(kTitlePosition);
    addChild(title);
    home_ = Sprite::create(kHome);
    home_->setPosition(kHomePosition);
    addChild(home_, 1, "cornerHome");
}

void GrownUpCorner::addTiles() {
    const std::vector<const CornerSetting*> shown = shownSettings();
    // Rounds up, so an odd count leaves the lower row one short: 10 tiles give 5 columns, 7 would
    // give 4. The row index below therefore stays 0 or 1, as kRowY requires.
    const int columns = static_cast<int>((shown.size() + 1) / 2);
    // Half the span between the outer columns, left of the centre: 5 columns start 184 * 4 / 2 =
    // 368 to the left.
    const float firstX = kScreenCentre.x - kColumnStep * static_cast<float>(columns - 1) / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // With 5 columns, tile 7 lands in column 2 of row 1. An empty list would make columns 0,
        // but then the loop does not run and nothing is divided.
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        addTile(*shown[i], {firstX + kColumnStep * static_cast<float>(column), kRowY[row]});
    }
}

void GrownUpCorner::addTile(const CornerSetting& setting, Vec2 position) {
    Tile tile{
        .setting = &setting, .card = Sprite::create(kCard), .badge = nullptr, .value = nullptr};
    tile.card->setPosition(position);
    addChild(tile.card, 1, setting.name);
    Sprite* icon = Sprite::create(setting.icon);
    icon->setPosition(kIconAt);
    tile.card->addChild(icon);
    Label* caption = makeLabel(setting.caption, kCaptionSize, kCocoa);
    caption->setPosition(kCaptionAt);
    tile.card->addChild(caption);
    if (setting.isOn) {
        // The face and the empty text below are only placeholders; show at the end of addTile puts
        // in the real state.
        tile.badge = Sprite::create(kOff);
        tile.badge->setPosition(kBadgeAt);
        tile.card->addChild(tile.badge);
    } else {
        tile.value = makeLabel("", kValueSize, kChestnut);
        tile.value->setPosition(kValueAt);
        tile.card->addChild(tile.value);
    }
    if (isPinned(setting)) {
        tile.card->setOpacity(kPinnedOpacity);
        // Each child is faded on its own. The padlock is added after this loop and so keeps its
        // full opacity.
        for (const auto& child : tile.card->children())
            child->setOpacity(kPinnedOpacity);
        Sprite* lock = Sprite::create(kPinned);
        lock->setPosition(kPinnedAt);
        tile.card->addChild(lock);
    }
    // The list stores a copy, which shares the same nodes. It grows only while the screen is being
    // built, so references taken later by touches stay valid.
    tiles_.push_back(tile);
    show(tiles_.back());
}

// Reads the setting anew through its getter, so the tile shows what is really in force and not
// what a tap asked for.
void GrownUpCorner::show(Tile& tile) {
    const CornerSetting& setting = *tile.setting;
    if (tile.badge)
        tile.badge->setTexture(setting.isOn() ? kOn : kOff);
    if (tile.value)
        tile.value->setText(setting.describe(setting.choice()));
}

void GrownUpCorner::listen() {
    auto* touches = TouchOneByOneListener::create();
    touches->setSwallowTouches(true);
    // Only the start of a touch is handled, so a setting changes as the finger lands, without
    // waiting for it to lift.
    touches->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    dispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = KeyboardListener::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) {
        if (key != KeyCode::Back && key != KeyCode::Backspace)
            return;
        // Keeps the same key release from reaching further listeners, which could act on it as
        // well.
        event->stopPropagation();
        leave();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

bool GrownUpCorner::onTouchBegan(Touch* touch) {
    if (leaving_)
        return false;
    // The cards and the home button are children of the layer, so their boxes can be compared only
    // with a point in its space.
    const Vec2 point = convertToNodeSpace(touch->location());
    if (hit(home_, point)) {
        leave();
        return true;
    }
    for (Tile& tile : tiles_)
        if (hit(tile.card, point)) {
            press(tile);
            break;
        }
    // The touch is claimed even when it hits nothing, so that listeners further down do not get
    // it.
    return true;
}

void GrownUpCorner::press(Tile& tile) {
    const CornerSetting& setting = *tile.setting;
    // The fading in addTile is only for the eye; a pinned card still receives taps, and this check
    // is what keeps its setting unchanged.
    if (isPinned(setting))
        return;
    if (setting.turn)
        setting.turn(!setting.isOn());
    else
        setting.choose(nextValue(setting));
    // The sound after the change: switching the sounds off is heard as silence.
    music_.playEffect(kTapSound, false);
    show(tile);
    // Grows and shrinks in 0.2 s. The end is a fixed scale of 1, so quick taps whose bounces
    // overlap still leave the card at its normal size.
    tile.card->runAction(Sequence::create(
        {ScaleTo::create(kPressSeconds, kPressScale), ScaleTo::create(kPressSeconds, 1.0f)}));
}

void GrownUpCorner::leave() {
    // The home button and the back key can both arrive here during the change of scene; only the
    // first call plays the sound and starts it. The flag is not cleared again, as the next visit
    // builds a new layer.
    if (leaving_)
        return;
    leaving_ = true;
    music_.playEffect(kTapSound, false);
    music_.runScene(makeScene(SceneId::MainMenu));
}

} // namespace snugglevale
