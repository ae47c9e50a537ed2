// A damaged installation, played through the harness on a copy of the shipped assets. The
// start-up check (the game's, asked for here) stops any damage before the splash; without it
// (as when a file is damaged after the check), a node tree that does not load or lacks a node
// its scene needs ends the run with status 1 and one line naming the file, and a damaged
// picture or sound is skipped with one log line while the game plays on.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "audio/MixerAudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/AssetManifest.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Harness.h"
#include "engine/runtime/Runtime.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace snugglevale;
namespace fs = std::filesystem;

namespace {

// The splash hands over at 3.5 s; the menu is built when the fade starts.
constexpr double kPastSplash = 3.5 + 0.5 + 0.5;
constexpr double kMenuPlaying = 10;

void cutShort(const fs::path& file) {
    fs::resize_file(file, fs::file_size(file) / 3);
}

// Same size, other bytes: what a bad copy or a bad block leaves.
void scramble(const fs::path& file) {
    std::vector<char> bytes(fs::file_size(file));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

class DamagedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(engine::FileSystem::defaultAssetRoot(), assets.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        options.assetRoot = assets.string();
    }
    void TearDown() override { harness.shutdown(); }

    fs::path asset(const std::string& name) const { return assets.path() / name; }
    bool boot() { return harness.boot(*nativeInit(), options); }
    int traced(const std::string& text) const {
        int n = 0;
        for (const std::string& line : harness.trace())
            n += line.find(text) != std::string::npos;
        return n;
    }

    TestDataDir assets{"damaged-assets"};
    engine::Harness harness;
    engine::HarnessOptions options;
};

} // namespace

TEST_F(DamagedAssetsTest, TheStartUpCheckStopsEachDamageBeforeTheSplash) {
    const struct {
        const char* file;
        std::function<void(const fs::path&)> damage;
        const char* problem;
    } cases[] = {
        {"mainMenu.csb", cutShort, "is cut short"},
        {"black.png", scramble, "has changed since it was installed"},
        {"bg.mp3", [](const fs::path& f) { fs::remove(f); }, "is missing"},
    };
    options.checkAssets = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetUp(); // a fresh copy
        c.damage(asset(c.file));
        ASSERT_FALSE(boot());
        EXPECT_EQ(harness.lastError().rfind("the installation is damaged: \"" +
                                                std::string(c.file) + "\" " + c.problem,
                                            0),
                  0u)
            << harness.lastError();
        EXPECT_NE(harness.lastError().find("please reinstall the game"), std::string::npos);
        EXPECT_EQ(harness.lastError().find(assets.string()), std::string::npos);
        EXPECT_EQ(traced(R"("kind":"scene")"), 0); // nothing started
    }
}

TEST_F(DamagedAssetsTest, ABrokenOrIncompleteNodeTreeEndsTheRunNamingTheFile) {
    const struct {
        const char* file;
        const char* replacement; // another shipped tree in its place, or cut short
        double when;             // when its scene is built
        const char* problem;
    } cases[] = {
        {"promotion/loadingSc.csb", nullptr, 0, "does not load"},
        {"mainMenu.csb", nullptr, kPastSplash, "does not load"},
        {"mainMenu.csb", "rateusland.csb", kPastSplash, "has no node \"privacybtn\""},
        {"rateusland.csb", "promotion/loadingSc.csb", kPastSplash, "has no node \"yes\""},
        {"exitMenu.csb", "promotion/loadingSc.csb", kPastSplash, "has no node \"text\""},
        {"MainplayBtn.csb", nullptr, kPastSplash, "has no timeline that loads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " replaced by " +
                     (c.replacement ? c.replacement : "cut"));
        SetUp();
        if (c.replacement)
            fs::copy_file(asset(c.replacement), asset(c.file),
                          fs::copy_options::overwrite_existing);
        else
            cutShort(asset(c.file));
        const std::string line = "the installation is damaged: \"" + std::string(c.file) + "\" " +
                                 c.problem + "; please reinstall the game";
        if (c.when == 0) { // the splash is built in the launch hook: the boot fails
            ASSERT_FALSE(boot());
            EXPECT_EQ(harness.lastError(), line);
            continue;
        }
        ASSERT_TRUE(boot()) << harness.lastError();
        harness.advance(kMenuPlaying);
        engine::Runtime& runtime = harness.runtime();
        EXPECT_TRUE(runtime.finished());
        EXPECT_EQ(runtime.exitStatus(), 1);
        EXPECT_EQ(runtime.errorMessage(), line);
        EXPECT_EQ(traced(R"("kind":"damaged")"), 1);
        EXPECT_EQ(traced(R"("kind":"end","reason":"assets","status":1)"), 1);
        // It ends in the frame that built the scene: the splash fades out into nothing more.
        EXPECT_LT(harness.now(), c.when + 0.1);
        harness.shutdown();
    }
}

TEST_F(DamagedAssetsTest, ADamagedPictureOrSoundIsSkippedWithOneLineAndTheMenuPlaysOn) {
    scramble(asset("black.png"));
    scramble(asset("bg.mp3"));
    ASSERT_TRUE(boot()) << harness.lastError();
    // The mixer decodes what it plays (the harness's recorder only notes the names).
    std::string why;
    auto mixer = engine::MixerAudioBackend::open(&why);
    ASSERT_NE(mixer, nullptr) << why;
    engine::AudioEngine::instance().setBackend(std::move(mixer));
    harness.advance(kMenuPlaying);
    EXPECT_FALSE(harness.runtime().finished());
    // One line each, though the vignette is drawn every frame and the music loops.
    EXPECT_EQ(traced(R"("msg":"cannot decode picture black.png")"), 1);
    EXPECT_EQ(traced(R"("msg":"cannot decode bg.mp3)"), 1);
    ASSERT_TRUE(harness.tap("playBtn")); // the menu still answers
    harness.advance(2.5);
    EXPECT_EQ(traced(R"("kind":"scene","class":"GamePlaySceneSelection")"), 1);
    EXPECT_EQ(traced(R"("kind":"damaged")"), 0);
}
