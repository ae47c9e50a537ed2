#include "activities/dressup/PhotoAlbum.h"

#include "base/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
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

fs::path fromUserDirsFile(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path file =
        (config && *config ? fs::path(config) : fs::path(home) / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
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
    return GameConfig::instance().keepPhotos;
#endif
}

bool headless() {
    const engine::Runtime* runtime = engine::Runtime::current();
    return !runtime || runtime->options().headless;
}

// Writes a copy that can only be a new file: "x" fails if the name is taken.
bool copyToNew(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(to.c_str(), "wbx"),
                                                        &std::fclose);
    if (!out)
        return false;
    char buffer[1 << 14];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(in.gcount()), out.get()) !=
            static_cast<std::size_t>(in.gcount()))
            return false;
    return std::fflush(out.get()) == 0;
}
} // namespace

fs::path PhotoAlbum::picturesFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    if (fs::path fromFile = fromUserDirsFile(home); !fromFile.empty())
        return fromFile;
    return fs::path(home) / "Pictures";
}

fs::path PhotoAlbum::freshName(const fs::path& folder) {
    const std::string base = stamp();
    fs::path name = folder / (base + ".png");
    for (int n = 2; fs::exists(name) && n <= kMostTriesPerSecond; ++n)
        name = folder / (base + "-" + std::to_string(n) + ".png");
    return name;
}

std::optional<fs::path> PhotoAlbum::keep(const std::string& photo) {
    if (!keepingPhotos())
        return std::nullopt;
    // The log names the place by a label, never by the user's home path.
    const bool inData = headless();
    const fs::path base = inData
                              ? fs::path(engine::FileSystem::instance().writablePath()) / "Pictures"
                              : picturesFolder();
    const std::string label = std::string(inData ? "<data>/Pictures/" : "<pictures>/") + kFolder;
    if (base.empty()) {
        engine::Log::write(kTag, "no pictures folder: the photo is only in the game's folder");
        return std::nullopt;
    }
    const fs::path folder = base / kFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path copy = freshName(folder);
    if (error || !copyToNew(photo, copy)) {
        engine::Log::write(kTag, "the photo could not be copied to " + label);
        return std::nullopt;
    }
    // The dated name stays out of the log: it comes from the wall clock, and the trace
    // of a run must repeat itself.
    engine::Log::write(kTag, "photo kept in " + label);
    return copy;
}

} // namespace snugglevale
