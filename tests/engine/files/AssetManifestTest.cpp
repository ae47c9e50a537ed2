// The manifest of the shipped assets: what the build writes, and what the start-up check
// finds in an installation that was damaged in the ways a real one is.
#include "engine/files/AssetManifest.h"

#include "engine/files/AssetFault.h"
#include "files/AssetChecksum.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AssetChecksum;
using engine::AssetManifest;

namespace {

std::uint64_t checksumOf(const std::string& text) {
    return AssetChecksum::of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A small installation: three files and their manifest. Public, so a table's damage can reach it.
class AssetManifestTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snuggle-manifest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        write("mainMenu.csb", std::string(3000, 'm'));
        write("sounds/bg.mp3", std::string(5000, 's'));
        write("black.png", std::string(700, 'p'));
        std::string error;
        ASSERT_TRUE(AssetManifest::describe(root_, files_, manifest_, error)) << error;
        write(AssetManifest::kFileName, manifest_.text());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((fs::path(root_) / name).parent_path());
        std::ofstream(fs::path(root_) / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(fs::path(root_) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string root_;
    std::vector<std::string> files_{"sounds/bg.mp3", "mainMenu.csb", "black.png"};
    AssetManifest manifest_;
};

} // namespace

// Reference values of XXH64 with seed 0: every path through the lanes and the tail.
TEST(AssetChecksumTest, IsXxh64) {
    const std::pair<std::string, std::uint64_t> cases[] = {
        {"", 0xef46db3751d8e999ull},
        {"a", 0xd24ec4f1a98c6e5bull},
        {"abc", 0x44bc2cf5ad770999ull},
        {"0123456789abcdef0123456789abcdef", 0x642a94958e71e6c5ull},
        {"0123456789abcdef0123456789abcdefXYZ", 0x654f6a2b39e4d8c1ull},
        {"hello world, this is a longer text of 45 bytes", 0x80dac94ae15d110bull},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(checksumOf(text), expected) << '"' << text << '"';
}

// Random damage may hit any bit; none may go unseen, wherever it falls in the lanes.
TEST(AssetChecksumTest, EveryFlippedBitChangesIt) {
    std::string bytes(100, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 37);
    const std::uint64_t intact = checksumOf(bytes);
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        std::string damaged = bytes;
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        ASSERT_NE(checksumOf(damaged), intact) << "bit " << bit;
    }
}

TEST_F(AssetManifestTest, ListsEveryFileInPathOrderAndReadsBackWhatItWrote) {
    const auto line = [](std::uint64_t size, const std::string& bytes, const std::string& path) {
        char sum[17];
        std::snprintf(sum, sizeof sum, "%016llx",
                      static_cast<unsigned long long>(checksumOf(bytes)));
        return std::to_string(size) + ' ' + sum + ' ' + path + '\n';
    };
    EXPECT_EQ(read(AssetManifest::kFileName),
              "asset-manifest 1\n" + line(700, std::string(700, 'p'), "black.png") +
                  line(3000, std::string(3000, 'm'), "mainMenu.csb") +
                  line(5000, std::string(5000, 's'), "sounds/bg.mp3"));
    AssetManifest again;
    std::string error;
    ASSERT_TRUE(AssetManifest::parse(read(AssetManifest::kFileName), again, error)) << error;
    EXPECT_EQ(again.text(), manifest_.text());
    EXPECT_TRUE(AssetManifest::checkInstallation(root_).ok());
}

TEST_F(AssetManifestTest, NamesTheDamagedFileAndWhatHappenedToIt) {
    struct Case {
        const char* what;
        std::function<void(AssetManifestTest&)> damage;
        const char* file;
        const char* problem;
    };
    const Case cases[] = {
        {"deleted", [](auto& t) { fs::remove(fs::path(t.root_) / "mainMenu.csb"); }, "mainMenu.csb",
         "is missing"},
        {"a folder in its place",
         [](auto& t) {
             fs::remove(fs::path(t.root_) / "mainMenu.csb");
             fs::create_directory(fs::path(t.root_) / "mainMenu.csb");
         },
         "mainMenu.csb", "is missing"},
        {"cut short", [](auto& t) { t.write("mainMenu.csb", std::string(100, 'm')); },
         "mainMenu.csb", "is cut short (100 of 3000 bytes)"},
        {"emptied", [](auto& t) { t.write("sounds/bg.mp3", ""); }, "sounds/bg.mp3",
         "is cut short (0 of 5000 bytes)"},
        {"grown", [](auto& t) { t.write("black.png", std::string(701, 'p')); }, "black.png",
         "is too long (701 instead of 700 bytes)"},
        {"overwritten, same size",
         [](auto& t) {
             std::string bytes = t.read("mainMenu.csb");
             bytes[1500] = 'x';
             t.write("mainMenu.csb", bytes);
         },
         "mainMenu.csb", "has changed since it was installed"},
        {"manifest deleted", [](auto& t) { fs::remove(fs::path(t.root_) / "assets.manifest"); },
         "assets.manifest", "is missing"},
        {"asset root gone", [](auto& t) { fs::remove_all(t.root_); }, "assets.manifest",
         "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown(); // each case starts from an intact installation
        SetUp();
        c.damage(*this);
        const AssetManifest::Check check = AssetManifest::checkInstallation(root_);
        EXPECT_EQ(check.file, c.file);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(check.moreDamaged, 0);
    }
}

TEST_F(AssetManifestTest, TheLineNamesTheFirstDamageCountsTheRestAndAsksForAReinstall) {
    write("sounds/bg.mp3", "");
    fs::remove(fs::path(root_) / "mainMenu.csb");
    const AssetManifest::Check check = AssetManifest::checkInstallation(root_);
    EXPECT_EQ(check.message(), "the installation is damaged: \"mainMenu.csb\" is missing, and 1 "
                               "more file; please reinstall the game");
    // Where the game is installed is the player's business: the line never says.
    EXPECT_EQ(check.message().find(root_), std::string::npos);
    write("black.png", "");
    EXPECT_EQ(AssetManifest::checkInstallation(root_).moreDamaged, 2);
}

// A web page starts before its later assets have downloaded: files not there yet are left
// out, but a file that is there and wrong, or a missing manifest, is still the damage.
TEST_F(AssetManifestTest, FilesStillArrivingAreLeftOutButDamageIsNot) {
    constexpr auto arriving = AssetManifest::Absent::StillArriving;
    fs::remove(fs::path(root_) / "mainMenu.csb");
    EXPECT_TRUE(AssetManifest::checkInstallation(root_, arriving).ok());
    write("black.png", std::string(10, 'p'));
    const AssetManifest::Check check = AssetManifest::checkInstallation(root_, arriving);
    EXPECT_EQ(check.file, "black.png");
    EXPECT_EQ(check.moreDamaged, 0);
    fs::remove(fs::path(root_) / AssetManifest::kFileName);
    EXPECT_EQ(AssetManifest::checkInstallation(root_, arriving).file, AssetManifest::kFileName);
}

// A manifest that does not read is a damaged installation too, and one whose paths leave
// the asset root would open files the game never shipped: refused.
TEST_F(AssetManifestTest, AMalformedManifestIsItselfTheDamage) {
    const std::string sum = " 0123456789abcdef ";
    const std::pair<std::string, std::string> cases[] = {
        {"", "it is empty"},
        {"asset-manifest 2\n", "line 1 is malformed"},
        {"asset-manifest 1\n12" + sum, "line 2 is malformed"},
        {"asset-manifest 1\n12 0123456789abcde a.png\n", "line 2 is malformed"},
        {"asset-manifest 1\n-12" + sum + "a.png\n", "line 2 is malformed"},
        {"asset-manifest 1\n12x" + sum + "a.png\n", "line 2 is malformed"},
        {"asset-manifest 1\n12" + sum + "/etc/passwd\n", "line 2 is malformed"},
        {"asset-manifest 1\n12" + sum + "../outside.png\n", "line 2 is malformed"},
        {"asset-manifest 1\n12" + sum + "a//b.png\n", "line 2 is malformed"},
        {"asset-manifest 1\n12" + sum + "a\\b.png\n", "line 2 is malformed"},
        {"asset-manifest 1\n12" + sum + "a.png\n\n", "line 3 is malformed"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        write(AssetManifest::kFileName, text);
        const AssetManifest::Check check = AssetManifest::checkInstallation(root_);
        EXPECT_EQ(check.file, "assets.manifest");
        EXPECT_EQ(check.problem, "is damaged (" + error + ")");
    }
}

TEST_F(AssetManifestTest, AFileThatCannotBeListedFailsTheBuild) {
    AssetManifest manifest;
    std::string error;
    EXPECT_FALSE(AssetManifest::describe(root_, {"black.png", "gone.png"}, manifest, error));
    EXPECT_EQ(error, "cannot read gone.png");
}

// What the game reports while it runs has the same form, and only the first report counts.
TEST(AssetFaultTest, KeepsTheFirstReportAsOneLine) {
    engine::AssetFault::clear();
    EXPECT_FALSE(engine::AssetFault::reported());
    engine::AssetFault::report("mainMenu.csb", "has no node \"playBtn\"");
    engine::AssetFault::report("exitMenu.csb", "does not load");
    EXPECT_EQ(engine::AssetFault::message(), "the installation is damaged: \"mainMenu.csb\" has "
                                             "no node \"playBtn\"; please reinstall the game");
    engine::AssetFault::clear();
    EXPECT_FALSE(engine::AssetFault::reported());
}
