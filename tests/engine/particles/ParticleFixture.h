#pragma once

#include "engine/base/Trace.h"
#include "engine/core/CoreFixture.h"
#include "engine/files/FileSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// The core fixture with the game's assets as the asset root, a scratch folder for
// definition files written by a test, and the trace captured so log lines can be read.
class ParticleFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        auto& files = engine::FileSystem::instance();
        savedRoot_ = files.assetRoot();
        savedPaths_ = files.searchPaths();
        files.setAssetRoot(SNUGGLE_SOURCE_DIR "/assets");
        files.clearSearchPaths();
        scratch_ = std::filesystem::temp_directory_path() /
                   ("snuggle-particles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch_);
        engine::ParticleSystem::setGlobalSeed(1234);
        engine::Trace::instance().setCapture(true);
        engine::Trace::instance().clearCaptured();
    }

    void TearDown() override {
        engine::Trace::instance().setCapture(false);
        engine::Trace::instance().clearCaptured();
        CoreFixture::TearDown();
        engine::TextureCache::instance().removeAllTextures();
        auto& files = engine::FileSystem::instance();
        files.setAssetRoot(savedRoot_);
        files.clearSearchPaths();
        for (const auto& path : savedPaths_)
            files.addSearchPath(path);
        std::filesystem::remove_all(scratch_);
    }

    // Writes `text` to a scratch file and returns its absolute path.
    std::string writeFile(const std::string& name, const std::string& text) {
        const auto path = scratch_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The log lines written under the "particles" tag since the test began.
    static std::vector<std::string> particleLogLines() {
        std::vector<std::string> lines;
        for (const std::string& record : engine::Trace::instance().captured())
            if (record.find("\"kind\":\"log\"") != std::string::npos &&
                record.find("\"tag\":\"particles\"") != std::string::npos)
                lines.push_back(record);
        return lines;
    }

    // A definition with no randomness in where particles go, for exact positions.
    static engine::ParticleDefinition still(std::size_t max, float rate, float life) {
        engine::ParticleDefinition d;
        d.maxParticles = max;
        d.emissionRate = rate;
        d.life = life;
        d.startSize = 4;
        return d;
    }

    // Adds a system to the layer and returns it; the layer keeps it alive.
    engine::ParticleSystem* add(engine::ParticleSystem* system, engine::Vec2 at = {480, 320}) {
        system->setPosition(at);
        layer->addChild(system);
        return system;
    }

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::filesystem::path scratch_;
};
