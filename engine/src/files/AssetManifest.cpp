/*
 * Builds, writes, parses and checks a list of files with their sizes and checksums. Entries come
 * either from files on disk or from manifest text, and checking compares them with the files under
 * a root, the cheap tests first: open, then size, then checksum. A problem travels as a phrase
 * that completes a sentence about the file, and an empty phrase means the file matches. The result
 * keeps the first problem and counts the later ones.
 */
#include "engine/files/AssetManifest.h"

#include "engine/files/AssetFault.h"
#include "files/AssetChecksum.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr std::string_view kHeader = "asset-manifest 1";
constexpr int kChecksumDigits = 16;
// Also compared against in check to recognise an absent file, so problemOf has to return this same
// text.
constexpr const char* kMissing = "is missing";
// A shipped asset is a picture, a sound or a node tree; anything larger is not one of ours.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Missing also covers a path that leads to something other than a regular file, such as a folder.
enum class Opened { Ok, Missing, Unreadable };

// Opens a regular file and reads its size: one lookup of the path for both, which is most
// of what checking a small file costs.
Opened openRegular(const fs::path& path, FilePtr& file, std::uint64_t& size) {
    file = FilePtr(std::fopen(path.c_str(), "rb"), &std::fclose);
    // ENOTDIR means a parent in the path is itself a file, so nothing can exist below it. Other
    // errors, such as a refused permission, leave the file unreadable rather than missing.
    if (!file)
        return errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Unreadable;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0)
        return Opened::Unreadable;
    if (!S_ISREG(info.st_mode))
        return Opened::Missing;
    size = static_cast<std::uint64_t>(info.st_size);
    return Opened::Ok;
}

// Reads the whole file into `buffer` (kept between files, so a check allocates only for the
// largest): its bytes, or nothing when it holds other than `size` bytes. A size the address
// space cannot hold (a 32-bit device) is a file that cannot be read, never a shorter one.
std::optional<std::span<const std::uint8_t>> readExactly(std::FILE* file, std::uint64_t size,
                                                         std::vector<std::uint8_t>& buffer) {
    // The largest value is refused too, since bytes + 1 below would wrap to 0.
    if (size >= std::numeric_limits<std::size_t>::max())
        return std::nullopt;
    const auto bytes = static_cast<std::size_t>(size);
    if (buffer.size() < bytes + 1)
        buffer.resize(bytes + 1);
    // One byte more than expected is asked for, so a file that grew since its size was read shows.
    if (std::fread(buffer.data(), 1, bytes + 1, file) != bytes)
        return std::nullopt;
    // The buffer may be longer than this file, so only the span tells which bytes count. It holds
    // until the next read into the same buffer.
    return std::span<const std::uint8_t>(buffer.data(), bytes);
}

