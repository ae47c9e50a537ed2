// The XDG base-directory rules: a relative path in a variable is ignored, so the
// store never lands under whatever folder the game was started from.
#include "engine/files/FileSystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace {

using engine::FileSystem;

TEST(XdgFolderTest, ARelativeOrEmptyFolderIsIgnored) {
    struct Case {
        const char* value; // null: unset
        const char* want;
    };
    const Case cases[] = {
        {.value = "/home/kim/.local/share", .want = "/home/kim/.local/share"},
        {.value = "share", .want = ""},
        {.value = "./share", .want = ""},
        {.value = "../share", .want = ""},
        {.value = "~/share", .want = ""},
        {.value = "", .want = ""},
        {.value = nullptr, .want = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("XDG_TEST_FOLDER", c.value, 1);
        else
            unsetenv("XDG_TEST_FOLDER");
        EXPECT_EQ(FileSystem::xdgFolder("XDG_TEST_FOLDER"), c.want);
    }
    unsetenv("XDG_TEST_FOLDER");
}

TEST(XdgFolderTest, ARelativeDataHomeFallsBackToTheHomeFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "snuggle-xdg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/share", 1);
    FileSystem& files = FileSystem::instance();
    files.setWritablePath("");
    EXPECT_EQ(files.writablePath(), pattern + "/.local/share/snugglevale/");
    EXPECT_FALSE(std::filesystem::exists("relative")) << "nothing under the current folder";
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    files.setWritablePath("");
    std::filesystem::remove_all(pattern);
}

} // namespace
