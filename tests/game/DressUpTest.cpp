// The dress-up activity, played through the headless harness the way a child
// does: category buttons, pages, thumbnails dragged to their places, the tick
// and the photo.
#include "activities/dressup/DressUpCatalogue.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/dressup/PhotoAlbum.h"
#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/files/FileSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "support/SmallDisk.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace snugglevale;
using engine::Vec2;
namespace fs = std::filesystem;

namespace {

constexpr double kPoll = 2.0;
constexpr double kOpening = 2.0; // the wardrobe has slid in
constexpr Vec2 kParking{820, 300};
constexpr Vec2 kSky{480, 600}; // far from every place

class DressUpApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::SceneManager::instance().setAnimationInterval(1.0f / 30);
        engine::SceneManager::instance().runWithScene(GamePlaySceneDressUp::createScene());
        return true;
    }
};

class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.boot(app)) << harness.lastError();
        // the big banner has been closed and the wardrobe is in
        write(keys::BigBannerCross, true);
        harness.advance(std::max(kPoll, kOpening) + 0.1);
    }
    void TearDown() override { harness.shutdown(); }

    GamePlaySceneDressUp* scene() const {
        return dynamic_cast<GamePlaySceneDressUp*>(harness.runningLayer());
    }
    engine::Node* node(const std::string& path) const { return scene()->node(path); }
    engine::Sprite* sprite(const std::string& path) const {
        return static_cast<engine::Sprite*>(node(path));
    }
    engine::Node* thumbnail(int c, int n) const { return node("grid/" + thumbnailName(c, n)); }
    static Vec2 centre(const engine::Node* n) {
        return n->parent()->convertToWorldSpace(n->position());
    }
    // The centre of a node's box in the layer: where a child would touch it.
    Vec2 at(const std::string& path) const { return centre(node(path)); }

    // One finger that stays down: each call is one frame.
    void press(Vec2 p) { input(&engine::View::handleTouchBegan, p); }
    void moveTo(Vec2 p) { input(&engine::View::handleTouchMoved, p); }
    void release(Vec2 p) { input(&engine::View::handleTouchEnded, p); }
    void tapAt(Vec2 p) {
        press(p);
        release(p);
    }
    void open(int c) { tapAt(at(kCatalogue[c].button)); }
    void showPage(int page) {
        if (scene()->page() != page)
            tapAt(at("grid/down"));
    }
    // Opens the category, turns to the item's page, drags it onto its place and lets the chain end.
    void applyItem(int c, int n) {
        open(c);
        showPage((n - 1) / kItemsPerPage);
        const Vec2 from = centre(thumbnail(c, n));
        press(from);
        moveTo(at(kCatalogue[c].target));
        release(at(kCatalogue[c].target));
        harness.advance(1.0);
    }
    std::vector<std::string> shownThumbnails() const {
        std::vector<std::string> shown;
        for (int c = 0; c < kCategories; ++c)
            for (int n = 1; n <= kPages * kItemsPerPage; ++n)
                if (thumbnail(c, n)->isVisible())
                    shown.push_back(thumbnailName(c, n));
        return shown;
    }
    bool traced(const std::string& text) const {
        for (const std::string& record : harness.trace())
            if (record.find(text) != std::string::npos)
                return true;
        return false;
    }
    fs::path dataDir() const { return harness.dataDir(); }
    // The camera's tap, and what the trace must then say: the capture's outcome and a line.
    void takePhotoExpecting(bool saved, const std::string& says) {
        engine::Trace::instance().clearCaptured();
        tapAt(centre(scene()->cameraSprite()));
        harness.advanceFrames(3);
        EXPECT_TRUE(traced(std::string(R"("kind":"capture","file":"GalleryImageName.png","ok":)") +
                           (saved ? "true" : "false")));
        EXPECT_TRUE(traced(says));
    }

    engine::Harness harness;
    DressUpApp app;

private:
    void input(void (engine::View::*phase)(int, float, float), Vec2 design) {
        engine::View* view = engine::SceneManager::instance().view();
        const Vec2 p = view->convertToView(design);
        (view->*phase)(1, p.x, p.y);
        harness.advanceFrames(1);
    }
};

