// The paths the game takes on a phone, played on desktop: its assets read from the
// package (through SDL's files, as from an APK) and installed into its own storage, and a
// trip to the background on which the GL context is lost.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/files/AssetManifest.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Harness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace snugglevale;
namespace fs = std::filesystem;

namespace {

constexpr double kPastSplash = 3.5 + 0.5 + 0.5;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AndroidPathsTest : public ::testing::Test {
protected:
    void TearDown() override { harness.shutdown(); }

    bool bootFromPackage(const std::string& package) {
        options.assetPackage = package;
        options.dataDir = data.string();
        return harness.boot(*nativeInit(), options);
    }
    int traced(const std::string& text) const {
        int n = 0;
        for (const std::string& line : harness.trace())
            n += line.find(text) != std::string::npos;
        return n;
    }

    TestDataDir data{"android-data"};
    engine::Harness harness;
    engine::HarnessOptions options;
};

} // namespace

// The first launch copies the package's files into the game's storage and plays from
// there; the next launch finds the same manifest and only checks; a copy damaged since is
// copied again.
TEST_F(AndroidPathsTest, TheGamePlaysFromItsPackageInstalledIntoItsStorage) {
    const std::string package = engine::FileSystem::defaultAssetRoot();
    const fs::path installed = data.path() / "assets";
    ASSERT_TRUE(bootFromPackage(package)) << harness.lastError();
    EXPECT_EQ(engine::FileSystem::instance().assetRoot(), installed.string());
    EXPECT_EQ(traced("assets out of the package"), 1);
    EXPECT_TRUE(readBytes(installed / "assets.manifest") ==
                readBytes(fs::path(package) / "assets.manifest"));
    harness.advance(kPastSplash);
    EXPECT_TRUE(harness.find("playBtn")) << "the main menu is not showing";

    ASSERT_TRUE(bootFromPackage(package)) << harness.lastError();
    EXPECT_EQ(traced("assets out of the package"), 0);

    fs::resize_file(installed / "mainMenu.csb", 10);
    ASSERT_TRUE(bootFromPackage(package)) << harness.lastError();
    EXPECT_EQ(traced("the installed assets are damaged"), 1);
    EXPECT_EQ(traced("assets out of the package"), 1);
    harness.advance(kPastSplash);
    EXPECT_TRUE(harness.find("playBtn"));
}

// A damaged package is a damaged installation: the start stops naming the file.
TEST_F(AndroidPathsTest, ADamagedPackageStopsTheStartNamingTheFile) {
    TestDataDir package{"android-package"};
    fs::copy(engine::FileSystem::defaultAssetRoot(), package.path(), fs::copy_options::recursive);
    fs::resize_file(package.path() / "bg.mp3", 100);
    EXPECT_FALSE(bootFromPackage(package.string()));
    EXPECT_NE(harness.lastError().find("\"bg.mp3\" is cut short"), std::string::npos)
        << harness.lastError();
    EXPECT_FALSE(fs::exists(data.path() / "assets"));
}

// game.conf in the package switches the grown-up gate on. The library entry runs
// first, as JNI_OnLoad does on a phone before any asset source is chosen; the
// settings are read only once the package is installed, so the rate panel's yes
// asks a grown-up.
TEST_F(AndroidPathsTest, ThePackagesGameConfIsReadOnceItIsInstalled) {
    TestDataDir package{"android-package"};
    fs::copy(engine::FileSystem::defaultAssetRoot(), package.path(), fs::copy_options::recursive);
    std::ofstream(package.path() / "game.conf") << "parental_gate = on\n";
    engine::AssetManifest manifest;
    std::string error;
    ASSERT_TRUE(engine::AssetManifest::parse(
        readBytes(package.path() / engine::AssetManifest::kFileName), manifest, error));
    std::vector<std::string> files;
    for (const engine::AssetManifest::Entry& entry : manifest.entries())
        files.push_back(entry.path);
    if (std::find(files.begin(), files.end(), "game.conf") == files.end())
        files.push_back("game.conf"); // the assets may ship one of their own
    ASSERT_TRUE(engine::AssetManifest::describe(package.string(), files, manifest, error)) << error;
    std::ofstream(package.path() / engine::AssetManifest::kFileName, std::ios::trunc)
        << manifest.text();

    libraryLoaded(nullptr);
    options.scene = "MainMenu";
    ASSERT_TRUE(bootFromPackage(package.string())) << harness.lastError();
    harness.advance(4.0);
    ASSERT_TRUE(harness.tap(engine::Vec2{892, 127})); // the cookies notice's tick
    harness.advance(1.0);
    ASSERT_TRUE(harness.tap("rateUs")) << harness.lastError();
    harness.advance(1.0);
    ASSERT_TRUE(harness.tap("rateusland/yes")) << harness.lastError();
    harness.advance(0.5);
    EXPECT_TRUE(harness.find("gateClose")) << "no grown-up gate in front of the store page";
    EXPECT_EQ(traced(R"("kind":"open_url")"), 0);
}

// The child leaves the privacy page for three seconds and the phone throws the GL context
// away meanwhile: the music holds while the game is away and goes on after, and the page
// looks as it did, pictures and text alike.
TEST_F(AndroidPathsTest, ATripToTheBackgroundHoldsTheMusicAndChangesNoFrame) {
    options.scene = "MainMenu";
    ASSERT_TRUE(harness.boot(*nativeInit(), options)) << harness.lastError();
    // The menu's intro, the cookies notice's tick, then the privacy page.
    harness.advance(4.0);
    ASSERT_TRUE(harness.tap(engine::Vec2{892, 127}));
    harness.advance(1.0);
    ASSERT_FALSE(harness.find("policyCross"));
    ASSERT_TRUE(harness.tap("privacybtn")) << harness.lastError();
    harness.advance(1.0);
    ASSERT_TRUE(harness.find("policyCross")) << "the privacy page is not showing";
    const fs::path before = data.path() / "before.png";
    const fs::path after = data.path() / "after.png";
    ASSERT_TRUE(harness.shot(before.string()));
    engine::RecordingAudioBackend& sound = *harness.recorder();
    ASSERT_TRUE(sound.musicPlaying());

    const double away = harness.now();
    harness.background();
    EXPECT_TRUE(sound.paused());
    harness.advance(3.0);
    harness.deviceReset();
    harness.foreground();
    EXPECT_FALSE(sound.paused());
    EXPECT_TRUE(sound.musicPlaying());
    EXPECT_EQ(harness.now(), away);
    EXPECT_EQ(sound.callTimes(engine::AudioCall::Pause), std::vector<double>{away});
    EXPECT_EQ(sound.callTimes(engine::AudioCall::Resume), std::vector<double>{away});

    ASSERT_TRUE(harness.shot(after.string()));
    const std::string page = readBytes(before);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(readBytes(after) == page) << "the frame after the trip is not the frame before";
}
