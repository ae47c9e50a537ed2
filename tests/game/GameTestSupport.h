#pragma once

// What the game's harness tests share: a data directory holding the stored
// settings of "earlier runs", and a small application that starts on one layer.

#include "base/GameConfig.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/files/FileSystem.h"
#include "engine/net/AddressOpener.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Scene.h"
#include "engine/settings/StoredSettings.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

// The grown-up gate before links out is on in a shipped game; the tests of what a
// tap opens hold one of these to take addresses straight to the opener, and the
// gate's own tests switch it on again. The real game reads its configuration afresh
// as it starts, so the gate goes off as a family's machine would switch it off, in
// the environment (SNUGGLE_PARENTAL_GATE=0); the stand-in scenes read no
// configuration and take the running one.
class AddressesOpenAtTheTap {
public:
    AddressesOpenAtTheTap() : was_(snugglevale::GameConfig::instance().parentalGate) {
        if (const char* value = std::getenv(kVariable))
            environmentWas_ = value;
        ::setenv(kVariable, "0", 1);
        snugglevale::GameConfig::instance().parentalGate = false;
    }
    ~AddressesOpenAtTheTap() {
        snugglevale::GameConfig::instance().parentalGate = was_;
        if (environmentWas_)
            ::setenv(kVariable, environmentWas_->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    AddressesOpenAtTheTap(const AddressesOpenAtTheTap&) = delete;
    AddressesOpenAtTheTap& operator=(const AddressesOpenAtTheTap&) = delete;

private:
    static constexpr const char* kVariable = "SNUGGLE_PARENTAL_GATE";
    bool was_;
    std::optional<std::string> environmentWas_;
};

// A fresh data directory, removed again when the test ends.
class TestDataDir {
public:
    explicit TestDataDir(const std::string& name) {
        static int made = 0;
        path_ =
            std::filesystem::temp_directory_path() /
            ("snuggle-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDataDir() { std::filesystem::remove_all(path_); }
    TestDataDir(const TestDataDir&) = delete;
    TestDataDir& operator=(const TestDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    // Stored values from earlier runs, written before the game opens the store.
    void remember(const std::function<void()>& writes) const {
        engine::StoredSettings::instance().open(
            (path_ / engine::StoredSettings::kFileName).string());
        writes();
        engine::StoredSettings::instance().close();
    }

private:
    std::filesystem::path path_;
};

// An application whose launch runs one scene holding one new layer of type L.
template <class L> class OneLayerApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Scene* scene = engine::Scene::create();
        layer = engine::createObject<L>();
        prepare(layer);
        scene->addChild(layer);
        engine::SceneManager::instance().runWithScene(scene);
        return true;
    }
    // Runs on the new layer before it goes on stage.
    std::function<void(L*)> prepare = [](L*) {};
    L* layer = nullptr;
};

// An application that starts straight on the scene `make` builds, as the game does
// after a fade; `searchPath` (absolute) is added for test fixtures' files.
class SceneApp : public engine::Application {
public:
    explicit SceneApp(std::function<engine::Scene*()> make, std::string searchPath = {})
        : make_(std::move(make)), searchPath_(std::move(searchPath)) {}
    bool applicationDidFinishLaunching() override {
        if (!searchPath_.empty())
            engine::FileSystem::instance().addSearchPath(searchPath_);
        engine::SceneManager::instance().setAnimationInterval(1.0f / 30);
        engine::SceneManager::instance().runWithScene(make_());
        return true;
    }
    // The game hands the opener its allowed hosts when it reads game.conf; a test keeps
    // the configuration it set up and hands over the same list.
    void applicationAssetsReady() override {
        engine::AddressOpener::setAllowedHosts(snugglevale::GameConfig::instance().allowedHosts);
    }

private:
    std::function<engine::Scene*()> make_;
    std::string searchPath_;
};

// The running scene's first layer is a T.
template <class T> bool showing(const engine::Harness& harness) {
    return dynamic_cast<T*>(harness.runningLayer()) != nullptr;
}