TEST_F(DressUpTest, StartsWithTheDoorOnlyAndNoHandTickOrNext) {
    for (int k = 1; k <= kCategories; ++k)
        EXPECT_FALSE(node("handP" + std::to_string(k))->isVisible()) << k;
    EXPECT_EQ(node("tickBtn")->scaleX(), 0);
    EXPECT_EQ(scene()->nextSprite()->scaleX(), 0);
    EXPECT_TRUE(node("houseDeco1")->isVisible());
    for (int k = 2; k <= kHouseCategories; ++k)
        EXPECT_FALSE(node("houseDeco" + std::to_string(k))->isVisible()) << k;
    for (int k = 1; k <= kHouseCategories; ++k)
        EXPECT_FALSE(node("backHouse" + std::to_string(k))->isVisible()) << k;
    for (int c = kHouseCategories; c < kCategories; ++c)
        EXPECT_FALSE(node(kCatalogue[c].wear)->isVisible()) << c;
    EXPECT_FALSE(node("grid")->isVisible());
    EXPECT_EQ(shownThumbnails().size(), 60u); // inside the hidden panel
}

TEST_F(DressUpTest, PagesTurnBothWaysAndSurviveACategoryChange) {
    struct Step {
        const char* touch;
        int page;
        int category;
    };
    // down from page 0 goes to page 1, up from page 1 to page 0; category 2 on
    // page 1 then category 7 shows 7's items 4 to 6
    const Step steps[] = {{"btn1", 0, 0},      {"grid/down", 1, 0}, {"grid/up", 0, 0},
                          {"grid/up", 1, 0},   {"grid/down", 0, 0}, {"btn3", 0, 2},
                          {"grid/down", 1, 2}, {"btn8", 1, 7}};
    for (const Step& step : steps) {
        tapAt(at(step.touch));
        EXPECT_EQ(scene()->page(), step.page) << step.touch;
        EXPECT_EQ(scene()->category(), step.category) << step.touch;
        const int first = step.page * kItemsPerPage + 1;
        EXPECT_EQ(shownThumbnails(),
                  (std::vector<std::string>{thumbnailName(step.category, first),
                                            thumbnailName(step.category, first + 1),
                                            thumbnailName(step.category, first + 2)}))
            << step.touch;
    }
    EXPECT_TRUE(node("grid")->isVisible());
}

TEST_F(DressUpTest, ACategoryTouchIsDeclinedAndAThumbnailTouchClaimed) {
    // a declined touch hears no moves: the touch trail stays where it began
    const Vec2 button = at("btn4");
    press(button);
    moveTo(kSky);
    EXPECT_EQ(scene()->touchTrail()->position(), button);
    release(kSky);

    const Vec2 item = centre(thumbnail(3, 2));
    press(item);
    EXPECT_FALSE(node("grid")->isVisible()) << "picking closes the panel at once";
    EXPECT_TRUE(scene()->isDragging());
    EXPECT_TRUE(node("handP4")->isVisible());
    EXPECT_EQ(sprite("selecItem")->picture(), thumbnailFile(3, 2));
    moveTo({300, 560});
    EXPECT_EQ(node("selecItem")->position(), Vec2(300, 560));
    EXPECT_EQ(scene()->touchTrail()->position(), Vec2(300, 560));
}

TEST_F(DressUpTest, AHiddenCategoryButtonStillOpensItsCategory) {
    node("btn6")->setVisible(false);
    tapAt(at("btn6"));
    EXPECT_TRUE(node("grid")->isVisible());
    EXPECT_EQ(scene()->category(), 5);
}

// A generous place: the finger may come within 40 units of the cap's place; the
// picture it carries (88 wide) reaching the place is not enough. While it is carried
// the place glows, and the glow covers the place and that margin.
TEST_F(DressUpTest, TheDropComesWhenTheFingerComesNearThePlaceNotThePicture) {
    open(5);
    press(centre(thumbnail(5, 2)));
    const engine::Rect place = node("rect6")->boundingBox();
    const engine::Sprite* glow = scene()->glow();
    ASSERT_TRUE(glow->isVisible());
    const engine::Rect lit = glow->boundingBox();
    EXPECT_NEAR(lit.minX(), place.minX() - 40, 1.0f);
    EXPECT_NEAR(lit.maxY(), place.maxY() + 40, 1.0f);
    moveTo({place.maxX() + 60, place.midY()});
    EXPECT_TRUE(scene()->isDragging());
    EXPECT_TRUE(glow->isVisible());
    moveTo({place.maxX() + 38, place.midY()});
    EXPECT_FALSE(scene()->isDragging());
    EXPECT_FALSE(glow->isVisible());
    EXPECT_FALSE(node("handP6")->isVisible());
    release({place.maxX() + 38, place.midY()});
    EXPECT_TRUE(scene()->music().isSceneTouchEnable()) << "the end after a drop sends nothing back";

    harness.advance(0.45); // the flight to the place is 0.4 s
    engine::Sprite* cap = sprite(kCatalogue[5].wear);
    EXPECT_TRUE(cap->isVisible());
    EXPECT_EQ(cap->picture(), itemFile(5, 2));
    EXPECT_FALSE(node("selecItem")->isVisible());
    EXPECT_EQ(node("selecItem")->position(), kParking);
    EXPECT_FALSE(harness.recorder()->effectsPlayed("sounds/tool/apply.mp3").empty());
    harness.advance(0.6);
    EXPECT_FALSE(harness.recorder()->effectsPlayed("sounds/completion.mp3").empty());
}