std::string bytes(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// A file of `size` bytes against its entry's size; empty when they match.
std::string sizeProblem(const AssetManifest::Entry& entry, std::uint64_t size) {
    // An entry of 1000 bytes with 400 found gives "is cut short (400 of 1000 bytes)".
    if (size < entry.size)
        return "is cut short (" + std::to_string(size) + " of " + bytes(entry.size) + ")";
    if (size > entry.size)
        return "is too long (" + std::to_string(size) + " instead of " + bytes(entry.size) + ")";
    return {};
}

// What is wrong with one listed file; empty when it matches.
std::string problemOf(const fs::path& root, const AssetManifest::Entry& entry,
                      std::vector<std::uint8_t>& buffer) {
    FilePtr file(nullptr, &std::fclose);
    std::uint64_t size = 0;
    const Opened opened = openRegular(root / entry.path, file, size);
    if (opened != Opened::Ok)
        return opened == Opened::Missing ? kMissing : "cannot be read";
    // A wrong size settles the matter before anything is read or hashed.
    if (std::string problem = sizeProblem(entry, size); !problem.empty())
        return problem;
    const auto read = readExactly(file.get(), size, buffer);
    if (!read)
        return "cannot be read";
    if (AssetChecksum::of(*read) != entry.checksum)
        return "has changed since it was installed";
    return {};
}

// Relative, with '/' separators, and never climbing out of the root.
bool insideRoot(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // The bound includes path.size() so that the empty part after a trailing slash is seen: for
    // "a/" the second round starts at 2, finds nothing and refuses the path. Without a trailing
    // slash, start ends at size + 1 and the loop stops.
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

// Splits at the first two spaces only, so a path may itself contain spaces: "12 00000000000000ff a
// b.png" names "a b.png". On false the entry may be half filled and must be dropped.
bool parseEntry(std::string_view line, AssetManifest::Entry& entry) {
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos)
        return false;
    const std::string_view size = line.substr(0, first);
    const std::string_view sum = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    const auto sizeEnd = size.data() + size.size();
    const auto sumEnd = sum.data() + sum.size();
    const auto sizeRead = std::from_chars(size.data(), sizeEnd, entry.size);
    const auto sumRead = std::from_chars(sum.data(), sumEnd, entry.checksum, 16);
    // The end pointer must be reached, or "12x" would pass as 12; a number too large for 64 bits
    // sets ec.
    if (size.empty() || sizeRead.ec != std::errc() || sizeRead.ptr != sizeEnd)
        return false;
    if (sum.size() != kChecksumDigits || sumRead.ec != std::errc() || sumRead.ptr != sumEnd)
        return false;
    if (!insideRoot(path))
        return false;
    entry.path = std::string(path);
    return true;
}

// Pads with zeros, as parseEntry insists on 16 digits: 255 becomes "00000000000000ff". The extra
// char holds the terminator.
std::string hex(std::uint64_t value) {
    char digits[kChecksumDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
    return digits;
}

} // namespace

// Callers can pass each file's result straight in, as an empty one changes nothing. Three bad
// files leave the first one named and moreDamaged at 2.
void AssetManifest::Check::note(const std::string& path, std::string what) {
    if (what.empty())
        return;
    if (!ok()) {
        ++moreDamaged;
        return;
    }
    file = path;
    problem = std::move(what);
}

std::string AssetManifest::Check::message() const {
    return ok() ? std::string() : AssetFault::line(file, problem, moreDamaged);
}

bool AssetManifest::describe(const std::string& root, std::vector<std::string> files,
                             AssetManifest& out, std::string& error) {
    // Sorted and without duplicates, the same set of files gives the same manifest text in
    // whatever order it was handed in.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    out.entries_.clear();
    std::vector<std::uint8_t> buffer;
    for (std::string& name : files) {
        FilePtr file(nullptr, &std::fclose);
        std::uint64_t size = 0;
        std::optional<std::span<const std::uint8_t>> read;
        // The name is checked before the path is opened, by the same rule parse applies, so a path
        // refused there is never listed here. On failure out still holds the entries made so far
        // and must not be used.
        if (!insideRoot(name) || openRegular(fs::path(root) / name, file, size) != Opened::Ok ||
            size > kMaxFileBytes || !(read = readExactly(file.get(), size, buffer))) {
            error = "cannot read " + name;
            return false;
        }
        out.entries_.push_back({std::move(name), size, AssetChecksum::of(*read)});
    }
    return true;
}

bool AssetManifest::parse(std::string_view text, AssetManifest& out, std::string& error) {
    out.entries_.clear();
    int number = 0;
    while (!text.empty()) {
        // A last line without a newline still counts, with end at text.size(). The second min
        // keeps remove_prefix within the text in that case.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        Entry entry;
        const bool good = number == 1 ? line == kHeader : parseEntry(line, entry);
        if (!good) {
            error = "line " + std::to_string(number) + " is malformed";
            return false;
        }
        if (number > 1)
            out.entries_.push_back(std::move(entry));
    }
    if (number == 0) {
        error = "it is empty";
        return false;
    }
    return true;
}

std::string AssetManifest::text() const {
    std::string text(kHeader);
    text += '\n';
    for (const Entry& entry : entries_)
        text += std::to_string(entry.size) + ' ' + hex(entry.checksum) + ' ' + entry.path + '\n';
    return text;
}

// Goes on after a bad file, so that the count of damaged files is complete.
AssetManifest::Check AssetManifest::check(const std::string& root, Absent absent) const {
    Check result;
    std::vector<std::uint8_t> buffer;
    for (const Entry& entry : entries_) {
        std::string problem = problemOf(root, entry, buffer);
        // While files are still arriving, an absent one is no damage, but one that is present with
        // the wrong size or checksum still is.
        if (absent == Absent::StillArriving && problem == kMissing)
            continue;
        result.note(entry.path, std::move(problem));
    }
    return result;
}

// Judges content already in memory by the same tests and phrases as problemOf, so a package read
// and a file on disk are reported alike.
std::string AssetManifest::problemOfContent(const Entry& entry, std::string_view content) {
    if (std::string problem = sizeProblem(entry, content.size()); !problem.empty())
        return problem;
    const auto* data = reinterpret_cast<const std::uint8_t*>(content.data());
    if (AssetChecksum::of({data, content.size()}) != entry.checksum)
        return "has changed since it was installed";
    return {};
}

AssetManifest::Check AssetManifest::checkInstallation(const std::string& root, Absent absent) {
    FilePtr file(nullptr, &std::fclose);
    std::uint64_t size = 0;
    const Opened opened = openRegular(fs::path(root) / kFileName, file, size);
    // A missing manifest is reported even with Absent::StillArriving, which excuses only the files
    // it lists.
    if (opened == Opened::Missing)
        return {kFileName, "is missing"};
    std::vector<std::uint8_t> buffer;
    std::optional<std::span<const std::uint8_t>> read;
    if (opened != Opened::Ok || size > kMaxFileBytes ||
        !(read = readExactly(file.get(), size, buffer)))
        return {kFileName, "cannot be read"};
    AssetManifest manifest;
    std::string error;
    // Views the buffer without copying it; parse copies each path into its entry, so the manifest
    // does not depend on the buffer afterwards.
    const std::string_view text(reinterpret_cast<const char*>(read->data()), read->size());
    if (!parse(text, manifest, error))
        return {kFileName, "is damaged (" + error + ")"};
    return manifest.check(root, absent);
}

} // namespace engine
