#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One <key> of the top-level dictionary and the value that follows it.
struct PlistEntry {
    enum class Type { Real, Integer, String, Boolean };
    std::string key;
    Type type = Type::String;
    double number = 0.0; // Real and Integer
    std::int64_t integer = 0;
    bool boolean = false;
    std::string text;
    int line = 0;
    int column = 0;
};

// Where and why a document was refused.
struct PlistError {
    int line = 0;
    int column = 0;
    std::string message;
};

// Reads the small subset of the XML property-list format that particle
// definitions use: an optional XML declaration, DOCTYPE and comments, then
// <plist><dict> holding <key> entries whose values are <real>, <integer>,
// <string> (or <string/>), <true/> or <false/>. No nesting, no other elements.
// It is strict (anything else is an error with its place) and bounded: input
// size, entry count and text length are capped, and it never recurses.
class PlistReader {
public:
    static constexpr std::size_t kMaxInputBytes = 64 * 1024;
    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::size_t kMaxTextBytes = 1024;

    // True when the whole text is a valid document; entries() then holds it.
    bool read(std::string_view text);
    const std::vector<PlistEntry>& entries() const { return entries_; }
    const PlistError& error() const { return error_; }

    // A short, printable quote of document text for error messages, so a hostile
    // file cannot put long or binary text into the log.
    static std::string excerpt(std::string_view text);

private:
    bool fail(const std::string& message);
    bool atEnd() const { return pos_ >= text_.size(); }
    bool startsWith(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
    void advance(std::size_t n);
    void skipWhitespace();
    bool skipMisc();
    bool skipUntil(std::size_t openerLength, std::string_view terminator, const char* what);
    bool expect(std::string_view token);
    bool readPlistOpen();
    bool readDict();
    bool readEntry();
    bool readValue(PlistEntry& entry);
    bool readText(std::string_view closeTag, std::string& out);
    bool readEntity(std::string& out);
    bool parseReal(const std::string& text, PlistEntry& entry);
    bool parseInteger(const std::string& text, PlistEntry& entry);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    std::vector<PlistEntry> entries_;
    PlistError error_;
};

} // namespace engine