TEST_F(DressUpTest, APickDuringTheFlightPutsTheFlyingItemOnAndKeepsTheNewOneInHand) {
    open(5);
    press(centre(thumbnail(5, 2)));
    moveTo(at("rect6"));
    release(at("rect6"));
    open(6); // the cap is still on its way
    const Vec2 item = centre(thumbnail(6, 1));
    press(item);
    EXPECT_TRUE(node(kCatalogue[5].wear)->isVisible());
    EXPECT_EQ(sprite(kCatalogue[5].wear)->picture(), itemFile(5, 2));
    harness.advance(1.0); // long after the cap's chain would have parked the dragged item
    EXPECT_TRUE(scene()->isDragging());
    EXPECT_TRUE(node("selecItem")->isVisible());
    EXPECT_EQ(node("selecItem")->position(), item);
    EXPECT_FALSE(node(kCatalogue[6].wear)->isVisible()) << "the glasses are not on yet";
}

TEST_F(DressUpTest, AnItemLetGoElsewhereFliesToTheWardrobeAndTouchesWait) {
    open(0);
    press(centre(thumbnail(0, 3)));
    moveTo(kSky);
    release(kSky);
    EXPECT_FALSE(scene()->isDragging());
    EXPECT_FALSE(scene()->music().isSceneTouchEnable());
    for (int k = 1; k <= kCategories; ++k)
        EXPECT_FALSE(node("handP" + std::to_string(k))->isVisible());
    tapAt(at("btn2")); // refused while it flies
    EXPECT_FALSE(node("grid")->isVisible());

    harness.advance(0.25);
    EXPECT_EQ(node("selecItem")->position(), kParking);
    EXPECT_FALSE(node("selecItem")->isVisible());
    EXPECT_TRUE(scene()->music().isSceneTouchEnable());
    EXPECT_EQ(sprite("houseDeco1")->picture(), itemFile(0, 1)) << "nothing was put on";
}

TEST_F(DressUpTest, TheShoesChangeThreeNodes) {
    applyItem(9, 5);
    const struct {
        const char* node;
        const char* folder;
    } shoes[] = {{kCatalogue[9].wear, ""},
                 {kCatalogue[9].copies[0].node, "left/"},
                 {kCatalogue[9].copies[1].node, "back/"}};
    for (const auto& shoe : shoes) {
        EXPECT_TRUE(node(shoe.node)->isVisible()) << shoe.node;
        EXPECT_EQ(sprite(shoe.node)->picture(), itemFile(9, 5, shoe.folder));
    }
}

// Which categories the child has put on, in order, and whether the tick is out.
struct TickCase {
    const char* name;
    std::vector<int> categories;
    bool tick;
};

