#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every shipped asset with its size and checksum. The build writes it into the asset root
// as "assets.manifest"; the runtime checks it at start-up, so a missing, cut-short or
// overwritten file ends the start with one line instead of a crash later. The text is a
// header line, then one line per file, "SIZE CHECKSUM PATH" (decimal bytes, 16 hex digits
// of AssetChecksum, the path relative to the root with '/'), in path order.
class AssetManifest {
public:
    static constexpr const char* kFileName = "assets.manifest";

    struct Entry {
        std::string path;
        std::uint64_t size = 0;
        std::uint64_t checksum = 0;
    };

    // What a check found: nothing, or the first damaged file (in manifest order), what is
    // wrong with it, and how many more files are damaged.
    struct Check {
        std::string file; // relative to the root; empty when all is well
        std::string problem;
        int moreDamaged = 0;
        bool ok() const { return file.empty(); }
        // Counts one more file's problem (none when empty): the first one is kept.
        void note(const std::string& path, std::string what);
        // AssetFault::line() of the first damage.
        std::string message() const;
    };

    // Sizes and checksums of `files` (relative paths) under `root`; false with `error`
    // naming a file that cannot be read.
    static bool describe(const std::string& root, std::vector<std::string> files,
                         AssetManifest& out, std::string& error);
    // False with `error` naming the first malformed line. Paths must stay inside the root.
    static bool parse(std::string_view text, AssetManifest& out, std::string& error);
    std::string text() const;
    const std::vector<Entry>& entries() const { return entries_; }

    // What a file that is not there is: damage, or (a web page whose later
    // assets are still downloading) a file yet to come, left out of the check.
    enum class Absent { Damaged, StillArriving };

    // The files under `root` against this manifest.
    Check check(const std::string& root, Absent absent = Absent::Damaged) const;
    // What is wrong with one file's content against its entry; empty when it matches.
    static std::string problemOfContent(const Entry& entry, std::string_view content);
    // Reads root/assets.manifest and checks what it lists; a manifest that is missing or
    // malformed is itself the damage.
    static Check checkInstallation(const std::string& root, Absent absent = Absent::Damaged);

private:
    std::vector<Entry> entries_;
};

} // namespace engine
