// Installing the assets of a package that is not a folder (the Android APK) into the
// game's storage: on the first launch, after an update, after damage, after a launch
// killed half way, and never from a damaged package.
#include "engine/files/AssetInstaller.h"

#include "engine/base/Log.h"
#include "engine/files/AssetFolder.h"
#include "files/AssetChecksum.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <stdlib.h>

namespace fs = std::filesystem;
using engine::AssetChecksum;
using engine::AssetInstaller;
using engine::AssetManifest;

namespace {

// A package held in memory, as the APK's assets are nothing the file calls reach; it
// counts what is read from it.
class TablePackage : public engine::AssetSource {
public:
    std::map<std::string, std::string> files;
    mutable std::map<std::string, int> reads;

    std::optional<std::string> read(const std::string& path) const override {
        ++reads[path];
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::string> folder() const override { return std::nullopt; }

    // Lists every file but the manifest, as the build does.
    void writeManifest() {
        std::string text = "asset-manifest 1\n";
        for (const auto& [path, content] : files) {
            if (path == AssetManifest::kFileName)
                continue;
            char sum[17];
            const auto* data = reinterpret_cast<const std::uint8_t*>(content.data());
            std::snprintf(
                sum, sizeof sum, "%016llx",
                static_cast<unsigned long long>(AssetChecksum::of({data, content.size()})));
            text += std::to_string(content.size()) + ' ' + sum + ' ' + path + '\n';
        }
        files[AssetManifest::kFileName] = text;
    }
    int readsOf(const std::string& path) const { return reads.count(path) ? reads.at(path) : 0; }
};

class AssetInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "snuggle-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        storage_ = pattern;
        target_ = storage_ / "assets";
        package.files = {{"mainMenu.csb", std::string(3000, 'm')},
                         {"sounds/bg.mp3", std::string(5000, 's')},
                         {"black.png", std::string(700, 'p')}};
        package.writeManifest();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(storage_, ec);
        engine::Log::setEcho(true);
    }

    AssetManifest::Check install() {
        package.reads.clear();
        return AssetInstaller::install(package, target_.string());
    }
    std::string installed(const std::string& name) const {
        std::ifstream in(target_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TablePackage package;
    fs::path storage_;
    fs::path target_;
};

} // namespace

TEST_F(AssetInstallerTest, TheFirstLaunchCopiesEveryFileAndTheNextOnlyChecks) {
    ASSERT_TRUE(install().ok());
    for (const auto& [path, content] : package.files) {
        EXPECT_EQ(installed(path), content) << path;
        EXPECT_EQ(package.readsOf(path), 1) << path;
    }
    EXPECT_TRUE(AssetManifest::checkInstallation(target_.string()).ok());

    ASSERT_TRUE(install().ok());
    EXPECT_EQ(package.reads.size(), 1u); // the manifest, to compare
    EXPECT_EQ(package.readsOf(AssetManifest::kFileName), 1);
    // Nothing is left beside the copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(storage_), fs::directory_iterator()), 1);
}

// An update brings another manifest: the copy is made anew, so a file the update dropped
// is gone too and cannot be found by a search path.
TEST_F(AssetInstallerTest, AnUpdateReplacesTheWholeCopy) {
    ASSERT_TRUE(install().ok());
    package.files.erase("black.png");
    package.files["mainMenu.csb"] = std::string(3100, 'M');
    package.files["fonts/new.ttf"] = "font";
    package.writeManifest();
    ASSERT_TRUE(install().ok());
    EXPECT_EQ(installed("mainMenu.csb"), std::string(3100, 'M'));
    EXPECT_EQ(installed("fonts/new.ttf"), "font");
    EXPECT_FALSE(fs::exists(target_ / "black.png"));
    EXPECT_EQ(installed(AssetManifest::kFileName), package.files[AssetManifest::kFileName]);
}

TEST_F(AssetInstallerTest, ADamagedCopyIsCopiedAgain) {
    ASSERT_TRUE(install().ok());
    fs::resize_file(target_ / "sounds/bg.mp3", 10);
    ASSERT_TRUE(install().ok());
    EXPECT_EQ(package.readsOf("sounds/bg.mp3"), 1);
    EXPECT_EQ(installed("sounds/bg.mp3"), std::string(5000, 's'));
}

// A launch killed while copying leaves a half-made copy beside, and maybe the old one
// moved aside with none in its place: the next launch starts the copy over.
TEST_F(AssetInstallerTest, ALaunchKilledWhileCopyingIsMendedByTheNext) {
    ASSERT_TRUE(install().ok());
    fs::rename(target_, storage_ / "assets.old");
    fs::create_directories(storage_ / "assets.new");
    std::ofstream(storage_ / "assets.new" / "mainMenu.csb") << "half";
    ASSERT_TRUE(install().ok());
    EXPECT_EQ(installed("mainMenu.csb"), std::string(3000, 'm'));
    EXPECT_FALSE(fs::exists(storage_ / "assets.new"));
    EXPECT_FALSE(fs::exists(storage_ / "assets.old"));
}

// A package that does not hold what its manifest lists is a damaged installation: nothing
// of it is installed, and the copy already there stays as it was.
TEST_F(AssetInstallerTest, ADamagedPackageIsNamedAndNothingOfItInstalled) {
    ASSERT_TRUE(install().ok());
    const std::string manifestBefore = installed(AssetManifest::kFileName);
    package.files["mainMenu.csb"] = std::string(2999, 'n');
    package.writeManifest();
    const struct {
        const char* what;
        std::function<void(TablePackage&)> damage;
        const char* file;
        const char* problem;
    } cases[] = {
        {"a file missing", [](TablePackage& p) { p.files.erase("sounds/bg.mp3"); }, "sounds/bg.mp3",
         "is missing"},
        {"a file cut short", [](TablePackage& p) { p.files["black.png"].resize(7); }, "black.png",
         "is cut short (7 of 700 bytes)"},
        {"a file changed", [](TablePackage& p) { p.files["mainMenu.csb"][10] = 'x'; },
         "mainMenu.csb", "has changed since it was installed"},
        {"no manifest", [](TablePackage& p) { p.files.erase(AssetManifest::kFileName); },
         "assets.manifest", "is missing"},
        {"a malformed manifest", [](TablePackage& p) { p.files[AssetManifest::kFileName] = "x"; },
         "assets.manifest", "is damaged (line 1 is malformed)"},
    };
    const TablePackage intact = package;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        package.files = intact.files;
        c.damage(package);
        const AssetManifest::Check check = install();
        EXPECT_EQ(check.file, c.file);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(installed(AssetManifest::kFileName), manifestBefore);
        EXPECT_FALSE(fs::exists(storage_ / "assets.new"));
    }
}

// The desktop's source is the folder itself: read in place, never installed.
TEST_F(AssetInstallerTest, AFolderIsReadWhereItIs) {
    ASSERT_TRUE(install().ok());
    const engine::AssetFolder folder(target_.string());
    EXPECT_EQ(folder.folder(), target_.string());
    EXPECT_EQ(folder.read("sounds/bg.mp3"), std::string(5000, 's'));
    EXPECT_EQ(folder.read("sounds/none.mp3"), std::nullopt);
    EXPECT_EQ(folder.read("sounds"), std::nullopt);
    std::ofstream(target_ / "empty.txt");
    EXPECT_EQ(folder.read("empty.txt"), std::string());
}