class DressUpTickTest : public DressUpTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(DressUpTickTest, ComesAfterTheFifthDifferentHouseCategory) {
    for (int c : GetParam().categories)
        applyItem(c, 1);
    EXPECT_EQ(scene()->isTickReady(), GetParam().tick);
    EXPECT_EQ(node("tickBtn")->isVisible() && node("tickBtn")->scaleX() > 0, GetParam().tick);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DressUpTickTest,
    ::testing::Values(TickCase{"inOrder", {0, 1, 2, 3, 4}, true},
                      TickCase{"backwards", {4, 3, 2, 1, 0}, true},
                      TickCase{"oneTwiceCountsOnce", {0, 0, 1, 2, 3}, false},
                      TickCase{"theFifthAfterARepeat", {2, 2, 0, 1, 3, 4}, true},
                      TickCase{"dogCategoriesNeverCount", {0, 1, 2, 3, 5, 6, 7, 8, 9}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, TheTickMovesTheHouseToItsBackCopiesAndAHiddenPlaceStillTakesItsItem) {
    for (int c = 0; c < kHouseCategories; ++c)
        applyItem(c, c + 1);
    tapAt(at("tickBtn"));
    EXPECT_FALSE(scene()->isTickReady());
    EXPECT_FALSE(node("tickBtn")->isVisible());
    for (int k = 1; k <= kHouseCategories; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_TRUE(node("backHouse" + n)->isVisible()) << k;
        EXPECT_FALSE(node("houseDeco" + n)->isVisible()) << k;
        EXPECT_EQ(sprite("backHouse" + n)->picture(), itemFile(k - 1, k));
    }
    // the dog phase: the door's hidden place still takes a door
    applyItem(0, 6);
    EXPECT_TRUE(node("houseDeco1")->isVisible());
    EXPECT_EQ(sprite("houseDeco1")->picture(), itemFile(0, 6));
    EXPECT_EQ(sprite("backHouse1")->picture(), itemFile(0, 6));
    EXPECT_FALSE(scene()->isTickReady()) << "the house is to do again";
}

// What the photo hides, and what comes back.
std::vector<engine::Node*> photoHides(GamePlaySceneDressUp* s) {
    std::vector<engine::Node*> nodes{s->node("btnGrid"), s->homeSprite(), s->cameraSprite(),
                                     s->nextSprite(), s->music().soundMenu()};
    for (const CatalogueRow& row : kCatalogue)
        nodes.push_back(s->node(row.button));
    return nodes;
}

class DressUpPhotoTest : public DressUpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DressUpPhotoTest, HidesEveryButtonAndBringsThemBackWhateverTheOutcome) {
    const bool writable = GetParam();
    const fs::path photo = dataDir() / GamePlaySceneDressUp::kPhotoFile;
    if (!writable)
        fs::create_directories(photo); // a folder in the file's place: the capture cannot write
    open(2);
    const Vec2 camera = centre(scene()->cameraSprite());
    press(camera); // the frame of the touch is the one captured
    EXPECT_FALSE(node("grid")->isVisible());
    for (engine::Node* n : photoHides(scene()))
        EXPECT_FALSE(n->isVisible()) << n->name();
    EXPECT_FALSE(scene()->music().isSceneTouchEnable());
    EXPECT_FALSE(harness.recorder()->effectsPlayed("sounds/camera.mp3").empty());

    release(camera);

    harness.advanceFrames(3);
    EXPECT_TRUE(scene()->music().isSceneTouchEnable());
    for (engine::Node* n : photoHides(scene()))
        EXPECT_TRUE(n->isVisible()) << n->name();
    EXPECT_EQ(scene()->nextSprite()->scaleX(), 0) << "next stays out of sight";
    EXPECT_EQ(fs::is_regular_file(photo), writable);
    EXPECT_EQ(traced("the photo could not be saved"), !writable);
    if (writable) {
        engine::TextureCache::instance().removeTextureForKey(photo.string());
        engine::Texture* picture = engine::TextureCache::instance().addImage(photo.string());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixelsWide(), 960);
        EXPECT_EQ(picture->pixelsHigh(), 640);
    }
    // After the capture, never in it: a white flash that fades, and (when the photo was
    // kept) a little look at it, which flies into the camera and goes.
    EXPECT_TRUE(scene()->photoFlash()->isVisible());
    engine::Node* preview = harness.find(GamePlaySceneDressUp::kPreviewName);
    EXPECT_EQ(preview != nullptr, writable);
    harness.advance(0.5);
    EXPECT_FALSE(scene()->photoFlash()->isVisible());
    if (writable) {
        EXPECT_NE(harness.find(GamePlaySceneDressUp::kPreviewName), nullptr) << "still looked at";
    }
    harness.advance(1.5);
    EXPECT_EQ(harness.find(GamePlaySceneDressUp::kPreviewName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, DressUpPhotoTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "written" : "failed"; });

TEST_F(DressUpTest, EveryPhotoIsKeptUnderANewNameAndNeverReplaced) {
    const fs::path album = dataDir() / "Pictures" / PhotoAlbum::kFolder;
    tapAt(centre(scene()->cameraSprite()));
    harness.advanceFrames(3);
    tapAt(centre(scene()->cameraSprite())); // most likely within the same second: a second name
    harness.advanceFrames(3);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(album))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_TRUE(traced("photo kept in <data>/Pictures/Snugglevale"));
    EXPECT_FALSE(traced(dataDir().string())) << "the log names no real folder";

