#pragma once

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/files/AssetManifest.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace runtime_test {

namespace fs = std::filesystem;

// A directory that goes away with the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "snuggle-runtime-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const {
        return (fs::path(path_) / name).string();
    }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A plain picture of one colour, written as a PNG asset.
inline void writePicture(const std::string& path, int w, int h, SDL_Color c) {
    fs::create_directories(fs::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The colour of one pixel of a PNG (x right, y down, in pixels).
inline Rgb pixelAt(const std::string& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded)
        return {-1, -1, -1};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Rgb rgb{p[0], p[1], p[2]};
    SDL_FreeSurface(s);
    return rgb;
}

inline engine::Size pictureSize(const std::string& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s)
        return {};
    engine::Size size{float(s->w), float(s->h)};
    SDL_FreeSurface(s);
    return size;
}

// The asset root of the tiny app: a red hero, a green play button, a yellow badge.
// With its manifest, as an installed game has one.
class TinyAssets {
public:
    TinyAssets() {
        writePicture(dir_ / "pics/hero.png", 100, 100, {255, 0, 0, 255});
        writePicture(dir_ / "pics/play.png", 120, 60, {0, 255, 0, 255});
        writePicture(dir_ / "pics/badge.png", 80, 80, {255, 255, 0, 255});
        engine::AssetManifest manifest;
        std::string error;
        if (engine::AssetManifest::describe(
                dir_.path(), {"pics/hero.png", "pics/play.png", "pics/badge.png"}, manifest, error))
            writeFile(dir_ / engine::AssetManifest::kFileName, manifest.text());
    }
    const std::string& root() const { return dir_.path(); }

private:
    TempDir dir_;
};

// Where the touches a layer saw landed, in design coordinates.
inline std::vector<engine::Vec2>* gTouchesSeen = nullptr;

// The first scene: a hero sprite, a title, a play button that fades to the second scene.
class FirstLayer : public engine::Layer {
public:
    bool init() override;
};

// The second scene: a blue sky with a badge on it.
class SecondLayer : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init())
            return false;
        auto* sky = engine::ColorLayer::create({0, 0, 255, 255});
        sky->setName("sky");
        addChild(sky, -1);
        auto* badge = engine::Sprite::create("pics/badge.png");
        badge->setName("badge");
        badge->setPosition(800, 500);
        addChild(badge);
        return true;
    }
};

template <class L> engine::Scene* sceneWith() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::createObject<L>());
    return scene;
}

inline bool FirstLayer::init() {
    using namespace engine;
    if (!Layer::init())
        return false;
    auto* hero = Sprite::create("pics/hero.png");
    hero->setName("hero");
    hero->setPosition(200, 200);
    addChild(hero);
    auto* title = Label::create("Hello", "", 48);
    title->setName("title");
    title->setPosition(480, 560);
    addChild(title);
    auto* play = MenuItemImage::create("pics/play.png", "pics/play.png", [](Ref*) {
        SceneManager::instance().replaceSceneWithFade(sceneWith<SecondLayer>(), 0.5f);
    });
    play->setName("play");
    play->setPosition(700, 200);
    auto* menu = Menu::create({play});
    menu->setName("menu");
    addChild(menu);
    // Sees every touch first and claims none, so the menu still gets them.
    auto* listener = TouchOneByOneListener::create();
    listener->onTouchBegan = [](Touch* t, Event*) {
        if (gTouchesSeen)
            gTouchesSeen->push_back(t->location());
        return false;
    };
    SceneManager::instance().eventDispatcher().addEventListenerWithFixedPriority(listener, -1);
    return true;
}

// A test application: the launch hook does what the game's does with the view
// and runs the first scene (or "Second", when asked to start there); everything
// it was asked is noted.
class TinyApp : public engine::Application {
public:
    std::vector<std::string> calls;
    std::string viewNameAtLaunch;
    std::function<engine::Scene*()> firstScene = [] { return sceneWith<FirstLayer>(); };

    std::vector<std::string> startSceneNames() const override { return {"First", "Second"}; }

    void initGLContextAttrs() override {
        calls.push_back("attrs");
        setGLContextAttrs({8, 8, 8, 8, 24, 8, 0});
    }
    bool applicationDidFinishLaunching() override {
        using namespace engine;
        calls.push_back("launch");
        SceneManager& manager = SceneManager::instance();
        if (!manager.view())
            manager.setView(View::create("thisGame"));
        viewNameAtLaunch = manager.view()->name();
        manager.setAnimationInterval(1.0f / 30);
        manager.view()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        manager.runWithScene(startScene() == "Second" ? sceneWith<SecondLayer>() : firstScene());
        return true;
    }
    // Seconds the runtime said went by without frames ("later", the time away).
    std::vector<double> timePassed;
    void applicationTimePassed(double seconds) override { timePassed.push_back(seconds); }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Application::applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Application::applicationWillEnterForeground();
    }
};

// Runs the runtime the way the game's main() does, with these arguments.
inline int runMain(engine::Application& app, std::vector<std::string> args) {
    args.insert(args.begin(), "snugglevale");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return engine::Runtime::runApplication(app, static_cast<int>(argv.size()), argv.data());
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

inline bool hasLine(const std::vector<std::string>& trace, const std::string& fragment) {
    for (const std::string& line : trace)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace runtime_test
