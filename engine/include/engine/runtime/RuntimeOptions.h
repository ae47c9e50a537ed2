#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The command line of the game executable; docs/runtime.md describes each option.
struct RuntimeOptions {
    bool headless = false; // offscreen video, silent recorder audio
    std::string dataDir;   // writable directory; empty: the per-user default
    std::string assetRoot; // empty: the assets beside the executable
    // Read the assets from here as from the Android package, through SDL's files, and
    // install them in the writable directory (on Android the package itself).
    std::string assetPackage;
    bool checkAssets = true;     // the asset root's manifest is checked before anything starts
    std::string scriptFile;      // input script to play
    std::string shotsDir;        // where script shots go; empty: the current directory
    std::string traceFile;       // JSON-lines trace
    std::string scene;           // start here instead of the usual first scene
    bool fast = false;           // no pacing; render only when a picture is wanted
    std::optional<double> until; // stop at this simulated time
    int windowWidth = 960;
    int windowHeight = 640;
    std::uint64_t seed = 1; // particles and the C library's rand()
    bool offline = false;
    bool help = false;
    bool version = false;
    // --fullscreen / --windowed; unset, the application's own preference decides.
    std::optional<bool> fullscreen;
    std::string windowTitle = "Snugglevale";

    // Reads argv[1..]; false with `error` naming the offending option.
    static bool parse(int argc, const char* const* argv, RuntimeOptions& out, std::string& error);
    // True when argv asks only for the help or the version text, so nothing
    // else (no start-up line) should reach the terminal.
    static bool asksForTextOnly(int argc, const char* const* argv);
    // The help text; `scenes` are the names --scene accepts.
    static std::string usage(const std::string& program,
                             const std::vector<std::string>& scenes = {});
};

} // namespace engine