    GameConfig::instance().keepPhotos = false;
    tapAt(centre(scene()->cameraSprite()));
    harness.advanceFrames(3);
    GameConfig::instance().keepPhotos = true;
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator{}), 2);
}

// Hidden temporary files a photo's write left behind.
std::vector<std::string> partFiles(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename().string().find(".part-") != std::string::npos)
            found.push_back(it->path().filename().string());
    return found;
}

bool wholePng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.starts_with("\x89PNG") && bytes.ends_with(std::string("IEND\xae\x42\x60\x82"));
}

struct Planted {
    const char* name;
    std::function<void(const fs::path& photo, const fs::path& data)> plant;
    bool written;     // the capture is traced ok
    const char* says; // the line the family's log gets
};

// What may lie at the photo's name or its album folder on a family's machine: the
// photo never writes through a link, never waits on a FIFO, and a folder it cannot
// use is one line, not the end of the game.
TEST_F(DressUpTest, APhotoNeverLandsOnWhatWasPlantedAtItsName) {
    const fs::path photo = dataDir() / GamePlaySceneDressUp::kPhotoFile;
    const fs::path letter = dataDir() / "letter.txt";
    const std::vector<Planted> cases = {
        {"a link to a file of the family's",
         [&](const fs::path& at, const fs::path&) { fs::create_symlink(letter, at); }, false,
         "the photo could not be saved"},
        {"a FIFO",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, false,
         "the photo could not be saved"},
        {"the album folder a link to itself",
         [](const fs::path&, const fs::path& data) {
             fs::create_symlink("Pictures", data / "Pictures");
         },
         true, "the photo could not be copied to <data>/Pictures/Snugglevale"},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(letter) << "dear grandma";
        c.plant(photo, dataDir());
        const auto planted = fs::symlink_status(photo).type();
        takePhotoExpecting(c.written, c.says);
        EXPECT_FALSE(traced(dataDir().string())) << "the log names no real folder";
        EXPECT_TRUE(scene()->music().isSceneTouchEnable()) << "the game plays on";
        std::ifstream in(letter);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dear grandma");
        if (!c.written) {
            EXPECT_EQ(fs::symlink_status(photo).type(), planted) << "left as it was";
        }
        EXPECT_TRUE(partFiles(dataDir()).empty());
        fs::remove(photo);
        fs::remove(dataDir() / "Pictures");
    }
}

// The frame is read back on the main thread and encoded and written by a worker in a
// paced run; the scene hears at the same frame as in a fast run, so the trace is the same.
TEST_F(DressUpTest, APhotoWrittenByAWorkerIsHeardAtTheSameFrameAsInAFastRun) {
    std::vector<std::vector<std::string>> traces;
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "paced");
        harness.shutdown();
        engine::HarnessOptions options;
        options.fast = fast;
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
        write(keys::BigBannerCross, true);
        harness.advance(std::max(kPoll, kOpening) + 0.1);
        engine::Trace::instance().clearCaptured();
        const Vec2 camera = centre(scene()->cameraSprite());
        press(camera);
        EXPECT_FALSE(scene()->music().isSceneTouchEnable());
        release(camera); // the next frame: the photo has been heard
        EXPECT_TRUE(scene()->music().isSceneTouchEnable());
        EXPECT_TRUE(wholePng(dataDir() / GamePlaySceneDressUp::kPhotoFile));
        std::vector<std::string> heard;
        for (const std::string& record : harness.trace())
            if (record.find(R"("kind":"capture")") != std::string::npos ||
                record.find(R"("tag":"photo")") != std::string::npos)
                heard.push_back(record);
        traces.push_back(heard);
    }
    ASSERT_EQ(traces[0].size(), 2u);
    EXPECT_EQ(traces[0], traces[1]);
}

// A full disk: the earlier photo stays whole under its name, the new one is said not
// saved (and traced so), and neither name ever holds a part of a picture.
class DressUpOnASmallDiskTest : public DressUpTest {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snuggle-smalldisk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mountPoint_ = pattern;
        std::string why;
        if (!disk_.mount(mountPoint_, why))
            GTEST_SKIP() << why;
        engine::HarnessOptions options;
        options.dataDir = mountPoint_.string();
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
        write(keys::BigBannerCross, true);
        harness.advance(std::max(kPoll, kOpening) + 0.1);
    }
    void TearDown() override {
        harness.shutdown();
        disk_.unmount();
        std::error_code ignored;
        fs::remove_all(mountPoint_, ignored);
    }
    snuggle::test::SmallDisk disk_;
    fs::path mountPoint_;
};

