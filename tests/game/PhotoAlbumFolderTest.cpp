// Where the photo's album copy goes: a relative XDG_PICTURES_DIR (or XDG_CONFIG_HOME)
// is ignored, as the XDG rules say, instead of landing under the current folder.
#include "activities/dressup/PhotoAlbum.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace snugglevale {
namespace {

// Sets a variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            had_ = true;
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(PhotoAlbumFolderTest, ARelativePicturesFolderIsIgnored) {
    struct Case {
        const char* pictures;
        const char* config;
        const char* want; // under HOME, or absolute
    };
    const Case cases[] = {
        {.pictures = "/srv/pictures", .config = nullptr, .want = "/srv/pictures"},
        {.pictures = "Pictures-here", .config = nullptr, .want = "Pictures"},
        {.pictures = "./Pictures-here", .config = "config-here", .want = "Pictures"},
    };
    std::string home = (std::filesystem::temp_directory_path() / "snuggle-album-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    // A user-dirs file only a relative XDG_CONFIG_HOME would find.
    std::filesystem::create_directories("config-here");
    {
        std::FILE* dirs = std::fopen("config-here/user-dirs.dirs", "w");
        ASSERT_NE(dirs, nullptr);
        std::fputs("XDG_PICTURES_DIR=\"/from/a/relative/config\"\n", dirs);
        std::fclose(dirs);
    }
    ScopedVariable homeVariable("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        ScopedVariable pictures("XDG_PICTURES_DIR", c.pictures);
        ScopedVariable config("XDG_CONFIG_HOME", c.config);
        const std::filesystem::path want =
            c.want[0] == '/' ? std::filesystem::path(c.want) : std::filesystem::path(home) / c.want;
        EXPECT_EQ(PhotoAlbum::picturesFolder(), want);
    }
    std::filesystem::remove_all("config-here");
    std::filesystem::remove_all(home);
}

} // namespace
} // namespace snugglevale
