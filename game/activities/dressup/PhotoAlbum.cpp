#include "activities/dressup/PhotoAlbum.h"

#include "base/GrownUpSettings.h"
#include "engine/base/BrowserPage.h"
#include "engine/base/Log.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace snugglevale {

namespace fs = std::filesystem;

namespace {
const char* const kTag = "photo";
constexpr int kMostTriesPerSecond = 100;

// "$HOME/x" and "/x" as user-dirs.dirs writes them; anything else is ignored.
fs::path fromUserDirs(const std::string& value, const std::string& home) {
    std::string v = value;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    if (v.starts_with("$HOME/"))
        return fs::path(home) / v.substr(6);
    if (v.starts_with("/"))
        return fs::path(v);
    return {};
}

fs::path fromUserDirsFile(const std::string& home, const std::string& variable) {
    const std::string config = engine::FileSystem::xdgFolder("XDG_CONFIG_HOME");
    const fs::path file =
        (!config.empty() ? fs::path(config) : fs::path(home) / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = variable + "=";
    while (std::getline(in, line))
        if (line.starts_with(key))
            return fromUserDirs(line.substr(key.size()), home);
    return {};
}

std::string stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

bool keepingPhotos() {
#ifdef __ANDROID__
    return false; // the host activity saves it to the gallery
#else
    return GrownUpSettings::keepPhotos();
#endif
}

bool headless() {
    const engine::Runtime* runtime = engine::Runtime::current();
    return !runtime || runtime->options().headless;
}

// The largest photo read back for a copy: a screen of a large tablet, uncompressed.
constexpr std::size_t kLargestPhoto = 64u << 20;

std::string numbered(const std::string& base, int n) {
    return n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
}

// Writes the copy whole under a temporary name and then gives it the first dated name
// that is free: a kill at any moment leaves no part of a photo under a photo's name,
// and an earlier photo is never replaced, even by a second game at the same moment.
bool copyToNew(const fs::path& from, const fs::path& folder, fs::path& copy) {
    std::string error;
    const std::optional<std::string> bytes =
        engine::AtomicFile::readRegular(from.string(), kLargestPhoto, error);
    if (!bytes)
        return false;
    const std::string base = stamp();
    engine::AtomicFile file;
    if (!file.open((folder / numbered(base, 1)).string()) || !file.write(*bytes) || !file.finish())
        return false;
    for (int n = 1; n <= kMostTriesPerSecond; ++n) {
        copy = folder / numbered(base, n);
        if (file.place(copy.string()))
            return true;
        if (!file.taken())
            return false;
    }
    return false;
}
} // namespace

// The user's folders a grown-up can send the photos to, by the corner's name for them:
// the variable user-dirs.dirs (or the environment) names it by, and its usual place.
struct UserFolder {
    const char* choice;
    const char* variable;
    const char* usual;
};
constexpr UserFolder kUserFolders[] = {
    {.choice = "pictures", .variable = "XDG_PICTURES_DIR", .usual = "Pictures"},
    {.choice = "desktop", .variable = "XDG_DESKTOP_DIR", .usual = "Desktop"},
    {.choice = "documents", .variable = "XDG_DOCUMENTS_DIR", .usual = "Documents"},
};

const UserFolder& userFolder(const std::string& choice) {
    for (const UserFolder& folder : kUserFolders)
        if (choice == folder.choice)
            return folder;
    return kUserFolders[0];
}

fs::path PhotoAlbum::picturesFolder() {
    return chosenFolder(GrownUpSettings::photoFolder());
}

fs::path PhotoAlbum::chosenFolder(const std::string& choice) {
    const UserFolder& folder = userFolder(choice);
    if (const std::string xdg = engine::FileSystem::xdgFolder(folder.variable); !xdg.empty())
        return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    if (fs::path fromFile = fromUserDirsFile(home, folder.variable); !fromFile.empty())
        return fromFile;
    return fs::path(home) / folder.usual;
}

std::optional<fs::path> PhotoAlbum::keep(const std::string& photo) {
    if (!keepingPhotos())
        return std::nullopt;
#ifdef __EMSCRIPTEN__
    // A page has no pictures folder: the browser offers the photo as a download.
    if (!engine::BrowserPage::offerDownload(photo, std::string(kFolder) + "-" + stamp() + ".png")) {
        engine::Log::write(kTag, "the photo could not be offered as a download");
        return std::nullopt;
    }
    engine::Log::write(kTag, "photo offered as a download");
    return fs::path(photo);
#endif
    // The log names the place by a label, never by the user's home path.
    const bool inData = headless();
    const std::string& data = engine::FileSystem::instance().writablePath();
    // A headless run keeps its photos in its own data folder, under the chosen folder's
    // usual name, so a test sees where they went without touching the user's folders.
    const UserFolder& chosen = userFolder(GrownUpSettings::photoFolder());
    const fs::path base =
        inData ? (data.empty() ? fs::path() : fs::path(data) / chosen.usual) : picturesFolder();
    const std::string label =
        (inData ? std::string("<data>/") + chosen.usual : "<" + std::string(chosen.choice) + ">") +
        "/" + kFolder;
    if (base.empty()) {
        engine::Log::write(kTag, "no pictures folder: the photo is only in the game's folder");
        return std::nullopt;
    }
    const fs::path folder = base / kFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path copy;
    if (error || !copyToNew(photo, folder, copy)) {
        engine::Log::write(kTag, "the photo could not be copied to " + label);
        return std::nullopt;
    }
    // The dated name stays out of the log: it comes from the wall clock, and the trace
    // of a run must repeat itself.
    engine::Log::write(kTag, "photo kept in " + label);
    return copy;
}

} // namespace snugglevale