TEST_F(DressUpOnASmallDiskTest, KeepsTheEarlierPhotoWholeAndSaysTheNewOneWasNotSaved) {
    const fs::path photo = dataDir() / GamePlaySceneDressUp::kPhotoFile;
    const fs::path album = dataDir() / "Pictures" / PhotoAlbum::kFolder;
    tapAt(centre(scene()->cameraSprite()));
    harness.advanceFrames(3);
    ASSERT_TRUE(wholePng(photo));
    std::ifstream first(photo, std::ios::binary);
    const std::string earlier{std::istreambuf_iterator<char>(first), {}};

    struct Room {
        long freeKib;
        bool saved;       // the capture is traced ok
        const char* says; // what the log says
    };
    // The photo takes about 160 KiB: with 100 KiB it is not saved at all; with 200 KiB
    // it is, but its album copy is not.
    for (const Room& room : {Room{100, false, "the photo could not be saved"},
                             Room{200, true, "the photo could not be copied"}}) {
        SCOPED_TRACE(room.freeKib);
        disk_.leave(room.freeKib);
        takePhotoExpecting(room.saved, room.says);
        EXPECT_FALSE(traced("photo kept"));
        EXPECT_TRUE(wholePng(photo));
        if (!room.saved) {
            std::ifstream now(photo, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(now), {}) == earlier);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator{}), 1);
        for (const auto& kept : fs::directory_iterator(album))
            EXPECT_TRUE(wholePng(kept.path())) << kept.path().filename();
        EXPECT_TRUE(partFiles(dataDir()).empty());
        EXPECT_TRUE(scene()->music().isSceneTouchEnable());
    }
}

TEST_F(DressUpTest, EveryCatalogueFileExistsAndDecodesAtItsSize) {
    auto& cache = engine::TextureCache::instance();
    for (int c = 0; c < kCategories; ++c)
        for (int n = 1; n <= kPages * kItemsPerPage; ++n) {
            std::vector<std::string> files{thumbnailFile(c, n), itemFile(c, n)};
            for (const WornCopy& copy : kCatalogue[c].copies)
                if (copy.node && *copy.folder)
                    files.push_back(itemFile(c, n, copy.folder));
            for (const std::string& file : files) {
                ASSERT_FALSE(engine::FileSystem::instance().fullPathForFilename(file).empty())
                    << file;
                engine::Texture* picture = cache.addImage(file);
                ASSERT_NE(picture, nullptr) << file;
                EXPECT_GT(picture->pixelsWide(), 4) << file;
            }
            engine::Texture* small = cache.addImage(thumbnailFile(c, n));
            EXPECT_EQ(small->pixelsWide(), 88);
            EXPECT_EQ(small->pixelsHigh(), 88);
        }
}

} // namespace

// A child who waits in the dress-up is shown what to do: tap a house category still to
// do; with its panel open, carry an item from it to its place; after the house, the tick.
TEST_F(DressUpTest, TheIdleHintShowsACategoryThenCarriesAnItemToItsPlace) {
    const IdleHint& hint = scene()->idleHint();
    harness.advance(1.0); // the wardrobe's buttons are offered 3 s in
    harness.advance(6.5);
    ASSERT_TRUE(hint.showing());
    EXPECT_TRUE(traced(R"("event":"shown","gesture":"tap","target":"btn1")"));
    open(0);
    EXPECT_FALSE(hint.showing());
    harness.advance(6.5);
    ASSERT_TRUE(hint.showing());
    EXPECT_TRUE(
        traced(R"("event":"shown","gesture":"drag","target":"grid/)" + thumbnailName(0, 1) + "\""));
    // the hand carries it to the door's place
    const engine::Rect door = node("houseDeco1")->boundingBox();
    bool reached = false;
    for (int i = 0; i < 60 && !reached; ++i) {
        harness.advance(0.05);
        const Vec2 p = hint.hand()->position();
        reached = std::abs(p.x - door.midX()) < 2 &&
                  (std::abs(p.y - door.minY()) < 2 || std::abs(p.y - door.maxY()) < 2);
    }
    EXPECT_TRUE(reached);
    for (int c = 0; c < kHouseCategories; ++c)
        applyItem(c, 1);
    harness.advance(6.5);
    EXPECT_TRUE(traced(R"("event":"shown","gesture":"tap","target":"tickBtn")"));
}
