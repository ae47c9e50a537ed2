// Whole files or none: what AtomicFile leaves under a name whatever lies there
// already (a link, a FIFO, a folder, a file of the same name) and when the disk fills.
#include "engine/files/AtomicFile.h"

#include "support/SmallDisk.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::AtomicFile;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snuggle-atomic-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        disk_.unmount();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Hidden temporary files left in the folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().find(".part-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
    snuggle::test::SmallDisk disk_;
};

struct AtTheName {
    const char* name;
    std::function<void(const fs::path& name, const fs::path& dir)> plant;
    bool replaced; // the new bytes take the name
};

TEST_F(AtomicFileTest, ReplacesOnlyARegularFileAndNeverWritesThroughWhatIsThere) {
    const std::vector<AtTheName> cases = {
        {"nothing", [](const fs::path&, const fs::path&) {}, true},
        {"an earlier file", [](const fs::path& n, const fs::path&) { write(n, "old"); }, true},
        {"a link to a file of the user's",
         [](const fs::path& n, const fs::path& dir) {
             write(dir / "letter.txt", "dear grandma");
             fs::create_symlink(dir / "letter.txt", n);
         },
         false},
        {"a dangling link",
         [](const fs::path& n, const fs::path& dir) { fs::create_symlink(dir / "nowhere", n); },
         false},
        {"a FIFO",
         [](const fs::path& n, const fs::path&) { ASSERT_EQ(mkfifo(n.c_str(), 0644), 0); }, false},
        {"a folder", [](const fs::path& n, const fs::path&) { fs::create_directory(n); }, false},
    };
    for (const AtTheName& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const fs::path name = dir_ / "GalleryImageName.png";
        c.plant(name, dir_);
        std::string error;
        EXPECT_EQ(AtomicFile::writeFile(name.string(), "new picture", error), c.replaced) << error;
        if (c.replaced) {
            EXPECT_EQ(read(name), "new picture");
        } else {
            EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
            EXPECT_EQ(error.find(dir_.string()), std::string::npos) << "no path in the reason";
        }
        if (fs::exists(dir_ / "letter.txt")) {
            EXPECT_EQ(read(dir_ / "letter.txt"), "dear grandma");
        }
        EXPECT_TRUE(leftovers().empty());
    }
}

TEST_F(AtomicFileTest, PlaceTakesOnlyAFreeNameAndSaysWhenItIsTaken) {
    write(dir_ / "photo.png", "the first photo");
    AtomicFile file;
    ASSERT_TRUE(file.open((dir_ / "photo.png").string()));
    ASSERT_TRUE(file.write("the second photo"));
    ASSERT_TRUE(file.finish());
    EXPECT_FALSE(file.place((dir_ / "photo.png").string()));
    EXPECT_TRUE(file.taken());
    EXPECT_TRUE(file.place((dir_ / "photo-2.png").string()));
    EXPECT_EQ(read(dir_ / "photo.png"), "the first photo");
    EXPECT_EQ(read(dir_ / "photo-2.png"), "the second photo");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicFileTest, TheNextWriteRemovesWhatAKilledWriterLeft) {
    const pid_t gone = fork(); // a process that is gone by the time we write
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string killed = ".photo.png.part-" + std::to_string(gone) + "-0";
    const std::string alive = ".photo.png.part-" + std::to_string(getppid()) + "-0";
    write(dir_ / killed, "half a pict");
    write(dir_ / alive, "being written");
    std::string error;
    ASSERT_TRUE(AtomicFile::writeFile((dir_ / "photo.png").string(), "picture", error)) << error;
    EXPECT_FALSE(fs::exists(dir_ / killed));
    EXPECT_TRUE(fs::exists(dir_ / alive)) << "another live writer's file stays";
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheEarlierFileWholeAndLeavesNoPart) {
    std::string why;
    if (!disk_.mount(dir_, why))
        GTEST_SKIP() << why;
    const std::string earlier(100 * 1024, 'e');
    std::string error;
    ASSERT_TRUE(AtomicFile::writeFile((dir_ / "photo.png").string(), earlier, error)) << error;
    disk_.leave(64);
    const std::string larger(300 * 1024, 'n');
    EXPECT_FALSE(AtomicFile::writeFile((dir_ / "photo.png").string(), larger, error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_TRUE(read(dir_ / "photo.png") == earlier) << "the earlier file is untouched";
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicFileTest, ReadsOnlyARegularFileAndNeverWaitsOnAFifo) {
    write(dir_ / "photo.png", "pixels");
    fs::create_symlink(dir_ / "photo.png", dir_ / "link.png");
    ASSERT_EQ(mkfifo((dir_ / "fifo.png").c_str(), 0644), 0);
    std::string error;
    EXPECT_EQ(AtomicFile::readRegular((dir_ / "photo.png").string(), 100, error), "pixels");
    EXPECT_FALSE(AtomicFile::readRegular((dir_ / "link.png").string(), 100, error));
    EXPECT_FALSE(AtomicFile::readRegular((dir_ / "fifo.png").string(), 100, error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_FALSE(AtomicFile::readRegular((dir_ / "photo.png").string(), 3, error));
}

} // namespace
