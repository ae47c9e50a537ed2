#pragma once

// A stand-in scene for the overlays' tests: a layer with a picture and its own
// swallowing touch listener that lays the exit menu, and on request the big
// banner or the more-apps page, over itself when it enters the stage, the way
// the selection screen and the activities do. The fixture boots it through the
// harness on a data directory whose stored settings and files a test prepares.

#include "GameTestSupport.h"
#include "base/StoredKeys.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/settings/StoredSettings.h"
#include "menus/exitMenu.h"
#include "promotion/BigBannerPromotion.h"
#include "promotion/GamePlay.h"
#include "services/Music.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace overlay_test {

using namespace snugglevale;

struct HostOptions {
    bool banner = false;
    bool moreApps = false;
};

class HostLayer : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init())
            return false;
        auto* picture = engine::Sprite::create("promotion/Adloading/bg.png");
        picture->setPosition(480, 320);
        addChild(picture, 0);
        auto* listener = engine::TouchOneByOneListener::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return onTouchBegan(); };
        engine::SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(
            listener, this);
        return true;
    }
    void onEnter() override {
        Layer::onEnter();
        exitLayer = exitMenu::createExitMenu(nullptr, this);
        exitLayer->setGlobalZOrder(10);
        addChild(exitLayer, 30);
        if (options.banner) {
            promoOverlayOpen = true;
            banner = BigBannerPromotion::scene(1, 2);
            addChild(banner, 31);
        }
        if (options.moreApps) {
            promoOverlayOpen = true;
            write(keys::MoreAppClick, false);
            page = GamePlay::scene(1, 2);
            addChild(page, 31);
        }
    }
    // As the scenes do: refused while the gate is closed or a promotion overlay is up.
    bool onTouchBegan() {
        if (!music.isSceneTouchEnable() || promoOverlayOpen)
            return false;
        ++acceptedTouches;
        return true;
    }

    HostOptions options;
    Music music;
    bool promoOverlayOpen = false;
    int acceptedTouches = 0;
    exitMenu* exitLayer = nullptr;
    BigBannerPromotion* banner = nullptr;
    GamePlay* page = nullptr;
};

class OverlayFixture : public ::testing::Test {
protected:
    AddressesOpenAtTheTap addressesOpenAtTheTap;
    // `prepare` runs on the stored settings of the data directory before the game boots.
    void boot(HostOptions options, const std::function<void()>& prepare = {}) {
        if (prepare)
            data.remember(prepare);
        app.prepare = [options](HostLayer* layer) { layer->options = options; };
        engine::HarnessOptions harnessOptions;
        harnessOptions.dataDir = dir.string();
        ASSERT_TRUE(harness.boot(app, harnessOptions)) << harness.lastError();
    }
    void TearDown() override { harness.shutdown(); }

    // A file in the data directory; returns its full path.
    std::string putFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // A real picture (100 x 100) standing in for a downloaded one.
    std::string putPicture(const std::string& name) const {
        std::ifstream in(std::string(SNUGGLE_SOURCE_DIR) + "/assets/misc/btn-yes.png",
                         std::ios::binary);
        return putFile(name, {std::istreambuf_iterator<char>(in), {}});
    }

    // The trace records of one kind, e.g. "open_url" or "ads".
    std::vector<std::string> records(const std::string& kind) const {
        std::vector<std::string> found;
        for (const auto& line : harness.trace())
            if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos)
                found.push_back(line);
        return found;
    }
    std::vector<std::string> openedUrls() const { return records("open_url"); }

    // True when no part of the node's box lies on the screen.
    static bool offScreen(const engine::Node* node) {
        const engine::Rect box =
            node->parent()->nodeToWorldTransform().applyToRect(node->boundingBox());
        return box.maxX() < 0 || box.minX() > 960 || box.maxY() < 0 || box.minY() > 640;
    }
    static bool onScreen(const engine::Node* node) {
        const engine::Rect box =
            node->parent()->nodeToWorldTransform().applyToRect(node->boundingBox());
        return box.minX() >= 0 && box.maxX() <= 960 && box.minY() >= 0 && box.maxY() <= 640;
    }
    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Rect box =
            node->parent()->nodeToWorldTransform().applyToRect(node->boundingBox());
        return {box.midX(), box.midY()};
    }

    engine::Harness harness;
    OneLayerApp<HostLayer> app;
    TestDataDir data{"overlay"};
    const std::filesystem::path& dir = data.path();
};

} // namespace overlay_test
